// The SDL2_mixer engine on SDL's dummy audio driver: real decoding and mixing, no sound card.
// Only looping effects are asserted to be playing: a one-shot may finish at any moment.
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SdlAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"

namespace {

using engine::EffectHandle;
using engine::SdlAudioEngine;

// A mono 16-bit PCM WAV file of a short tone.
std::string toneWav(int samples) {
    // Writes the low bytes of v least significant first, the order WAV headers and samples need
    // whatever the host's own order is. The rate 22050 (0x5622) in 4 bytes becomes 22 56 00 00.
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // Two bytes per sample, so 2205 samples make 4410 bytes, a tenth of a second.
    const uint32_t rate = 22050, dataBytes = static_cast<uint32_t>(samples) * 2;
    std::string w = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the
    // data chunk's header, then the samples.
    le(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);  // PCM
    le(w, 1, 2);  // mono
    le(w, rate, 4);
    le(w, rate * 2, 4);
    le(w, 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, dataBytes, 4);
    for (int i = 0; i < samples; ++i) {
        // The peak of 8000 stays well inside the 16-bit range. The cast to uint16_t below keeps
        // the two's complement bits of negative samples.
        auto s = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
        le(w, static_cast<uint16_t>(s), 2);
    }
    return w;
}

// A mono MP3 of a short tone (the game's sounds are all MP3).
std::string toneMp3(int samples) {
    std::vector<short> pcm(static_cast<size_t>(samples));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(8000 * std::sin(i * 2 * M_PI * 440 / 22050));
    lame_t enc = lame_init();
    lame_set_in_samplerate(enc, 22050);
    lame_set_num_channels(enc, 1);
    lame_set_mode(enc, MONO);
    lame_init_params(enc);
    // Room for the worst case, since LAME's output for so short an input is dominated by whole
    // frames rather than by the sample count.
    std::vector<unsigned char> out(pcm.size() * 2 + 8192);
    int n =
        lame_encode_buffer(enc, pcm.data(), pcm.data(), samples, out.data(), static_cast<int>(out.size()));
    // The encoder holds samples back until a frame is full. The flush writes them after the first
    // n bytes; without it the end of the tone would be missing.
    n += lame_encode_flush(enc, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(enc);
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        tmp.write("sfx/a.wav", toneWav(2205));
        tmp.write("sfx/b.wav", toneWav(1102));
        // The file exists and begins like a WAV but has no usable chunks, so it reaches the
        // decoder and fails there rather than at the lookup.
        tmp.write("sfx/broken.wav", "RIFF....WAVEjunk");
        tmp.write("sfx/voice.mp3", toneMp3(11025));
        engine::FileUtils::shared().setResourceRoot(tmp.path());
        // The sink goes in before the engine is created, so the reason for a failed creation is
        // there for the skip message.
        oldSink = engine::setLogSink([this](std::string_view l) { log.emplace_back(l); });
        audio = SdlAudioEngine::create();
        if (!audio) GTEST_SKIP() << "no SDL audio: " << (log.empty() ? "" : log.back());
        // Tests compare exact line counts, so whatever creation logged must not count.
        log.clear();
    }
    // Runs after a skipped SetUp too, when audio is null. The engine goes first, while the sink
    // that captures this fixture and the resource root are still in place.
    void TearDown() override {
        audio.reset();
        engine::setLogSink(std::move(oldSink));
        engine::FileUtils::shared().reset();
    }
    testing_io::TempFolder tmp;
    std::vector<std::string> log;
    engine::LogSink oldSink;
    std::unique_ptr<SdlAudioEngine> audio;
};

// All plays loop, so a play ends here only because the test stops it or unloads its file. Odd
// plays use a.wav and even ones b.wav, which the unloading step relies on.
TEST_F(SdlAudioTest, OverlappingLoopsGrowTheChannelsAndStopOneByOne) {
    const int plays = 40;  // more than the channels there are at start
    std::vector<EffectHandle> handles;
    std::set<EffectHandle> unique;
    for (int i = 0; i < plays; ++i) {
        EffectHandle h = audio->playEffect(i % 2 ? "sfx/a.wav" : "sfx/b.wav", true);
        ASSERT_NE(h, 0u);
        handles.push_back(h);
        unique.insert(h);
    }
    EXPECT_EQ(unique.size(), handles.size());
    EXPECT_GE(audio->channelCount(), plays);
    for (EffectHandle h : handles) EXPECT_TRUE(audio->isEffectPlaying(h)) << h;

    audio->stopEffect(handles[5]);
    audio->stopEffect(handles[5]);  // again: nothing
    audio->stopEffect(0);
    EXPECT_FALSE(audio->isEffectPlaying(handles[5]));
    for (int i = 0; i < plays; ++i) {
        if (i != 5) {
            EXPECT_TRUE(audio->isEffectPlaying(handles[i])) << i;
        }
    }

    // The freed channel goes to a new play with a new handle; the old handle stays ended.
    EffectHandle next = audio->playEffect("sfx/a.wav", true);
    // Handles grow and are not reused, which is what lets a stale handle be told from the play
    // that took over its channel.
    EXPECT_GT(next, handles.back());
    EXPECT_FALSE(audio->isEffectPlaying(handles[5]));
    // Stopping by the stale handle must not reach the channel's new owner.
    audio->stopEffect(handles[5]);
    EXPECT_TRUE(audio->isEffectPlaying(next));

    audio->pauseAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(next));  // paused is not ended
    audio->resumeAllEffects();

