/*
 * Scrolls or pages a container of items and settles whether a touch is a tap, a scroll or the
 * pulling out of an item. setupScroll must run first, as it makes the view and the container. A
 * touch's start point and start offset are recorded when it begins, and the moves are measured
 * against them; movement across the scroll direction can hand the touch over to the container's
 * item. The end turns or restores the page, or brings the content back within its ends, and then
 * delivers a tap or releases the item held.
 */
#include "game/widgets/ScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "game/base/DeviceProfile.h"
#include "game/bridges/utils/Utils.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace {

constexpr const char* kSwipeLeftSound = "sfx/common/swipe left.mp3";
constexpr const char* kSwipeRightSound = "sfx/common/swipe right.mp3";

// The first live responder of `layer` hit at p, in list order (highest priority first).
Layer::Ptr firstHit(const Layer& layer, engine::Vec2 p) {
    // Walks a copy, so the loop stays valid even if the layer's list changes while responders are
    // being asked.
    for (const auto& weak : std::vector(layer.touchResponders))
        if (Layer::Ptr r = weak.lock(); r && r->touchHit(p.x, p.y)) return r;
    return nullptr;
}

}  // namespace

// The limit on the summed movement along the scroll direction up to which finishTouch still counts
// a touch as a tap.
float SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD() {
    return G::phoneOrTablet(20.0f, 30.0f);
}

ScrollLayer::Ptr ScrollLayer::create() {
    return engine::make<ScrollLayer>();
}

ScrollLayer::ScrollLayer() {
    // Placed by its centre.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
}

// --- set-up ---

void ScrollLayer::setupScroll() {
    // May be called again: the view and the container are made once, while the direction and the
    // container's size are set each time. Without pages the container is put back to the layer's
    // own size, so a longer content size has to be given through setContainerSize after this call.
    const engine::Size size = getContentSize();
    if (!scrollView) {
        scrollView = engine::ScrollView::create(size);
        scrollView->setIgnoreAnchorPointForPosition(false);
        scrollView->setAnchorPoint({0.5f, 0.5f});
        scrollView->setPosition(size.width / 2, size.height / 2);
        scrollView->setClippingToBounds(true);
        scrollView->setBounceable(true);
        // This layer moves the content itself from its own touch handlers, so the view must not
        // react to the same touches.
        scrollView->setTouchEnabled(false);
        addChild(scrollView);
    }
    if (!container) {
        // The engine's view works its bounds out from the container's size whenever it needs them,
        // so there are no insets to update.
        container = Layer::create();
        scrollView->setContainer(container);
    }
    scrollView->setDirection(direction);
    if (!paginated)
        setContainerSize(size);
    else if (horizontal())
        setContainerSize({float(pages) * size.width, size.height});
    else
        setContainerSize({size.width, float(pages) * size.height});
}

void ScrollLayer::setContainerSize(engine::Size size) {
    containerSize = size;
    if (container) container->setContentSize(size);
}

float ScrollLayer::pageLength() const {
    const engine::Size size = getContentSize();
    return horizontal() ? size.width : size.height;
}

float ScrollLayer::containerLength() const {
    if (!container) return 0;
    const engine::Size size = container->getContentSize();
    return horizontal() ? size.width : size.height;
}

float ScrollLayer::pageOffset(int page) const {
    // Pages count from 1: with a page length of 1000, page 1 lies at 0 and page 3 at -2000.
    return -pageLength() * float(page - 1);
}

engine::Vec2 ScrollLayer::withAlong(engine::Vec2 offset, float along) const {
    if (horizontal())
        offset.x = along;
    else
        offset.y = along;
    return offset;
}

bool ScrollLayer::hasContainerItemTouched() const {
    return container && container->hasTouchOwner();
}

void ScrollLayer::touchContainer(float x, float y) {
    // Set even when no item takes the touch; hasContainerItemTouched tells whether one did.
    containerTouched = true;
    if (container) container->onTouch(engine::TouchPhase::Began, x, y);
}

void ScrollLayer::dim(const Layer::Ptr& item, bool on) {
    Utils::sharedUtils()->setColorDim(item.get(), on);
}

// --- touch ---

bool ScrollLayer::onTouch(engine::TouchPhase phase, float x, float y) {
    // The result is true for every phase, whatever onTouchBegan answers, and touchHasBegan is
    // updated before the handler runs.
    switch (phase) {
        case engine::TouchPhase::Began:
            touchHasBegan = true;
            onTouchBegan(x, y);
            break;
        case engine::TouchPhase::Moved:
            onTouchMoved(x, y);
            break;
        case engine::TouchPhase::Ended:
            touchHasBegan = false;
            onTouchEnded(x, y);
            break;
        case engine::TouchPhase::Cancelled:
            touchHasBegan = false;
            cancelTouch(x, y);
            break;
    }
    return true;
}

