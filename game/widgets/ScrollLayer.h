#pragma once
// ScrollLayer: the game's scrolling container, paginated (the tool benches, one page of tools at a
// time) or free (item sidebars and lists). It drives the engine's scroll view itself (the view's
// own touch handling is off) and decides, for every touch, whether the finger scrolls the content,
// taps an item, or pulls an item (a tool) out of the container: a drag across the scroll axis that
// starts on (or crosses) a tool lifts the tool out, a drag along it scrolls or turns the pages.
//
//   auto list = ScrollLayer::create();
//   list->setContentSize({204, 420});
//   list->direction = SCROLL_DIRECTION_VERTICAL;
//   list->paginated = false;
//   list->setupScroll();
//   list->container->addChild(item, 1, tag);
//   list->container->addToTouchResponders(item);
//   list->setContainerSize({204, 900});
//
// Geometry. The layer is placed by its centre; the scroll view fills it. The page length L is the
// layer's width (horizontal) or height (vertical). Page k shows at content offset -L * (k - 1)
// along the axis; offset 0 shows the start of the container (its left end, or its bottom).
//
// A touch, as the layer sees it:
//   began  the start point, the content offset and the item under the finger (dimmed, no event yet);
//   moved  once the finger has gone more than SCROLL_MOVE_THRESHOLD along the axis the content
//          follows it, at most SCROLL_BORDER_RESTRICTION_FACTOR pages past either end; a move mostly
//          across the axis (at least SCROLL_TOOL_PICKUP_THRESHOLD across, at most paginateFactor of
//          a page along) over an item that follows the finger hands the touch to the container:
//          the item is pulled out and gets every later move;
//   ended  paginated: a swipe of at least paginateFactor of a page turns one page (with a sound,
//          and onPagingDone when the page changed), then the content snaps to its page; free: the
//          content snaps back when left past an end. An item that was touched and not pulled out
//          gets a tap (began and ended at the release point) when the finger travelled at most
//          SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD() along the axis. A pulled-out item is released.
//   cancelled  leaves the scroll as it is (no page turn, no snap, no tap, no sound); only the
//          touch's other parties are finished: the dimmed item is drawn normally again and an item
//          that owns the touch gets the cancel (a lifted tool glides back).
// onTouch replaces Layer's responder walk: the container's items get their events only as above.
// onTouch always returns true.
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/nodes/ScrollView.h"
#include "game/widgets/Layer.h"

namespace game {

using ScrollDirection = engine::ScrollView::Direction;

// The scroll axis.
inline constexpr ScrollDirection SCROLL_DIRECTION_HORIZONTAL = engine::ScrollView::Direction::Horizontal;
inline constexpr ScrollDirection SCROLL_DIRECTION_VERTICAL = engine::ScrollView::Direction::Vertical;
// Along-axis distance from the touch start that must be exceeded before the content follows.
inline constexpr float SCROLL_MOVE_THRESHOLD = 5;
// Least across-axis distance for pulling an item out (all device classes).
inline constexpr float SCROLL_TOOL_PICKUP_THRESHOLD = 30;
// How far, in page lengths, the content may be dragged past either end.
inline constexpr float SCROLL_BORDER_RESTRICTION_FACTOR = 0.75f;
// Seconds: every snap.
inline constexpr double SCROLL_MOVE_DURATION = 0.2;
// Most along-axis travel of a touch that counts as a tap on an item: 20 on iPhone-class devices,
// 30 on iPad-class devices (read at every use, so it follows the device profile).
float SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD();

class ScrollLayer : public Layer {
  public:
    using Ptr = std::shared_ptr<ScrollLayer>;
    using PagingDoneHandler = std::function<void(ScrollLayer& scroll, int newPage, int oldPage)>;

    // The size of a plain layer until given another; then set direction, paginated and pages, and
    // call setupScroll().
    static Ptr create();
    ScrollLayer();

    // --- members ---
    ScrollDirection direction = SCROLL_DIRECTION_HORIZONTAL;  // the scroll axis
    bool paginated = true;                                    // snaps to whole pages
    int pages = 1;                                            // when paginated
    int currentPage = 1;                                      // the page shown, from 1
    float paginateFactor = 0.125f;  // fraction of a page a swipe must travel to turn the page
    bool isScrollTouched = false, isScrollMoving = false, isScrollEnded = true;
    std::shared_ptr<engine::ScrollView> scrollView;  // the clipping viewport (setupScroll)
    Layer::Ptr container;                            // holds the items; its responders are the touchable ones
    engine::Size containerSize;      // the container's content size, as set by setupScroll / setContainerSize
    PagingDoneHandler onPagingDone;  // after a swipe changed the page
    // Of the current touch: the item under the finger at its start, and whether it was handed to
    // the container.
    std::weak_ptr<Layer> toolTouched;
    bool containerTouched = false;

    // Makes the scroll view and the container (once) and sizes the container: paginated, pages
    // times the layer along the axis; free, the layer's size.
    void setupScroll();
    // Sets the container's content size (and containerSize).
    void setContainerSize(engine::Size size);
    // True when an item of the container owns the current touch.
    bool hasContainerItemTouched() const;
    // Hands the touch to the container: a began at (x, y).
    void touchContainer(float x, float y);

    // The page length L: the width (horizontal) or height (vertical).
    float pageLength() const;
    // The container's length along the axis.
    float containerLength() const;
    // The along-axis content offset that shows the page: -L * (page - 1).
    float pageOffset(int page) const;

    // The decisions above; each ends with Layer's handler.
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    // See the top of this file; always true.
    bool onTouch(engine::TouchPhase phase, float x, float y) override;
    // A free list scrolls about one item along its axis per notch (wheelStep(); up shows what lies
    // above), kept within its ends; a paginated one leaves the wheel to others.
    bool onWheel(float x, float y, float dy) override;
    // One notch: the container's length over its touchable items, or kWheelStep when it has none.
    static constexpr float kWheelStep = 60;
    float wheelStep() const;

  private:
    bool horizontal() const { return direction == SCROLL_DIRECTION_HORIZONTAL; }
    // Along-axis and across-axis parts of a vector.
    float alongOf(engine::Vec2 v) const { return horizontal() ? v.x : v.y; }
    float acrossOf(engine::Vec2 v) const { return horizontal() ? v.y : v.x; }
    // The offset with its along-axis part replaced.
    engine::Vec2 withAlong(engine::Vec2 offset, float along) const;
    bool pullOut(float x, float y);
    void finishTouch(float x, float y);
    void cancelTouch(float x, float y);
    void dim(const Layer::Ptr& item, bool on);

    // The current touch.
    engine::Vec2 startPoint_, lastPoint_, startOffset_;
    float travel_ = 0;     // total along-axis travel
    bool pickUp_ = false;  // the scroll's own touch is being ended by a pull-out
};

}  // namespace game
