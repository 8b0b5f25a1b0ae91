/*
 * Runs thousands of jobs with changing band counts on pools of different sizes and checks that
 * each band is called exactly once per run.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/render/RenderPool.h"

using namespace engine;

TEST(RenderPool, EveryBandRunsExactlyOnceInEveryRun) {
    for (int workers : {0, 1, 3}) {
        RenderPool pool(workers);
        EXPECT_EQ(pool.concurrency(), workers + 1);
        std::atomic<int> counts[9] = {};
        const int runs = 3000;
        for (int r = 0; r < runs; ++r) {
            const int count = 1 + r % 9;  // vary the band count, so late workers meet a different job
            pool.run(count, [&](int i) { counts[i].fetch_add(1, std::memory_order_relaxed); });
        }
        for (int i = 0; i < 9; ++i) {
            int expected = 0;
            // Band 0 is in all 3000 runs, band 8 only where r % 9 is 8, which is 333 times.
            for (int r = 0; r < runs; ++r) expected += i < 1 + r % 9;
            EXPECT_EQ(counts[i].load(), expected) << "band " << i << " with " << workers << " workers";
        }
    }
}
