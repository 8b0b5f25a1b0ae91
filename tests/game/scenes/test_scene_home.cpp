// The home scene on an iPhone 5-class screen under the headless host: the bubble selection and its
// timing, touches through the girls' transparent pixels, leaving with a girl (and what leaving
// resets), the sound toggle and the once-per-process news blast.
#include <gtest/gtest.h>

#include "game/crosspromo/MoreGamesData.h"

#include <algorithm>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ScriptDriver.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_home.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/SpriteLayer.h"

using namespace game;

namespace {

using engine::Vec2;

class HomeScene : public scenetest::SceneTest {
  protected:
    // Runs a new home scene (replacing the one that runs) and lets it enter.
    void enterHome() {
        if (host->director().getRunningScene())
            host->director().replaceScene(scene_home::create());
        else
            host->director().runWithScene(scene_home::create());
        host->step();
    }

    Layer& home() {
        auto scene = host->director().getRunningScene();
        return dynamic_cast<Layer&>(*scene->getChildByTag(kit::kRootTag));
    }
    SpriteLayer& girl(int k) {
        return dynamic_cast<SpriteLayer&>(*home().getChildByTag(scene_home::kGirlTag + k));
    }
    float bubble(int k) { return home().getChildByTag(scene_home::kBubbleTag + k)->getScale(); }
    // A point on the girl's skirt: opaque, and under no other girl's opaque pixels.
    Vec2 onGirl(int k) { return girl(k).convertToWorldSpace({140, 220}); }
    void tapGirl(int k) { host->tap(onGirl(k)); }
    bool atHome() { return app::runningSceneModule() == scene_home::kModuleName; }
    // After the second tap: the loading scene runs, and (no ad ever shows) builds the map.
    void expectLoadingThenMap() {
        host->step(2);
        EXPECT_EQ(app::runningSceneModule(), scene_loading::kModuleName);
        for (int i = 0; i < 20 && app::runningSceneModule() != "scene_map"; ++i) host->advance(0.5);
        EXPECT_EQ(app::runningSceneModule(), "scene_map");
    }
    int plays(const std::string& path) const {
        return int(std::count_if(audio->calls().begin(), audio->calls().end(), [&](const std::string& l) {
            return l.rfind("playEffect " + path + " ", 0) == 0;
        }));
    }
    int newsBlasts() const { return int(std::count(ads->calls.begin(), ads->calls.end(), "showNewsBlast")); }
};

TEST_F(HomeScene, FirstTapGrowsHerBubbleAfterADelayAndPlaysHerVoice) {
    enterHome();
    host->advance(2.5);  // every girl has slid in
    tapGirl(1);
    host->advance(0.15);
    EXPECT_EQ(bubble(1), 0) << "the bubble waits 0.2 s";
    host->advance(0.2);  // 0.15 s into the 0.3 s growth
    EXPECT_GT(bubble(1), 0.25f);
    EXPECT_LT(bubble(1), 0.6f);
    EXPECT_EQ(plays("sfx/home/1.mp3"), 0);
    host->advance(0.2);
    EXPECT_FLOAT_EQ(bubble(1), 0.8f);
    EXPECT_EQ(plays("sfx/home/1.mp3"), 1) << "her voice 0.5 s after the tap";
    for (int k : {2, 3, 4}) EXPECT_EQ(bubble(k), 0) << k;
    EXPECT_TRUE(atHome()) << "a single tap never leaves";

    // The tap burst restarted where the finger was, 30 points above its systems.
    engine::NodePtr burst = home().getChildByTag(scene_home::kTapBurstTag);
    const Vec2 at = home().convertToNodeSpace(onGirl(1));
    EXPECT_NEAR(burst->getPositionX(), at.x, 0.5);
    EXPECT_NEAR(burst->getPositionY(), at.y, 0.5);
    ASSERT_EQ(burst->getChildrenCount(), 4u);
    for (const engine::NodePtr& system : burst->getChildren()) EXPECT_EQ(system->getPositionY(), -30);
}

TEST_F(HomeScene, SecondTapWhileTheBubbleIsStillHiddenOnlyShowsItAgain) {
    enterHome();
    host->advance(2.5);
    G::session.characterId = 4;
    tapGirl(1);
    host->advance(0.22);  // the second tap about 0.24 s after the first: still below 0.1
    ASSERT_LT(bubble(1), 0.1f);
    tapGirl(1);
    host->advance(0.15);
    EXPECT_TRUE(atHome());
    EXPECT_EQ(G::session.characterId, 4);
    EXPECT_LT(bubble(1), 0.1f) << "the show animation starts again with its delay";
    host->advance(0.4);
    EXPECT_FLOAT_EQ(bubble(1), 0.8f);
}

TEST_F(HomeScene, TappingAnotherGirlMovesTheBubble) {
    enterHome();
    host->advance(2.5);
    tapGirl(1);
    host->advance(0.6);
    tapGirl(2);
    host->advance(0.6);
    EXPECT_EQ(bubble(1), 0);
    EXPECT_FLOAT_EQ(bubble(2), 0.8f);
    EXPECT_TRUE(atHome());
}

TEST_F(HomeScene, LeavingWithGirl3StartsANewGameForHer) {
    G::session.handOver.mapFromOtherScene = true;
    enterHome();
    host->advance(2.5);
    // Left over from a game before.
    G::session.girlOutfit.dress = 7;
    G::session.girlOutfit.hair = 30;
    G::session.boyOutfit.model = 2;
    G::session.madeUpHead = engine::Node::create();
    G::session.isShowGroom = true;
    G::session.saveImageName = "/tmp/pillow.png";

    testing_app::LogCapture log;
    tapGirl(3);
    host->advance(0.6);
    EXPECT_TRUE(atHome());
    tapGirl(3);
    expectLoadingThenMap();
    EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "showInterstitialCrossPromote"),
              ads->calls.end())
        << "the loading scene asks for a cross-promotion interstitial";
    EXPECT_EQ(G::session.characterId, 3);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "__G__characterId   -- 3"), log.lines.end());
    OutfitState::GirlOutfit fresh;
    fresh.hair = 11;
    EXPECT_EQ(G::session.girlOutfit, fresh);
    EXPECT_EQ(G::session.girlOutfit.up, -1);
    EXPECT_EQ(G::session.boyOutfit.model, -1);
    EXPECT_EQ(G::session.boyOutfit.dress, -1);
    EXPECT_FALSE(G::session.madeUpHead);
    EXPECT_FALSE(G::session.isShowGroom);
    EXPECT_FALSE(G::session.saveImageName);
    EXPECT_FALSE(G::session.handOver.mapFromOtherScene) << "set false on entry";
}

