// ScrollLayer: what every touch decides (tap, scroll, pull-out), paging, free-scroll snaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/widgets/ScrollLayer.h"
#include "test_scroll_support.h"

using namespace game;

namespace {

using namespace scrolltest;
using Pages = std::vector<std::pair<int, int>>;

constexpr float W = 320, H = 200;

// --- paging ---

struct SwipeCase {
    ScrollDirection direction;
    int startPage;
    float d;  // along the axis
    int page;
    const char* sound;  // nullptr: none
    bool pagingDone;
};

class Swipe : public ScrollTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipe, TurnsAtMostOnePageAtTheEnd) {
    const SwipeCase c = GetParam();
    auto s = makeScroll(c.direction, true, 3, W, H);
    showPage(*s, c.startPage);
    const float L = s->pageLength(), start = along(*s);
    const bool h = c.direction == SCROLL_DIRECTION_HORIZONTAL;
    const float from = c.d < 0 ? L - 10 : 10;
    const Vec2 a = h ? Vec2{from, 100} : Vec2{160, from};
    const Vec2 b = h ? Vec2{from + c.d, 100} : Vec2{160, from + c.d};

    // The content follows the finger; nothing is decided before the release.
    host->drag(a, b, 6, false);
    EXPECT_FLOAT_EQ(along(*s), start + c.d);
    EXPECT_TRUE(s->isScrollMoving);
    EXPECT_EQ(s->currentPage, c.startPage);
    host->touchEnded(b);

    EXPECT_EQ(s->currentPage, c.page);
    EXPECT_EQ(plays(kSwipeLeft), c.sound == kSwipeLeft ? 1 : 0);
    EXPECT_EQ(plays(kSwipeRight), c.sound == kSwipeRight ? 1 : 0);
    EXPECT_EQ(paged, c.pagingDone ? (Pages{{c.page, c.startPage}}) : Pages{});
    // The snap takes 0.2 s.
    host->advance(0.1);
    EXPECT_NE(along(*s), -L * float(c.page - 1));
    host->advance(0.1);
    EXPECT_FLOAT_EQ(along(*s), -L * float(c.page - 1));
    EXPECT_FALSE(s->isScrollTouched);
    EXPECT_TRUE(s->isScrollEnded);
}

// Horizontal pages are 320 long (an eighth: 40), vertical ones 200 (an eighth: 25).
INSTANTIATE_TEST_SUITE_P(
    ScrollLayer, Swipe,
    ::testing::Values(SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 1, -39, 1, nullptr, false},
                      SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 1, -40, 2, kSwipeLeft, true},
                      SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 1, -300, 2, kSwipeLeft, true},
                      SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 2, 39, 2, nullptr, false},
                      SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 2, 40, 1, kSwipeRight, true},
                      SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 3, -100, 3, kSwipeLeft, false},
                      SwipeCase{SCROLL_DIRECTION_HORIZONTAL, 1, 100, 1, kSwipeRight, false},
                      SwipeCase{SCROLL_DIRECTION_VERTICAL, 1, -24, 1, nullptr, false},
                      SwipeCase{SCROLL_DIRECTION_VERTICAL, 1, -25, 2, kSwipeLeft, true},
                      SwipeCase{SCROLL_DIRECTION_VERTICAL, 3, 180, 2, kSwipeRight, true}));

// --- pull-out ---

struct PullCase {
    float dx, dy;  // one move from the middle of the tool
    bool out;
    bool tap;  // not pulled out: the tool is tapped at the release
};

class PullOut : public ScrollTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullOut, MostlyAcrossTheAxisLiftsTheTool) {
    const PullCase c = GetParam();
    auto s = makeScroll(SCROLL_DIRECTION_HORIZONTAL, true, 3, W, H);
    auto tool = addTool(*s, 100, 70);  // x 100..160, y 70..130
    const Vec2 home = tool->getPosition();
    const Vec2 a{130, 100}, b{130 + c.dx, 100 + c.dy};