    // Unloading a file ends its plays and leaves those of other files alone. Play 5 used a.wav but
    // was stopped earlier, so the loop skips it.
    audio->unloadEffect("sfx/b.wav");  // the even plays
    for (int i = 0; i < plays; ++i) {
        if (i != 5) {
            EXPECT_EQ(audio->isEffectPlaying(handles[i]), i % 2 == 1) << i;
        }
    }
    audio->stopAllEffects();
    for (EffectHandle h : handles) EXPECT_FALSE(audio->isEffectPlaying(h));
    EXPECT_FALSE(audio->isEffectPlaying(next));
    // The streamed log.front() is evaluated only when the check fails, and then the log has a
    // line.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SdlAudioTest, MissingOrUndecodableFilesLogOneLineAndPlayNothing) {
    struct Case {
        const char* path;
        const char* logStart;
    };
    const Case cases[] = {
        {"sfx/missing.wav", "audio: effect sfx/missing.wav not found"},
        {"sfx/broken.wav", "audio: cannot decode effect sfx/broken.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log.clear();
        EXPECT_EQ(audio->playEffect(c.path, true), 0u);
        ASSERT_EQ(log.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test; the
        // decoder's own reason may follow the expected text.
        EXPECT_EQ(log[0].rfind(c.logStart, 0), 0u) << log[0];
    }
    log.clear();
    audio->playMusic("sfx/missing.wav", true);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SdlAudioTest, MusicPlaysPausesAndStops) {
    audio->preloadMusic("sfx/a.wav");
    audio->playMusic("sfx/a.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    // As with effects, paused music still counts as playing.
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->resumeMusic();
    audio->setMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.6f);
    audio->playMusic("sfx/b.wav", true);  // replaces the track
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->stopMusic(false);              // nothing playing: harmless
    audio->playMusic("sfx/b.wav", true);  // released: loaded again
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(log.empty()) << log.front();
}

// One file serves as an effect and as music at the same time, so both decoding paths are covered
// with neither disturbing the other.
TEST_F(SdlAudioTest, Mp3EffectsAndMusicDecode) {
    EffectHandle h = audio->playEffect("sfx/voice.mp3", true);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(h));
    audio->playMusic("sfx/voice.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(log.empty()) << log.front();
}

// The fixture's engine is still alive, so a second creation is refused with a null pointer and one
// log line.
TEST_F(SdlAudioTest, OnlyOneEngineAtATime) {
    log.clear();
    EXPECT_EQ(SdlAudioEngine::create(), nullptr);
    EXPECT_EQ(log.size(), 1u);
}

// The device opening on its own thread, held back by a gate until the test lets it open.
class SdlAudioOpeningTest : public ::testing::Test {
  protected:
    // No engine is made here, because each test passes its own opener to openInBackground.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        tmp.write("sfx/a.wav", toneWav(2205));
        tmp.write("sfx/long.wav", toneWav(22050 * 3));  // 3 s: still playing when the test looks
        engine::FileUtils::shared().setResourceRoot(tmp.path());
        oldSink = engine::setLogSink([this](std::string_view l) { log.emplace_back(l); });
    }
    void TearDown() override {
        audio.reset();
        engine::setLogSink(std::move(oldSink));
        engine::FileUtils::shared().reset();
    }
    // Wraps an opener so that it blocks until the test fulfils the promise. The future is shared
    // because the lambda that holds it may have to be copied, which a plain std::future forbids. A
    // promise gives out its future once, so call this once per test.
    SdlAudioEngine::DeviceOpener gated(SdlAudioEngine::DeviceOpener open) {
        return [gate = gate.get_future().share(), open] {
            gate.wait();
            return open();
        };
    }
    testing_io::TempFolder tmp;
    std::vector<std::string> log;
    engine::LogSink oldSink;
    std::promise<void> gate;
    std::unique_ptr<SdlAudioEngine> audio;
};

TEST_F(SdlAudioOpeningTest, WhatIsAskedWhileOpeningStartsOnceTheDeviceOpens) {
    // Until gate.set_value() the device cannot open, so everything before that line surely runs in
    // the opening state, however fast the other thread is.
    audio = SdlAudioEngine::openInBackground(gated(SdlAudioEngine::openDefaultDevice));
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->isOpening());
    audio->setMusicVolume(0.5f);
    audio->playMusic("sfx/long.wav", true);
    audio->pauseMusic();
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    const EffectHandle loop = audio->playEffect("sfx/a.wav", true);
    // Stopped again before the device opens, so it must not start later.
    const EffectHandle stopped = audio->playEffect("sfx/a.wav", true);
    const EffectHandle late = audio->playEffect("sfx/long.wav", false);
    audio->stopEffect(stopped);
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(audio->isEffectPlaying(late));
    EXPECT_FALSE(audio->isEffectPlaying(stopped));
    EXPECT_EQ(audio->playEffect("sfx/missing.wav", true), 0u);  // reported at once, as when open
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "audio: effect sfx/missing.wav not found");
    // Plays have handles already, but channels exist only once the device is open.
    EXPECT_EQ(audio->channelCount(), 0);

    // The <= makes kLateFrames + 1 updates, one past the limit. The one-shot `late` is then too
    // old, while `recent`, asked for after the loop, has aged by none; the loop `loop` is kept
    // whatever its age.
    for (uint64_t i = 0; i <= SdlAudioEngine::kLateFrames; ++i) audio->update();  // `late` grows old
    const EffectHandle recent = audio->playEffect("sfx/long.wav", false);
    gate.set_value();
    if (!audio->waitUntilOpened()) GTEST_SKIP() << "no SDL audio: " << log.back();

    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.5f);
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(audio->isEffectPlaying(recent));
    EXPECT_FALSE(audio->isEffectPlaying(late));  // a one-shot that would come too late is dropped
    EXPECT_FALSE(audio->isEffectPlaying(stopped));
    EXPECT_GT(audio->playEffect("sfx/a.wav", true), recent);  // handles go on from the kept ones
    // The one line is still the missing file's: neither the opening nor the dropped one-shot adds
    // another.
    EXPECT_EQ(log.size(), 1u) << log.back();
}