// Leaving drops the pictures nothing uses, but the hub scenes' pictures stay (kept within the keep
// budget): home and map are not decoded again when they come back. Without a budget they go.
TEST_F(HomeScene, TheHubPicturesStayForTheNextVisitWhileTheyFitTheKeepBudget) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    for (size_t budget : {engine::TextureCache::kDefaultKeepBudget, size_t(0)}) {
        SCOPED_TRACE(budget);
        cache.removeAll();
        cache.setKeepBudget(budget);
        enterHome();
        ASSERT_TRUE(cache.get("home/bgi5.png"));
        const uint64_t homeId = cache.get("home/bgi5.png")->id();
        host->advance(2.5);
        tapGirl(1);
        host->advance(0.6);
        tapGirl(1);
        expectLoadingThenMap();
        ASSERT_TRUE(cache.get("map/background-6-2.png"));
        const uint64_t mapId = cache.get("map/background-6-2.png")->id();
        EXPECT_EQ(cache.get("home/bgi5.png") != nullptr, budget > 0);

        // Home through the loading scene, then the map again.
        host->director().replaceScene(scene_loading::create({.next = [] { return scene_home::create(); }}));
        for (int i = 0; i < 10 && !atHome(); ++i) host->advance(0.5);
        ASSERT_TRUE(atHome());
        EXPECT_EQ(cache.get("home/bgi5.png")->id() == homeId, budget > 0);
        host->advance(2.5);
        tapGirl(2);
        host->advance(0.6);
        tapGirl(2);
        expectLoadingThenMap();
        EXPECT_EQ(cache.get("map/background-6-2.png")->id() == mapId, budget > 0);
    }
}

