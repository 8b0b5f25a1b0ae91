/*
 * Checks how frame costs are collected and summed up. The first test feeds FrameStats known costs
 * and reads back percentiles, counts, the slowest frames and the report. The second attaches one
 * to the Director, whose steps then add their own costs and scene labels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <thread>

#include "CoreTest.h"
#include "engine/core/FrameStats.h"

using namespace engine;

namespace {

TEST(FrameStats, PercentilesOverAndTheSlowestFramesWithTheirLabels) {
    // Frames of 1..100 ms in a shuffled order, each labelled with its own cost.
    std::vector<int> ms(100);
    std::iota(ms.begin(), ms.end(), 1);
    // The fixed seed gives the same order on every run with the same library.
    std::shuffle(ms.begin(), ms.end(), std::mt19937(7));
    FrameStats stats(3);
    for (int m : ms) stats.add(m / 1000.0, std::to_string(m), m % 2 == 0);

    EXPECT_EQ(stats.count(), 100u);
    EXPECT_EQ(stats.drawn(), 50u);
    struct Case {
        // Percentiles are by nearest rank, rounded up: 1.5% of 100 frames is rank 2, so 2 ms,
        // while 0 still gives the first frame.
        double p, want;
    } cases[] = {{50, 0.050}, {99, 0.099}, {100, 0.100}, {0, 0.001}, {1, 0.001}, {1.5, 0.002}};
    for (const Case& c : cases) EXPECT_NEAR(stats.percentile(c.p), c.want, 1e-6) << c.p;
    EXPECT_NEAR(stats.median(), 0.050, 1e-6);
    EXPECT_NEAR(stats.max(), 0.100, 1e-6);
    // Limits lie between two whole costs so rounding cannot tip a frame over: 91 to 100 ms are ten
    // frames, and 50 to 100 ms in the report are 51.
    EXPECT_EQ(stats.over(0.0905), 10u);

    ASSERT_EQ(stats.slowest().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const FrameStats::Frame& f = stats.slowest()[size_t(i)];
        EXPECT_EQ(f.label, std::to_string(100 - i));
        EXPECT_EQ(ms[f.index], 100 - i);  // the index is the frame's place in the run
    }
    const std::string report = stats.report({0.0905, 0.0495});
    EXPECT_NE(report.find("frames 100 (drawn 50), median 50.00 ms, 99th percentile 99.00 ms, max 100.00 ms, "
                          "10 over 90.5 ms, 51 over 49.5 ms\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("slowest: 100.00 ms #"), std::string::npos) << report;

    stats.reset();
    EXPECT_EQ(stats.count(), 0u);
    EXPECT_EQ(stats.percentile(50), 0);
    EXPECT_TRUE(stats.slowest().empty());
}

class DirectorFrameStatsTest : public coretest::CoreTest {};

TEST_F(DirectorFrameStatsTest, EveryStepAddsItsCostLabelledWithTheSceneItRan) {
    std::vector<std::string> log;
    auto a = make<coretest::ProbeScene>("home", log);
    auto b = make<coretest::ProbeScene>("map", log);
    int renders = 0;
    director().setRenderHook([&](Scene&) { ++renders; });
    // Room for 16 slowest frames holds all four steps, so the labels can be put back in running
    // order by index.
    FrameStats stats(16);
    director().setFrameStats(&stats);
    director().runWithScene(a);
    frames(2);  // the first draws, the second has nothing to draw
    // A build that takes a while, in the step that changes the scene: its cost is that frame's.
    a->scheduleOnce(
        [&] {
            // The sleep makes this step the slowest, so it must lead the list.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            director().replaceScene(b);
        },
        0);
    frames(2);

    ASSERT_EQ(stats.count(), 4u);
    EXPECT_EQ(stats.drawn(), size_t(renders));
    std::vector<std::string> labels(4);
    for (const FrameStats::Frame& f : stats.slowest()) labels[f.index] = f.label;
    EXPECT_EQ(labels, (std::vector<std::string>{"home", "home", "home > map", "map"}));
    EXPECT_EQ(stats.slowest().front().label, "home > map");
    EXPECT_GE(stats.slowest().front().seconds, 0.003);

    Director::reset();  // unsets the stats
    EXPECT_EQ(director().frameStats(), nullptr);
}

}  // namespace
