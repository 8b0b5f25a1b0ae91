// The controls a child can reach: which widgets count as controls on show, and the three findings
// (too small for a finger, cut off by the frame's edge, a tap at the centre taken by something else).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../widgets/widgets_support.h"
#include "game/app/TouchTargets.h"
#include "game/widgets/ScrollLayer.h"

using namespace game;

namespace {

using namespace widgettest;

class TouchTargets : public WidgetTest {
  protected:
    const engine::Rect frame{0, 0, kWidth, kHeight};
    static constexpr float kMinSide = kWidth * 0.05f;  // 16 points

    std::vector<std::string> audit() { return app::auditTouchTargets(*scene, frame, kMinSide); }
    std::vector<engine::Rect> shown() {
        std::vector<engine::Rect> out;
        for (const app::TouchTarget& t : app::touchTargets(*scene, frame)) out.push_back(t.touch);
        return out;
    }
};

bool mentions(const std::vector<std::string>& findings, const std::string& what) {
    for (const std::string& f : findings)
        if (f.find(what) != std::string::npos) return true;
    return false;
}

TEST_F(TouchTargets, ControlsOnShowAreTheLeavesOfTheRespondersThatFitHalfTheFrame) {
    auto panel = box(0, 0, 200, 100, 1);
    auto button = box(10, 10, 40, 40, 0, panel.get());
    box(0, 0, kWidth, kHeight, 0);  // a surface: the whole frame
    box(0, 300, kWidth, 60, 0);     // a surface: half the frame's width or more
    auto hidden = box(100, 10, 40, 40, 0, panel.get());
    hidden->setVisible(false);
    auto off = box(400, 10, 40, 40, 0);  // its centre lies outside the frame
    (void)off;

    // The panel passes its touches on to the button, so only the button is a control.
    EXPECT_EQ(shown(), (std::vector<engine::Rect>{{10, 10, 40, 40}}));
    EXPECT_TRUE(audit().empty());

    // The touch rectangle follows the hit scale: a margin around small art counts.
    auto small = box(100, 200, 10, 10, 0);
    EXPECT_TRUE(mentions(audit(), "smaller than 16 points on a side"));
    small->touchHitScaleX = small->touchHitScaleY = 2;
    EXPECT_TRUE(audit().empty());
    EXPECT_EQ(shown().back(), (engine::Rect{95, 195, 20, 20}));
}

TEST_F(TouchTargets, AControlCutOffByTheFrameEdge) {
    box(300, 200, 40, 40);  // half of it outside
    EXPECT_TRUE(mentions(audit(), "lies outside the frame"));
}

TEST_F(TouchTargets, ATapAtTheCentreMustReachTheControl) {
    auto under = box(100, 100, 40, 40, 0);
    auto over = box(110, 110, 40, 40, 5);  // higher priority, over the first one's centre
    const std::vector<std::string> findings = audit();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("a tap at its centre goes to"), std::string::npos);

    // A widget that does not swallow lets the tap go on to the one below.
    over->swallowTouch = false;
    EXPECT_TRUE(audit().empty());

    // A layer drawn on top that takes every touch (a dialog's backdrop) covers everything below.
    over->swallowTouch = true;
    over->setPosition(200, 300);
    auto top = Layer::create();
    top->enableTouchDispatching(true);
    scene->addChild(top, 10);
    host->step();
    EXPECT_EQ(audit().size(), 2u);
    (void)under;
}

TEST_F(TouchTargets, ListItemsAreCheckedOnlyInTheListsWindow) {
    auto list = ScrollLayer::create();
    list->setContentSize({100, 100});
    list->setPosition(150, 150);
    list->direction = SCROLL_DIRECTION_VERTICAL;
    list->paginated = false;
    list->setupScroll();
    list->setContainerSize({100, 300});
    root->addChild(list);
    root->addToTouchResponders(list, 1);
    for (float y : {20.0f, 120.0f, 220.0f}) {  // one in the window; the others are reached by scrolling
        auto item = Layer::create();
        item->setContentSize({60, 60});
        item->setPosition(10, y);
        list->container->addChild(item);
        list->container->addToTouchResponders(item);
    }
    const std::vector<engine::Rect> items = shown();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(list->scrollView->worldRect().contains({items[0].midX(), items[0].midY()}));
    EXPECT_TRUE(audit().empty());
}

}  // namespace