float ScrollLayer::wheelStep() const {
    // One wheel unit moves by the average length of a live item: content 1200 long with 6 items
    // gives 200. With no live item the fixed step is used, which also avoids dividing by zero.
    const auto items = std::count_if(container->touchResponders.begin(), container->touchResponders.end(),
                                     [](const std::weak_ptr<Layer>& item) { return !item.expired(); });
    return items > 0 ? containerLength() / float(items) : kWheelStep;
}

bool ScrollLayer::onWheel(float x, float y, float dy) {
    if (paginated || !scrollView || dy == 0) return Layer::onWheel(x, y, dy);
    const float L = pageLength();
    // The lowest offset, at which the content's end meets the view's end: 400 - 1000 = -600.
    // Content shorter than the view gives 0, which keeps the clamp's range valid and the content
    // still.
    const float low = std::min(0.0f, L - containerLength());
    const engine::Vec2 offset = scrollView->getContentOffset();
    const float along = std::clamp(alongOf(offset) - dy * wheelStep(), low, 0.0f);
    scrollView->setContentOffset(withAlong(offset, along));
    return true;
}

bool ScrollLayer::onTouchBegan(float x, float y) {
    if (scrollView) {
        isScrollTouched = true;
        isScrollEnded = false;
        startPoint_ = lastPoint_ = {x, y};
        // Moves are added to this offset, not to the current one, so a refused move leaves no
        // error behind.
        startOffset_ = scrollView->getContentOffset();
        travel_ = 0;
        toolTouched.reset();
        // The item gets no event yet: the moves decide between a tap, a scroll and a pull-out.
        if (Layer::Ptr item = firstHit(*container, {x, y})) {
            toolTouched = item;
            dim(item, true);
        }
    }
    return Layer::onTouchBegan(x, y);
}

void ScrollLayer::onTouchMoved(float x, float y) {
    if (!scrollView) return Layer::onTouchMoved(x, y);
    const engine::Vec2 p{x, y};

    // Once an item has been taken, the moves go to it alone and the content no longer scrolls.
    if (containerTouched && hasContainerItemTouched()) {
        // A pulled-out item follows the finger.
        container->onTouch(engine::TouchPhase::Moved, x, y);
    } else {
        const float L = pageLength();
        const float along = alongOf(p - startPoint_), across = acrossOf(p - startPoint_);
        const float candidate = alongOf(startOffset_) + along;
        // Sums the distance covered, not the displacement: 15 forward and 15 back make 30, so a
        // finger that wanders and returns may still be no tap.
        travel_ += std::abs(alongOf(p - lastPoint_));
        const float border = SCROLL_BORDER_RESTRICTION_FACTOR * L;
        // Only the end the finger is heading for is checked. With a view of 400, content of 1000
        // and a border of 100, offsets may run from -700 to 100; a move past that is skipped, not
        // clamped.
        const bool allowed =
            along >= 0 ? candidate <= border : candidate >= -(containerLength() - L) - border;

        bool pulledOut = false;
        Layer::Ptr touched = toolTouched.lock();
        const auto* sprite = dynamic_cast<const SpriteLayer*>(touched.get());
        // An item that does not move with touches blocks the pull-out. A touch that began on no
        // item may still pull one out, since pullOut looks along the whole way.
        const bool followsFinger = !touched || (sprite && sprite->moveOnTouch);
        if (followsFinger && std::abs(across) >= SCROLL_TOOL_PICKUP_THRESHOLD &&
            std::abs(across) > std::abs(along) && std::abs(along) <= L * paginateFactor)
            pulledOut = pullOut(x, y);

        // isScrollMoving latches: once the threshold has been passed, the content follows the
        // finger even back close to the start.
        if (!pulledOut && (isScrollMoving || std::abs(along) > SCROLL_MOVE_THRESHOLD)) {
            isScrollMoving = true;
            if (allowed) scrollView->setContentOffset(withAlong(startOffset_, candidate));
        }
    }
    lastPoint_ = p;
    Layer::onTouchMoved(x, y);
}

