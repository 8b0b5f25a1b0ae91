/*
 * Runs actions on a node in a live scene, one virtual 1/60 s frame at a time, and checks where the
 * node ends up and on which frame. A table of cases goes through one parameterized test that looks
 * at both sides of the finishing frame. The tests after it cover easing, phase over long repeats,
 * stacked moves, stopping, and calls that change the tree or the running actions from inside a
 * sequence. They share a fixture whose node starts from fixed values, and errors caught by the
 * engine are collected in `errors`.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "CoreTest.h"
#include "engine/core/Actions.h"
#include "engine/core/ProgressTarget.h"

using namespace engine;

namespace {

using coretest::CoreTest;

class ActionTest : public CoreTest {
  protected:
    // The base SetUp resets the Director, so it has to come before the scene is run. EndState
    // repeats the node's values set here; change both together.
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
        node->setPosition(100, 100);
        node->setScale(2);
        node->setRotation(30);
        node->setOpacity(100);
    }
    std::shared_ptr<Scene> scene;
    NodePtr node;
};

// The defaults are the node's starting values, so a case names only what its action changes and
// the test also catches changes to anything else.
struct EndState {
    Vec2 position{100, 100};
    float scaleX = 2, scaleY = 2, rotation = 30;
    uint8_t opacity = 100;
    bool visible = true;
};

struct ActionCase {
    const char* name;
    // A factory, not an action: an action keeps the state of its run, so each test makes a new one
    // after the Director has been reset.
    std::function<ActionPtr()> make;
    int finishFrame;  // the frame step at which it is no longer running
    EndState end;
};

// Every case starts from position (100, 100), scale 2, rotation 30, opacity 100, visible.
const ActionCase kCases[] = {
    {"MoveTo",
     [] {
         return MoveTo::create(1, {200, 50});
     },
     60,
     {.position = {200, 50}}},
    {"MoveBy",
     [] {
         return MoveBy::create(0.5, {10, -20});
     },
     30,
     {.position = {110, 80}}},
    {"ScaleTo", [] { return ScaleTo::create(1, 3); }, 60, {.scaleX = 3, .scaleY = 3}},
    {"ScaleToXY", [] { return ScaleTo::create(1, 3, 0.5f); }, 60, {.scaleX = 3, .scaleY = 0.5f}},
    {"ScaleBy", [] { return ScaleBy::create(0.25, 1.5f); }, 15, {.scaleX = 3, .scaleY = 3}},
    {"RotateToTakesShorterWay", [] { return RotateTo::create(1, 350); }, 60, {.rotation = -10}},
    {"RotateBy", [] { return RotateBy::create(1, 720); }, 60, {.rotation = 750}},
    {"JumpByInPlace", [] { return JumpBy::create(1, {}, 50, 2); }, 60, {}},
    {"JumpTo",
     [] {
         return JumpTo::create(0.5, {150, 100}, 30, 1);
     },
     30,
     {.position = {150, 100}}},
    {"FadeIn", [] { return FadeIn::create(1); }, 60, {.opacity = 255}},
    {"FadeOut", [] { return FadeOut::create(0.5); }, 30, {.opacity = 0}},
    {"FadeTo", [] { return FadeTo::create(1, 200); }, 60, {.opacity = 200}},
    {"DelayTime", [] { return DelayTime::create(2); }, 120, {}},
    {"Hide", [] { return Hide::create(); }, 1, {.visible = false}},
    {"Place",
     [] {
         return Place::create({5, 6});
     },
     1,
     {.position = {5, 6}}},
    {"Sequence",
     [] {
         // Two steps of 30 frames end on frame 60: no frame is lost in passing from one step to
         // the next.
         return Sequence::create(MoveBy::create(0.5, {10, 0}), MoveBy::create(0.5, {0, 10}));
     },
     60,
     {.position = {110, 110}}},
    {"SequenceOfInstants",
     [] {
         // Actions without duration all run in one frame step, so the pair ends on frame 1 and not
         // on frame 2.
         return Sequence::create(Hide::create(), Place::create({1, 2}));
     },
     1,
     {.position = {1, 2}, .visible = false}},
    {"Spawn",
     [] {
         // A spawn lasts as long as its longest part. The fade is done on frame 30 and its opacity
         // of 0 has to hold until frame 60.
         return Spawn::create(MoveBy::create(1, {10, 0}), FadeTo::create(0.5, 0));
     },
     60,
     {.position = {110, 100}, .opacity = 0}},
    {"Repeat",
     [] {
         // Four rounds of 15 frames, each adding 1 to x: 100 becomes 104.
         return Repeat::create(MoveBy::create(0.25, {1, 0}), 4);
     },
     60,
     {.position = {104, 100}}},
    {"EaseBackIn",
     [] {
         return EaseBackIn::create(MoveBy::create(1, {100, 0}));
     },
     60,
     {.position = {200, 100}}},
    {"EaseBackOut",
     [] {
         return EaseBackOut::create(MoveBy::create(1, {100, 0}));
     },
     60,
     {.position = {200, 100}}},
    // 0.3 s is 18 frames; the remainder of a non-whole frame rounds up: 0.31 s ends on frame 19.
    {"PartFrameDuration",
     [] {
         // 0.31 s is 18.6 frames. The last step is cut to the action's length: 19 frames are about
         // 0.317 s, yet the node stops at 119 and not past it.
         return MoveBy::create(0.31, {19, 0});
     },
     19,
     {.position = {119, 100}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ActionCase. Without it a failure would print the bytes of the struct.
void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class ActionKinds : public ActionTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionKinds, EndStateAndFinishingFrame) {
    const ActionCase& c = GetParam();
    node->runAction(c.make());
    // One frame short of the end the action must still be running, and one frame later it must be
    // gone. For instant actions this runs 0 frames and shows that runAction alone does not finish
    // them.
    frames(c.finishFrame - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running";
    EXPECT_NEAR(node->getPositionX(), c.end.position.x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), c.end.position.y, 1e-3);
    EXPECT_NEAR(node->getScaleX(), c.end.scaleX, 1e-5);
    EXPECT_NEAR(node->getScaleY(), c.end.scaleY, 1e-5);
    // Rotation is not wrapped to a full turn. From 30, RotateTo 350 goes the shorter way, 40 back,
    // and ends at -10; RotateBy 720 ends at 750.
    EXPECT_NEAR(node->getRotation(), c.end.rotation, 1e-3);
    EXPECT_EQ(node->getOpacity(), c.end.opacity);
    EXPECT_EQ(node->isVisible(), c.end.visible);
    EXPECT_TRUE(errors.empty());
}

// The case names become parts of test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(All, ActionKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, BackEasingOvershootsAndSettles) {
    // Back-out goes about 10 % past the end before settling; back-in first pulls back about 10 %.
    node->setPosition(0, 0);
    auto out = Node::create();
    scene->addChild(out);
    node->runAction(EaseBackIn::create(MoveTo::create(1, {100, 0})));
    out->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
    float minIn = 0, maxOut = 0;
    // The extremes are sampled once a frame and the true peak may fall between two frames, hence
    // the tolerance of 0.2 below.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        minIn = std::min(minIn, node->getPositionX());
        maxOut = std::max(maxOut, out->getPositionX());
    }
    EXPECT_NEAR(minIn, -10, 0.2);
    EXPECT_NEAR(maxOut, 110, 0.2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(out->getPositionX(), 100);
}

TEST_F(ActionTest, JumpPeaksMidwayAndLandsWhereItStarted) {
    node->runAction(JumpBy::create(1, {}, 40, 1));
    frames(30);
    // Halfway through a single jump the height is at its full 40: 100 + 40.
    EXPECT_NEAR(node->getPositionY(), 140, 1e-3);
    frames(30);
    // An exact comparison: the landing must leave no rounding error behind in the position.
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionTest, LongRepeatsKeepTheirPhase) {
    // A one-second hop repeated for a minute is still on the second, and a call every 1.5 frames
    // keeps its carried remainder.
    node->runAction(RepeatForever::create(JumpBy::create(1, {}, 20, 1)));
    std::vector<uint64_t> secondCalls, partCalls;
    auto counter = Node::create();
    scene->addChild(counter);
    counter->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(1), CallFunc::create([&] { secondCalls.push_back(director().getFrameCount()); }))));
    auto fast = Node::create();
    scene->addChild(fast);
    // 0.025 s is 1.5 frames. If each round dropped its half frame, the calls would come on every
    // second frame instead.
    fast->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.025),
                         CallFunc::create([&] { partCalls.push_back(director().getFrameCount()); }))));
    frames(3600);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
    // Half a second into the 61st hop the node is at the top, 20 above its start.
    frames(30);
    EXPECT_NEAR(node->getPositionY(), 120, 1e-3);

    // 3630 frames have run and the 61st call is due on frame 3660, so there are exactly 60.
    ASSERT_EQ(secondCalls.size(), 60u);
    for (size_t k = 0; k < secondCalls.size(); ++k) EXPECT_EQ(secondCalls[k], 60 * (k + 1));
    // The k-th call is due at 1.5 k frames: on frame ceil(1.5 k).
    ASSERT_GE(partCalls.size(), 2400u);
    // With n = k + 1, (3n + 1) / 2 in whole numbers is 1.5 n rounded up: frames 2, 3, 5, 6 and so
    // on.
    for (size_t k = 0; k < partCalls.size(); ++k) ASSERT_EQ(partCalls[k], (3 * (k + 1) + 1) / 2) << k;

    // Repeat n times ends on the exact frame too.
    auto rep = Node::create();
    scene->addChild(rep);
    rep->runAction(Repeat::create(JumpBy::create(1, {}, 20, 1), 60));
    frames(3599);
    EXPECT_EQ(rep->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(rep->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, MovesStackWithOtherMoves) {
    // A hop in place on top of a path: the path's end is reached and the hop adds its height.
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(JumpBy::create(1, {}, 10, 1));
    // Each action adds its own change since the last frame. If they set positions from their own
    // start, the later one would wipe out the other's move.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
}

TEST_F(ActionTest, CallsInSequenceRunOnTheFrameTheirTimeIsReached) {
    std::vector<uint64_t> at;
    auto mark = [&] { at.push_back(director().getFrameCount()); };
    node->runAction(Sequence::create(CallFunc::create(mark), DelayTime::create(0.5), CallFunc::create(mark),
                                     CallFunc::create(mark), DelayTime::create(0.5), CallFunc::create(mark)));
    // The delay counts from the start of the sequence, not from the frame of the first call, so
    // the middle calls share frame 30. Frame 61 shows that nothing runs again.
    frames(61);
    EXPECT_EQ(at, (std::vector<uint64_t>{1, 30, 30, 60}));
}

TEST_F(ActionTest, StopByTagAndCount) {
    auto a = MoveBy::create(1, {1, 0});
    auto b = FadeTo::create(1, 0);
    auto c = RotateBy::create(1, 90);
    a->setTag(7);
    c->setTag(7);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    // Two actions share tag 7; lookup and stop both take the one that was added first.
    EXPECT_EQ(node->getActionByTag(7), a.get());
    node->stopActionByTag(7);  // the first one only
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(7), c.get());
    node->stopAction(b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A stopped action lets go of its node, even while the test still holds the action.
    EXPECT_EQ(a->getTarget(), nullptr);
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionTest, NodeRemovedByItsOwnCallAction) {
    // The call drops the node's last owner in the middle of a sequence; the rest never runs.
    for (bool cleanup : {true, false}) {
        auto victim = Node::create();
        scene->addChild(victim);
        std::weak_ptr<Node> weak = victim;
        // The lambda takes a raw pointer: a shared one would make the node own itself through its
        // action, and it would never be freed.
        Node* raw = victim.get();
        int after = 0;
        victim->runAction(Sequence::create(
            MoveBy::create(0.1, {5, 0}), CallFunc::create([raw, cleanup] { raw->removeFromParent(cleanup); }),
            CallFunc::create([&] { ++after; }), MoveBy::create(1, {5, 0})));
        // From here the scene is the only owner, so removeFromParent destroys the node while its
        // own action is running.
        victim.reset();
        // The move takes 6 frames, so the call has run well within these 10.
        frames(10);
        EXPECT_TRUE(weak.expired()) << cleanup;
        frames(60);
        EXPECT_EQ(after, 0) << cleanup;
    }
    // Removal without cleanup must leave nothing behind in the manager either once the node is
    // gone.
    EXPECT_EQ(director().getActionManager().totalActionCount(), 0u);
}

TEST_F(ActionTest, SequenceLeftByItsNodeGoesOnWhenTheNodeIsBack) {
    int after = 0;
    Node* raw = node.get();
    // The fixture still owns the node, so it survives its removal; without cleanup its actions are
    // kept and wait. The second call is due in the same frame but must not run outside the tree.
    node->runAction(Sequence::create(CallFunc::create([raw] { raw->removeFromParent(false); }),
                                     CallFunc::create([&] { ++after; })));
    frames(5);
    EXPECT_EQ(after, 0);
    scene->addChild(node);
    frames(1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallActionStoppingItsOwnActions) {
    int after = 0;
    Node* raw = node.get();
    // Stopping from inside a call must end the round at once and keep the endless repeat from
    // starting another. It also stops the move added after it.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([raw] { raw->stopAllActions(); }),
                                                           CallFunc::create([&] { ++after; }))));
    auto other = MoveBy::create(1, {10, 0});
    node->runAction(other);
    frames(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ThrowingCallReachesTheHandlerAndTheSequenceGoesOn) {
    int after = 0;
    node->runAction(Sequence::create(CallFunc::create([] { throw std::runtime_error("call failed"); }),
                                     CallFunc::create([&] { ++after; })));
    // One frame is enough: the exception is caught around the single call, so the next one runs in
    // the same frame step.
    frames(1);
    EXPECT_EQ(errors, (std::vector<std::string>{"call failed"}));
    EXPECT_EQ(after, 1);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOutOfTheTree) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(0.5, {30, 0}));
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    // The 10 frames outside the tree do not count, so the move needs its full 30 frames from here.
    frames(30);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 30);
}

TEST_F(ActionTest, RunningOneActionTwiceIsRefused) {
    auto a = MoveBy::create(1, {1, 0});
    node->runAction(a);
    EXPECT_THROW(node->runAction(a), std::logic_error);
    EXPECT_THROW(node->runAction(ActionPtr()), std::invalid_argument);
}

struct Bar : Node, ProgressTarget {
    float pct = 20;
    void setPercentage(float p) override { pct = p; }
    float getPercentage() const override { return pct; }
};

TEST_F(ActionTest, ProgressToDrivesThePercentage) {
    auto bar = make<Bar>();
    scene->addChild(bar);
    bar->runAction(ProgressTo::create(1, 80));
    frames(30);
    // Halfway from the bar's starting 20 to 80.
    EXPECT_NEAR(bar->pct, 50, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(bar->pct, 80);
    node->runAction(ProgressTo::create(1, 80));  // not a progress node: reported, harmless
    // The error comes from runAction itself, before a frame has run; the frames after it must pass
    // without trouble.
    EXPECT_EQ(errors.size(), 1u);
    frames(60);
}

}  // namespace
