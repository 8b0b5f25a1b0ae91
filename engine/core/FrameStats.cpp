/*
 * Appends every cost to one list and keeps a short sorted list of labelled slow frames beside it.
 * The queries work through the whole cost list on each call, and report() formats their results in
 * milliseconds.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

FrameStats::FrameStats(size_t slowestKept) : slowestKept_(slowestKept) {}

void FrameStats::add(double seconds, std::string_view label, bool drew) {
    const uint64_t index = costs_.size();
    costs_.push_back(float(seconds));
    if (drew) ++drawn_;
    if (slowestKept_ == 0) return;
    // Once the list is full, a cost equal to the last entry is dropped too, so the earlier frame
    // keeps its place.
    if (slowest_.size() == slowestKept_ && seconds <= slowest_.back().seconds) return;
    // The list runs in descending order, hence the reversed comparison; upper_bound lands after
    // equal costs.
    auto at = std::upper_bound(slowest_.begin(), slowest_.end(), seconds,
                               [](double s, const Frame& f) { return s > f.seconds; });
    slowest_.insert(at, Frame{index, seconds, std::string(label)});
    if (slowest_.size() > slowestKept_) slowest_.pop_back();
}

// Frame indexes restart at 0, as add() takes them from the size of costs_.
void FrameStats::reset() {
    costs_.clear();
    slowest_.clear();
    drawn_ = 0;
}

double FrameStats::percentile(double p) const {
    if (costs_.empty()) return 0;
    // nth_element reorders its input, so it works on a copy and costs_ stays in frame order.
    std::vector<float> sorted = costs_;
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(sorted.size()));
    // With 10 frames, p = 99 gives rank 10 and k = 9; p = 0 gives rank 0, raised to 1 so k cannot
    // wrap below zero.
    const size_t k = size_t(std::max(1.0, rank)) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(k), sorted.end());
    return sorted[k];
}

double FrameStats::max() const {
    return costs_.empty() ? 0.0 : double(*std::max_element(costs_.begin(), costs_.end()));
}

size_t FrameStats::over(double seconds) const {
    return size_t(std::count_if(costs_.begin(), costs_.end(), [&](float c) { return c > seconds; }));
}

std::string FrameStats::report(std::initializer_list<double> budgets) const {
    std::string out =
        formatString("frames %zu (drawn %zu), median %.2f ms, 99th percentile %.2f ms, max %.2f ms", count(),
                     drawn(), median() * 1e3, percentile(99) * 1e3, max() * 1e3);
    for (double budget : budgets) out += formatString(", %zu over %.1f ms", over(budget), budget * 1e3);
    out += "\nslowest:";
    for (size_t i = 0; i < slowest_.size(); ++i) {
        const Frame& f = slowest_[i];
        out +=
            formatString("%s %.2f ms #%llu %s", i ? ";" : "", f.seconds * 1e3,
                         static_cast<unsigned long long>(f.index), f.label.empty() ? "-" : f.label.c_str());
    }
    return out;
}

}  // namespace engine
