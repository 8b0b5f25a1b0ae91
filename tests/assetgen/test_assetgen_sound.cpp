// The pack's sounds as the game plays them: every voice line decodes and lasts about as long as its
// words need, each child speaks with a pitch of her or his own, voices, effects and music sit in their
// loudness bands (EBU R128 integrated loudness) and nothing comes near clipping; every file carries the
// LAME tag that makes decoding gapless; and the generator writes the same bytes on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "assetgen/SoundCheck.h"
#include "tools/assetgen/Manifest.h"

namespace fs = std::filesystem;
using assetgen::Asset;
using assetgen::Kind;

namespace {

const fs::path kPack = fs::path(TV_BINARY_DIR) / "res" / "assets" / "iPhone";

// The levels the pack is made to (tools/assetgen/Loudness.h), as the decoded files are heard.
constexpr double kVoiceLufs = -16.0, kEffectLufs = -20.0, kMusicLufs = -20.0;
constexpr double kPeakLimitDb = -1.0;

const assetgen::Manifest& manifest() {
    return assetgen::builtinManifest();
}

bool isVoice(const Asset& a) {
    return a.kind == Kind::Sound && a.drawer == "voice";
}
bool isEffect(const Asset& a) {
    return a.kind == Kind::Sound && a.drawer != "voice";
}

// The words of a voice line: say=, or the text after " - " in its file name.
std::string words(const Asset& a) {
    if (a.options.count("say")) return a.opt("say");
    std::string name = a.path.substr(a.path.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    auto dash = name.find(" - ");
    return dash == std::string::npos ? name : name.substr(dash + 3);
}

std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Decoded once per test binary: every sound of the pack.
const std::map<std::string, soundcheck::Decoded>& decoded() {
    static const auto all = [] {
        std::map<std::string, soundcheck::Decoded> m;
        for (const Asset& a : manifest().assets)
            if (a.kind == Kind::Sound || a.kind == Kind::Music)
                m.emplace(a.path, soundcheck::decodeMp3((kPack / a.path).string()));
        return m;
    }();
    return all;
}

const soundcheck::Decoded& decodedOf(const std::string& path) {
    return decoded().at(path);
}

}  // namespace

TEST(AssetSound, EveryVoiceLineDecodesAndLastsAsLongAsItsWords) {
    int lines = 0;
    for (const Asset& a : manifest().assets) {
        if (!isVoice(a)) continue;
        ++lines;
        const auto& d = decodedOf(a.path);
        ASSERT_TRUE(d.ok) << a.path << ": " << d.error;
        EXPECT_EQ(d.rate, 22050) << a.path;
        EXPECT_EQ(d.channels, 1) << a.path;
        // a child's pace with short pauses: about 0.12-0.45 s a syllable, plus the line's lead-in
        // and tail (the syllable count is a rough one, from vowel groups)
        const int syllables = soundcheck::syllables(words(a));
        ASSERT_GT(syllables, 0) << a.path;
        EXPECT_GE(d.seconds(), 0.15 + 0.12 * syllables)
            << a.path << " is too short for \"" << words(a) << "\"";
        EXPECT_LE(d.seconds(), 0.8 + 0.5 * syllables) << a.path << " is too long for \"" << words(a) << "\"";
    }
    EXPECT_GT(lines, 0) << "the manifest lists no voice line";
}

TEST(AssetSound, LoudnessSitsInItsBandAndNothingClips) {
    struct Folder {
        int files = 0;
        double sum = 0, lo = 1e9, hi = -1e9, peak = -1e9;
    };
    std::map<std::string, Folder> folders;
    double voiceLo = 1e9, voiceHi = -1e9;
    for (const Asset& a : manifest().assets) {
        if (a.kind != Kind::Sound && a.kind != Kind::Music) continue;
        const auto& d = decodedOf(a.path);
        ASSERT_TRUE(d.ok) << a.path << ": " << d.error;
        const auto l = soundcheck::loudness(d);
        if (isVoice(a)) {
            EXPECT_NEAR(l.lufs, kVoiceLufs, 1.0) << a.path;
            voiceLo = std::min(voiceLo, l.lufs);
            voiceHi = std::max(voiceHi, l.lufs);
        } else if (isEffect(a)) {
            // a sharp click may stay a little under its level rather than be squashed flat
            EXPECT_GE(l.lufs, kEffectLufs - 1.5) << a.path;
            EXPECT_LE(l.lufs, kEffectLufs + 1.0) << a.path;
        } else {
            EXPECT_NEAR(l.lufs, kMusicLufs, 1.0) << a.path;
        }
        EXPECT_LT(l.samplePeakDb, kPeakLimitDb) << a.path << " comes near clipping";
        EXPECT_LT(l.truePeakDb, kPeakLimitDb) << a.path << " comes near clipping between samples";
        std::string folder = a.path.substr(0, a.path.rfind('/')) + (isVoice(a) ? " (voices)" : "");
        Folder& f = folders[folder];
        ++f.files;
        f.sum += l.lufs;
        f.lo = std::min(f.lo, l.lufs);
        f.hi = std::max(f.hi, l.lufs);
        f.peak = std::max(f.peak, l.truePeakDb);
    }
    EXPECT_LE(voiceHi - voiceLo, 1.5) << "voice lines differ in loudness";
    // the record: loudness per folder
    std::printf("%-24s %5s %10s %16s %14s\n", "folder", "files", "mean LUFS", "range LUFS", "peak dBTP");
    for (const auto& [name, f] : folders)
        std::printf("%-24s %5d %10.1f %7.1f..%6.1f %14.1f\n", name.c_str(), f.files, f.sum / f.files, f.lo,
                    f.hi, f.peak);
}

TEST(AssetSound, EachChildSpeaksInHerOrHisOwnVoice) {
    // the girls' home lines (the home scene plays home/1, 3, 2, 4 for girls 1-4) and the boys' lines
    const std::vector<std::string> girls = {"sfx/home/1.mp3", "sfx/home/3.mp3", "sfx/home/2.mp3",
                                            "sfx/home/4.mp3"};
    const std::vector<std::string> boys = {"sfx/characters/character1.mp3", "sfx/characters/character2.mp3",
                                           "sfx/characters/character3.mp3", "sfx/characters/character4.mp3"};
    auto pitches = [](const std::vector<std::string>& paths) {
        std::vector<double> f0;
        for (const auto& p : paths) {
            const auto& d = decodedOf(p);
            EXPECT_TRUE(d.ok) << p;
            f0.push_back(soundcheck::medianPitch(d.samples, d.rate));
        }
        return f0;
    };
    const auto g = pitches(girls), b = pitches(boys);
    double girlsMean = 0, boysMean = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        EXPECT_GE(g[i], 200) << girls[i] << ": a young girl's voice";
        EXPECT_LE(g[i], 340) << girls[i];
        girlsMean += g[i] / g.size();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(std::max(g[i], g[j]) / std::min(g[i], g[j]), 1.05)
                << girls[i] << " (" << g[i] << " Hz) and " << girls[j] << " (" << g[j] << " Hz) sound alike";
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_GE(b[i], 110) << boys[i];
        EXPECT_LE(b[i], 240) << boys[i] << ": a boy's voice";
        boysMean += b[i] / b.size();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(std::max(b[i], b[j]) / std::min(b[i], b[j]), 1.05)
                << boys[i] << " (" << b[i] << " Hz) and " << boys[j] << " (" << b[j] << " Hz) sound alike";
    }
    EXPECT_GE(girlsMean / boysMean, 1.2) << "the boys are not heard as boys next to the girls";
}

