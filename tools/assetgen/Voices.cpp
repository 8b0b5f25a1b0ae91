// Speech with flite's clustergen voices (statically linked, so that nothing is looked up at run time),
// resampled with a windowed-sinc kernel to shorten the vocal tract. See Voices.h.
#include "tools/assetgen/Voices.h"

extern "C" {
#include <flite/cst_cg.h>
#include <flite/cst_regex.h>
#include <flite/cst_synth.h>
#include <flite/cst_utt_utils.h>
#include <flite/cst_utterance.h>
#include <flite/cst_wave.h>

cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

// flite's vocoder draws the noise of its mixed excitation from rand(). The generator links flite
// statically with -Wl,--wrap=rand,--wrap=srand (tools/assetgen/CMakeLists.txt), so flite's calls land
// here: a generator of the speaking thread's own, seeded per line, that no other library (cairo calls
// rand() too) can advance from another thread. The same line gives the same samples on any thread.
namespace {
thread_local std::uint64_t tRandState = 1;
}
extern "C" int __wrap_rand() {
    tRandState = tRandState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>(tRandState >> 33);  // 31 bits: [0, RAND_MAX]
}
extern "C" void __wrap_srand(unsigned seed) {
    tRandState = seed;
}

namespace assetgen {

namespace {

// Tuned by measurement (median F0 by autocorrelation, duration per syllable, spectrograms). The girls'
// mean pitches lie about 10 % apart, 228 to 306 Hz, their tracts 10-18 % shorter than the adult
// recording's, each with her own pace and liveliness; the boys are young boys, lighter than the adult
// male recordings but clearly below the girls, two of them with awb's Scottish accent. The measured
// median of a line sits a little under its mean (the melody falls at the end of a sentence).
const std::vector<Speaker> kCast = {
    // name          timbre       pitch range  pace  formant
    {"lily", Timbre::Slt, 276, 44, 1.00, 1.14},      // girl 1: bright and cheerful
    {"mia", Timbre::Slt, 306, 50, 0.94, 1.18},       // girl 2: the youngest, quick and high
    {"zara", Timbre::Slt, 228, 34, 1.07, 1.10},      // girl 3: calm, lower and slower
    {"rosa", Timbre::Slt, 252, 58, 1.02, 1.15},      // girl 4: sing-song, the widest melody
    {"narrator", Timbre::Slt, 264, 42, 1.04, 1.13},  // the shared lines: a friendly girl
    {"leo", Timbre::Rms, 172, 28, 1.00, 1.20},       // boy 1
    {"max", Timbre::Awb, 150, 24, 1.05, 1.14},       // boy 2: the deepest, with a Scottish lilt
    {"sam", Timbre::Rms, 215, 34, 0.96, 1.26},       // boy 3: the youngest
    {"theo", Timbre::Awb, 212, 32, 1.00, 1.20},      // boy 4: Scottish too, lighter
    {"partner", Timbre::Rms, 186, 30, 1.02, 1.22},   // the boy dress-up lines
};

constexpr int kFliteRate = 16000;  // the rate of all three recordings

// The voices, registered once. After that flite keeps no shared state that a synthesis writes: each
// line is an utterance of its own, with its settings on the utterance, so lines are spoken on many
// threads at once (checked with valgrind's helgrind over every line of the pack on four threads).
struct Voices {
    cst_voice* slt = nullptr;
    cst_voice* rms = nullptr;
    cst_voice* awb = nullptr;
    // rms shapes its melody with an accent model (spamf0) that ignores the pitch targets; its lines use
    // a copy of its database that takes the melody from the F0 trees, as the other voices do (the
    // database itself is read-only)
    cst_cg_db rmsTreeF0{};
};

const Voices& voices() {
    static const Voices v = [] {
        Voices r;
        cst_regex_init();
        r.slt = register_cmu_us_slt(nullptr);
        r.rms = register_cmu_us_rms(nullptr);
        r.awb = register_cmu_us_awb(nullptr);
        if (!r.slt || !r.rms || !r.awb) throw std::runtime_error("flite: a voice did not register");
        r.rmsTreeF0 = *val_cg_db(feat_val(r.rms->features, "cg_db"));
        r.rmsTreeF0.spamf0 = 0;
        r.rmsTreeF0.freeable = 0;  // an utterance's value holding it must not free what it points to
        return r;
    }();
    return v;
}

unsigned seedFor(std::string_view words, const Speaker& who) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : words) h = (h ^ c) * 16777619u;
    for (const char* p = who.name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return h;
}

// One utterance from flite at kFliteRate, as floats in [-1, 1].
std::vector<float> synthesise(std::string_view words, const Speaker& who, double f0Mean, double f0Sd,
                              double stretch) {
    const Voices& v = voices();
    cst_voice* voice = who.timbre == Timbre::Rms ? v.rms : who.timbre == Timbre::Awb ? v.awb : v.slt;
    tRandState = seedFor(words, who);
    std::string text(words);
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, text.c_str());
    utt_init(u, voice);
    if (who.timbre == Timbre::Rms)  // freed with the utterance; the copy itself is not (freeable == 0)
        feat_set(u->features, "cg_db", cg_db_val(&v.rmsTreeF0));
    // per-utterance settings: the voice itself is left as registered
    feat_set_float(u->features, "int_f0_target_mean", static_cast<float>(f0Mean));
    feat_set_float(u->features, "int_f0_target_stddev", static_cast<float>(f0Sd));
    feat_set_float(u->features, "duration_stretch", static_cast<float>(stretch));
    utt_synth(u);
    cst_wave* w = utt_wave(u);
    std::vector<float> out;
    if (w && w->num_samples > 0) {
        if (w->sample_rate != kFliteRate || w->num_channels != 1) {
            delete_utterance(u);
            throw std::runtime_error("flite: unexpected wave format");
        }
        out.resize(static_cast<std::size_t>(w->num_samples));
        for (int i = 0; i < w->num_samples; ++i) out[static_cast<std::size_t>(i)] = w->samples[i] / 32768.0f;
    }
    delete_utterance(u);
    return out;
}

// Windowed-sinc resampling from inRate to outRate (any ratio), Kaiser window, 16 zero crossings per
// side; the kernel is tabulated and interpolated linearly.
class Resampler {
  public:
    Resampler() {
        table_.resize(kHalf * kSteps + 2);
        const double i0b = besselI0(kBeta);
        for (std::size_t k = 0; k < table_.size(); ++k) {
            double x = static_cast<double>(k) / kSteps;  // in zero crossings
            double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
            double u = x / kHalf;
            double win = u >= 1 ? 0 : besselI0(kBeta * std::sqrt(1 - u * u)) / i0b;
            table_[k] = sinc * win;
        }
    }

    std::vector<float> run(const std::vector<float>& in, double inRate, double outRate) const {
        const double step = inRate / outRate;                 // input samples per output sample
        const double cut = std::min(1.0, 1.0 / step) * 0.97;  // the lower Nyquist, with a guard band
        const double reach = kHalf / cut;                     // input samples on each side
        std::size_t n = static_cast<std::size_t>(std::floor(in.size() / step));
        std::vector<float> out(n);
        for (std::size_t i = 0; i < n; ++i) {
            double x = i * step;
            long lo = static_cast<long>(std::ceil(x - reach)), hi = static_cast<long>(std::floor(x + reach));
            lo = std::max(lo, 0L);
            hi = std::min(hi, static_cast<long>(in.size()) - 1);
            double acc = 0;
            for (long j = lo; j <= hi; ++j) acc += in[static_cast<std::size_t>(j)] * kernel((x - j) * cut);
            out[i] = static_cast<float>(acc * cut);
        }
        return out;
    }

  private:
    static constexpr int kHalf = 16;
    static constexpr int kSteps = 512;
    static constexpr double kBeta = 8.6;

    static double besselI0(double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 40; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    }

    double kernel(double x) const {
        x = std::abs(x) * kSteps;
        std::size_t k = static_cast<std::size_t>(x);
        if (k + 1 >= table_.size()) return 0;
        double f = x - k;
        return table_[k] + (table_[k + 1] - table_[k]) * f;
    }

    std::vector<double> table_;
};

const Resampler& resampler() {
    static const Resampler r;
    return r;
}

// Cut the pauses flite puts around a line, keeping 15 ms before the first and 40 ms after the last
// sound louder than -45 dB under the line's peak.
void trim(std::vector<float>& p, int rate) {
    float peak = 0;
    for (float v : p) peak = std::max(peak, std::abs(v));
    if (peak <= 0) return;
    float floor = peak * 0.0056f;
    std::size_t first = 0, last = p.size();
    while (first < p.size() && std::abs(p[first]) < floor) ++first;
    while (last > first && std::abs(p[last - 1]) < floor) --last;
    std::size_t lead = static_cast<std::size_t>(0.015 * rate), tail = static_cast<std::size_t>(0.04 * rate);
    first = first > lead ? first - lead : 0;
    last = std::min(p.size(), last + tail);
    p = std::vector<float>(p.begin() + static_cast<long>(first), p.begin() + static_cast<long>(last));
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '\'';
}

int wordCount(std::string_view s) {
    int n = 0;
    bool in = false;
    for (char c : s) {
        bool w = isWordChar(c);
        if (w && !in) ++n;
        in = w;
    }
    return n;
}

}  // namespace

