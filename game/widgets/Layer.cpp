#include "game/widgets/Layer.h"

#include <algorithm>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "game/app/AdEventRouter.h"
#include "game/app/DeviceProfile.h"
#include "game/app/ErrorHandler.h"
#include "game/app/GameLog.h"
#include "game/app/Utils.h"
#include "game/app/common.h"
#include "game/widgets/LayoutRecord.h"

namespace {

bool globalTouchIntercepted = false;

}  // namespace

Layer::Ptr Layer::create() {
    return engine::make<Layer>();
}

Layer::Layer() {
    if (!AdEventRouter::hooks().touchHasBegan) installAdEventHooks();
}

Layer::~Layer() = default;

void Layer::checkSelf(bool ok, const char* type) {
    if (!ok) throw G::GameError(std::string("replace: the widget is no ") + type);
}

// --- node events ---

void Layer::onEnter() {
    if (auto r = replacementFor<&Layer::onEnter>()) return r();
}

void Layer::onExit() {
    if (auto r = replacementFor<&Layer::onExit>()) return r();
}

void Layer::onEnterTransitionFinish() {
    if (auto r = replacementFor<&Layer::onEnterTransitionFinish>()) return r();
}

void Layer::onExitTransitionStart() {
    if (auto r = replacementFor<&Layer::onExitTransitionStart>()) return r();
}

void Layer::onCleanup() {
    if (auto r = replacementFor<&Layer::onCleanup>()) return r();
}

void Layer::onEnterTransitionDidFinish() {
    onEnterTransitionFinish();
}

void Layer::onExitTransitionDidStart() {
    onExitTransitionStart();
}

// --- touch ---

void Layer::setGlobalTouchIntercepted(bool intercepted) {
    globalTouchIntercepted = intercepted;
}

bool Layer::isGlobalTouchIntercepted() {
    return globalTouchIntercepted;
}

void Layer::enableTouchDispatching(bool on) {
    setTouchDispatchEnabled(on);
}

bool Layer::handleTouch(const engine::Touch& touch) {
    const bool result = onTouch(engine::touchPhaseName(touch.phase), touch.location.x, touch.location.y);
    // The engine sends nothing more of a began it was refused: drop what this tree keeps of it.
    if (touch.phase == engine::TouchPhase::Began && !result) abandonTouch();
    return result;
}

void Layer::abandonTouch() {
    touchHasBegan = false;
    for (const auto& weak : std::vector(touchResponders)) {
        Ptr r = weak.lock();
        if (!r || r->touchPriority_ != MAX_TOUCH_PRIORITY) continue;
        r->setTouchPriority(r->oldTouchPriority);
        r->abandonTouch();
    }
}

bool Layer::onTouch(const std::string& event, float x, float y) {
    if (auto r = replacementFor<&Layer::onTouch>()) return r(event, x, y);

    if (G::isAndroid && G::isBackground) {
        G::log("++++++ discard touch events when application is in background ++++++");
        return false;
    }

    const bool began = event == "began";
    const bool ended = event == "ended" || event == "cancelled";
    if (began) {
        if (touchHasBegan) {
            if (globalTouchIntercepted) onTouch("ended", x, y);
            return false;
        }
        touchHasBegan = true;
    } else if (ended) {
        if (!touchHasBegan) return true;
        touchHasBegan = false;
    }

    globalTouchIntercepted = false;

    // Each responder once, in the order at the start of the walk; a began moves its taker to the
    // front, and the walk goes on with the one that followed it.
    pruneResponders();
    const std::vector<std::weak_ptr<Layer>> walk = touchResponders;
    for (const auto& weak : walk) {
        Ptr r = weak.lock();
        if (!r || r->touchDispatcher.lock().get() != this) continue;  // gone or taken out meanwhile
        const bool owns = r->touchPriority_ == MAX_TOUCH_PRIORITY;
        if (!owns && !(began && r->touchHit(x, y))) continue;
        if (began) {
            r->oldTouchPriority = r->touchPriority_;
            r->setTouchPriority(MAX_TOUCH_PRIORITY);
        }
        const bool result = r->onTouch(event, x, y);
        if (ended) r->setTouchPriority(r->oldTouchPriority);
        if (r->swallowTouch) return result;
    }

    if (began) return onTouchBegan(x, y);
    if (ended) {
        onTouchEnded(x, y);
        return true;
    }
    onTouchMoved(x, y);
    return true;
}

