// BenchLayer: tools by page and slot, their shadows, and the bench under a finger.
#include <gtest/gtest.h>

#include "game/base/ErrorHandler.h"
#include "game/widgets/BenchLayer.h"
#include "test_scroll_support.h"

using namespace game;

namespace {

using namespace scrolltest;

// Checks a horizontal bench of three pages by adding tools to it and then looking at its container
// or putting a finger on it. A tool's x is counted from its page, so on page p it stands at (p -
// 1) * W plus that x in the container. Touches go in at the host, and each touch test then asks
// who took them: the bench for a page turn, the tool for a hold, or the layer below. The fixture
// places a new bench for every test, after the base set-up.
constexpr float W = 320, H = 200;

class Bench : public ScrollTest {
  protected:
    void SetUp() override {
        ScrollTest::SetUp();
        bench = place(BenchLayer::create(W, H, 3));
    }
    // The tool is recorded as soon as it is made, so that eventsOf can later show whether any
    // touch reached it.
    ToolLayer::Ptr tool(int w = 60, int h = 60) {
        auto t = ToolLayer::create(sprite(w, h, kRed));
        record(*t);
        return t;
    }
    BenchLayer::Ptr bench;
};

TEST_F(Bench, IsAPaginatedHorizontalScrollThatDoesNotClip) {
    EXPECT_TRUE(bench->paginated);
    EXPECT_EQ(bench->direction, SCROLL_DIRECTION_HORIZONTAL);
    EXPECT_EQ(bench->pages, 3);
    EXPECT_EQ(bench->container->getContentSize(), (engine::Size{3 * W, H}));
    EXPECT_FALSE(bench->scrollView->isClippingToBounds());
    EXPECT_EQ(bench->pageTools.size(), 3u);
}

TEST_F(Bench, PlacesToolsAndShadowsByPage) {
    auto a = tool(), b = tool(40, 20), c = tool();
    // Page 2 starts at x 320, so the lower-left corner lands at (330, 20) and the centre of the 60
    // x 60 tool at (360, 50).
    bench->addTool(a, 7, 2, 10, 20, 3);
    bench->addTool(b, 8, 2, 100, 30, 1, sprite(50, 10, kBlue), 90);  // shadowY: the tool's y
    bench->addTool(c, 7, 3, 0, 0, 1, sprite(10, 10, kBlue), 5, 6);   // a tag twice: two tools

    // Lower-left corners in the container.
    EXPECT_EQ(a->getPosition(), (Vec2{W + 10 + 30, 20 + 30}));
    EXPECT_EQ(b->getPosition(), (Vec2{W + 100 + 20, 30 + 10}));
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_EQ(a->getTouchPriority(), 1);
    EXPECT_EQ(a->touchDispatcher.lock(), bench->container);
    EXPECT_EQ(a->benchParent.lock().get(), static_cast<ToolBench*>(bench.get()));

    // A shadow is found by kShadowTagBase plus its tool's tag. The literal numbers here pin that
    // sum for tags 8 and 7.
    auto bShadow = bench->container->getChildByTag(246800008);
    ASSERT_NE(bShadow, nullptr);
    // Below the z order of all three tools, so a shadow is never drawn over one of them.
    EXPECT_EQ(bShadow->getLocalZOrder(), -1);
    EXPECT_EQ(bShadow->getBoundingBox().origin, (Vec2{W + 90, 30}));
    auto cShadow = bench->container->getChildByTag(246800007);
    ASSERT_NE(cShadow, nullptr);
    EXPECT_EQ(cShadow->getBoundingBox().origin, (Vec2{2 * W + 5, 6}));

    // By page and slot; by tag the first child with it.
    EXPECT_EQ(bench->getTool(2, 1), a);
    EXPECT_EQ(bench->getTool(2, 2), b);
    EXPECT_EQ(bench->getTool(3, 1), c);
    // A slot or page with no tool gives null, even page 4 of 3; addTool below throws for that same
    // page.
    EXPECT_EQ(bench->getTool(2, 3), nullptr);
    EXPECT_EQ(bench->getTool(1, 1), nullptr);
    EXPECT_EQ(bench->getTool(4, 1), nullptr);
    EXPECT_EQ(bench->getTool(8), b);
    EXPECT_EQ(bench->getTool(7), a);
    EXPECT_EQ(bench->getTool(99), nullptr);

    // The page lists do not keep a tool alive.
    std::weak_ptr<ToolLayer> gone = b;
    b.reset();
    // The tool is looked up through the bench while the container still owns it, so this must come
    // before the child is removed.
    bench->container->removeFromTouchResponders(bench->getTool(2, 2));
    bench->container->removeChildByTag(8);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(bench->getTool(2, 2), nullptr);

    // The first call fails on its page number, the second on a shadow image that cannot be loaded.
    EXPECT_THROW(bench->addTool(tool(), 1, 4, 0, 0, 1), G::GameError);
    EXPECT_THROW(bench->addTool(tool(), 1, 1, 0, 0, 1, std::string("no/such/shadow.png")), G::GameError);
}

TEST_F(Bench, ShadowHiddenWhileTheToolIsHeld) {
    auto t = tool();
    bench->addTool(t, 5, 1, 100, 70, 1, sprite(60, 10, kBlue), 100, 60);
    auto shadow = bench->container->getChildByTag(BenchLayer::kShadowTagBase + 5);
    ASSERT_NE(shadow, nullptr);

    // The tool covers 100..160 by 70..130, so the finger lands on its centre. It moves straight
    // up, across the scroll direction, and stays down until touchEnded below.
    host->drag({130, 100}, {130, 200}, 2, false);
    ASSERT_TRUE(bench->hasContainerItemTouched());
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(t->getLocalZOrder(), TOOL_MAX_ZORDER);
    host->touchEnded({130, 200});
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(t->getLocalZOrder(), 1);
    bench->toggleToolShadow(5, false);
    EXPECT_FALSE(shadow->isVisible());
    bench->toggleToolShadow(6, true);  // no shadow: nothing
}

TEST_F(Bench, SwipeFromAToolTurnsThePageWithoutTouchingIt) {
    auto t = tool();
    bench->addTool(t, 5, 1, 100, 70, 1);
    // 90 to the left and only 10 up: the scroll takes this touch, although it began on the tool.
    host->drag({150, 100}, {60, 110}, 5);
    settle();
    EXPECT_EQ(bench->currentPage, 2);
    EXPECT_EQ(paged, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(plays(kSwipeLeft), 1);
    EXPECT_TRUE(eventsOf(t).empty());
    EXPECT_FALSE(utils->dim[t.get()]);
}

TEST_F(Bench, AToolStandingOutOfTheBenchIsTakenWhereItShows) {
    // 60 x 120 from y 150: its upper part stands above the bench (which ends at 200).
    auto t = tool(60, 120);
    // The tool reaches from y 150 to 270, so the finger at y 250 is above the bench but still on
    // the tool.
    bench->addTool(t, 5, 1, 100, 150, 1);
    auto below = box(0, 0, 320, 480, -1);  // what lies under the bench
    int belowTouched = 0;
    below->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> {
        ++belowTouched;
        return true;
    };
    host->drag({130, 250}, {130, 330}, 2, false);
    EXPECT_TRUE(bench->hasContainerItemTouched());
    host->touchEnded({130, 330});
    EXPECT_EQ(belowTouched, 0);
    settle();
    host->tap({250, 250});  // beside the tool, above the bench: not the bench's
    EXPECT_EQ(belowTouched, 1);
}

}  // namespace