const std::vector<Speaker>& cast() {
    return kCast;
}

const Speaker& speaker(std::string_view name) {
    for (const Speaker& s : kCast)
        if (name == s.name) return s;
    throw std::runtime_error("no speaker '" + std::string(name) + "' in the cast");
}

Delivery delivery(std::string_view name, std::string_view words) {
    if (name == "praise") return Delivery::Praise;
    if (name == "talk") return Delivery::Talk;
    if (name == "call") return Delivery::Call;
    if (!name.empty()) throw std::runtime_error("no delivery '" + std::string(name) + "'");
    // exclaimed: every sentence ends in "!"
    bool exclaims = !words.empty() && words.back() == '!';
    for (char c : words) exclaims = exclaims && c != '.' && c != '?';
    if (!exclaims) return Delivery::Talk;
    return wordCount(words) <= 3 ? Delivery::Praise : Delivery::Call;
}

std::vector<float> speak(std::string_view words, const Speaker& who, Delivery how, int rate) {
    // the delivery bends the speaker's own settings
    double pitch = who.pitchHz, range = who.rangeHz, pace = who.pace;
    switch (how) {
        case Delivery::Praise:  // lively: a touch higher, a much wider melody, a little quicker
            pitch *= 1.05;
            range *= 1.45;
            pace *= 0.96;
            break;
        case Delivery::Talk:  // clear: unhurried, a friendly melody
            pace *= 1.2;
            range *= 1.1;
            break;
        case Delivery::Call:
            range *= 1.25;
            pace *= 1.04;
            break;
    }
    // flite speaks it lower and slower by the formant factor; the faster playback below restores
    // pitch and pace and raises the formants
    const double k = who.formant;
    std::vector<float> raw = synthesise(words, who, pitch / k, range / k, pace * k);
    if (raw.empty()) return raw;
    std::vector<float> out = resampler().run(raw, kFliteRate * k, rate);
    trim(out, rate);
    return out;
}

}  // namespace assetgen
