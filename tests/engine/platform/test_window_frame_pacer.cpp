#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(WindowFramePacer, KeepsA60HzScheduleAndStepsByRealTime) {
    FramePacer pacer;
    pacer.start(10.0);
    ASSERT_TRUE(pacer.due(10.0));
    EXPECT_EQ(pacer.tick(10.0), 0.0);  // the first frame
    EXPECT_FALSE(pacer.due(10.0 + kFrame * 0.9));
    EXPECT_DOUBLE_EQ(pacer.nextFrame(), 10.0 + kFrame);

    // A wake-up 2 ms late steps by the real time but does not shift the schedule.
    EXPECT_NEAR(pacer.tick(10.0 + kFrame + 0.002), kFrame + 0.002, 1e-12);
    EXPECT_DOUBLE_EQ(pacer.nextFrame(), 10.0 + 2 * kFrame);
    EXPECT_NEAR(pacer.tick(10.0 + 2 * kFrame), kFrame - 0.002, 1e-12);
    EXPECT_DOUBLE_EQ(pacer.nextFrame(), 10.0 + 3 * kFrame);
}

TEST(WindowFramePacer, CapsTheStepAfterAStallAndDoesNotCatchUp) {
    FramePacer pacer;
    pacer.start(0.0);
    pacer.tick(0.0);
    EXPECT_EQ(pacer.tick(5.0), 0.1);  // five seconds stalled
    // The schedule restarts from the late frame: no burst of frames to catch up.
    EXPECT_FALSE(pacer.due(5.0));
    EXPECT_DOUBLE_EQ(pacer.nextFrame(), 5.0 + kFrame);
    EXPECT_NEAR(pacer.tick(5.0 + kFrame), kFrame, 1e-12);
}

TEST(WindowFramePacer, UnpacedFramesAreAlwaysDue) {
    FramePacer pacer(0.0);
    pacer.start(1.0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pacer.due(1.0));
        pacer.tick(1.0);
    }
}

}  // namespace
}  // namespace engine
