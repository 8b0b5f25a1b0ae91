#pragma once
// A scrolling viewport: a rectangle of `view size` (the node's content size) that shows part of a
// container node moved behind it.
//
// Geometry: the container is the view's one built-in child; its position is its lower-left corner
// (ignoreAnchorPointForPosition), and that position is the content offset. Offset (0, 0) shows the
// container's lower-left corner at the view's lower-left corner; scrolling towards the end of a
// wide container makes the x offset negative. The offsets that keep the view inside the container
// run from minContainerOffset() = view size - container size (scaled) to maxContainerOffset() =
// (0, 0). On an axis where the container is smaller than the view the only in-bounds offset is the
// one that shows the container's left end (x = 0) or its top end (y = view height - container
// height). The ScrollView itself is an ordinary node: anchor (0, 0) by default, and its position is
// where its anchor sits.
//
// Offsets: setContentOffset moves the container at once; setContentOffsetInDuration moves it
// linearly over a duration (a tick of the view, counted like any timer: the last frame lands exactly
// on the target). Any new offset, animated or not, and a touch that starts a drag, cancel the
// animation in progress. Without bounce, every offset is clamped to the bounds above.
//
// Clipping: when on (the default) the view's rectangle (its bounding box in the world) clips
// everything the view draws, the container included.
//
// Touch: off by default (a game that decides itself what a touch means drives the view through
// setContentOffset). When on, a touch that begins inside the view's rectangle is claimed; moves
// scroll the content with the finger along the allowed directions. Without bounce the offset stays
// within the bounds; with bounce it follows the finger past them and, on release (or cancel),
// animates back to the nearest in-bounds offset over kBounceDuration. There is no momentum: the
// content stays where the finger left it. The view handles its touches itself (handleTouch); a touch
// handler set on it is not consulted.
#include <functional>
#include <memory>

#include "engine/core/Node.h"

namespace engine {

class ScrollView : public Node {
  public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr double kBounceDuration = 0.2;

    // A view of viewSize with a new empty container (a plain node of the view's size).
    static std::shared_ptr<ScrollView> create(Size viewSize = {}, NodePtr container = nullptr);
    explicit ScrollView(Size viewSize = {}, NodePtr container = nullptr);

    // --- The view ---
    // The view size is the node's content size.
    void setViewSize(Size size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }

    // --- The container ---
    // Replaces the container (the old one is removed with cleanup); the new one goes to offset (0,
    // 0). A null container is refused (std::invalid_argument).
    void setContainer(NodePtr container);
    const NodePtr& getContainer() const { return container_; }
    // The container's content size (what scrolls), unscaled.
    void setContainerSize(Size size);
    Size getContainerSize() const;

    // --- Offset ---
    Vec2 getContentOffset() const;
    // At once (clamped when bounce is off); cancels an offset animation.
    void setContentOffset(Vec2 offset);
    // Linearly over `duration` seconds (at once when duration <= 0); cancels a running one.
    void setContentOffsetInDuration(Vec2 offset, double duration);
    bool isAnimatingOffset() const { return animating_; }
    void stopOffsetAnimation();
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    // The nearest offset within the bounds (see the top of this file).
    Vec2 clampOffset(Vec2 offset) const;

    // --- Behaviour ---
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping);
    bool isClippingToBounds() const { return clipping_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // The view's own drag handling (see the top of this file).
    void setTouchEnabled(bool enabled) { setTouchDispatchEnabled(enabled); }
    bool isTouchEnabled() const { return isTouchDispatchEnabled(); }
    // True while the view's own touch is dragging the content.
    bool isDragging() const { return dragging_; }

    // The view's rectangle in world coordinates (the bounding box when turned).
    Rect getViewRect() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) override;
    bool handleTouch(const Touch& touch) override;

  protected:
    void onExit() override;
    void onCleanup() override;

  private:
    void applyOffset(Vec2 offset);
    void tickAnimation(float dt);

    NodePtr container_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool dragging_ = false;

    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    double animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace engine