bool Layer::touchHit(float x, float y) {
    if (auto r = replacementFor<&Layer::touchHit>()) return r(x, y);
    if (!isTouchEnabled || !isVisible()) return false;
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    const engine::Rect hit{
        {-(w * touchHitScaleX - w) / 2 + touchHitOffset.x, -(h * touchHitScaleY - h) / 2 + touchHitOffset.y},
        {w * touchHitScaleX, h * touchHitScaleY}};
    const engine::Vec2 p = convertToNodeSpace({x, y});
    if (!hit.contains(p)) return false;
    if (touchThroughTransparentStrict) return !Utils::transparentHitTest(this, p);
    if (touchThroughTransparent) {
        pruneResponders();
        for (const auto& weak : std::vector(touchResponders))
            if (Ptr r = weak.lock(); r && r->touchHit(x, y)) return true;
        return false;
    }
    return true;
}

bool Layer::onTouchBegan(float x, float y) {
    if (auto r = replacementFor<&Layer::onTouchBegan>()) return r(x, y);
    if (!touchBeganHandler) return true;
    return touchBeganHandler(*this, x, y).value_or(true);
}

void Layer::onTouchMoved(float x, float y) {
    if (auto r = replacementFor<&Layer::onTouchMoved>()) return r(x, y);
    if (touchMovedHandler) touchMovedHandler(*this, x, y);
}

void Layer::onTouchEnded(float x, float y) {
    if (auto r = replacementFor<&Layer::onTouchEnded>()) return r(x, y);
    if (touchEndedHandler) touchEndedHandler(*this, x, y);
    if (tapHandler) tapHandler(*this);
}

// --- responders ---

void Layer::pruneResponders() {
    std::erase_if(touchResponders, [](const std::weak_ptr<Layer>& w) { return w.expired(); });
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    if (Ptr d = touchDispatcher.lock()) d->reorderTouchResponders();
}

void Layer::reorderTouchResponders() {
    pruneResponders();
    std::stable_sort(touchResponders.begin(), touchResponders.end(),
                     [](const std::weak_ptr<Layer>& a, const std::weak_ptr<Layer>& b) {
                         return a.lock()->touchPriority_ > b.lock()->touchPriority_;
                     });
}

void Layer::addToTouchResponders(const Ptr& widget) {
    if (!widget) throw G::GameError("addToTouchResponders: no widget");
    // A widget is in one list at a time.
    if (Ptr old = widget->touchDispatcher.lock()) old->removeFromTouchResponders(widget);
    pruneResponders();
    widget->isTouchEnabled = true;
    widget->touchDispatcher = std::static_pointer_cast<Layer>(shared_from_this());
    auto at = std::find_if(
        touchResponders.begin(), touchResponders.end(),
        [&](const std::weak_ptr<Layer>& w) { return w.lock()->touchPriority_ <= widget->touchPriority_; });
    touchResponders.insert(at, widget);
}

void Layer::removeFromTouchResponders(const Ptr& widget) {
    if (!widget) return;
    // Taken out while it owns the touch, it would never hear the end: drop that touch now, so
    // that it does not come back holding the owner's priority.
    if (widget->touchPriority_ == MAX_TOUCH_PRIORITY && widget->touchDispatcher.lock().get() == this) {
        widget->touchPriority_ = widget->oldTouchPriority;
        widget->abandonTouch();
    }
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
    element->attachImage(record);
    if (record.width && record.height) element->setContentSize({*record.width, *record.height});
    const engine::Size size = element->getContentSize();
    element->setPosition(*record.x + size.width / 2, *record.y + size.height / 2);
    if (record.color) element->setColor(*record.color);
    if (record.visible) element->setVisible(*record.visible);
    if (record.scale) element->setScale(*record.scale);
    addChild(element, record.z, record.tag);
    if (*record.touch >= 0) {
        element->setTouchPriority(*record.touch);
        addToTouchResponders(element);
    }
    if (record.attributes) record.attributes(*element);
    if (!record.layout.empty()) element->layout(record.layout);
}

// --- safe actions ---

engine::FiniteActionPtr Layer::runActionSafe(engine::FiniteActionPtr action) {
    if (safeAction_) {
        stopAction(safeAction_);
        safeAction_.reset();
        if (safeSavedTouchEnabled_) isTouchEnabled = *safeSavedTouchEnabled_;
        safeSavedTouchEnabled_.reset();
    }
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
    return sequence;
}

// --- the ad event router ---

void Layer::installAdEventHooks() {
    AdEventRouter::Hooks h = AdEventRouter::hooks();
    h.touchHasBegan = [](engine::Node& node) {
        auto* layer = dynamic_cast<Layer*>(&node);
        return layer && layer->touchHasBegan;
    };
    h.onTouch = [](engine::Node& node, const std::string& event, float x, float y) {
        if (auto* layer = dynamic_cast<Layer*>(&node)) layer->onTouch(event, x, y);
    };
    h.setGlobalTouchIntercepted = [](bool intercepted) { Layer::setGlobalTouchIntercepted(intercepted); };
    AdEventRouter::setHooks(std::move(h));
}