bool ScrollLayer::pullOut(float x, float y) {
    const engine::Vec2 p{x, y};
    // Four points on the way from the start to the finger; the first over any item decides.
    for (int i = 0; i <= 3; ++i) {
        // For a start at 0 and a finger at 90 the points are 0, 30, 60 and 90. The last is taken
        // as p itself, so rounding cannot shift it.
        const engine::Vec2 q = i == 3 ? p : startPoint_ + (p - startPoint_) * (float(i) / 3.0f);
        if (!firstHit(*container, q)) continue;
        touchContainer(q.x, q.y);
        // The item hit did not take the touch: the Began just sent is closed with an Ended, and
        // the later points are not tried.
        if (!hasContainerItemTouched()) {
            container->onTouch(engine::TouchPhase::Ended, q.x, q.y);
            return false;
        }
        // The item jumps under the finger; the scroll's own touch ends here.
        container->onTouch(engine::TouchPhase::Moved, x, y);
        // Must be set before onTouchEnded: it makes finishTouch settle the scroll without turning
        // a page and return before it would release the item just picked up.
        pickUp_ = true;
        onTouchEnded(x, y);
        // finishTouch returns early on a pick-up, before its own undimming, so the dimming is
        // undone here.
        if (Layer::Ptr touched = toolTouched.lock()) dim(touched, false);
        return true;
    }
    return false;
}

void ScrollLayer::onTouchEnded(float x, float y) {
    if (scrollView) finishTouch(x, y);
    Layer::onTouchEnded(x, y);
}

void ScrollLayer::finishTouch(float x, float y) {
    isScrollTouched = false;
    isScrollMoving = false;
    isScrollEnded = true;
    const engine::Vec2 p{x, y};

    // The scroll is settled when no item is held, or at the moment of a pick-up. When the finger
    // later lifts with the item, that has already been done and is skipped.
    if (pickUp_ || !hasContainerItemTouched()) {
        const float L = pageLength();
        const float d = alongOf(p - startPoint_);
        if (paginated) {
            const int oldPage = currentPage;
            // With a page length of 1000 and a factor of 0.2, a drag of 200 or more turns one
            // page: -250 on page 2 leads to page 3 and the offset -2000. At the first and last
            // page the number stays put.
            if (!pickUp_ && std::abs(d) >= L * paginateFactor) {
                // The sound plays also when there is no page to turn to.
                if (d < 0) {
                    currentPage = std::min(currentPage + 1, pages);
                    engine::AudioEngine::shared().playEffect(kSwipeLeftSound, false);
                } else {
                    currentPage = std::max(currentPage - 1, 1);
                    engine::AudioEngine::shared().playEffect(kSwipeRightSound, false);
                }
            }
            // Runs also when the page is unchanged, bringing content that was dragged a little
            // back to its place.
            scrollView->setContentOffsetInDuration(withAlong(startOffset_, pageOffset(currentPage)),
                                                   SCROLL_MOVE_DURATION);
            // Called only for a real change, with currentPage already updated and the slide just
            // started.
            if (currentPage != oldPage && onPagingDone) onPagingDone(*this, currentPage, oldPage);
        } else {
            // No momentum: the content stays where the finger left it unless that is past an end.
            const float start = alongOf(startOffset_);
            // The offset at the content's far end: 400 - 1000 = -600. From -500, a drag of -150
            // would reach -650, so it snaps to -600; a drag of -50 stays at -550 and needs no
            // snap.
            const float end = L - containerLength();
            std::optional<float> snap;
            if (d > 0 && start + d > 0)
                snap = horizontal() ? 0.0f : std::max(0.0f, end);
            else if (d < 0 && start + d < end)
                snap = end;
            if (snap)
                scrollView->setContentOffsetInDuration(withAlong(startOffset_, *snap), SCROLL_MOVE_DURATION);
        }
    }

    if (pickUp_) {
        pickUp_ = false;
        return;
    }
    // toolTouched is weak, so an item destroyed during the touch is passed over. The tap goes
    // straight to the item, with Began and Ended both at the release point.
    if (Layer::Ptr touched = toolTouched.lock(); touched && !hasContainerItemTouched()) {
        dim(touched, false);
        if (travel_ <= SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD()) {
            // A tap.
            touched->onTouch(engine::TouchPhase::Began, x, y);
            touched->onTouch(engine::TouchPhase::Ended, x, y);
        }
    }
    if (containerTouched) {
        // The item that was pulled out is released.
        containerTouched = false;
        container->onTouch(engine::TouchPhase::Ended, x, y);
    }
}

void ScrollLayer::cancelTouch(float x, float y) {
    // The scroll stays as it is; the touch's other parties are finished.
    pickUp_ = false;
    if (!scrollView) return;
    // A cancelled touch only undims its item: it gets no tap, no page turns and the content is not
    // snapped back.
    if (Layer::Ptr touched = toolTouched.lock(); touched && !hasContainerItemTouched()) dim(touched, false);
    if (containerTouched) {
        containerTouched = false;
        container->onTouch(engine::TouchPhase::Cancelled, x, y);
    }
}

}  // namespace game
