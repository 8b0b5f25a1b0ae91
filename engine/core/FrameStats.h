#pragma once
// What each frame cost, for reporting during play: the frame count, the median and 99th percentile,
// the frames over a budget and the slowest frames, each with a label (the scene it belongs to).
//
// Feeding it: Director::setFrameStats(&stats) makes every Director::step() add its own cost (the
// main-queue drain, timers, actions, a scene change and the render: what the player waits for),
// measured with the real steady clock and labelled with the running scene's name, or "A > B" when
// the step changed the running scene from A to B (a scene build and its first frame). Hosts and
// benchmarks may also call add() themselves. The numbers are for reporting only: nothing in the
// engine reads them back, so a headless run stays deterministic (its virtual clock still drives the
// game); only the reported times differ from run to run.
//
// Reading it: count(), percentile(p), over(seconds), slowest() and report(), which writes
//   frames 1200 (drawn 310), median 0.02 ms, 99th percentile 2.91 ms, max 11.40 ms, 0 over 16.7 ms, 3
//   over 8.3 ms slowest: 11.40 ms #812 map > makeup; 6.02 ms #813 makeup; ...
// Every frame's cost is kept (4 bytes a frame), so percentiles are exact.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FrameStats {
  public:
    // One of the slowest frames: its index (0 for the first frame added), cost and label.
    struct Frame {
        uint64_t index = 0;
        double seconds = 0;
        std::string label;
    };

    // Keeps the `slowestKept` slowest frames with their labels.
    explicit FrameStats(size_t slowestKept = 8);

    // One frame that cost `seconds`; `drew` says whether it drew (a frame with nothing to draw still
    // counts: the player saw it on time).
    void add(double seconds, std::string_view label = {}, bool drew = true);
    void reset();

    size_t count() const { return costs_.size(); }
    size_t drawn() const { return drawn_; }
    // The nearest-rank percentile of the frame costs, in seconds (p in 0..100); 0 when empty.
    double percentile(double p) const;
    double median() const { return percentile(50); }
    double max() const;
    // Frames that cost more than `seconds`.
    size_t over(double seconds) const;
    // The slowest frames, slowest first (ties: the earlier frame first).
    const std::vector<Frame>& slowest() const { return slowest_; }

    // A frame's time on a 60 Hz and on a 120 Hz screen.
    static constexpr double k60Hz = 1.0 / 60, k120Hz = 1.0 / 120;
    // Two lines as shown above; `budgets` are the thresholds counted as "over", one count each.
    std::string report(std::initializer_list<double> budgets = {k60Hz, k120Hz}) const;

  private:
    std::vector<float> costs_;
    std::vector<Frame> slowest_;
    size_t slowestKept_;
    size_t drawn_ = 0;
};

}  // namespace engine
