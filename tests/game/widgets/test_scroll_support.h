#pragma once
// The scroll and bench tests' fixture: the widget fixture (320 x 480 frame, root dispatching
// touches) with a scroll layer whose lower-left corner is at the origin, so that world, layer and
// (at offset 0) container coordinates agree.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/widgets/ScrollLayer.h"
#include "game/widgets/ToolLayer.h"
#include "widgets_support.h"

using namespace game;

namespace scrolltest {

using namespace widgettest;

inline constexpr const char* kSwipeLeft = "sfx/common/swipe left.mp3";
inline constexpr const char* kSwipeRight = "sfx/common/swipe right.mp3";

// What a tool was sent: "began x,y", "moved x,y", "ended x,y" (rounded to whole points).
using Events = std::vector<std::string>;

inline std::string event(const char* name, float x, float y) {
    return std::string(name) + " " + std::to_string(int(std::lround(x))) + "," +
           std::to_string(int(std::lround(y)));
}

class ScrollTest : public WidgetTest {
  protected:
    // A scroll layer of w x h with its lower-left corner at the origin, a responder of the root.
    template <class S = ScrollLayer>
    std::shared_ptr<S> place(std::shared_ptr<S> s) {
        const engine::Size size = s->getContentSize();
        s->setPosition(size.width / 2, size.height / 2);
        root->addChild(s);
        root->addToTouchResponders(s);
        s->onPagingDone = [this](ScrollLayer&, int newPage, int oldPage) {
            paged.emplace_back(newPage, oldPage);
        };
        return s;
    }

    ScrollLayer::Ptr makeScroll(ScrollDirection direction, bool paginated, int pages, float w, float h) {
        auto s = ScrollLayer::create();
        s->setContentSize({w, h});
        s->direction = direction;
        s->paginated = paginated;
        s->pages = pages;
        s->setupScroll();
        return place(s);
    }

    // A w x h tool with its lower-left corner at (x, y) in the container, recording its actions.
    ToolLayer::Ptr addTool(ScrollLayer& s, float x, float y, float w = 60, float h = 60,
                           bool canPickUp = true, int tag = 1) {
        auto tool = ToolLayer::create(sprite(int(w), int(h), kRed),
                                      [canPickUp](ToolLayer& t) { t.canPickUp = canPickUp; });
        tool->setPosition(x + w / 2, y + h / 2);
        tool->setTouchPriority(1);
        s.container->addChild(tool, 1, tag);
        s.container->addToTouchResponders(tool);
        record(*tool);
        return tool;
    }

    void record(ToolLayer& tool) {
        Events* log = &events[&tool];
        tool.addTouchBeganAction(
            [log](ToolLayer&, float x, float y) { log->push_back(event("began", x, y)); });
        tool.addTouchMovedAction(
            [log](ToolLayer&, float x, float y) { log->push_back(event("moved", x, y)); });
        tool.addTouchEndedAction(
            [log](ToolLayer&, float x, float y) { log->push_back(event("ended", x, y)); });
    }

    const Events& eventsOf(const Layer::Ptr& w) { return events[w.get()]; }

    // The content offset along the scroll's axis.
    static float along(const ScrollLayer& s) {
        const engine::Vec2 o = s.scrollView->getContentOffset();
        return s.direction == SCROLL_DIRECTION_HORIZONTAL ? o.x : o.y;
    }
    // Shows the page at once.
    static void showPage(ScrollLayer& s, int page) {
        s.currentPage = page;
        const float L = s.pageLength();
        s.scrollView->setContentOffset(s.direction == SCROLL_DIRECTION_HORIZONTAL
                                           ? engine::Vec2{-L * float(page - 1), 0}
                                           : engine::Vec2{0, -L * float(page - 1)});
    }
    // Lets every snap finish.
    void settle() { host->advance(0.5); }

    std::vector<std::pair<int, int>> paged;  // onPagingDone (newPage, oldPage)
    std::map<const Layer*, Events> events;
};

}  // namespace scrolltest