    host->drag(a, b, 1, false);
    EXPECT_EQ(s->hasContainerItemTouched(), c.out);
    if (c.out) {
        // The tool jumps under the finger; the bench does not follow.
        EXPECT_EQ(eventsOf(tool), (Events{event("began", a.x, a.y), event("moved", b.x, b.y)}));
        EXPECT_FLOAT_EQ(tool->getPositionX(), home.x + c.dx);
        EXPECT_FLOAT_EQ(tool->getPositionY(), home.y + c.dy);
        EXPECT_FLOAT_EQ(along(*s), 0);
        EXPECT_TRUE(s->isScrollEnded);
        EXPECT_FALSE(utils->dim[tool.get()]);
    } else {
        EXPECT_TRUE(eventsOf(tool).empty());
    }
    host->touchEnded(b);
    settle();

    Events expected;
    if (c.out) expected = {event("began", a.x, a.y), event("moved", b.x, b.y), event("ended", b.x, b.y)};
    if (c.tap) expected = {event("began", b.x, b.y), event("ended", b.x, b.y)};
    EXPECT_EQ(eventsOf(tool), expected);
    EXPECT_EQ(tool->getPosition(), home);  // glided back
    EXPECT_FLOAT_EQ(along(*s), 0);
    EXPECT_EQ(s->currentPage, 1);
    EXPECT_FALSE(utils->dim[tool.get()]);
    EXPECT_EQ(tool->getTouchPriority(), 1);
    if (c.out) {
        EXPECT_EQ(plays(kSwipeLeft) + plays(kSwipeRight), 0);
    }
}

// A page is 320 long: an eighth is 40.
INSTANTIATE_TEST_SUITE_P(ScrollLayer, PullOut,
                         ::testing::Values(PullCase{0, 30, true, false}, PullCase{0, -30, true, false},
                                           PullCase{0, 29, false, true}, PullCase{25, 30, true, false},
                                           PullCase{-40, 50, true, false}, PullCase{30, 30, false, false},
                                           PullCase{41, 60, false, false}));

TEST_F(ScrollTest, DragFromBetweenToolsLiftsTheToolItCrosses) {
    auto s = makeScroll(SCROLL_DIRECTION_HORIZONTAL, true, 3, W, H);
    auto low = addTool(*s, 100, 100, 60, 60, true, 1);  // x 100..160, y 100..160
    auto beside = addTool(*s, 200, 0, 60, 60, true, 2);
    const Vec2 home = low->getPosition();

    // From below the tool straight up: of the points at 0, 1/3, 2/3 and 3/3 of the way, the one at
    // 2/3 (y 106.7) is the first over a tool; the tool is touched there and jumps to the finger.
    host->drag({130, 40}, {130, 140}, 1, false);
    EXPECT_TRUE(s->hasContainerItemTouched());
    EXPECT_EQ(eventsOf(low), (Events{event("began", 130, 106.67f), event("moved", 130, 140)}));
    EXPECT_NEAR(low->getPositionY(), home.y + 100.0f / 3, 1e-3);
    host->touchMoved({200, 300});
    host->touchEnded({200, 300});
    EXPECT_EQ(eventsOf(low).back(), event("ended", 200, 300));
    EXPECT_TRUE(eventsOf(beside).empty());

    // A tool that stays on the bench is not lifted; it is tapped when the finger barely moved along.
    auto fixed = addTool(*s, 10, 100, 60, 60, false, 3);
    host->drag({40, 130}, {45, 190}, 1);
    EXPECT_EQ(eventsOf(fixed), (Events{event("began", 45, 190), event("ended", 45, 190)}));
}

TEST_F(ScrollTest, PullOutAfterScrollingSnapsBackToThePage) {
    auto s = makeScroll(SCROLL_DIRECTION_HORIZONTAL, true, 3, W, H);
    auto tool = addTool(*s, W + 100, 70);  // page 2
    showPage(*s, 2);

    host->touchBegan({130, 100});
    host->touchMoved({150, 100});  // the bench follows: 20 along
    EXPECT_FLOAT_EQ(along(*s), -W + 20);
    host->touchMoved({150, 140});  // 20 along, 40 across: lifted
    ASSERT_TRUE(s->hasContainerItemTouched());
    EXPECT_FALSE(s->isScrollTouched);
    host->advance(0.2);
    EXPECT_FLOAT_EQ(along(*s), -W);
    // Every later move goes to the tool.
    host->touchMoved({250, 300});
    EXPECT_FLOAT_EQ(along(*s), -W);
    host->touchEnded({250, 300});
    settle();
    EXPECT_EQ(eventsOf(tool), (Events{event("began", 130, 100), event("moved", 150, 140),
                                      event("moved", 250, 300), event("ended", 250, 300)}));
    EXPECT_EQ(s->currentPage, 2);
    EXPECT_FLOAT_EQ(along(*s), -W);
    EXPECT_EQ(plays(kSwipeLeft) + plays(kSwipeRight), 0);
    EXPECT_TRUE(paged.empty());
}

