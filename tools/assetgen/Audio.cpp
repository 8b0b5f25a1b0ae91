// Sounds of the pack: voice lines spoken with flite (tools/assetgen/Voices.h), short synthesised effects
// and seamless music loops, each levelled to its loudness (tools/assetgen/Loudness.h) and encoded as MP3
// with libmp3lame. Everything is deterministic: fixed seeds, no clocks.
#include "tools/assetgen/Audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>

#include "tools/assetgen/Loudness.h"
#include "tools/assetgen/Style.h"
#include "tools/assetgen/Voices.h"

namespace assetgen {

namespace {

constexpr int kRate = 22050;
using Pcm = std::vector<float>;

// ---- helpers ----------------------------------------------------------------------------------------
void fade(Pcm& p, int inSamples, int outSamples) {
    for (int i = 0; i < inSamples && i < static_cast<int>(p.size()); ++i)
        p[i] *= static_cast<float>(i) / inSamples;
    for (int i = 0; i < outSamples && i < static_cast<int>(p.size()); ++i)
        p[p.size() - 1 - i] *= static_cast<float>(i) / outSamples;
}

// Make a buffer loop without a click: cross-fade its tail into its head.
void makeLoop(Pcm& p, int xfade) {
    if (static_cast<int>(p.size()) <= 2 * xfade) return;
    std::size_t n = p.size() - xfade;
    for (int i = 0; i < xfade; ++i) {
        float t = static_cast<float>(i) / xfade;
        p[i] = p[i] * t + p[n + i] * (1 - t);
    }
    p.resize(n);
}

Pcm silence(double seconds) {
    return Pcm(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

void addTone(Pcm& p, double start, double freq, double dur, double amp, double decay, double freqEnd = -1,
             bool wrap = false) {
    if (freqEnd < 0) freqEnd = freq;
    std::size_t s0 = static_cast<std::size_t>(start * kRate), n = static_cast<std::size_t>(dur * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = freq + (freqEnd - freq) * (static_cast<double>(i) / n);
        phase += 2 * M_PI * f / kRate;
        double env = std::exp(-t * decay) * std::min(1.0, t * 400);
        double v = amp * env * (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase));
        std::size_t idx = s0 + i;
        if (wrap)
            idx %= p.size();
        else if (idx >= p.size())
            break;
        p[idx] += static_cast<float>(v);
    }
}

// Filtered noise: a one-pole low-pass between lo (0..1) and the band given by a centre that may sweep.
void addNoise(Pcm& p, Rng& rng, double start, double dur, double amp, double cutoffStart, double cutoffEnd,
              double attack = 0.005, double release = 0.05) {
    std::size_t s0 = static_cast<std::size_t>(start * kRate), n = static_cast<std::size_t>(dur * kRate);
    double lp = 0, lp2 = 0;
    for (std::size_t i = 0; i < n && s0 + i < p.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double c = cutoffStart + (cutoffEnd - cutoffStart) * (static_cast<double>(i) / n);
        double white = rng.uniform() * 2 - 1;
        lp += c * (white - lp);
        lp2 += c * (lp - lp2);
        double band = lp - lp2 * 0.6;
        double env = std::min(1.0, t / attack) * std::min(1.0, (dur - t) / release);
        p[s0 + i] += static_cast<float>(amp * env * band * 3);
    }
}

double note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// ---- effects ------------------------------------------------------------------------------------------
Pcm effect(const Asset& a) {
    Rng rng(a.path);
    const std::string& d = a.drawer;
    double pitch = a.optNum("pitch", 1);
    bool loop = a.flag("loop");
    Pcm p;
    if (d == "sfx.click") {
        p = silence(0.09);
        addTone(p, 0, 1500 * pitch, 0.06, 0.6, 70);
        addNoise(p, rng, 0, 0.015, 0.4, 0.6, 0.3);
    } else if (d == "sfx.pop") {
        p = silence(0.16);
        addTone(p, 0, 380 * pitch, 0.14, 0.8, 25, 950 * pitch);
    } else if (d == "sfx.chime") {
        std::string notes = a.opt("notes");
        std::vector<int> seq = notes == "up"     ? std::vector<int>{72, 76, 79}
                               : notes == "down" ? std::vector<int>{79, 72}
                                                 : std::vector<int>{79, 84};
        p = silence(0.12 * seq.size() + 0.35);
        for (std::size_t i = 0; i < seq.size(); ++i) addTone(p, i * 0.1, note(seq[i]), 0.4, 0.5, 9);
    } else if (d == "sfx.shutter") {
        p = silence(0.3);
        addNoise(p, rng, 0, 0.03, 0.8, 0.7, 0.4, 0.001, 0.01);
        addTone(p, 0.005, 2200, 0.03, 0.4, 120);
        addNoise(p, rng, 0.09, 0.05, 0.6, 0.5, 0.2, 0.001, 0.03);
        addTone(p, 0.1, 1600, 0.04, 0.3, 90);
    } else if (d == "sfx.swipe") {
        bool right = a.opt("dir") == "right";
        p = silence(0.3);
        addNoise(p, rng, 0, 0.28, 0.7, right ? 0.05 : 0.35, right ? 0.35 : 0.05, 0.06, 0.12);
    } else if (d == "sfx.bubbles") {
        p = silence(2.0);
        for (int i = 0; i < 22; ++i)
            addTone(p, rng.range(0, 2.0), rng.range(500, 1100), 0.09, 0.35, 30, rng.range(1200, 2000), true);
    } else if (d == "sfx.hiss") {
        bool steam = a.opt("tone") == "steam";
        p = silence(2.2);
        addNoise(p, rng, 0, 2.2, steam ? 0.35 : 0.45, steam ? 0.5 : 0.3, steam ? 0.5 : 0.3, 0.05, 0.05);
        if (!steam)
            for (int i = 0; i < 30; ++i)
                addTone(p, rng.range(0, 2.2), rng.range(1800, 3200), 0.03, 0.08, 90, -1, true);
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] *= static_cast<float>(0.8 + 0.2 * std::sin(2 * M_PI * i / p.size() * (steam ? 2 : 5)));
    } else if (d == "sfx.squish") {
        p = silence(0.25);
        addNoise(p, rng, 0, 0.22, 0.6, 0.08 * pitch, 0.2 * pitch, 0.02, 0.1);
        addTone(p, 0, 220 * pitch, 0.2, 0.3, 12, 420 * pitch);
    } else if (d == "sfx.scrub") {
        bool soft = a.flag("soft");
        p = silence(1.6);
        for (int i = 0; i < 4; ++i)
            addNoise(p, rng, i * 0.4, 0.32, soft ? 0.3 : 0.5, 0.2, soft ? 0.12 : 0.3, 0.08, 0.12);
    } else if (d == "sfx.snip") {
        p = silence(0.8);
        for (int i = 0; i < 4; ++i) {
            addNoise(p, rng, i * 0.2, 0.02, 0.6, 0.8, 0.6, 0.001, 0.01);
            addTone(p, i * 0.2, 3200, 0.05, 0.25, 80);
        }
    } else if (d == "sfx.tink") {
        p = silence(0.4);
        addTone(p, 0, 2600 * pitch, 0.35, 0.4, 14);
        addTone(p, 0, 3900 * pitch, 0.25, 0.2, 20);
    } else if (d == "sfx.plop") {
        p = silence(0.2);
        addTone(p, 0, 800, 0.16, 0.8, 22, 220);
    } else if (d == "sfx.puff") {
        p = silence(1.5);
        for (int i = 0; i < 3; ++i) addNoise(p, rng, i * 0.5, 0.3, 0.45, 0.12, 0.04, 0.03, 0.2);
    } else {
        throw std::runtime_error("no sound drawer '" + d + "' for " + a.path);
    }
    if (loop)
        makeLoop(p, kRate / 20);
    else
        fade(p, 16, kRate / 100);
    levelTo(p, kRate, kEffectLufs, loop);
    return p;
}

// ---- music: short loops written circularly, so the end flows into the start --------------------------
Pcm music(const Asset& a) {
    bool hub = a.opt("mood") == "hub";
    double bpm = hub ? 112 : 100;
    double beat = 60.0 / bpm;
    int bars = 4;
    Pcm p = silence(bars * 4 * beat);
    Rng rng(a.path);
    // chords (MIDI roots) and a melody in the pentatonic scale
    const int hubChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int actChords[4][3] = {{65, 69, 72}, {67, 71, 74}, {64, 67, 71}, {62, 65, 69}};
    const int scale[] = {72, 74, 76, 79, 81, 84};
    for (int bar = 0; bar < bars; ++bar) {
        const int* ch = hub ? hubChords[bar] : actChords[bar];
        double t0 = bar * 4 * beat;
        addTone(p, t0, note(ch[0] - 24), 4 * beat, 0.35, 1.2, -1, true);  // bass
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 3; ++k)
                addTone(p, t0 + b * beat + k * 0.02, note(ch[k]), beat * 1.5, 0.12, 4, -1, true);
        for (int e = 0; e < 8; ++e) {
            if (rng.uniform() < 0.3) continue;
            int m = scale[rng.irange(0, 5)];
            addTone(p, t0 + e * beat / 2, note(m), beat, 0.22, 6, -1, true);  // bell melody
        }
        for (int e = 0; e < 8; ++e) {  // a soft shaker
            Rng hat(static_cast<std::uint64_t>(bar * 8 + e + 1));
            std::size_t s0 = static_cast<std::size_t>((t0 + e * beat / 2) * kRate);
            for (int i = 0; i < kRate / 40; ++i)
                p[(s0 + i) % p.size()] +=
                    static_cast<float>((hat.uniform() * 2 - 1) * 0.05 * std::exp(-i / 200.0));
        }
    }
    levelTo(p, kRate, kMusicLufs, true);
    return p;
}

// 64 kbps is the lowest bitrate at 22.05 kHz mono whose frames hold the LAME info tag (LAME leaves
// it out of smaller frames): without it decoders keep the encoder delay and padding, so a line starts
// 50 ms late and a loop has a gap at its seam.
std::vector<std::uint8_t> encode(const Pcm& pcm) {
    constexpr int kbps = 64;
    // libmp3lame rewrites global tables in lame_init and lame_init_params and reads them while
    // encoding: one encoding at a time
    static std::mutex serial;
    std::lock_guard<std::mutex> lock(serial);
    lame_t gf = lame_init();
    if (!gf) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_write_id3tag_automatic(gf, 0);
    lame_set_bWriteVbrTag(gf, 1);  // the LAME info frame carries the encoder delay for gapless loops
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_init_params failed");
    }
    // libmp3lame's presets scale the input by 0.95 at these bitrates (headroom against clipping); make
    // that up, so that the decoded file has the loudness the sound was levelled to (its true peak is
    // kept 1 dB under the -1 dBFS line for the codec's overshoot)
    const float makeUp = 1.0f / lame_get_scale(gf);
    std::vector<float> in(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) in[i] = pcm[i] * makeUp;
    std::vector<std::uint8_t> out;
    std::vector<unsigned char> buf(static_cast<std::size_t>(1.25 * 4096 + 7200));
    const std::size_t chunk = 4096;
    for (std::size_t i = 0; i < in.size(); i += chunk) {
        int n = static_cast<int>(std::min(chunk, in.size() - i));
        int got = lame_encode_buffer_ieee_float(gf, in.data() + i, in.data() + i, n, buf.data(),
                                                static_cast<int>(buf.size()));
        if (got < 0) throw std::runtime_error("lame encoding failed");
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);
    std::size_t tagSize = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (tagSize > 0 && tagSize <= out.size()) std::copy(buf.begin(), buf.begin() + tagSize, out.begin());
    lame_close(gf);
    return out;
}

