/*
 * Checks how a scroll view moves, limits, clips and animates its container. The content offset is
 * the container's position inside the view, and it is changed here by setting it directly, by
 * animating it over frames and by dragging. The fixture holds a 100 x 50 view over a 300 x 150
 * container, so offsets range from (-200, -100) to (0, 0) until a test changes the container. The
 * headless host takes the place of a screen: tests step it frame by frame, drag over it and read
 * its pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "nodes_support.h"

namespace {

using namespace engine;
using namespace nodetest;

constexpr int kW = 200, kH = 100;

// For offsets that come out of float arithmetic; where an offset must be hit exactly, the tests
// use EXPECT_EQ instead.
void expectNear(Vec2 got, Vec2 want, const std::string& what = {}) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        old_ = setErrorHandler([this](const std::string& m, std::exception_ptr) { errors.push_back(m); });
        useFrame(kW, kH, kW, kH);
        host_ = std::make_unique<HeadlessHost>();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        // A 100 x 50 view at (50, 25) over a 300 x 150 container.
        view = ScrollView::create({100, 50});
        view->setPosition(50, 25);
        view->setContainerSize({300, 150});
        scene->addChild(view);
    }
    void TearDown() override {
        host_.reset();
        Director::reset();
        setErrorHandler(std::move(old_));
    }
    Color4B at(float x, float y) const { return host_->lastFrame().pixel(int(x), int(kH - y)); }

    std::unique_ptr<HeadlessHost> host_;  // made after the director reset
    std::shared_ptr<Scene> scene;
    std::shared_ptr<ScrollView> view;
    std::vector<std::string> errors;

  private:
    ErrorHandler old_;
};

TEST_F(ScrollViewTest, OffsetMovesTheContainer) {
    expectNear(view->getContentOffset(), {0, 0});
    // View size minus container size: 100 - 300 = -200 and 50 - 150 = -100. At that offset the
    // container's right and top edges meet the view's.
    expectNear(view->minContainerOffset(), {-200, -100});
    expectNear(view->maxContainerOffset(), {0, 0});
    view->setContentOffset({-120, -30});
    expectNear(view->getContainer()->getPosition(), {-120, -30});
    // A point of the container shows where the offset puts it.
    expectNear(view->getContainer()->convertToWorldSpace({150, 40}), {50 + 150 - 120, 25 + 40 - 30});
    // With bounce, an offset past the ends is kept as given.
    view->setContentOffset({40, -500});
    expectNear(view->getContentOffset(), {40, -500});
}

TEST_F(ScrollViewTest, ClampsWithoutBounce) {
    struct Case {
        const char* what;
        Size container;
        Vec2 wanted, got;
    };
    const Case cases[] = {
        {"inside", {300, 150}, {-50, -60}, {-50, -60}},
        {"past the start", {300, 150}, {30, 20}, {0, 0}},
        {"past the end", {300, 150}, {-250, -120}, {-200, -100}},
        // Smaller than the view: the left end, and the top end (its top edge at the view's top).
        {"smaller than the view", {60, 20}, {-10, 15}, {0, 30}},
        {"as large as the view", {100, 50}, {-10, 10}, {0, 0}},
    };
    view->setBounceable(false);
    for (const Case& c : cases) {
        // The size comes first because the range depends on it: a 60 x 20 container leaves 50 - 20
        // = 30 as the one allowed y.
        view->setContainerSize(c.container);
        view->setContentOffset(c.wanted);
        expectNear(view->getContentOffset(), c.got, c.what);
        expectNear(view->clampOffset(c.wanted), c.got, c.what);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetLandsOnTheLastFrame) {
    view->setContentOffsetInDuration({-120, -60}, 0.2);  // 12 frames
    EXPECT_TRUE(view->isAnimatingOffset());
    host_->step(6);
    // The motion is even over time: 6 of 12 frames make half the way.
    expectNear(view->getContentOffset(), {-60, -30});
    host_->step(5);
    EXPECT_TRUE(view->isAnimatingOffset());
    host_->step(1);
    EXPECT_FALSE(view->isAnimatingOffset());
    EXPECT_EQ(view->getContentOffset(), Vec2(-120, -60));
    EXPECT_EQ(view->getNumberOfTimers(), 0u);
    EXPECT_EQ(host_->step(2), 0);  // standing still again

    // A new offset, set at once or animated, cancels the animation in progress.
    view->setContentOffsetInDuration({0, 0}, 0.2);
    host_->step(3);
    view->setContentOffset({-10, -10});
    // 9 of the 12 frames were left, so 20 are enough to show an animation that was still running.
    host_->step(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(-10, -10));
    view->setContentOffsetInDuration({-200, 0}, 0.5);
    host_->step(3);
    // 3 of 30 frames from (-10, -10) towards (-200, 0) give about (-29, -9); half the way from
    // there to the new target is about (-64.5, -54.5).
    Vec2 from = view->getContentOffset();
    view->setContentOffsetInDuration({-100, -100}, 0.1);  // 6 frames, from where it is now
    host_->step(3);
    expectNear(view->getContentOffset(), from + (Vec2(-100, -100) - from) * 0.5f);
    host_->step(3);
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100));
    host_->step(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100));
    EXPECT_EQ(view->getNumberOfTimers(), 0u);
}

TEST_F(ScrollViewTest, AnimationPausesOutsideTheTreeAndEndsWithCleanup) {
    view->setContentOffsetInDuration({-120, 0}, 0.2);
    host_->step(6);
    // Without cleanup the animation is kept but gets no time: after 20 frames it still stands half
    // way, and 6 more frames back in the scene finish it.
    view->removeFromParent(false);
    host_->step(20);
    expectNear(view->getContentOffset(), {-60, 0});
    scene->addChild(view);
    host_->step(6);
    EXPECT_EQ(view->getContentOffset(), Vec2(-120, 0));

    view->setContentOffsetInDuration({0, 0}, 0.2);
    // No frame has passed since this animation started, so the offset is still -120 afterwards.
    view->removeFromParent();  // with cleanup: the animation is gone
    EXPECT_FALSE(view->isAnimatingOffset());
    scene->addChild(view);
    host_->step(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(-120, 0));
}

TEST_F(ScrollViewTest, ClipsToTheViewRectangle) {
    // A red 200 x 40 strip in the container, from x 20 to 220 and y 5 to 45 of the container.
    auto strip = Sprite::createWithTexture(solidTexture(200, 40, kRed));
    strip->setAnchorPoint({0, 0});
    strip->setPosition(20, 5);
    view->getContainer()->addChild(strip);
    view->setContentOffset({-10, 0});  // the strip starts at x 50 + 10 = 60 in the world
    host_->step(1);
    EXPECT_EQ(at(100, 40), kRed);    // inside the view
    EXPECT_EQ(at(55, 40), kBlack);   // inside the view, left of the strip
    EXPECT_EQ(at(170, 40), kBlack);  // the strip goes on, outside the view (x > 150)
    EXPECT_EQ(at(100, 80), kBlack);  // above the view

    // The strip reaches from x 60 to 260 in the world, past the frame's right edge, so it was the
    // clipping that kept x 170 black.
    view->setClippingToBounds(false);
    host_->step(1);
    EXPECT_EQ(at(170, 40), kRed);
    EXPECT_EQ(at(100, 40), kRed);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScrollViewTest, OwnTouchIsOffByDefault) {
    EXPECT_FALSE(view->isTouchEnabled());
    // drag returns whether the touch was taken; here nothing takes it.
    EXPECT_FALSE(host_->drag({100, 50}, {60, 40}, 4));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, DragScrollsWithTheFinger) {
    struct Case {
        const char* what;
        ScrollView::Direction direction;
        bool bounce;
        Vec2 from, to;
        Vec2 whileHeld, settled;
    };
    using D = ScrollView::Direction;
    // whileHeld is the offset with the finger still down, settled the one after lifting it and
    // giving a bounce time to finish. They differ where bounce lets the container leave its range:
    // dragging 80 to the right from 0 holds 80, then returns to 0.
    const Case cases[] = {
        {"both", D::Both, false, {120, 60}, {80, 45}, {-40, -15}, {-40, -15}},
        {"horizontal only", D::Horizontal, false, {120, 60}, {80, 45}, {-40, 0}, {-40, 0}},
        {"vertical only", D::Vertical, false, {120, 60}, {80, 45}, {0, -15}, {0, -15}},
        {"bounce: vertical, past the bottom end", D::Vertical, true, {60, 30}, {60, 70}, {0, 40}, {0, 0}},
        {"no bounce: clamped past the start", D::Horizontal, false, {60, 50}, {140, 50}, {0, 0}, {0, 0}},
        {"bounce: past the start, settles back", D::Horizontal, true, {60, 50}, {140, 50}, {80, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        view->setContentOffset({0, 0});
        view->setTouchEnabled(true);
        view->setDirection(c.direction);
        view->setBounceable(c.bounce);
        // The last argument leaves the finger down, so the state in mid-drag can be checked before
        // touchEnded lifts it.
        EXPECT_TRUE(host_->drag(c.from, c.to, 4, false)) << c.what;
        EXPECT_TRUE(view->isDragging()) << c.what;
        expectNear(view->getContentOffset(), c.whileHeld, c.what);
        host_->touchEnded(c.to);
        EXPECT_FALSE(view->isDragging()) << c.what;
        // The return runs as an offset animation, so after its full duration at 60 frames per
        // second none may be left running.
        host_->step(static_cast<int>(ScrollView::kBounceDuration * 60));
        expectNear(view->getContentOffset(), c.settled, c.what);
        EXPECT_FALSE(view->isAnimatingOffset()) << c.what;
    }
    // A longer drag without bounce stops at the container's end.
    view->setBounceable(false);
    // The direction is still Horizontal from the last case. Moving 80 to the left from -150 would
    // give -230, so the drag stops at -200.
    view->setContentOffset({-150, 0});
    host_->drag({140, 50}, {60, 50}, 4);
    expectNear(view->getContentOffset(), {-200, 0});

    // A touch outside the view is not the view's.
    EXPECT_FALSE(host_->drag({20, 50}, {10, 50}, 2));
    EXPECT_FALSE(host_->drag({100, 90}, {10, 90}, 2));
    expectNear(view->getContentOffset(), {-200, 0});

    // Switched off again, it ignores drags.
    view->setTouchEnabled(false);
    EXPECT_FALSE(host_->drag({100, 50}, {140, 50}, 2));
    expectNear(view->getContentOffset(), {-200, 0});
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScrollViewTest, DragStopsAnOffsetAnimation) {
    view->setTouchEnabled(true);
    view->setContentOffsetInDuration({-200, 0}, 1);
    host_->step(6);  // at -20
    // The touch takes over at the point reached: -20 and a move of 10 to the left give -30. That
    // is inside the range, so nothing settles back either.
    host_->drag({100, 50}, {90, 50}, 2);
    EXPECT_FALSE(view->isAnimatingOffset());
    expectNear(view->getContentOffset(), {-30, 0});
    host_->step(30);
    expectNear(view->getContentOffset(), {-30, 0});
}

TEST_F(ScrollViewTest, ReplacingTheContainer) {
    auto old = view->getContainer();
    view->setContentOffset({-30, -20});
    auto fresh = Node::create();
    fresh->setContentSize({500, 50});
    view->setContainer(fresh);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(fresh->getParent(), view.get());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    // Taken from the new container's own size: 100 - 500 = -400 across, while 50 - 50 = 0 leaves
    // no room to scroll up or down.
    expectNear(view->minContainerOffset(), {-400, 0});
    EXPECT_THROW(view->setContainer(nullptr), std::invalid_argument);
}

}  // namespace
