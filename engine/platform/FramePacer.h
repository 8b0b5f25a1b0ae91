#pragma once
// The window host's frame clock: when the next frame is due, and how far the game advances in it.
// Times are seconds on any monotonic clock, handed in by the caller, so the pacing is testable
// without waiting.
//
// Frames are due at a fixed interval from the start (1/60 s), so a late wake-up does not shift the
// ones after it; when a frame runs more than a whole interval late, the schedule restarts from it
// instead of catching up with frames in a burst. The step handed to the game is the real time since
// the previous frame, capped at maxStep so that a stall (a dragged window, a debugger) does not make
// everything jump.
namespace engine {

class FramePacer {
  public:
    // interval 0: every call to due() is true (unpaced, for tests).
    explicit FramePacer(double interval = 1.0 / 60.0, double maxStep = 0.1)
        : interval_(interval), maxStep_(maxStep) {}

    // The first frame is due at once, with a step of 0.
    void start(double now) {
        last_ = now;
        next_ = now;
    }
    bool due(double now) const { return now >= next_; }
    // The time of the next frame (a wait until then is a wait for the next frame).
    double nextFrame() const { return next_; }

    // Takes the frame that is due: returns its step and schedules the next one.
    double tick(double now) {
        double step = now - last_;
        if (step < 0) step = 0;
        if (step > maxStep_) step = maxStep_;
        last_ = now;
        next_ += interval_;
        if (next_ <= now && interval_ > 0) next_ = now + interval_;
        return step;
    }

  private:
    double interval_, maxStep_;
    double last_ = 0, next_ = 0;
};

}  // namespace engine
