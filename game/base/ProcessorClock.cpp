/*
 * Keeps one replaceable clock for the process; an empty one means std::clock(), converted to
 * double before the division so that fractions of a second survive.
 */
#include "game/base/ProcessorClock.h"

#include <ctime>

namespace game {

namespace G {
namespace {

ProcessorClock& installed() {
    static ProcessorClock clock;
    return clock;
}

}  // namespace

double processorSeconds() {
    if (installed()) return installed()();
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

ProcessorClock setProcessorClock(ProcessorClock clock) {
    ProcessorClock old = std::move(installed());
    installed() = std::move(clock);
    return old;
}

}  // namespace G

}  // namespace game
