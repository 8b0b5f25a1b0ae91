/*
 * Drives the Director through scene changes, fades, pauses, drawing and view sizes, and checks
 * what happens on which frame. Scenes that log their lifecycle events write to one shared list,
 * which a test clears after its setup and later compares whole, so order and missing or extra
 * events both count. Replacing, pushing and popping only ask for a change; the end of the next
 * frame step carries it out. The last test covers the virtual and the real clock on their own,
 * without a Director.
 */
#include <gtest/gtest.h>

#include "CoreTest.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Layer.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Transition.h"

using namespace engine;

namespace {

using coretest::CoreTest;
using coretest::nullRenderer;
using coretest::ProbeScene;

class DirectorTest : public CoreTest {
  protected:
    // Each scene keeps a reference to `log`. The base TearDown resets the Director while this list
    // is still alive, so late events have somewhere to go.
    std::shared_ptr<ProbeScene> scene(const char* name) { return make<ProbeScene>(name, log); }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrameStep) {
    auto a = scene("a");
    director().runWithScene(a);
    // The first scene enters at once, without waiting for a frame step.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.entered"}));
    log.clear();

    // Asked for from a tick: the rest of this frame still runs on a; the change comes after.
    auto b = scene("b");
    bool aTickedAfter = false;
    int ticks = 0;
    a->schedule([&](float) {
        if (++ticks == 1)
            director().replaceScene(b);
        else
            aTickedAfter = true;
    });
    a->addChild(Node::create());
    a->getChildren()[0]->schedule([&](float) {
        // The parent ticks before its child, so `ticks` is already 1 here and the line proves that
        // the child still ran after the replacement was asked for.
        if (ticks == 1) log.push_back("a.child.tick");
    });
    frames(1);
    // The old scene is left and cleaned up completely before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"a.child.tick", "a.exiting", "a.exit", "a.cleanup", "b.enter",
                                             "b.entered"}));
    EXPECT_EQ(director().getRunningScene(), b);
    frames(5);
    EXPECT_FALSE(aTickedAfter);
}

TEST_F(DirectorTest, SceneReplacedFromATouchHandler) {
    auto a = scene("a");
    director().runWithScene(a);
    std::weak_ptr<Scene> weakA = a;
    auto root = Layer::create();
    a->addChild(root);
    root->setTouchDispatchEnabled(true);
    root->setTouchHandler([&](Node&, const Touch& t) {
        if (t.phase == TouchPhase::Began) director().replaceScene(scene("b"));
        return true;
    });
    // Only the Director owns the scene now, so weakA can show below that the replacement frees it,
    // even though the test still holds its child layer.
    a.reset();
    log.clear();
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {10, 10}));
    EXPECT_TRUE(log.empty());  // nothing happens inside the handler
    // No frame has run since the request, so the end of the touch still goes to the old scene's
    // layer.
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Ended, {10, 10}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exiting", "a.exit", "a.cleanup", "b.enter", "b.entered"}));
    EXPECT_TRUE(weakA.expired());
    EXPECT_EQ(director().getRunningScene()->getName(), "b");
}

TEST_F(DirectorTest, PushPopAndStackLevels) {
    auto a = scene("a");
    director().runWithScene(a);
    int aTicks = 0;
    a->schedule([&](float) { ++aTicks; });
    log.clear();
    director().pushScene(scene("b"));
    director().pushScene(scene("c"));
    // The stack grows at once, though neither new scene has entered yet.
    EXPECT_EQ(director().getSceneStackSize(), 3u);
    frames(1);  // only c enters; a exits without cleanup and stops ticking
    EXPECT_EQ(log, (std::vector<std::string>{"a.exiting", "a.exit", "c.enter", "c.entered"}));
    int ticksWhileCovered = aTicks;
    frames(10);
    EXPECT_EQ(aTicks, ticksWhileCovered);
    log.clear();
    director().popToRootScene();
    frames(1);
    // b was covered before it could enter, so it gets a cleanup but no exit events.
    EXPECT_EQ(log, (std::vector<std::string>{"c.exiting", "c.exit", "c.cleanup", "b.cleanup", "a.enter",
                                             "a.entered"}));
    frames(10);
    // 11 frames have run since the pop, but a came back only at the end of the first, so it ticked
    // 10 times.
    EXPECT_EQ(aTicks, ticksWhileCovered + 10);
    // Push and pop within one frame: no change at all.
    log.clear();
    director().pushScene(scene("d"));
    director().popScene();
    frames(1);
    // A scene that never entered is still cleaned up, and c notices nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"d.cleanup"}));
    director().popScene();
    frames(1);
    EXPECT_EQ(director().getRunningScene(), nullptr);
}

