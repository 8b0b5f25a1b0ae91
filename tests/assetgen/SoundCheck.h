// What the sound tests measure in the pack's MP3 files, independently of the generator: the decoded
// samples (libmpg123), integrated loudness per EBU R128 and true peak (libebur128), sample peak, and
// the median pitch of the voiced parts (normalised autocorrelation).
#pragma once

#include <ebur128.h>
#include <mpg123.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace soundcheck {

struct Decoded {
    bool ok = false;
    std::string error;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved when channels > 1
    double seconds() const { return rate && channels ? double(samples.size()) / channels / rate : 0; }
};

// Decodes the whole file to 32-bit float at its own rate (gapless: the encoder delay and padding that
// the LAME tag names are cut).
inline Decoded decodeMp3(const std::string& path) {
    Decoded d;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) {
        d.error = "mpg123_new failed";
        return d;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        d.error = mpg123_strerror(h);
        mpg123_delete(h);
        return d;
    }
    int encoding = 0;
    if (mpg123_getformat(h, &d.rate, &d.channels, &encoding) != MPG123_OK) {
        d.error = mpg123_strerror(h);
        mpg123_close(h);
        mpg123_delete(h);
        return d;
    }
    std::vector<unsigned char> buf(16384);
    for (;;) {
        size_t got = 0;
        int rc = mpg123_read(h, buf.data(), buf.size(), &got);
        const float* f = reinterpret_cast<const float*>(buf.data());
        d.samples.insert(d.samples.end(), f, f + got / sizeof(float));
        if (rc == MPG123_DONE) break;
        if (rc == MPG123_NEW_FORMAT) continue;
        if (rc != MPG123_OK) {
            d.error = mpg123_plain_strerror(rc);
            mpg123_close(h);
            mpg123_delete(h);
            return d;
        }
    }
    mpg123_close(h);
    mpg123_delete(h);
    d.ok = !d.samples.empty();
    if (!d.ok) d.error = "no samples";
    return d;
}

inline double toDb(double v) {
    return v > 0 ? 20 * std::log10(v) : -HUGE_VAL;
}

struct Loudness {
    double lufs = -HUGE_VAL;  // integrated, EBU R128
    double samplePeakDb = -HUGE_VAL;
    double truePeakDb = -HUGE_VAL;
};

// Mono or the first channel. A sound shorter than one 400 ms block is measured as that block.
inline Loudness loudness(const Decoded& d) {
    Loudness l;
    ebur128_state* st = ebur128_init(static_cast<unsigned>(d.channels), static_cast<unsigned long>(d.rate),
                                     EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) return l;
    ebur128_add_frames_float(st, d.samples.data(), d.samples.size() / d.channels);
    std::size_t block = static_cast<std::size_t>(0.4 * d.rate) + 1, frames = d.samples.size() / d.channels;
    if (frames < block) {
        std::vector<float> pad((block - frames) * d.channels, 0.0f);
        ebur128_add_frames_float(st, pad.data(), block - frames);
    }
    double tp = 0, sp = 0;
    ebur128_loudness_global(st, &l.lufs);
    ebur128_true_peak(st, 0, &tp);
    ebur128_sample_peak(st, 0, &sp);
    ebur128_destroy(&st);
    l.truePeakDb = toDb(tp);
    l.samplePeakDb = toDb(sp);
    return l;
}

// Median F0 (Hz) over the voiced 40 ms frames of a mono signal: frames within 26 dB of the loudest,
// whose normalised autocorrelation peaks above 0.6 between 70 and 500 Hz (the first peak within 85 %
// of the highest, against octave errors). 0 when nothing is voiced.
inline double medianPitch(const std::vector<float>& x, long rate) {
    const int win = static_cast<int>(0.04 * rate), hop = static_cast<int>(0.01 * rate);
    const int minLag = static_cast<int>(rate / 500), maxLag = static_cast<int>(rate / 70);
    std::vector<double> energies;
    for (int s = 0; s + win + maxLag < static_cast<int>(x.size()); s += hop) {
        double e = 0;
        for (int i = 0; i < win; ++i) e += double(x[s + i]) * x[s + i];
        energies.push_back(e);
    }
    if (energies.empty()) return 0;
    double loudest = *std::max_element(energies.begin(), energies.end());
    std::vector<double> f0s;
    std::vector<double> r(static_cast<std::size_t>(maxLag + 2));
    for (std::size_t k = 0; k < energies.size(); ++k) {
        if (energies[k] < loudest * 0.0025) continue;
        const int s = static_cast<int>(k) * hop;
        double best = 0;
        for (int l = minLag; l <= maxLag + 1; ++l) {
            double c = 0, e1 = 0;
            for (int i = 0; i < win; ++i) {
                c += double(x[s + i]) * x[s + i + l];
                e1 += double(x[s + i + l]) * x[s + i + l];
            }
            r[static_cast<std::size_t>(l)] = c / std::sqrt(energies[k] * e1 + 1e-12);
            if (l <= maxLag) best = std::max(best, r[static_cast<std::size_t>(l)]);
        }
        if (best < 0.6) continue;
        for (int l = minLag + 1; l <= maxLag; ++l) {
            double v = r[static_cast<std::size_t>(l)];
            if (v >= 0.85 * best && v >= r[static_cast<std::size_t>(l - 1)] &&
                v >= r[static_cast<std::size_t>(l + 1)]) {
                f0s.push_back(double(rate) / l);
                break;
            }
        }
    }
    if (f0s.empty()) return 0;
    std::sort(f0s.begin(), f0s.end());
    return f0s[f0s.size() / 2];
}

// Syllables of English words, roughly: groups of vowels (y counts), a silent final e dropped, at least
// one per word.
inline int syllables(const std::string& text) {
    int total = 0;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        auto vowel = [](char c) { return std::string("aeiouy").find(c) != std::string::npos; };
        int n = 0;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (vowel(word[i]) && (i == 0 || !vowel(word[i - 1]))) ++n;
        if (word.size() > 2 && word.back() == 'e' && !vowel(word[word.size() - 2]) && n > 1) --n;
        total += std::max(1, n);
        word.clear();
    };
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c != '\'')
            flush();
    }
    flush();
    return total;
}

}  // namespace soundcheck
