/*
 * Checks when timers on a node fire, by stepping whole frames and recording the frame number of
 * each call. Each frame stands for 1/60 s, so delays turn into exact frame counts. The fixture
 * puts one node into a running scene, since time counts only for nodes in the running tree.
 * Further tests change the timer list, pause or remove the node, or throw from within a callback,
 * and check that the other timers carry on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTest.h"

using namespace engine;

namespace {

using coretest::CoreTest;

class SchedulerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // The first frame stepped after the set-up is number 1, so the expected numbers below can be
    // read as frames since scheduling.
    uint64_t frame() { return director().getFrameCount(); }
    std::shared_ptr<Scene> scene;
    NodePtr node;
};

struct DelayCase {
    double delay;
    uint64_t frame;  // the frame step that makes the call
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " s, frame " << c.frame;
}

class DelayedCalls : public SchedulerTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedCalls, RunOnTheFirstFrameTheDelayIsReached) {
    std::vector<uint64_t> at;
    node->scheduleOnce([&] { at.push_back(frame()); }, GetParam().delay);
    frames(200);
    // Comparing the whole list also proves that the call happened once in the 200 frames.
    EXPECT_EQ(at, (std::vector<uint64_t>{GetParam().frame}));
    EXPECT_EQ(node->getNumberOfTimers(), 0u);
}

// A delay of 0.02 s isn't reached after one frame (0.0167 s) but is after two (0.0333 s). The 3 s
// case expects frame 180 exactly, so rounding in the summed time must not push the call one frame
// later.
INSTANTIATE_TEST_SUITE_P(All, DelayedCalls,
                         ::testing::Values(DelayCase{0, 1}, DelayCase{1.0 / 60, 1}, DelayCase{0.02, 2},
                                           DelayCase{0.5, 30}, DelayCase{3, 180}));

TEST_F(SchedulerTest, RepeatingTicks) {
    std::vector<uint64_t> every, interval, limited;
    std::vector<float> dts;
    node->schedule([&](float dt) {
        every.push_back(frame());
        dts.push_back(dt);
    });
    node->schedule([&](float) { interval.push_back(frame()); }, 0.5);
    // The arguments are the interval, the number of calls and the first delay. 0.25 s is frame 15,
    // then 0.1 s adds 6 frames each time: 15, 21, 27, and the timer ends.
    node->schedule([&](float) { limited.push_back(frame()); }, 0.1, 3, 0.25);
    frames(120);
    EXPECT_EQ(every.size(), 120u);
    EXPECT_EQ(every.front(), 1u);
    EXPECT_FLOAT_EQ(dts.front(), 1.0f / 60);
    EXPECT_EQ(interval, (std::vector<uint64_t>{30, 60, 90, 120}));
    EXPECT_EQ(limited, (std::vector<uint64_t>{15, 21, 27}));
}

TEST_F(SchedulerTest, KeysReplaceAndCancel) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0, "tick");
    // The same key replaces the earlier timer before it ever ran, so the first counter stays at 0.
    node->schedule([&](float) { ++second; }, 0, "tick");
    frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_TRUE(node->unschedule("tick"));
    EXPECT_FALSE(node->isScheduled("tick"));
    TimerId id = node->scheduleOnce([&] { ++first; }, 0.1);
    EXPECT_TRUE(node->unschedule(id));
    // The id is no longer known after the first cancel, so a second one reports false.
    EXPECT_FALSE(node->unschedule(id));
    frames(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(SchedulerTest, DelayedCallEndsWithItsNode) {
    // Removed with cleanup: cancelled. Removed without cleanup: it waits (no time counts outside the
    // tree) and runs once the node is back.
    int cleaned = 0, kept = 0;
    node->scheduleOnce([&] { ++cleaned; }, 0.5);
    frames(10);
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfTimers(), 0u);

    auto other = Node::create();
    scene->addChild(other);
    other->scheduleOnce([&] { ++kept; }, 0.5);
    frames(10);
    other->removeFromParent(false);
    frames(100);
    EXPECT_EQ(kept, 0);
    scene->addChild(other);
    // Ten frames of the 30 passed before the removal, and the 100 outside the tree don't count.
    // Twenty remain, so 19 are too few and one more makes the call.
    frames(19);
    EXPECT_EQ(kept, 0);
    frames(1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(cleaned, 0);

    // Destroyed with a call pending: nothing runs and nothing is left behind.
    auto doomed = Node::create();
    scene->addChild(doomed);
    doomed->scheduleOnce([&] { ++cleaned; }, 0.1);
    doomed->removeFromParent(false);
    doomed.reset();
    frames(20);
    EXPECT_EQ(cleaned, 0);
    EXPECT_EQ(director().getScheduler().totalTimerCount(), 0u);
}

TEST_F(SchedulerTest, PausedNodeCountsNoTime) {
    int calls = 0;
    node->scheduleOnce([&] { ++calls; }, 0.5);
    frames(20);
    node->pause();
    frames(100);
    EXPECT_EQ(calls, 0);
    node->resume();
    // 20 frames before the pause and 9 after make 29, one short of the 30 that 0.5 s needs.
    frames(9);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ExceptionInATickReachesTheHandlerAndTheNextTickRuns) {
    int ticks = 0, others = 0;
    node->schedule([&](float) {
        ++ticks;
        if (ticks == 1) throw std::runtime_error("tick failed");
    });
    node->schedule([&](float) { ++others; });
    frames(3);
    EXPECT_EQ(errors, (std::vector<std::string>{"tick failed"}));
    // The throwing timer stays scheduled and ticks in all three frames. The other timer misses
    // none, not even in the frame of the exception.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(others, 3);
}

TEST_F(SchedulerTest, CallbacksChangingTheTimerList) {
    // A tick that unschedules itself, one that adds a timer (counted from the next frame), and one that
    // removes its node: no timer runs twice or after its node left.
    std::vector<std::string> log;
    Node* raw = node.get();
    node->schedule(
        [&, raw](float) {
            log.push_back("self");
            raw->unschedule("self");
        },
        0, "self");
    node->schedule(
        [&, raw](float) {
            log.push_back("adder");
            raw->unschedule("adder");
            raw->scheduleNextFrame([&] { log.push_back("added"); });
        },
        0, "adder");
    auto victim = Node::create();
    scene->addChild(victim);
    Node* v = victim.get();
    // The callback needs the raw pointer because the local shared pointer is reset before any
    // frame runs. The scene is then the only owner, so the node removes itself from its last owner
    // in its own tick.
    victim->schedule([&, v](float) {
        log.push_back("victim");
        v->removeFromParent();
    });
    victim->schedule([&](float) { log.push_back("after-victim"); });
    std::weak_ptr<Node> weak = victim;
    victim.reset();
    frames(3);
    // The added call waits for the second frame, so it comes after the victim of the first. The
    // victim's second timer never runs.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "adder", "victim", "added"}));
    EXPECT_TRUE(weak.expired());
}

}  // namespace
