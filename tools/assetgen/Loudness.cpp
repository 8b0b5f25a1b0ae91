// Loudness measurement (libebur128) and levelling with a look-ahead peak limiter. See Loudness.h.
#include "tools/assetgen/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace assetgen {

namespace {

double toDb(double v) {
    return v > 0 ? 20 * std::log10(v) : -HUGE_VAL;
}

// Gain that keeps every sample within `ceiling` (linear), reached over a 4 ms look-ahead ramp and
// released over ~80 ms. The ramp is a moving average of the look-ahead minimum of the gain each sample
// needs, so it is below that need wherever it matters; the release only ever rises towards it.
void limit(std::vector<float>& p, double ceiling, int rate, bool loop) {
    const long n = static_cast<long>(p.size());
    if (n == 0) return;
    const long la = std::max(1L, std::min(n - 1, static_cast<long>(0.004 * rate)));
    const double release = 1 - std::exp(-1.0 / (0.08 * rate));
    auto at = [&](long i) {  // index with the loop's wrap, or clamped at the ends
        return loop ? ((i % n) + n) % n : std::clamp(i, 0L, n - 1);
    };
    std::vector<double> need(static_cast<std::size_t>(n));
    bool any = false;
    for (long i = 0; i < n; ++i) {
        double a = std::abs(p[static_cast<std::size_t>(i)]);
        need[static_cast<std::size_t>(i)] = a > ceiling ? ceiling / a : 1.0;
        any = any || a > ceiling;
    }
    if (!any) return;
    // look-ahead minimum: ahead[i] = min(need[i .. i + la]) (past the end of a one-shot: no need)
    std::vector<double> ext(static_cast<std::size_t>(n + la));
    for (long j = 0; j < n + la; ++j)
        ext[static_cast<std::size_t>(j)] = (loop || j < n) ? need[static_cast<std::size_t>(at(j))] : 1.0;
    std::vector<double> ahead(static_cast<std::size_t>(n));
    std::deque<long> window;  // indices of ext with increasing values
    for (long j = 0; j < n + la; ++j) {
        while (!window.empty() &&
               ext[static_cast<std::size_t>(window.back())] >= ext[static_cast<std::size_t>(j)])
            window.pop_back();
        window.push_back(j);
        long i = j - la;
        if (i < 0) continue;
        while (window.front() < i) window.pop_front();
        ahead[static_cast<std::size_t>(i)] = ext[static_cast<std::size_t>(window.front())];
    }
    // ramp: the mean of ahead[i - la .. i] (before the start: ahead[0], or the loop's tail)
    std::vector<double> ramp(static_cast<std::size_t>(n));
    auto aheadAt = [&](long i) {
        return loop ? ahead[static_cast<std::size_t>(at(i))]
                    : ahead[static_cast<std::size_t>(std::max(i, 0L))];
    };
    double sum = 0;
    for (long j = -la; j <= 0; ++j) sum += aheadAt(j);
    for (long i = 0; i < n; ++i) {
        if (i > 0) sum += aheadAt(i) - aheadAt(i - la - 1);
        ramp[static_cast<std::size_t>(i)] = sum / (la + 1);  // every term is at most need[i]
    }
    // release; a loop goes round twice so that its gain at the seam has settled
    double env = 1.0;
    for (int pass = loop ? 0 : 1; pass < 2; ++pass)
        for (long i = 0; i < n; ++i) {
            double g = ramp[static_cast<std::size_t>(i)];
            env = g < env ? g : env + (g - env) * release;
            if (pass == 1)
                p[static_cast<std::size_t>(i)] = static_cast<float>(p[static_cast<std::size_t>(i)] * env);
        }
}

}  // namespace

Level measure(const std::vector<float>& pcm, int rate) {
    // libebur128 rewrites global tables in every ebur128_init and reads them while measuring: one
    // measurement at a time
    static std::mutex serial;
    std::lock_guard<std::mutex> lock(serial);
    ebur128_state* st =
        ebur128_init(1, static_cast<unsigned long>(rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) throw std::runtime_error("ebur128_init failed");
    ebur128_add_frames_float(st, pcm.data(), pcm.size());
    std::size_t block = static_cast<std::size_t>(0.4 * rate) + 1;
    if (pcm.size() < block) {
        std::vector<float> pad(block - pcm.size(), 0.0f);
        ebur128_add_frames_float(st, pad.data(), pad.size());
    }
    Level l;
    double tp = 0;
    if (ebur128_loudness_global(st, &l.lufs) != EBUR128_SUCCESS ||
        ebur128_true_peak(st, 0, &tp) != EBUR128_SUCCESS) {
        ebur128_destroy(&st);
        throw std::runtime_error("ebur128 measurement failed");
    }
    ebur128_destroy(&st);
    l.truePeakDb = toDb(tp);
    return l;
}

void rotatePhase(std::vector<float>& pcm, int rate) {
    const double t = std::tan(M_PI * 500.0 / rate), a = (t - 1) / (t + 1);
    for (int stage = 0; stage < 4; ++stage) {
        double x1 = 0, y1 = 0;
        for (float& v : pcm) {
            double y = a * v + x1 - a * y1;
            x1 = v;
            y1 = y;
            v = static_cast<float>(y);
        }
    }
}

Levelled levelTo(std::vector<float>& pcm, int rate, double targetLufs, bool loop) {
    const Level start = measure(pcm, rate);
    Levelled result{start, 0, 0};
    if (!std::isfinite(start.lufs)) return result;  // silence stays silence
    float rawPeak = 0;
    for (float v : pcm) rawPeak = std::max(rawPeak, std::abs(v));
    const double rawPeakDb = toDb(rawPeak);
    double gainDb = targetLufs - start.lufs;
    double ceilingDb = kPeakCeilingDb - 0.3;  // the limiter's sample ceiling, under the true-peak one
    std::vector<float> out, best;
    for (int round = 0; round < 10; ++round) {
        gainDb = std::min(gainDb, ceilingDb + kMaxLimitDb - rawPeakDb);
        out = pcm;
        const float g = static_cast<float>(std::pow(10.0, gainDb / 20));
        for (float& v : out) v *= g;
        limit(out, std::pow(10.0, ceilingDb / 20), rate, loop);
        Level l = measure(out, rate);
        if (l.truePeakDb > kPeakCeilingDb) {  // an inter-sample peak over the line: a lower ceiling
            ceilingDb -= l.truePeakDb - kPeakCeilingDb + 0.05;
            continue;
        }
        best.swap(out);
        result = {l, gainDb, std::max(0.0, rawPeakDb + gainDb - ceilingDb)};
        double next = std::min(gainDb + targetLufs - l.lufs, ceilingDb + kMaxLimitDb - rawPeakDb);
        if (std::abs(l.lufs - targetLufs) < 0.05 || std::abs(next - gainDb) < 0.01) break;
        gainDb = next;
    }
    if (best.empty()) {  // never under the line: plain scaling, whose true peak is known
        gainDb = kPeakCeilingDb - 0.5 - start.truePeakDb;
        best = pcm;
        for (float& v : best) v *= static_cast<float>(std::pow(10.0, gainDb / 20));
        result = {measure(best, rate), gainDb, 0};
    }
    pcm.swap(best);
    return result;
}

}  // namespace assetgen