TEST(AssetSound, EveryFileIsGapless) {
    // The first frame is LAME's info frame ("Info" or "Xing" after the side information), which holds
    // the encoder delay and padding: without it a decoder plays them, a line starts late and a loop
    // has a gap at its seam.
    for (const Asset& a : manifest().assets) {
        if (a.kind != Kind::Sound && a.kind != Kind::Music) continue;
        auto b = readAll(kPack / a.path);
        std::string head(b.begin(), b.begin() + static_cast<long>(std::min<std::size_t>(b.size(), 64)));
        EXPECT_TRUE(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos)
            << a.path << " has no LAME info frame";
    }
}

TEST(AssetPack, SameBytesOnEveryRunAndForAnyNumberOfThreads) {
    // The build wrote the pack with as many threads as the machine has (up to 16); write it again with
    // another number and compare every file.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    unsigned jobs = cores == 3 ? 2 : 3;
    fs::path out = fs::temp_directory_path() / ("tarvennet-assetgen-" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string cmd = std::string("\"") + TV_ASSETGEN_EXE + "\" --out \"" + out.string() + "\" --jobs " +
                      std::to_string(jobs) + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int compared = 0;
    for (const Asset& a : manifest().assets) {
        ++compared;
        EXPECT_TRUE(readAll(kPack / a.path) == readAll(out / a.path))
            << a.path << " differs between a run on " << jobs << " threads and the build's";
    }
    EXPECT_EQ(compared, static_cast<int>(manifest().assets.size()));
    fs::remove_all(out);
}
