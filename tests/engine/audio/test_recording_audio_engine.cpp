/*
 * Drives the audio engine that writes down its calls instead of making sound, and checks the state
 * it reports against the lines it records. The fixture puts small files in a temporary folder,
 * makes that the resource root and catches log messages, so a test can tell a found file from a
 * missing one. Calls that have no effect are recorded as well, while state queries are not. The
 * last test does without the fixture and swaps the process-wide engine, handing ownership back and
 * forth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"

namespace {

using engine::EffectHandle;
using engine::RecordingAudioEngine;
using Lines = std::vector<std::string>;

// The resource root and the log sink are shared by the whole process, so they are set before each
// test and put back after it. The engine is a fresh member each time, which is why handles start
// from 1 in every test.
class RecordingAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the presence of these files matters; their content is not valid audio.
        for (const char* f : {"sfx/a.mp3", "sfx/b.mp3", "sfx/bgs/scene-1.mp3"}) tmp.write(f, "not decoded");
        engine::FileUtils::shared().setResourceRoot(tmp.path());
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed. The previous sink is kept for that.
        oldSink = engine::setLogSink([this](std::string_view l) { log.emplace_back(l); });
    }
    void TearDown() override {
        engine::setLogSink(std::move(oldSink));
        engine::FileUtils::shared().reset();
    }
    testing_io::TempFolder tmp;
    RecordingAudioEngine audio;
    // Holds what the engine reports through the log, such as missing files, apart from the call
    // record in `audio.calls()`.
    Lines log;
    engine::LogSink oldSink;
};

TEST_F(RecordingAudioTest, HandlesAreNeverZeroNorReused) {
    std::set<EffectHandle> seen;
    for (int i = 0; i < 20; ++i) {
        // The remainders mix both files with looping and single plays, so stops fall on plays of
        // either sort.
        EffectHandle h = audio.playEffect(i % 2 ? "sfx/a.mp3" : "sfx/b.mp3", i % 3 == 0);
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second) << h;
        if (i % 4 == 0) audio.stopEffect(h);  // a stopped handle's number stays used
        if (i == 10) audio.stopAllEffects();
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(RecordingAudioTest, StoppingOnlyEndsThatPlayAndRepeatsAreHarmless) {
    EffectHandle a = audio.playEffect("sfx/a.mp3", true);
    EffectHandle b = audio.playEffect("sfx/b.mp3", false);  // no clock: plays until stopped
    EffectHandle c = audio.playEffect("sfx/a.mp3", false);
    audio.stopEffect(a);
    audio.stopEffect(a);        // stopped already
    audio.stopEffect(0);        // no handle
    audio.stopEffect(c + 100);  // never handed out
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));
    EXPECT_FALSE(audio.isEffectPlaying(0));

    audio.pauseAllEffects();  // paused plays have not ended
    EXPECT_TRUE(audio.isEffectPlaying(b));
    // `at` throws if the play is gone, so this also shows that a paused play stays in the map.
    EXPECT_TRUE(audio.playingEffects().at(b).paused);
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.playingEffects().at(b).paused);

    audio.unloadEffect("sfx/a.mp3");  // ends the plays of that file only
    EXPECT_FALSE(audio.isEffectPlaying(c));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopAllEffects();
    audio.stopEffect(b);
    EXPECT_TRUE(audio.playingEffects().empty());

    // Stops that had nothing to end are here too, such as the repeated 1, the 0 and 3 + 100 = 103.
    // The `isEffectPlaying` and `playingEffects` queries left no line.
    EXPECT_EQ(audio.calls(), (Lines{
                                 "playEffect sfx/a.mp3 loop=1 -> 1",
                                 "playEffect sfx/b.mp3 loop=0 -> 2",
                                 "playEffect sfx/a.mp3 loop=0 -> 3",
                                 "stopEffect 1",
                                 "stopEffect 1",
                                 "stopEffect 0",
                                 "stopEffect 103",
                                 "pauseAllEffects",
                                 "resumeAllEffects",
                                 "unloadEffect sfx/a.mp3",
                                 "stopAllEffects",
                                 "stopEffect 2",
                             }));
}

TEST_F(RecordingAudioTest, MusicAndVolumes) {
    audio.preloadMusic("sfx/bgs/scene-1.mp3");
    audio.playMusic("sfx/bgs/scene-1.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    // Paused music still counts as playing; only stopping it, or a new `playMusic` call, ends
    // that.
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPaused());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.pauseMusic();  // nothing to pause
    EXPECT_FALSE(audio.isMusicPaused());

    // Volumes are held to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. NaN, which fails
    // every ordered comparison, must come out as 0.
    const float volumes[] = {0.6f, 1.5f, -0.2f, NAN, 0.0f};
    const float expected[] = {0.6f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < std::size(volumes); ++i) {
        audio.setMusicVolume(volumes[i]);
        audio.setEffectsVolume(volumes[i]);
        EXPECT_FLOAT_EQ(audio.musicVolume(), expected[i]);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), expected[i]);
    }
    // Six music calls and the first three volume calls make nine. The ninth shows that the record
    // holds the limited value, 1.00, not the 1.5 passed in.
    Lines calls(audio.calls().begin(), audio.calls().begin() + 9);
    EXPECT_EQ(calls, (Lines{"preloadMusic sfx/bgs/scene-1.mp3", "playMusic sfx/bgs/scene-1.mp3 loop=1",
                            "pauseMusic", "resumeMusic", "stopMusic release=1", "pauseMusic",
                            "setMusicVolume 0.60", "setEffectsVolume 0.60", "setMusicVolume 1.00"}));
}

TEST_F(RecordingAudioTest, MissingFilesLogOneLineAndPlayNothing) {
    audio.playMusic("sfx/bgs/scene-1.mp3", true);
    audio.playMusic("sfx/bgs/missing.mp3", true);  // the old music stops all the same
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.playEffect("sfx/missing.mp3", false), 0u);
    audio.preloadEffect("sfx/missing.mp3");
    EXPECT_EQ(log,
              (Lines{"audio: music sfx/bgs/missing.mp3 not found", "audio: effect sfx/missing.mp3 not found",
                     "audio: effect sfx/missing.mp3 not found"}));
    // Index 2, because the two `playMusic` calls come first. The failed play is recorded with the
    // result 0, the value that stands for no handle.
    EXPECT_EQ(audio.calls().at(2), "playEffect sfx/missing.mp3 loop=0 -> 0");
    // Handles go on from where they were: a failed play takes none.
    EXPECT_EQ(audio.playEffect("sfx/a.mp3", false), 1u);
}

TEST_F(RecordingAudioTest, TraceSeesEveryLine) {
    Lines traced;
    // The text arrives as a view, so each line is copied into a string. The trace is set before
    // the first call, or the two lists would differ.
    audio.setTrace([&](std::string_view l) { traced.emplace_back(l); });
    audio.playEffect("sfx/a.mp3", false);
    audio.stopAllEffects();
    EXPECT_EQ(traced, audio.calls());
}

TEST(AudioEngineShared, InstallsAndHandsBackImplementations) {
    auto* first = dynamic_cast<RecordingAudioEngine*>(&engine::AudioEngine::shared());
    ASSERT_NE(first, nullptr);  // headless default
    auto mine = std::make_unique<RecordingAudioEngine>();
    // The plain pointer is taken before the move, which leaves `mine` empty, so that identity can
    // still be compared afterwards.
    RecordingAudioEngine* raw = mine.get();
    auto old = engine::AudioEngine::setShared(std::move(mine));
    EXPECT_EQ(old.get(), first);
    EXPECT_EQ(&engine::AudioEngine::shared(), raw);
    // Passing null gives back the installed engine, and the next `shared()` call yields a
    // recording engine again, so later tests are not left without one.
    auto back = engine::AudioEngine::setShared(nullptr);
    EXPECT_EQ(back.get(), raw);
    EXPECT_NE(dynamic_cast<RecordingAudioEngine*>(&engine::AudioEngine::shared()), nullptr);
}

}  // namespace
