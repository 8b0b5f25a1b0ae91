#pragma once
// Frame clocks: where a host takes each frame's time step from.
// Headless runs use the virtual clock (fixed frames, so a run repeats exactly); the window host uses
// the real clock, which caps one step so that a stall does not make every action jump.
#include <cstdint>
#include <functional>

namespace engine {

// Tolerance (seconds) for comparing accumulated frame times with durations: sixty steps of 1/60 s
// reach one second even though the sum is not exact in binary.
inline constexpr double kTimeEpsilon = 1e-6;

class VirtualClock {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit VirtualClock(double frame = kFrame) : frame_(frame) {}

    // One frame's step; counts the frame.
    double tick() {
        ++frames_;
        return frame_;
    }
    double frameDuration() const { return frame_; }
    uint64_t frames() const { return frames_; }
    // Virtual time since the start.
    double now() const { return static_cast<double>(frames_) * frame_; }
    // Whole frames covering the given time (rounded to the nearest frame).
    uint64_t framesFor(double seconds) const;

  private:
    double frame_;
    uint64_t frames_ = 0;
};

class RealClock {
  public:
    static constexpr double kMaxStep = 0.1;
    // Monotonic seconds; the default reads std::chrono::steady_clock. Tests pass their own.
    using Source = std::function<double()>;

    explicit RealClock(Source source = {});

    // Time since the previous tick (or since construction), at most kMaxStep.
    double tick();
    double now() const { return source_(); }

  private:
    Source source_;
    double last_;
};

}  // namespace engine
