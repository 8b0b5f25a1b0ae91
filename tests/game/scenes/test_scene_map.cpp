// The map scene on an iPhone 5-class screen under the headless host: the music rule on entry, each
// building's voice, hand-over state and destination, and the first tap committing the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ScriptDriver.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_map.h"
#include "game/widgets/ButtonLayer.h"

using namespace game;

namespace {

using engine::Vec2;
using scene_map::Destination;

// Drives the map through taps at world positions and reads the outcome from the recorded audio and
// ad calls, G::session and the running scene's module name.
class MapScene : public scenetest::SceneTest {
  protected:
    // Starts the map as the director's first scene, so a test that enters more than once resets
    // the director before each call.
    void enterMap() {
        host->director().runWithScene(scene_map::create());
        host->step();
    }
    // Looked up afresh on every call; the reference is good only while the map is still the
    // running scene. A root that is not a Layer throws std::bad_cast.
    Layer& map() {
        auto scene = host->director().getRunningScene();
        return dynamic_cast<Layer&>(*scene->getChildByTag(kit::kRootTag));
    }
    // The buildings are direct children of the map, tagged from kBuildingTag upwards by the
    // integer value of their Destination.
    engine::Node& building(Destination d) { return *map().getChildByTag(scene_map::kBuildingTag + int(d)); }
    // The centre of the building: its hot-spot lies beneath it.
    Vec2 onBuilding(Destination d) {
        engine::Node& b = building(d);
        return map().convertToWorldSpace(b.getPosition());
    }
    void tap(Destination d) { host->tap(onBuilding(d)); }
    // Lets the delay and the loading scene (no ad ever shows) run out.
    std::string moduleAfterLoading() {
        // Gives up after 30 half-second steps (15 s) and returns whatever runs then, so a scene
        // that never leaves fails the caller's comparison instead of hanging. The map counts as
        // waiting too, because callers may start while its delay is still running.
        for (int i = 0; i < 30 && (app::runningSceneModule() == scene_loading::kModuleName ||
                                   app::runningSceneModule() == scene_map::kModuleName);
             ++i)
            host->advance(0.5);
        return app::runningSceneModule();
    }
    int count(const std::string& prefix) const {
        // rfind from position 0 can match only at the start of the line, which makes this a
        // starts-with test. Callers end a path with a space so that the whole path has to match.
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(MapScene, EnteringRestartsTheHubMusicOnlyWhenAnActivityCameBack) {
    for (bool fromOtherScene : {false, true}) {
        SCOPED_TRACE(fromOtherScene);
        // Drops the previous pass's scene; with both recordings cleared as well, the counts below
        // belong to this entry alone.
        engine::Director::reset();
        audio->clearCalls();
        ads->calls.clear();
        // Has to be set before the map is entered, since entering uses it up: it reads false
        // afterwards in both passes.
        G::session.handOver.mapFromOtherScene = fromOtherScene;
        enterMap();
        host->advance(1);
        EXPECT_EQ(count("stopMusic"), fromOtherScene ? 1 : 0);
        EXPECT_EQ(count("playMusic sfx/bgs/scene-1.mp3"), fromOtherScene ? 1 : 0);
        if (fromOtherScene) {
            EXPECT_EQ(audio->musicPath(), std::optional<std::string>("sfx/bgs/scene-1.mp3"));
        }
        EXPECT_FALSE(G::session.handOver.mapFromOtherScene);
        EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "hideBannerAd"), ads->calls.end());
    }
}

// One building's expected outcome: the voice played, the seconds from the tap to the loading
// scene, the module reached after it, and the session state the tap leaves.
struct Case {
    Destination destination;
    const char* voice;
    double delay;
    const char* module;
    bool spa, makeup, dress, characters;
    int sceneId;  // -1: left alone
};

TEST_F(MapScene, EachBuildingSetsItsStateAndLeavesAfterItsDelay) {
    const Case cases[] = {
        {Destination::spa, "sfx/map/6 - SPA.mp3", 0.75, "scene_spa", true, false, false, false, -1},
        {Destination::makeup, "sfx/map/7 - MAKE UP.mp3", 1.25, "scene_makeup", false, true, false, false, -1},
        {Destination::dress, "sfx/map/8 - DRESS UP.mp3", 1.25, "scene_dress", false, false, true, false, -1},
        {Destination::showFirst, "sfx/map/1.mp3", 0.75, "scene_show", false, false, false, false, 1},
        {Destination::showThird, "sfx/map/3.mp3", 0.75, "scene_show", false, false, false, false, 0},
        {Destination::showSecond, "sfx/map/2.mp3", 1.25, "scene_show", false, false, false, false, 2},
        {Destination::characters, "sfx/map/8 - My Partner.mp3", 1.25, "scene_characters", false, false, false,
         true, -1},
        {Destination::design, "sfx/map/design.mp3", 1.25, "scene_design", false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module + std::string(" ") + c.voice);
        engine::Director::reset();
        // Clears the flags of the case before; otherwise spaFromMap from the first case would
        // still be set when the makeup case expects it false.
        G::session.handOver = {};
        audio->clearCalls();
        // 7 is none of the values the show buildings write (0, 1, 2), and isShowGroom starts true,
        // so both a write and its absence can be seen.
        G::session.sceneId = 7;
        G::session.isShowGroom = true;
        enterMap();
        tap(c.destination);
        EXPECT_EQ(count(std::string("playEffect ") + c.voice + " "), 1);
        EXPECT_EQ(count("playEffect sfx/common/menu-item-click.mp3 "), 1);
        // Checked before any further time is advanced: the tap itself sets the state, not the
        // later scene change.
        EXPECT_EQ(G::session.handOver.spaFromMap, c.spa);
        EXPECT_EQ(G::session.handOver.makeupFromMap, c.makeup);
        EXPECT_EQ(G::session.handOver.dressFromMap, c.dress);
        EXPECT_EQ(G::session.handOver.characterSceneFromMap, c.characters);
        EXPECT_EQ(G::session.sceneId, c.sceneId < 0 ? 7 : c.sceneId);
        // Only the three show buildings carry a sceneId of 0 or more, and they also turn the groom
        // off; the others leave him on.
        EXPECT_EQ(G::session.isShowGroom, c.sceneId < 0);
        // Brackets the delay from both sides: for 0.75 the map must still run 0.70 s after the tap
        // and be gone at 0.80 s.
        host->advance(c.delay - 0.05);
        EXPECT_EQ(app::runningSceneModule(), scene_map::kModuleName) << "still waiting for the delay";
        host->advance(0.1);
        EXPECT_EQ(app::runningSceneModule(), scene_loading::kModuleName);
        EXPECT_EQ(moduleAfterLoading(), c.module);
    }
}

TEST_F(MapScene, TheFirstTapCommitsTheMap) {
    enterMap();
    // Copied before the tap, because the hop moves the building itself.
    const Vec2 rest = building(Destination::spa).getPosition();
    tap(Destination::spa);
    host->advance(0.15);
    EXPECT_GT(building(Destination::spa).getPositionY(), rest.y + 10) << "mid-hop";
    // Neither another building nor the home button reacts now.
    tap(Destination::makeup);
    host->tap(map().convertToWorldSpace(map().getChildByTag(scene_map::kHomeButtonTag)->getPosition()));
    // Now 0.35 s after the first tap: the hop is over, but the 0.75 s delay is not, so the map can
    // still be inspected.
    host->advance(0.2);
    EXPECT_EQ(building(Destination::spa).getPosition(), rest) << "the hop ends where it began";
    EXPECT_EQ(count("playEffect sfx/map/7 - MAKE UP.mp3 "), 0);
    EXPECT_FALSE(G::session.handOver.makeupFromMap);
    // One click sound in total, so the two later taps were ignored without even a click.
    EXPECT_EQ(count("playEffect sfx/common/menu-item-click.mp3 "), 1);
    EXPECT_EQ(moduleAfterLoading(), "scene_spa");
}

TEST_F(MapScene, OneTapBurstRestartedWhereTheFingerIs) {
    enterMap();
    auto bursts = [&] {
        int n = 0;
        for (const engine::NodePtr& child : map().getChildren())
            if (child->getTag() == scene_map::kTapBurstTag) ++n;
        return n;
    };
    // The burst exists before any tap; the same count after the tap shows that it is moved rather
    // than added.
    ASSERT_EQ(bursts(), 1);
    // Off the building's centre, so a burst placed at the building instead of the finger would
    // fail, yet still near enough to choose it, as the last check shows.
    const Vec2 at = onBuilding(Destination::design) + Vec2{30, -20};
    host->tap(at);
    EXPECT_EQ(bursts(), 1);
    auto* burst = dynamic_cast<engine::ParticleSystem*>(map().getChildByTag(scene_map::kTapBurstTag).get());
    ASSERT_NE(burst, nullptr);
    // The tap is given in world coordinates while the burst's position is relative to the map
    // layer, so the two compare only after this conversion.
    const Vec2 local = map().convertToNodeSpace(at);
    EXPECT_NEAR(burst->getPositionX(), local.x, 0.5);
    EXPECT_NEAR(burst->getPositionY(), local.y, 0.5);
    EXPECT_EQ(moduleAfterLoading(), "scene_design");
}

}  // namespace
