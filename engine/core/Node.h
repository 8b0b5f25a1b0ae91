#pragma once
// The scene-graph node.
//
// Ownership: nodes live in std::shared_ptr (make them with Node::create() or engine::make<T>(...)).
// A parent owns its children; a child knows its parent by plain pointer. Actions and timers belong
// to their node and end with its cleanup or destruction. A callback stored on a node (a tick, a
// call action, a touch handler) must not capture that node's own shared_ptr: capture `this`, a raw
// pointer or a weak_ptr, or the node keeps itself alive.
//
// Geometry: position is where the anchor point (normalised, (0, 0) lower left) sits in the parent;
// scale and rotation (degrees, clockwise) turn about the anchor. With ignoreAnchorPointForPosition
// the position is where the lower-left corner sits instead, and the anchor stays the pivot.
//
// Appearance: opacity (0-255) and colour (a tint) cascade: the displayed value is the node's own
// multiplied by its parent's displayed value. Children are drawn in ascending local z-order; equal z
// in order of arrival (addChild, and reorderChild / setLocalZOrder count as a new arrival).
//
// Node events, each hook run through engine::guarded, in this order down the tree:
//   enter:                     the children first, then the node (so its subtree is running);
//   enter transition finished: the children first, then the node;
//   exit transition started:   the children first, then the node;
//   exit:                      the node first, then its children;
//   cleanup:                   the node (its actions and timers stop, then onCleanup), then its children.
// Adding a child to a running node sends it enter (and enter transition finished unless a transition
// is still under way); removing a running child sends it exit transition started and exit, then
// cleanup when asked. The hooks are empty here; subclasses override them and need not call the base.
//
// Dirty tracking: every setter that changes what a node looks like, adding, removing and reordering
// children mark the Director's frame dirty, so the frame is drawn again. Subclasses whose look
// changes otherwise (a new texture, new text) call markDirty().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace engine {

class Renderer;  // defined by the render layer; the core only passes it through
class Node;
using NodePtr = std::shared_ptr<Node>;

// Makes a node of type T: the one way nodes come to life.
template <typename T, typename... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

class Node : public std::enable_shared_from_this<Node> {
  public:
    static constexpr int kInvalidTag = -1;
    using TouchHandler = std::function<bool(Node& node, const Touch& touch)>;

    static NodePtr create() { return make<Node>(); }

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- Geometry ---
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return size_; }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    float getScale() const { return scaleX_; }  // the x scale
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- Appearance ---
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;

    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- Tree ---
    // Throws std::invalid_argument for a null child, one that already has a parent, or a loop.
    void addChild(NodePtr child);
    void addChild(NodePtr child, int localZOrder);
    void addChild(NodePtr child, int localZOrder, int tag);

    Node* getParent() const { return parent_; }
    // In order of arrival. Copy the list before removing children while going through it.
    const std::vector<NodePtr>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // In drawing order (ascending z, then arrival); sorted only when something changed.
    const std::vector<Node*>& getSortedChildren() const;
    // The first child (in order of arrival) with the tag, or null.
    NodePtr getChildByTag(int tag) const;
    NodePtr getChildByName(std::string_view name) const;

    // Removing sends the exit events if the child is running, then cleanup if asked, then detaches.
    void removeChild(Node* child, bool cleanup = true);
    void removeChild(const NodePtr& child, bool cleanup = true) { removeChild(child.get(), cleanup); }
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZ_; }

    // --- Transforms ---
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, with node coordinates measured from the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The content rectangle in the parent's coordinates (the bounds of the transformed rectangle).
    Rect getBoundingBox() const;
    // The same in world coordinates: where the node's rectangle lies on the screen.
    Rect worldRect() const;

    // --- Life cycle hooks (override to extend; the engine calls them, see the top of this file) ---
    virtual void onEnter() {}
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit() {}
    virtual void onCleanup() {}

    // True between enter and exit: the node is in the running scene's tree.
    bool isRunning() const { return running_; }

    // Engine-side event delivery down this subtree: sets the running state and calls the hooks in
    // the order above. The tree and the Director call these; a node that owns a node outside its
    // children (a stencil, say) forwards them to it.
    void sendEnter();
    void sendEnterTransitionDidFinish();
    void sendExitTransitionDidStart();
    void sendExit();
    // Stops the actions and timers of this subtree and calls onCleanup on each node.
    void cleanup();

    // --- Drawing ---
    // Draws this subtree: skipped when invisible; else the children with z < 0, then draw(), then
    // the children with z >= 0. alpha is parentAlpha times this node's opacity.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha);
    // Draws the node itself; nothing for a plain node. nodeToWorld maps the content rectangle
    // ((0, 0) to the content size) into the world.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha);
    // Asks for the frame to be drawn again.
    static void markDirty();

    // --- Actions ---
    template <typename A>
    std::shared_ptr<A> runAction(std::shared_ptr<A> action) {
        runActionImpl(action);
        return action;
    }
    void stopAction(const Action* action);
    void stopAction(const ActionPtr& action) { stopAction(action.get()); }
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Timers (see Scheduler.h for the timing rules) ---
    // Every frame (interval 0, fn gets dt) or every `interval` seconds, until unscheduled.
    TimerId schedule(TickFunction fn, double interval = 0, std::string key = {});
    // `times` calls (Scheduler::kForever: no end), the first after `firstDelay`.
    TimerId schedule(TickFunction fn, double interval, unsigned times, double firstDelay,
                     std::string key = {});
    // One call after `delay` seconds (delay 0: the next frame).
    TimerId scheduleOnce(std::function<void()> fn, double delay, std::string key = {});
    TimerId scheduleNextFrame(std::function<void()> fn, std::string key = {}) {
        return scheduleOnce(std::move(fn), 0, std::move(key));
    }
    bool unschedule(TimerId id);
    bool unschedule(std::string_view key);
    void unscheduleAllTimers();
    bool isScheduled(std::string_view key) const;
    size_t getNumberOfTimers() const;

    // Pausing stops this node's own actions and timers (not its children's); time does not count
    // while paused. Entering the tree does not change it.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- Touch (see Touch.h) ---
    void setTouchDispatchEnabled(bool enabled);
    bool isTouchDispatchEnabled() const { return touchDispatch_; }
    // Called for every event of a touch offered to or owned by this node; for a began, returning
    // true claims the touch. The default calls the touch handler, or returns false without one.
    virtual bool handleTouch(const Touch& touch);
    // A mouse wheel turned over `location` (world space) by `dy` notches, positive away from the user
    // (scroll up). Offered like a began (touch-dispatching nodes, topmost first) until one takes it;
    // the default takes nothing.
    virtual bool handleWheel(Vec2 location, float dy);
    void setTouchHandler(TouchHandler handler) { touchHandler_ = std::move(handler); }

  protected:
    // Called when the transform changed (position, anchor, size, scale, rotation).
    void transformChanged();

  private:
    void runActionImpl(const ActionPtr& action);
    void insertChild(NodePtr child, int z, int tag);
    void sortChildren() const;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool transitionFinished_ = false;
    bool paused_ = false;
    bool touchDispatch_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kInvalidTag;
    int localZ_ = 0;
    uint64_t arrival_ = 0;
    std::string name_;

    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortDirty_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
    TouchHandler touchHandler_;
};

}  // namespace engine
