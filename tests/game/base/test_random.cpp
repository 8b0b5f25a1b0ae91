// The game's random choices repeat for a seed, and the one reset starts them again from seed 0.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/ProcessState.h"
#include "game/base/AppTestSupport.h"
#include "game/base/Random.h"

using namespace game;

namespace {

class Random : public testing_app::GameTest {};

std::vector<size_t> picks(int n) {
    std::vector<size_t> out;
    for (int i = 0; i < n; ++i) out.push_back(G::randomIndex(9));
    return out;
}

TEST_F(Random, TheRunsSeedRepeatsTheChoicesAndTheResetStartsAgain) {
    const std::vector<size_t> fromStart = picks(20);
    for (size_t p : fromStart) EXPECT_LT(p, 9u);
    app::setGameSeed(7);
    const std::vector<size_t> seven = picks(20);
    EXPECT_NE(seven, fromStart);
    app::setGameSeed(7);
    EXPECT_EQ(picks(20), seven);
    app::resetProcessState();
    EXPECT_EQ(picks(20), fromStart);
    EXPECT_EQ(G::randomIndex(0), 0u);
}

}  // namespace