TEST_F(DirectorTest, FadeTransitionOrderAndTiming) {
    auto a = scene("a");
    director().runWithScene(a);
    std::weak_ptr<Scene> weakA = a;
    a.reset();
    auto b = scene("b");
    int bTicks = 0;
    b->schedule([&](float) { ++bTicks; });
    log.clear();
    director().replaceScene(TransitionFade::create(0.2, b));
    frames(1);  // the transition starts at the end of this step
    EXPECT_EQ(log, (std::vector<std::string>{"a.exiting", "b.enter"}));
    // While it lasts, the transition is itself the running scene. The Director owns it, so this
    // plain pointer must not be used after the transition has ended.
    auto* fade = dynamic_cast<TransitionFade*>(director().getRunningScene().get());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(fade->getShownScene()->getName(), "a");
    EXPECT_FALSE(
        director().dispatchTouch(engine::TouchPhase::Began, {1, 1}));  // no touches during a transition

    // 0.2 s is 12 frames: 6 to cover the old scene and 6 to uncover the new one.
    frames(6);  // halfway: fully covered, switching to the new scene
    EXPECT_FLOAT_EQ(fade->getCoverage(), 1.0f);
    EXPECT_EQ(fade->getShownScene()->getName(), "b");
    EXPECT_GT(bTicks, 0);  // the incoming scene already runs
    fade->visit(nullRenderer(), AffineTransform::identity(), 1);

    frames(5);
    EXPECT_TRUE(director().isInTransition());
    frames(1);  // 12 frames of 1/60 s: 0.2 s
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), b);
    // The old scene stays entered until the fade is over; its cleanup comes last, after the new
    // scene has been told that it is fully in.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exiting", "b.enter", "a.exit", "b.entered", "a.cleanup"}));
    EXPECT_TRUE(weakA.expired());
}

TEST_F(DirectorTest, FadeTransitionUsesTheOverlayWhenOneIsInstalled) {
    TransitionFade::setOverlayFactory([](Color3B c, Size s) {
        auto n = Node::create();
        n->setColor(c);
        n->setContentSize(s);
        return n;
    });
    director().runWithScene(scene("a"));
    director().replaceScene(TransitionFade::create(1, scene("b"), {255, 255, 255}));
    frames(1);
    auto* fade = dynamic_cast<TransitionFade*>(director().getRunningScene().get());
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->getOverlay(), nullptr);
    frames(15);  // a quarter of the way: half covered
    // 15 of 60 frames are half of the covering half: 0.5 * 255 is 127.5, rounded to 128.
    EXPECT_EQ(fade->getOverlay()->getOpacity(), 128);
    EXPECT_EQ(fade->getOverlay()->getColor(), (Color3B{255, 255, 255}));
    // The factory is shared by all fades, so it is removed again; otherwise later tests would get
    // this overlay too.
    TransitionFade::setOverlayFactory(nullptr);
}

TEST_F(DirectorTest, PauseStopsTimeWithoutMakingItUp) {
    auto s = runScene();
    auto n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    int calls = 0;
    n->scheduleOnce([&] { ++calls; }, 1);
    frames(30);
    director().pause();
    frames(120);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);
    EXPECT_EQ(calls, 0);
    director().resume();
    frames(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 31);  // one frame's worth, not the paused time
    frames(29);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(calls, 1);
    // 30 + 1 + 29 frames make one second: the 120 paused frames are not in the total.
    EXPECT_NEAR(director().getTotalTime(), 1.0, 1e-9);
}