// Girl 1 stands in front of girl 2 and takes touches first; a point on a transparent pixel of girl
// 1 and an opaque one of girl 2 is girl 2's.
TEST_F(HomeScene, TransparentPixelOfGirl1PassesTheTouchToGirl2) {
    enterHome();
    host->advance(2.5);
    SpriteLayer& one = girl(1);
    SpriteLayer& two = girl(2);
    std::optional<Vec2> point;
    for (float y = 20; y < 560 && !point; y += 10) {
        for (float x = 2; x < 140 && !point; x += 4) {
            const Vec2 world = one.convertToWorldSpace({x, y});
            if (!Utils::transparentHitTest(&one, {x, y})) continue;
            if (!two.touchHit(world.x, world.y)) continue;
            if (girl(3).touchHit(world.x, world.y)) continue;
            point = world;
        }
    }
    ASSERT_TRUE(point) << "girl 1's box does not reach girl 2's opaque pixels";
    G::session.characterId = 4;
    host->tap(*point);
    host->advance(0.6);
    EXPECT_EQ(bubble(1), 0);
    EXPECT_FLOAT_EQ(bubble(2), 0.8f);
    host->tap(*point);
    host->step(2);
    EXPECT_EQ(G::session.characterId, 2);
    EXPECT_EQ(app::runningSceneModule(), scene_loading::kModuleName);
}

TEST_F(HomeScene, SoundToggleShowsTheMuteState) {
    G::soundMute(true);
    enterHome();
    EXPECT_FALSE(ButtonLayer::classValues.defaultTouchSound) << "the class value is cleared after the layout";
    auto& toggle = dynamic_cast<ButtonLayer&>(*home().getChildByTag(scene_home::kSoundToggleTag));
    auto texture = [&] { return toggle.normalSprite()->getTexture(); };
    EXPECT_EQ(texture(), engine::TextureCache::shared().get("menu/15.png"));
    EXPECT_EQ(toggle.defaultTouchSound, "sfx/common/menu-item-click.mp3");

    const Vec2 centre = toggle.convertToWorldSpace({46, 46});
    host->tap(centre);
    host->advance(0.3);  // the click comes after the press animation
    EXPECT_FALSE(G::sound.isSoundMute);
    EXPECT_EQ(texture(), engine::TextureCache::shared().get("menu/14.png"));
    EXPECT_EQ(plays("sfx/common/menu-item-click.mp3"), 1);

    host->tap(centre);  // within the 0.5 s rest after the last touch: not taken
    host->advance(0.3);
    EXPECT_FALSE(G::sound.isSoundMute);
    host->advance(0.3);
    host->tap(centre);
    host->advance(0.3);
    EXPECT_TRUE(G::sound.isSoundMute);
    EXPECT_EQ(texture(), engine::TextureCache::shared().get("menu/15.png"));
}

// The More Games button stands on the process-wide catalogue, beside the sound toggle; without a
// catalogue, no button.
TEST_F(HomeScene, MoreGamesButtonOnTheSharedCatalogue) {
    enterHome();
    EXPECT_FALSE(home().getChildByTag(scene_home::kMoreGamesTag));

    G::moreGamesData = MoreGamesData::new_("http://127.0.0.1:9/apps?x=1");
    enterHome();
    engine::NodePtr button = home().getChildByTag(scene_home::kMoreGamesTag);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getLocalZOrder(), 11);
    EXPECT_FALSE(dynamic_cast<ButtonLayer&>(*button).defaultTouchSound) << "it keeps its own press sound";
    const engine::Rect toggle = home().getChildByTag(scene_home::kSoundToggleTag)->getBoundingBox();
    const engine::Rect box = button->getBoundingBox();
    EXPECT_FALSE(box.intersects(toggle));
    EXPECT_NEAR(box.midX(), toggle.midX(), 10) << "right below the toggle";
    // The catalogue is not ready: the click says so.
    host->tap(button->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    host->advance(0.3);
    EXPECT_TRUE(Utils::sharedUtils()->isMessageBoxOpen());
}

TEST_F(HomeScene, NewsBlastOncePerProcessThreeSecondsAfterTheFirstEntry) {
    enterHome();
    EXPECT_FALSE(G::session.isHomeInit) << "cleared at once";
    host->advance(2.9);
    EXPECT_EQ(newsBlasts(), 0);
    host->advance(0.2);
    EXPECT_EQ(newsBlasts(), 1);
    // Coming back home does not ask again.
    enterHome();
    host->advance(4);
    EXPECT_EQ(newsBlasts(), 1);
}

TEST_F(HomeScene, NewsBlastIsDroppedWhenTheSceneIsLeftWithinThreeSeconds) {
    enterHome();
    host->advance(0.8);  // girl 1 is still sliding in: she takes taps all the same
    tapGirl(1);
    host->advance(0.6);
    tapGirl(1);
    expectLoadingThenMap();
    EXPECT_EQ(newsBlasts(), 0);
    EXPECT_FALSE(G::session.isHomeInit);
}

}  // namespace
