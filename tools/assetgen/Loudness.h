// Loudness of the pack's sounds, and levelling them to a target.
//
// The measure is integrated loudness per ITU-R BS.1770 / EBU R128 (K-weighted, gated, in LUFS) as
// libebur128 computes it; a sound shorter than one 400 ms measuring block is measured as that block
// (the sound followed by silence), which is how loud a short effect is heard. Peaks are true peaks
// (4x oversampled), in dBFS.
#pragma once

#include <vector>

namespace assetgen {

// The levels of the pack (see tools/assetgen/README.md): voices sit 4 LU above effects and music, and
// every file peaks below kPeakCeilingDb.
constexpr double kVoiceLufs = -16.0;
constexpr double kEffectLufs = -20.0;
constexpr double kMusicLufs = -20.0;
constexpr double kPeakCeilingDb = -2.0;  // true peak; leaves the MP3 codec's overshoot room below -1 dBFS

struct Level {
    double lufs = 0;
    double truePeakDb = 0;
};

Level measure(const std::vector<float>& pcm, int rate);

// A phase rotator (four first-order all-pass stages at 500 Hz): it spreads the sharp glottal pulses of
// speech over a millisecond or two, which lowers its peaks by 1-3 dB without changing how it sounds,
// so a voice reaches its loudness with less limiting.
void rotatePhase(std::vector<float>& pcm, int rate);

// The limiter takes at most this much off a sound's peaks; a sound too peaky to reach its target
// within that (a sharp click) stays a little quieter rather than be squashed.
constexpr double kMaxLimitDb = 6.0;

struct Levelled {
    Level level;     // as measured after levelling
    double gainDb;   // the gain applied before the limiter
    double limitDb;  // what the limiter took off the highest peak
};

// Scales the sound to targetLufs and keeps its true peak below kPeakCeilingDb with a look-ahead peak
// limiter (smooth gain, no clipping). A loop is limited circularly, so that its seam stays seamless.
Levelled levelTo(std::vector<float>& pcm, int rate, double targetLufs, bool loop);

}  // namespace assetgen
