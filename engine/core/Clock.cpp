/*
 * Converts seconds to fixed frames and measures real time between ticks.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

uint64_t VirtualClock::framesFor(double seconds) const {
    if (seconds <= 0) return 0;
    return static_cast<uint64_t>(std::llround(seconds / frame_));
}

RealClock::RealClock(Source source) : source_(std::move(source)) {
    if (!source_) {
        source_ = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
    last_ = source_();
}

double RealClock::tick() {
    double t = source_();
    // A source that steps back gives 0; a 0.5 s stall gives 0.1, and the remaining 0.4 s is
    // dropped.
    double step = std::clamp(t - last_, 0.0, kMaxStep);
    last_ = t;
    return step;
}

}  // namespace engine