// --- taps ---

struct TapCase {
    bool ipad;
    float out;  // along the axis and back again: the travel is twice this
    bool tap;
};

class Tap : public ScrollTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(Tap, TravelAlongTheAxisUpToTheThreshold) {
    const TapCase c = GetParam();
    G::device.isIPAD = c.ipad;
    auto s = makeScroll(SCROLL_DIRECTION_HORIZONTAL, true, 3, W, H);
    auto tool = addTool(*s, 100, 70);
    host->touchBegan({130, 100});
    EXPECT_TRUE(utils->dim[tool.get()]);  // dimmed at once, no event yet
    EXPECT_TRUE(eventsOf(tool).empty());
    for (float x : {130 + c.out / 2, 130 + c.out, 130 + c.out / 2, 130.0f}) host->touchMoved({x, 102});
    host->touchEnded({131, 103});
    EXPECT_FALSE(utils->dim[tool.get()]);
    EXPECT_EQ(eventsOf(tool),
              c.tap ? (Events{event("began", 131, 103), event("ended", 131, 103)}) : Events{});
    settle();
    EXPECT_FLOAT_EQ(along(*s), 0);
}

// 20 points on iPhone-class devices, 30 on iPad-class devices (the travel adds up both ways).
INSTANTIATE_TEST_SUITE_P(ScrollLayer, Tap,
                         ::testing::Values(TapCase{false, 10, true}, TapCase{false, 10.5f, false},
                                           TapCase{true, 15, true}, TapCase{true, 15.5f, false}));

// --- following the finger ---

TEST_F(ScrollTest, FirstFivePointsStillAndAtMostThreeQuartersOfAPagePastAnEnd) {
    for (ScrollDirection direction : {SCROLL_DIRECTION_HORIZONTAL, SCROLL_DIRECTION_VERTICAL}) {
        SCOPED_TRACE(direction == SCROLL_DIRECTION_HORIZONTAL ? "horizontal" : "vertical");
        auto s = makeScroll(direction, true, 3, W, H);
        const float L = s->pageLength(), limit = 0.75f * L;
        const bool h = direction == SCROLL_DIRECTION_HORIZONTAL;
        auto at = [h](float d) { return h ? Vec2{160 + d, 100} : Vec2{160, 100 + d}; };

        // Page 1, towards its start.
        host->touchBegan(at(0));
        host->touchMoved(at(5));
        EXPECT_FLOAT_EQ(along(*s), 0);
        EXPECT_FALSE(s->isScrollMoving);
        host->touchMoved(at(6));
        EXPECT_FLOAT_EQ(along(*s), 6);  // the whole way, not the part past the threshold
        host->touchMoved(at(2));        // once moving, every move counts
        EXPECT_FLOAT_EQ(along(*s), 2);
        host->touchMoved(at(limit));
        EXPECT_FLOAT_EQ(along(*s), limit);
        host->touchMoved(at(limit + 1));
        EXPECT_FLOAT_EQ(along(*s), limit);  // refused: stays where it was
        host->touchEnded(at(limit + 1));
        settle();
        EXPECT_FLOAT_EQ(along(*s), 0);

        // The last page, towards its end.
        showPage(*s, 3);
        host->touchBegan(at(0));
        host->touchMoved(at(-limit));
        EXPECT_FLOAT_EQ(along(*s), -2 * L - limit);
        host->touchMoved(at(-limit - 1));
        EXPECT_FLOAT_EQ(along(*s), -2 * L - limit);
        host->touchEnded(at(-limit - 1));
        settle();
        EXPECT_FLOAT_EQ(along(*s), -2 * L);
        EXPECT_EQ(s->currentPage, 3);
        root->removeFromTouchResponders(s);
        s->removeFromParent();
    }
}