TEST_F(DirectorTest, RenderHookRunsOnlyWhenSomethingChanged) {
    auto s = runScene();
    auto n = Node::create();
    s->addChild(n);
    int drawn = 0;
    director().setRenderHook([&](Scene& scene) {
        EXPECT_EQ(&scene, s.get());
        ++drawn;
    });
    // step() returns whether it drew. A new scene has to be drawn once even if nothing moves.
    EXPECT_TRUE(director().step(coretest::kFrame));
    EXPECT_FALSE(director().step(coretest::kFrame));  // idle
    n->setOpacity(10);
    EXPECT_TRUE(director().step(coretest::kFrame));
    n->runAction(MoveBy::create(0.1, {6, 0}));
    int steps = 0;
    while (director().step(coretest::kFrame)) ++steps;
    EXPECT_EQ(steps, 6);  // one drawn frame per moving frame, then idle again
    // One for the new scene, one for the opacity and 6 for the move of 0.1 s.
    EXPECT_EQ(drawn, 8);
}

TEST_F(DirectorTest, FrameStepDrainsTheMainQueueFirst) {
    auto s = runScene();
    std::vector<std::string> order;
    s->schedule([&](float) { order.push_back("tick"); });
    MainQueue::shared().post([&] { order.push_back("task"); });
    frames(1);
    // The task was posted after the tick was scheduled and still comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"task", "tick"}));
}

TEST_F(DirectorTest, ViewSizesFollowThePolicy) {
    View& v = director().getView();
    v.setFrameSize({1136, 768});
    v.setDesignResolutionSize({1136, 640}, ResolutionPolicy::FixedWidth);
    // The width fits at scale 1, so the design height grows from 640 to the frame's 768.
    EXPECT_EQ(director().getWinSize(), Size(1136, 768));
    EXPECT_EQ(director().getVisibleSize(), Size(1136, 768));
    v.setFrameSize({2048, 1536});
    v.setDesignResolutionSize({1024, 768}, ResolutionPolicy::ShowAll);
    EXPECT_EQ(v.getScaleX(), 2);
    EXPECT_EQ(v.designToFrame({10, 10}), Vec2(20, 20));
    v.setFrameSize({1136, 640});
    v.setDesignResolutionSize({960, 640}, ResolutionPolicy::NoBorder);
    // NoBorder takes the larger scale, 1136 / 960, so the full width shows and the height is
    // cropped.
    EXPECT_FLOAT_EQ(v.getVisibleSize().width, 960);
    v.setFrameSize({960, 720});
    v.setDesignResolutionSize({960, 640}, ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(v.getVisibleSize().height, 640);
    // Here the height decides: 720 / 640 is 1.125 and 960 / 1.125 leaves 853.33 of the width. The
    // cropped 106.67 is split between both sides, which puts the origin at 53.33.
    EXPECT_FLOAT_EQ(v.getVisibleSize().width, 853.3333f);
    EXPECT_FLOAT_EQ(v.getVisibleOrigin().x, 53.33333f);
    director().setTargetPlatform(TargetPlatform::IPad);
    EXPECT_EQ(director().getTargetPlatform(), TargetPlatform::IPad);
}

TEST(Clock, VirtualFramesAndCappedRealSteps) {
    VirtualClock v;
    EXPECT_EQ(v.framesFor(1.0), 60u);
    // A duration of whole frames must not gain one through rounding, as 0.2 and 1/60 have no exact
    // binary form.
    EXPECT_EQ(v.framesFor(0.2), 12u);
    v.tick();
    EXPECT_DOUBLE_EQ(v.now(), 1.0 / 60);

    double now = 100;
    // The clock reads its start time when it is made, so the first tick gives the 0.016 s since
    // then and not the absolute time.
    RealClock r([&] { return now; });
    now += 0.016;
    EXPECT_NEAR(r.tick(), 0.016, 1e-9);
    now += 5;  // a stall
    EXPECT_DOUBLE_EQ(r.tick(), RealClock::kMaxStep);
    now += 0.02;
    // What the cap cut off the stall is dropped: the next tick measures from the last reading and
    // does not catch up.
    EXPECT_NEAR(r.tick(), 0.02, 1e-9);
}

}  // namespace