TEST_F(SdlAudioOpeningTest, AFailedOpeningIsOneLineAndTheEngineStaysSilent) {
    // The text the opener returns is the failure's reason, and the engine logs it with "audio: "
    // in front.
    audio = SdlAudioEngine::openInBackground(gated([] {
        engine::logLine("audio: looking for a device");  // written later, on the main thread
        return std::string("cannot open the audio device: none here");
    }));
    ASSERT_TRUE(audio);
    EXPECT_EQ(SdlAudioEngine::openInBackground(), nullptr);  // one at a time
    // Drops whatever the refused second opening logged, so the exact comparison below sees only
    // the opener's lines.
    log.clear();
    audio->playMusic("sfx/a.wav", true);
    const EffectHandle kept = audio->playEffect("sfx/a.wav", true);
    // While the opening is undecided a play gets a real handle; after the failure the same call
    // returns 0.
    EXPECT_NE(kept, 0u);
    gate.set_value();
    EXPECT_FALSE(audio->waitUntilOpened());
    // The opener's own line comes before the failure's, in the order they were produced.
    EXPECT_EQ(log, (std::vector<std::string>{"audio: looking for a device",
                                             "audio: cannot open the audio device: none here"}));
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->isEffectPlaying(kept));
    EXPECT_EQ(audio->playEffect("sfx/a.wav", true), 0u);
    audio->playMusic("sfx/a.wav", true);
    audio->update();
    EXPECT_FALSE(audio->isMusicPlaying());
    // Plays on the silent engine are ignored without a line each, so the log does not fill up
    // during a game.
    EXPECT_EQ(log.size(), 2u);
}

// SDL2_mixer is loaded when the device opens: without it the opening is one line that says so, and the
// engine stays silent.
TEST_F(SdlAudioOpeningTest, WithoutTheMixerLibraryTheOpeningSaysSoAndTheEngineStaysSilent) {
    // No gate here: the test checks only the state after the opening has failed, so it does not
    // matter how the play below falls against the other thread.
    audio = SdlAudioEngine::openInBackground(
        [] { return SdlAudioEngine::openDefaultDeviceFrom("libtv-no-such-mixer.so.0"); });
    ASSERT_TRUE(audio);
    const EffectHandle kept = audio->playEffect("sfx/a.wav", true);
    EXPECT_FALSE(audio->waitUntilOpened());
    ASSERT_EQ(log.size(), 1u);
    // Only the start is compared, because the rest is the dynamic linker's own text, which differs
    // between systems.
    EXPECT_EQ(
        log[0].rfind("audio: cannot load SDL2_mixer, the game runs silent: libtv-no-such-mixer.so.0: ", 0),
        0u)
        << log[0];
    EXPECT_FALSE(audio->isEffectPlaying(kept));
    EXPECT_EQ(audio->playEffect("sfx/a.wav", true), 0u);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
