/*
 * Draws from one generator shared by the process, so each draw depends on the seed and on the
 * draws made before it.
 */
#include "game/base/Random.h"

#include <random>

namespace game {

namespace G {
namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 generator(0);
    return generator;
}

}  // namespace

void seedRandom(uint64_t seed) {
    engine().seed(seed);
}

size_t randomIndex(size_t n) {
    // Without this, n - 1 would wrap round to the largest size_t; no draw is used up here.
    if (n == 0) return 0;
    return std::uniform_int_distribution<size_t>(0, n - 1)(engine());
}

void resetRandom() {
    seedRandom(0);
}

}  // namespace G

}  // namespace game