struct FreeCase {
    const char* name;
    ScrollDirection direction;
    float length;  // the container's, along the axis
    float start;   // offset
    float d;       // drag along the axis
    float end;     // offset once settled
};

class FreeScroll : public ScrollTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeScroll, SnapsOnlyPastAnEnd) {
    const FreeCase c = GetParam();
    SCOPED_TRACE(c.name);
    auto s = makeScroll(c.direction, false, 1, W, H);
    const bool h = c.direction == SCROLL_DIRECTION_HORIZONTAL;
    s->setContainerSize(h ? engine::Size{c.length, H} : engine::Size{W, c.length});
    s->scrollView->setContentOffset(h ? Vec2{c.start, 0} : Vec2{0, c.start});
    const Vec2 a{160, 100}, b = h ? Vec2{160 + c.d, 100} : Vec2{160, 100 + c.d};
    host->drag(a, b, 4);
    EXPECT_FLOAT_EQ(along(*s), c.start + c.d);
    settle();
    EXPECT_FLOAT_EQ(along(*s), c.end);
    EXPECT_EQ(s->currentPage, 1);
    EXPECT_EQ(plays(kSwipeLeft) + plays(kSwipeRight), 0);
    EXPECT_TRUE(paged.empty());
}

// View 320 x 200. A vertical list's top shows at offset 200 - length; a horizontal list's right end
// at 320 - length.
INSTANTIATE_TEST_SUITE_P(
    ScrollLayer, FreeScroll,
    ::testing::Values(
        FreeCase{"short vertical, up", SCROLL_DIRECTION_VERTICAL, 100, 100, 50, 100},
        FreeCase{"short vertical, down", SCROLL_DIRECTION_VERTICAL, 100, 100, -50, 100},
        FreeCase{"short horizontal, right", SCROLL_DIRECTION_HORIZONTAL, 200, 0, 50, 0},
        FreeCase{"short horizontal, left", SCROLL_DIRECTION_HORIZONTAL, 200, 0, -50, 120},
        FreeCase{"long vertical, past the top", SCROLL_DIRECTION_VERTICAL, 600, -400, -100, -400},
        FreeCase{"long vertical, past the bottom", SCROLL_DIRECTION_VERTICAL, 600, 0, 60, 0},
        FreeCase{"long vertical, inside", SCROLL_DIRECTION_VERTICAL, 600, -400, 100, -300},
        FreeCase{"long horizontal, past the right", SCROLL_DIRECTION_HORIZONTAL, 800, -480, -50, -480},
        FreeCase{"long horizontal, inside", SCROLL_DIRECTION_HORIZONTAL, 800, -480, 100, -380}));

// --- cancelled touches ---

TEST_F(ScrollTest, CancelledTouchChangesNothing) {
    auto s = makeScroll(SCROLL_DIRECTION_HORIZONTAL, true, 3, W, H);
    auto tool = addTool(*s, 100, 70);
    host->touchBegan({130, 100});
    host->touchMoved({80, 100});
    host->touchCancelled({80, 100});
    settle();
    // Neither a page turn nor a snap, a sound, a paging call or a tap.
    EXPECT_FLOAT_EQ(along(*s), -50);
    EXPECT_EQ(s->currentPage, 1);
    EXPECT_EQ(audio->calls(), std::vector<std::string>{});
    EXPECT_TRUE(paged.empty());
    EXPECT_TRUE(eventsOf(tool).empty());
    EXPECT_FALSE(utils->dim[tool.get()]);

    // A lifted tool is let go (it glides back) and the next touch works as usual.
    showPage(*s, 1);
    const Vec2 home = tool->getPosition();
    host->drag({130, 100}, {130, 160}, 1, false);
    ASSERT_TRUE(s->hasContainerItemTouched());
    host->touchCancelled({130, 160});
    settle();
    EXPECT_EQ(eventsOf(tool).back(), event("ended", 130, 160));
    EXPECT_EQ(tool->getPosition(), home);
    EXPECT_FALSE(s->hasContainerItemTouched());
    host->drag({300, 10}, {200, 10}, 4);
    EXPECT_EQ(s->currentPage, 2);
    EXPECT_EQ(paged, (Pages{{2, 1}}));
}

}  // namespace
