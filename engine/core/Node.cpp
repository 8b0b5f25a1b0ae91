/*
 * Keeps a tree of nodes, each with a geometry, a look and children, and turns it into transforms,
 * events and drawing calls. Geometry setters drop a cached matrix, which is rebuilt at the next
 * read; the drawing order is likewise sorted again only after a change that needs it. Enter, exit
 * and cleanup pass down the tree over copies of the child lists, because the hooks they call may
 * change the tree. Actions and timers are held by the Director's action manager and scheduler,
 * keyed by the node's address, so the destructor must withdraw them.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"

namespace engine {
namespace {

// One counter serves all nodes and starts at 1. Only the order of two numbers matters: the larger
// arrived later, which settles ties between children of equal z.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Exact sine and cosine for multiples of 90 degrees, so right-angle turns map grid points to grid
// points.
void sinCos(float degrees, float& s, float& c) {
    float turns = degrees / 90.0f;
    if (turns == std::floor(turns)) {
        // fmod keeps the sign, so negative turns need the shift by 4 to become an index. For -90
        // degrees turns is -1, q goes from -1 to 3, and the tables give sine -1 and cosine 0; 450
        // degrees gives turns 5 and q 1, the same as 90.
        int q = static_cast<int>(std::fmod(turns, 4.0f));
        if (q < 0) q += 4;
        static constexpr float kSin[4] = {0, 1, 0, -1};
        static constexpr float kCos[4] = {1, 0, -1, 0};
        s = kSin[q];
        c = kCos[q];
        return;
    }
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    s = std::sin(rad);
    c = std::cos(rad);
}

}  // namespace

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    // Children kept alive elsewhere become orphans.
    for (auto& child : children_) child->parent_ = nullptr;
    // The manager and the scheduler know this node by plain pointer, so its entries have to go
    // before the memory does.
    Director& director = Director::shared();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAll(this);
}

void Node::markDirty() {
    Director::markDirty();
}

void Node::transformChanged() {
    // Only this node's own matrix is stale. Descendants cache nothing but their matrix relative to
    // their parent, so they need no notice when an ancestor moves.
    transformDirty_ = true;
    markDirty();
}

// --- Geometry ---

void Node::setPosition(Vec2 position) {
    // Setting an equal value returns early here and in the setters below, so code that repeats a
    // setter each frame does not force a redraw.
    if (position == position_) return;
    position_ = position;
    transformChanged();
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    transformChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    transformChanged();
}

void Node::setContentSize(Size size) {
    if (size == size_) return;
    size_ = size;
    transformChanged();
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == scaleX_ && scaleY == scaleY_) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformChanged();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    transformChanged();
}

// --- Appearance ---

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    markDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    markDirty();
}

uint8_t Node::getDisplayedOpacity() const {
    // The product stays in float and is rounded once at the end, so rounding errors do not pile up
    // with depth. Opacity 128 under a parent of 128 gives 64.25, returned as 64.
    float a = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) a = a * p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(a));
}

void Node::setColor(Color3B color) {
    if (color == color_) return;
    color_ = color;
    markDirty();
}

Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return {static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
            static_cast<uint8_t>(std::lround(b))};
}

// --- Tree ---

void Node::addChild(NodePtr child) {
    // z and tag are read before the move, which empties child. A null child gets placeholder
    // values here and is rejected by insertChild.
    int z = child ? child->localZ_ : 0;
    int tag = child ? child->tag_ : kInvalidTag;
    insertChild(std::move(child), z, tag);
}

void Node::addChild(NodePtr child, int localZOrder) {
    int tag = child ? child->tag_ : kInvalidTag;
    insertChild(std::move(child), localZOrder, tag);
}

void Node::addChild(NodePtr child, int localZOrder, int tag) {
    insertChild(std::move(child), localZOrder, tag);
}

// The three checks come before any change, so a throw leaves both this node and the child's links
// as they were.
void Node::insertChild(NodePtr child, int z, int tag) {
    if (!child) throw std::invalid_argument("addChild: null child");
    if (child->parent_) throw std::invalid_argument("addChild: the child already has a parent");
    // A child without a parent can still be the root of the tree this node is in. Walking up from
    // this node finds that case, and also a node added to itself.
    for (const Node* p = this; p; p = p->parent_)
        if (p == child.get()) throw std::invalid_argument("addChild: a node cannot be its own descendant");

    Node* raw = child.get();
    raw->parent_ = this;
    raw->localZ_ = z;
    raw->tag_ = tag;
    raw->arrival_ = nextArrival();
    children_.push_back(std::move(child));
    // With z values 0, 0, 1 a new child of z 0 goes in at index 2. When the list is already dirty
    // it is left alone, since sortChildren will rebuild it from children_.
    if (!sortDirty_) {
        // The newest arrival goes after every child of equal z: no full sort needed.
        auto at = std::upper_bound(sorted_.begin(), sorted_.end(), raw,
                                   [](const Node* a, const Node* b) { return a->localZ_ < b->localZ_; });
        sorted_.insert(at, raw);
    }
    markDirty();

    if (running_) {
        // The enter hook may remove the child again, so keep holds it alive through both calls,
        // and its parent is checked before the second event.
        NodePtr keep = raw->shared_from_this();
        raw->sendEnter();
        if (transitionFinished_ && raw->parent_ == this) raw->sendEnterTransitionDidFinish();
    }
}

const std::vector<Node*>& Node::getSortedChildren() const {
    if (sortDirty_) sortChildren();
    return sorted_;
}

void Node::sortChildren() const {
    sorted_.clear();
    sorted_.reserve(children_.size());
    for (auto& c : children_) sorted_.push_back(c.get());
    // Arrival numbers are unique, so no two children compare equal and std::sort, which is not
    // stable, still gives one fixed order.
    std::sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    sortDirty_ = false;
}

NodePtr Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

NodePtr Node::getChildByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    // The caller may have passed a pointer whose only owner is children_. Without keep the erase
    // below would destroy the child while it is still in use. The exit and cleanup hooks run
    // before the detach, so they can still reach the parent.
    NodePtr keep = child->shared_from_this();
    if (child->running_) {
        child->sendExitTransitionDidStart();
        child->sendExit();
    }
    if (doCleanup) child->cleanup();
    // The hooks may have removed or moved it already.
    if (child->parent_ != this) return;
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
    // A dirty list is cleared and refilled before it is next read, so only a clean one needs the
    // pointer taken out; erasing one entry keeps the rest in order.
    if (!sortDirty_) std::erase(sorted_, child);
    child->parent_ = nullptr;
    markDirty();
    // keep goes last: the child may be destroyed here.
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (NodePtr c = getChildByTag(tag)) removeChild(c.get(), doCleanup);
}

void Node::removeFromParent(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) {
        // The hook of an earlier sibling may already have taken this one away.
        if (c->parent_ != this) continue;
        if (c->running_) {
            c->sendExitTransitionDidStart();
            c->sendExit();
        }
        if (doCleanup) c->cleanup();
    }
    // Detach those still here (a hook may have moved some, or added new ones, which stay).
    std::unordered_set<const Node*> removed;
    for (auto& c : kids) removed.insert(c.get());
    std::vector<NodePtr> remaining;
    for (auto& c : children_) {
        // Matching is by pointer, so a child that a hook removed and then added back to this node
        // is detached as well.
        if (removed.count(c.get()))
            c->parent_ = nullptr;
        else
            remaining.push_back(c);
    }
    children_.swap(remaining);
    // sorted_ still holds plain pointers to the removed children, so it must be rebuilt before
    // anyone reads it.
    sortDirty_ = true;
    markDirty();
    // kids and remaining release the removed children here, after the lists are consistent.
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZOrder;
    // The child moves behind its equals even when z does not change. The order of children_ stays
    // as it was, so lookups by tag or name still search in the original order.
    child->arrival_ = nextArrival();
    sortDirty_ = true;
    markDirty();
}

void Node::setLocalZOrder(int localZOrder) {
    if (parent_)
        parent_->reorderChild(this, localZOrder);
    else
        localZ_ = localZOrder;
}

// --- Transforms ---

const AffineTransform& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        float s, c;
        sinCos(rotation_, s, c);
        // With y pointing up, this sign pattern turns clockwise: at 90 degrees and scale 1 the
        // point (1, 0) maps to (0, -1).
        AffineTransform t{scaleX_ * c, -scaleX_ * s, scaleY_ * s, scaleY_ * c, 0, 0};
        Vec2 ap = getAnchorPointInPoints();
        Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
        // The translation is chosen so that the anchor lands on pos. For a 100 by 50 node, anchor
        // (0.5, 0.5), position (200, 100), no turn and scale 1, ap is (50, 25) and the corner
        // lands on (150, 75). With ignoreAnchor_ pos becomes (250, 125) and the corner lands on
        // (200, 100).
        t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
        t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The order matters: the node's own matrix applies first, then each ancestor's, from the
    // nearest outward.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, size_.width, size_.height});
}

Rect Node::worldRect() const {
    return nodeToWorldTransform().applyToRect({0, 0, size_.width, size_.height});
}

// --- Events ---

void Node::sendEnter() {
    if (running_) return;
    // The flag is set before the children are told, so a child that a hook adds meanwhile gets its
    // enter from insertChild. The copied list does not contain it.
    running_ = true;
    transitionFinished_ = false;
    std::vector<NodePtr> kids = children_;
    // A child's hook may take this node out of the running tree; running_ is then false, and both
    // the remaining children and onEnter are skipped.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_ && running_) c->sendEnter();
    if (running_) guarded([this] { onEnter(); });
    markDirty();
}

void Node::sendEnterTransitionDidFinish() {
    // Runs at most once per enter: sendEnter clears transitionFinished_ and it is set just below.
    if (!running_ || transitionFinished_) return;
    transitionFinished_ = true;
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && running_) c->sendEnterTransitionDidFinish();
    if (running_) guarded([this] { onEnterTransitionDidFinish(); });
}

void Node::sendExitTransitionDidStart() {
    // Only running_ is checked, so a node that leaves before its enter transition finished still
    // gets this hook.
    if (!running_) return;
    transitionFinished_ = false;
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->sendExitTransitionDidStart();
    guarded([this] { onExitTransitionDidStart(); });
}

void Node::sendExit() {
    if (!running_) return;
    // Cleared before onExit, so a child added by that hook is not sent enter. The child list is
    // copied after the hook and therefore reflects what it changed.
    running_ = false;
    transitionFinished_ = false;
    guarded([this] { onExit(); });
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->sendExit();
    markDirty();
}

// Does not depend on running_, so a subtree that never entered can be cleaned up too. The children
// are copied after onCleanup, so those it adds are included and those it removes are not.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllTimers();
    guarded([this] { onCleanup(); });
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->cleanup();
}

// --- Drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) {
    if (!visible_) return;
    AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    float alpha = parentAlpha * (static_cast<float>(opacity_) / 255.0f);
    // This is a reference to the cached list, not a copy, so nothing called while drawing may add,
    // remove or reorder this node's children.
    const std::vector<Node*>& kids = getSortedChildren();
    size_t i = 0, n = kids.size();
    // i carries over to the second loop. With z values -1, 0, 2 it stops at 1, the node draws
    // itself, and the children at indices 1 and 2 follow on top.
    for (; i < n && kids[i]->localZ_ < 0; ++i) kids[i]->visit(renderer, toWorld, alpha);
    draw(renderer, toWorld, alpha);
    for (; i < n; ++i) kids[i]->visit(renderer, toWorld, alpha);
}

void Node::draw(Renderer&, const AffineTransform&, float) {}

// --- Actions ---

void Node::runActionImpl(const ActionPtr& action) {
    Director::shared().getActionManager().addAction(action, this);
}

void Node::stopAction(const Action* action) {
    Director::shared().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::shared().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::shared().getActionManager().removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    Director::shared().getActionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::shared().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::shared().getActionManager().runningActionCount(this);
}

// --- Timers ---

TimerId Node::schedule(TickFunction fn, double interval, std::string key) {
    // The interval is passed twice, the second time as the first delay: with interval 2 the first
    // call comes after 2 seconds, not at once.
    return Director::shared().getScheduler().schedule(this, std::move(fn), interval, interval,
                                                      Scheduler::kForever, std::move(key));
}

TimerId Node::schedule(TickFunction fn, double interval, unsigned times, double firstDelay, std::string key) {
    // The scheduler takes the first delay before the count, the reverse of this method's own
    // parameter order.
    return Director::shared().getScheduler().schedule(this, std::move(fn), interval, firstDelay, times,
                                                      std::move(key));
}

TimerId Node::scheduleOnce(std::function<void()> fn, double delay, std::string key) {
    // Checked here because the lambda below would wrap an empty function in a callable one, and
    // the error would show only when the timer fires.
    if (!fn) throw std::invalid_argument("scheduleOnce: empty callback");
    return Director::shared().getScheduler().schedule(
        this, [fn = std::move(fn)](float) { fn(); }, 0, delay, 1, std::move(key));
}

bool Node::unschedule(TimerId id) {
    return Director::shared().getScheduler().unschedule(this, id);
}

bool Node::unschedule(std::string_view key) {
    return Director::shared().getScheduler().unschedule(this, key);
}

void Node::unscheduleAllTimers() {
    Director::shared().getScheduler().unscheduleAll(this);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::shared().getScheduler().isScheduled(this, key);
}

size_t Node::getNumberOfTimers() const {
    return Director::shared().getScheduler().timerCount(this);
}

void Node::pause() {
    // Only the flag changes; nothing is unregistered, so the actions and timers are still there at
    // resume.
    paused_ = true;
}

void Node::resume() {
    paused_ = false;
}

// --- Touch ---

void Node::setTouchDispatchEnabled(bool enabled) {
    touchDispatch_ = enabled;
}

bool Node::handleTouch(const Touch& touch) {
    // The handler is given the node as an argument, so it need not capture it. Without a handler
    // the touch is not claimed.
    return touchHandler_ ? touchHandler_(*this, touch) : false;
}

bool Node::handleWheel(Vec2, float) {
    return false;
}

}  // namespace engine