std::string voiceWords(const Asset& a) {
    if (a.options.count("say")) return a.opt("say");
    std::string name = a.path.substr(a.path.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    auto dash = name.find(" - ");
    return dash == std::string::npos ? name : name.substr(dash + 3);
}

// Who says a line: voice= names the speaker; without it the boy dress-up lines are the partner boy's
// and every other (shared) line is the narrator girl's.
const Speaker& speakerOf(const Asset& a) {
    if (a.options.count("voice")) return speaker(a.opt("voice"));
    if (a.opt("who") == "secondMod") return speaker("partner");
    return speaker("narrator");
}

Pcm voiceLine(const Asset& a) {
    std::string words = voiceWords(a);
    const Speaker* who = nullptr;
    Delivery how{};
    try {
        who = &speakerOf(a);
        how = delivery(a.opt("delivery"), words);
    } catch (const std::exception& e) {
        throw std::runtime_error("manifest.txt:" + std::to_string(a.line) + ": " + e.what());
    }
    Pcm spoken = speak(words, *who, how, kRate);
    if (spoken.empty()) throw std::runtime_error("flite produced no audio for " + a.path);
    Pcm p = silence(0.05);
    p.insert(p.end(), spoken.begin(), spoken.end());
    Pcm tail = silence(0.12);
    p.insert(p.end(), tail.begin(), tail.end());
    rotatePhase(p, kRate);
    fade(p, 64, kRate / 100);
    levelTo(p, kRate, kVoiceLufs, false);
    return p;
}

}  // namespace

std::vector<std::uint8_t> makeSound(const Asset& a) {
    if (a.kind == Kind::Music) return encode(music(a));
    if (a.drawer == "voice") return encode(voiceLine(a));
    return encode(effect(a));
}

std::string spokenWords(const Asset& a) {
    return voiceWords(a);
}

}  // namespace assetgen
