/*
 * Checks muting and batch loading against an audio engine that records its calls, so the tests
 * compare call lists and log lines, not sound. The fixture makes the recorder the shared engine
 * and points resource lookup at a temporary folder of dummy sound files; each fixture test then
 * drives the global functions and reads the recorder or the captured log. The last test needs no
 * fixture: it looks up preload tables by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/render/TextureCache.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/base/config_preload.h"

using namespace game;

namespace {

using testing_app::Lines;
using testing_app::LogCapture;

class SoundAndResourcesTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        // Taken before the move, which leaves the local pointer empty; from then on this member
        // only borrows the recorder.
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        for (const char* f : {"sfx/tap.mp3", "sfx/pop.mp3", "music/home.mp3"}) tmp.write(f, "not decoded");
        engine::FileUtils::shared().setResourceRoot(tmp.path());
    }
    void TearDown() override { GameTest::TearDown(); }
    testing_io::TempFolder tmp;
    engine::RecordingAudioEngine* audio = nullptr;
};

TEST_F(SoundAndResourcesTest, MuteSetsBothVolumesAndTheFlag) {
    G::soundMute(true);
    EXPECT_TRUE(G::sound.isSoundMute);
    EXPECT_EQ(audio->musicVolume(), 0.0f);
    EXPECT_EQ(audio->effectsVolume(), 0.0f);
    G::soundMute(false);
    EXPECT_FALSE(G::sound.isSoundMute);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f);
    // The whole list is compared, so the order counts too: music before effects, both for muting
    // and for unmuting.
    EXPECT_EQ(audio->calls(), (Lines{"setMusicVolume 0.00", "setEffectsVolume 0.00", "setMusicVolume 0.60",
                                     "setEffectsVolume 1.00"}));
}

TEST_F(SoundAndResourcesTest, LoadResourcesPreloadsAndCountsWhatLoaded) {
    engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
    engine::installNodeServices();  // textures by resource name, as a host does
    double now = 2.0;
    // The readings give 2.25 and 2.50; one more reading in between would make the reported time
    // 0.50.
    G::setProcessorClock([&] { return now += 0.25; });  // 0.25 s between the two readings

    // Three images are asked for and two counted: missing.png must neither stop the load nor be
    // counted.
    const std::vector<std::string> images{"home/title1.png", "missing.png", "menu/4.png"};
    const std::vector<std::string> sounds{"sfx/tap.mp3", "sfx/pop.mp3"};
    const std::vector<std::string> musics{"music/home.mp3"};
    LogCapture log;
    G::loadResources(images, sounds, musics);
    EXPECT_TRUE(engine::TextureCache::shared().get(*engine::FileUtils::shared().fullPath("home/title1.png")));
    EXPECT_EQ(audio->calls(), (Lines{"preloadEffect sfx/tap.mp3", "preloadEffect sfx/pop.mp3",
                                     "preloadMusic music/home.mp3"}));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "loaded 2 images, 2 sounds and 1 musics in 0.25 seconds");
}

TEST_F(SoundAndResourcesTest, AbsentListsCountNothing) {
    G::setProcessorClock([] { return 7.0; });
    LogCapture log;
    G::loadResources();
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_EQ(log.lines, (Lines{"loaded 0 images, 0 sounds and 0 musics in 0.00 seconds"}));
}

TEST(ConfigPreload, EightEmptyTriples) {
    for (const char* name :
         {"global", "home", "characters", "spa", "makeup", "dress", "show", "dressLadybro"}) {
        const config_preload::Triple* t = config_preload::find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->images.empty() && t->sounds.empty() && t->musics.empty()) << name;
    }
    EXPECT_EQ(config_preload::find("map"), nullptr);
    // Compares addresses: the lookup must hand out the table itself, not a copy.
    EXPECT_EQ(config_preload::find("global"), &config_preload::global);
}

}  // namespace
