/*
 * Passes touches and wheel events down a tree of widgets, builds widgets from layout records and
 * runs actions during which a widget takes no touches. A began walks the responders from high to
 * low priority, and those hit become the touch's owners; moves and the end go to these owners
 * without another hit test. The layer's own handlers run when no swallowing responder stops the
 * walk. Responders and owners are weak references, so each walk works on a copy and checks that a
 * widget still exists and still belongs to this layer.
 */
#include "game/widgets/Layer.h"

#include <algorithm>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/GameLog.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdState.h"
#include "game/bridges/utils/Utils.h"
#include "game/widgets/LayoutRecord.h"

namespace game {

Layer::Ptr Layer::create() {
    return engine::make<Layer>();
}

Layer::Layer() = default;

Layer::~Layer() = default;

// --- node events ---

void Layer::onEnter() {}

void Layer::onExit() {}

void Layer::onEnterTransitionFinish() {}

void Layer::onExitTransitionStart() {}

void Layer::onCleanup() {}

void Layer::onEnterTransitionDidFinish() {
    onEnterTransitionFinish();
}

void Layer::onExitTransitionDidStart() {
    onExitTransitionStart();
}

// --- touch ---

void Layer::setGlobalTouchIntercepted(bool intercepted) {
    G::ads.globalTouchIntercepted = intercepted;
}

bool Layer::isGlobalTouchIntercepted() {
    return G::ads.globalTouchIntercepted;
}

void Layer::enableTouchDispatching(bool on) {
    setTouchDispatchEnabled(on);
}

// The engine's touches enter here, while nested layers are reached through onTouch. A refusal is
// therefore cleaned up once, from the top, and abandonTouch carries it down the tree.
bool Layer::handleTouch(const engine::Touch& touch) {
    const bool result = onTouch(touch.phase, touch.location.x, touch.location.y);
    // The engine sends nothing more of a began it was refused: drop what this tree keeps of it.
    if (touch.phase == engine::TouchPhase::Began && !result) abandonTouch();
    return result;
}

bool Layer::handleWheel(engine::Vec2 location, float dy) {
    return onWheel(location.x, location.y, dy);
}

bool Layer::onWheel(float x, float y, float dy) {
    pruneResponders();
    const std::vector<std::weak_ptr<Layer>> walk = touchResponders;
    for (const auto& weak : walk) {
        Ptr r = weak.lock();
        // An earlier responder's handler may have destroyed this one or moved it to another layer,
        // hence the check of its dispatcher. The first to return true ends the walk.
        if (r && r->touchDispatcher.lock().get() == this && r->touchHit(x, y) && r->onWheel(x, y, dy))
            return true;
    }
    return false;
}

// Forgets the touch without calling any ended handler. Clearing touchHasBegan in every owner
// matters, since a layer that still has it set refuses the next began.
void Layer::abandonTouch() {
    touchHasBegan = false;
    const std::vector<std::weak_ptr<Layer>> owners = std::move(touchOwners_);
    touchOwners_.clear();
    for (const auto& weak : owners) {
        Ptr r = weak.lock();
        if (!r) continue;
        r->abandonTouch();
        takerFirst(r);
    }
}

// Moves the widget to the front of its own priority group, so among equals the one touched last is
// asked first next time. With A at priority 2 and B, C at 1, a touch on C turns A, B, C into A, C,
// B.
void Layer::takerFirst(const Ptr& taker) {
    auto at = std::find_if(touchResponders.begin(), touchResponders.end(),
                           [&](const std::weak_ptr<Layer>& w) { return w.lock() == taker; });
    if (at == touchResponders.end()) return;
    touchResponders.erase(at);
    insertResponder(taker);
}

// Keeps the list sorted by falling priority and puts a newcomer ahead of its equals. Pruning must
// come first because the comparison uses each locked pointer without a null check.
void Layer::insertResponder(const Ptr& widget) {
    pruneResponders();
    auto at = std::find_if(
        touchResponders.begin(), touchResponders.end(),
        [&](const std::weak_ptr<Layer>& w) { return w.lock()->touchPriority_ <= widget->touchPriority_; });
    touchResponders.insert(at, widget);
}

bool Layer::hasTouchOwner() const {
    for (const auto& weak : touchOwners_)
        if (Ptr r = weak.lock(); r && r->touchDispatcher.lock().get() == this) return true;
    return false;
}

bool Layer::onTouch(engine::TouchPhase phase, float x, float y) {
    if (G::device.isAndroid && G::host.isBackground) {
        G::log("++++++ discard touch events when application is in background ++++++");
        return false;
    }

    const bool began = phase == engine::TouchPhase::Began;
    const bool ended = phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled;
    if (began) {
        // One touch at a time: a second began is refused. If the touch was globally intercepted,
        // the old one is ended first, so that the began after this one can be accepted.
        if (touchHasBegan) {
            if (G::ads.globalTouchIntercepted) onTouch(engine::TouchPhase::Ended, x, y);
            return false;
        }
        touchHasBegan = true;
    } else if (ended) {
        // An end without a began has nothing to close; it counts as handled and reaches no
        // handler.
        if (!touchHasBegan) return true;
        touchHasBegan = false;
    }

    // The flag is shared by all layers and lasts only until the next event that gets this far in
    // any of them.
    G::ads.globalTouchIntercepted = false;

    if (began) {
        // Each responder once, in priority order at the start of the walk; those that take part
        // own the touch to its end.
        pruneResponders();
        touchOwners_.clear();
        const std::vector<std::weak_ptr<Layer>> walk = touchResponders;
        for (const auto& weak : walk) {
            Ptr r = weak.lock();
            if (!r || r->touchDispatcher.lock().get() != this) continue;  // gone or taken out meanwhile
            if (!r->touchHit(x, y)) continue;
            // Recorded before its handler runs, so that a responder taken out from inside that
            // handler is found among the owners and drops the touch.
            touchOwners_.push_back(r);
            const bool result = r->onTouch(phase, x, y);
            // Only a swallowing responder's answer counts. One that lets touches through stays an
            // owner even if it returned false, and the walk goes on to those below it.
            if (r->swallowTouch) return result;
        }
        return onTouchBegan(x, y);
    }

    // The moves and the end go to the owners, in the order they took the touch.
    const std::vector<std::weak_ptr<Layer>> owners = touchOwners_;
    // Cleared before the handlers run, so the owners' end handlers already see this layer without
    // an owner; the loop uses the copy.
    if (ended) touchOwners_.clear();
    for (const auto& weak : owners) {
        Ptr r = weak.lock();
        if (!r || r->touchDispatcher.lock().get() != this) continue;  // gone or taken out meanwhile
        const bool result = r->onTouch(phase, x, y);
        // Reordering waits for the end, so the order stays put while the finger is down.
        if (ended) takerFirst(r);
        if (r->swallowTouch) return result;
    }
    if (ended) {
        onTouchEnded(x, y);
        return true;
    }
    onTouchMoved(x, y);
    return true;
}

bool Layer::touchHit(float x, float y) {
    if (!isTouchEnabled || !isVisible()) return false;
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    // The touch area grows about the centre of the content and is then shifted. With width 100 and
    // touchHitScaleX 1.5 it is 150 wide and runs from -25 to 125 before the offset.
    const engine::Rect hit{
        {-(w * touchHitScaleX - w) / 2 + touchHitOffset.x, -(h * touchHitScaleY - h) / 2 + touchHitOffset.y},
        {w * touchHitScaleX, h * touchHitScaleY}};
    const engine::Vec2 p = convertToNodeSpace({x, y});
    if (!hit.contains(p)) return false;
    // The strict test decides alone: when it is on, the responders below are not asked.
    if (touchThroughTransparentStrict) return !Utils::transparentHitTest(this, p);
    // Here the layer is hit only where one of its responders is, so its bare areas let the touch
    // pass to whatever lies behind; without responders it is not hit at all.
    if (touchThroughTransparent) {
        pruneResponders();
        for (const auto& weak : std::vector(touchResponders))
            if (Ptr r = weak.lock(); r && r->touchHit(x, y)) return true;
        return false;
    }
    return true;
}

bool Layer::onTouchBegan(float x, float y) {
    if (!touchBeganHandler) return true;
    // A handler that returns no value accepts the touch; only an explicit false refuses it.
    return touchBeganHandler(*this, x, y).value_or(true);
}

void Layer::onTouchMoved(float x, float y) {
    if (touchMovedHandler) touchMovedHandler(*this, x, y);
}

void Layer::onTouchEnded(float x, float y) {
    if (touchEndedHandler) touchEndedHandler(*this, x, y);
    // Runs at every end that reaches this method, a cancelled touch or one lifted outside the
    // layer included.
    if (tapHandler) tapHandler(*this);
}

// --- responders ---

void Layer::pruneResponders() {
    std::erase_if(touchResponders, [](const std::weak_ptr<Layer>& w) { return w.expired(); });
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    // The dispatcher's list is sorted by this value, so a change has to re-sort it at once.
    if (Ptr d = touchDispatcher.lock()) d->reorderTouchResponders();
}

void Layer::reorderTouchResponders() {
    pruneResponders();
    // The sort is stable to keep the order among equals, which records the widget touched last.
    std::stable_sort(touchResponders.begin(), touchResponders.end(),
                     [](const std::weak_ptr<Layer>& a, const std::weak_ptr<Layer>& b) {
                         return a.lock()->touchPriority_ > b.lock()->touchPriority_;
                     });
}

void Layer::addToTouchResponders(const Ptr& widget) {
    if (!widget) throw G::GameError("addToTouchResponders: no widget");
    // A widget is in one list at a time.
    if (Ptr old = widget->touchDispatcher.lock()) old->removeFromTouchResponders(widget);
    // Joining a list switches touches on, even for a widget that had them off; a caller who wants
    // it disabled must do so afterwards.
    widget->isTouchEnabled = true;
    widget->touchDispatcher = std::static_pointer_cast<Layer>(shared_from_this());
    insertResponder(widget);
}

void Layer::addToTouchResponders(const Ptr& widget, int priority) {
    if (!widget) throw G::GameError("addToTouchResponders: no widget");
    // Set before joining, so that insertResponder finds the right place straight away.
    widget->setTouchPriority(priority);
    addToTouchResponders(widget);
}

void Layer::removeFromTouchResponders(const Ptr& widget) {
    if (!widget) return;
    // Taken out while it owns the touch, it would never hear the end: drop that touch now.
    if (widget->touchDispatcher.lock().get() == this &&
        std::erase_if(touchOwners_, [&](const std::weak_ptr<Layer>& w) { return w.lock() == widget; }) > 0)
        widget->abandonTouch();
    widget->isTouchEnabled = false;
    widget->touchDispatcher.reset();
    std::erase_if(touchResponders, [&](const std::weak_ptr<Layer>& w) {
        Ptr p = w.lock();
        return !p || p == widget;
    });
}

void Layer::removeAllTouchResponders() {
    touchResponders.clear();
}

// --- layout ---

void Layer::attachImage(const LayoutRecord&) {}

// Builds the records in order. Each element can carry records of its own, which layoutOne lays out
// inside it, so their coordinates are relative to that element.
void Layer::layout(const std::vector<LayoutRecord>& records) {
    for (const LayoutRecord& record : records) layoutOne(record);
}

void Layer::layoutOne(const LayoutRecord& record) {
    const char* missing = !record.class_  ? "class"
                          : !record.x     ? "x"
                          : !record.y     ? "y"
                          : !record.touch ? "touch"
                                          : nullptr;
    if (missing)
        throw G::GameError(std::string("layout: the record of tag ") + std::to_string(record.tag) +
                           " has no " + missing);

    Ptr element = record.class_.create();
    if (!element) throw G::GameError("layout: the class made no widget");
    // The image comes before the size because it may set the element's size; the record's width
    // and height replace that only when both are given.
    element->attachImage(record);
    if (record.width && record.height) element->setContentSize({*record.width, *record.height});
    const engine::Size size = element->getContentSize();
    // x and y name the lower-left corner, for an element anchored at its centre and before
    // scaling: 200 x 100 at (30, 40) gets position (130, 90).
    element->setPosition(*record.x + size.width / 2, *record.y + size.height / 2);
    if (record.color) element->setColor(*record.color);
    if (record.visible) element->setVisible(*record.visible);
    if (record.scale) element->setScale(*record.scale);
    addChild(element, record.z, record.tag);
    // A negative touch value leaves the element out of the responders; zero and above is its
    // priority.
    if (*record.touch >= 0) addToTouchResponders(element, *record.touch);
    // Runs after the record's other values are applied and the element has its parent, so it can
    // override them, but before its children exist.
    if (record.attributes) record.attributes(*element);
    if (!record.layout.empty()) element->layout(record.layout);
}

// --- safe actions ---

engine::FiniteActionPtr Layer::runActionSafe(engine::FiniteActionPtr action) {
    // A safe action still running is stopped, so its end step will not come. Its saved touch
    // setting has to be restored here, or the new action would save the disabled state and bring
    // that back at its end.
    if (safeAction_) {
        stopAction(safeAction_);
        safeAction_.reset();
        if (safeSavedTouchEnabled_) isTouchEnabled = *safeSavedTouchEnabled_;
        safeSavedTouchEnabled_.reset();
    }
    // The setting is saved when the sequence starts rather than when it is built, so the value is
    // empty until then and the restoring code tests for that.
    auto start = engine::CallFunc::create([this] {
        safeSavedTouchEnabled_ = isTouchEnabled;
        isTouchEnabled = false;
    });
    auto end = engine::CallFunc::create([this] {
        if (safeSavedTouchEnabled_) isTouchEnabled = *safeSavedTouchEnabled_;
        safeSavedTouchEnabled_.reset();
        safeAction_.reset();
    });
    engine::FiniteActionPtr sequence = engine::Sequence::create(start, std::move(action), end);
    safeAction_ = sequence;
    runAction(sequence);
    // The caller gets the whole sequence, not the action passed in.
    return sequence;
}

}  // namespace game
