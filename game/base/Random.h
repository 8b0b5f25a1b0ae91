#pragma once
// The game's random choices (a voice picked from a list, ...): one generator for the process, seeded
// with the run's seed (the --seed option, 0 by default), so a headless run repeats exactly.
//
// Main thread only. resetRandom() seeds it with 0 again.
#include <cstddef>
#include <cstdint>

namespace game {

namespace G {

// Starts the sequence anew from this seed.
void seedRandom(uint64_t seed);
// A whole number from 0 to n - 1, each equally likely; 0 when n is 0.
size_t randomIndex(size_t n);
// Back to seed 0.
void resetRandom();

}  // namespace G

}  // namespace game
