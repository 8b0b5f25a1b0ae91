// The scene kit: leaving for a destination once, through the loading scene or a fade, with its
// hand-over step and delay; the entry rules; the reset confirmation; the driver's sceneState.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "engine/render/TextureCache.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/Layer.h"
#include "game/widgets/ScratchLayer.h"
#include "game/widgets/SpriteLayer.h"

using namespace game;

namespace {

using kit::Destination;

// A root that reports a state, as an activity scene's does.
struct ReportingRoot : Layer, kit::Reporting {
    nlohmann::ordered_json sceneState() const override { return {{"page", 3}}; }
};

class SceneKit : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Destinations that count their builds, each an empty scene named after its module.
        for (Destination d : {Destination::home, Destination::map, Destination::boyDress})
            kit::registerDestination(d, [this, d](int argument) {
                ++built;
                lastArgument = argument;
                auto scene = engine::Scene::create();
                scene->setName(kit::moduleName(d));
                return scene;
            });
        scene = engine::Scene::create();
        scene->setName("scene_test");
        root = engine::make<ReportingRoot>();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().runWithScene(scene);
        host->step();
    }
    void TearDown() override {
        root.reset();
        scene.reset();
        SceneTest::TearDown();
    }
    std::string running() { return app::runningSceneModule(); }

    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<ReportingRoot> root;
    int built = 0;
    int lastArgument = -1;
};

TEST_F(SceneKit, LeavesOnceAfterItsDelayThroughTheLoadingScene) {
    int handOvers = 0;
    const kit::Leave how{.to = Destination::map, .delay = 1, .handOver = [&] { ++handOvers; }};
    EXPECT_TRUE(kit::leave(*root, how));
    EXPECT_EQ(handOvers, 1) << "the hand-over step runs at once";
    EXPECT_FALSE(kit::leave(*root, {.to = Destination::home})) << "a second leave of the root does nothing";
    EXPECT_EQ(handOvers, 1);
    host->advance(0.9);
    EXPECT_EQ(running(), "scene_test");
    host->advance(0.2);
    EXPECT_EQ(running(), scene_loading::kModuleName);
    EXPECT_EQ(built, 0);
    host->advance(2);
    EXPECT_EQ(running(), "scene_map");
    EXPECT_EQ(built, 1);
}

TEST_F(SceneKit, AFadeGoesStraightToTheDestinationWithItsArgument) {
    EXPECT_TRUE(kit::leave(*root, {.to = Destination::boyDress, .argument = 3, .way = kit::Way::fade}));
    host->step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(lastArgument, 3);
    EXPECT_TRUE(dynamic_cast<engine::TransitionScene*>(host->director().getRunningScene().get()));
    host->advance(kit::kFadeTime + 0.1);
    EXPECT_EQ(running(), "scene_dress_ladybro");
}

TEST_F(SceneKit, ADelayedLeaveGoesWithItsRoot) {
    kit::leave(*root, {.to = Destination::map, .delay = 1});
    root->removeFromParent(true);
    host->advance(2);
    EXPECT_EQ(running(), "scene_test");
    EXPECT_EQ(built, 0);
}

TEST_F(SceneKit, AnUnregisteredDestinationIsAnError) {
    kit::reset();
    EXPECT_THROW(kit::factoryOf(Destination::spa)(), G::GameError);
}

TEST_F(SceneKit, TouchesAreIgnoredForAWhileAfterEntering) {
    int taps = 0;
    root->tapHandler = [&](Layer&) { ++taps; };
    kit::ignoreTouchesFor(*root);
    host->advance(kit::kEntryTouchPause - 0.1);
    EXPECT_FALSE(host->tap({10, 10}));
    EXPECT_EQ(taps, 0);
    host->advance(0.2);
    EXPECT_TRUE(host->tap({10, 10}));
    EXPECT_EQ(taps, 1);
}

TEST_F(SceneKit, TheMusicRestartsOnlyOnItsEntryFlag) {
    bool fromMap = false;
    kit::musicOnEntry(fromMap, "sfx/bgs/scene-2.mp3");
    EXPECT_TRUE(audio->calls().empty());
    fromMap = true;
    kit::musicOnEntry(fromMap, "sfx/bgs/scene-2.mp3");
    EXPECT_FALSE(fromMap);
    EXPECT_EQ(audio->calls(),
              (std::vector<std::string>{"stopMusic release=1", "playMusic sfx/bgs/scene-2.mp3 loop=1"}));
}

TEST_F(SceneKit, ResetAsksFirstAndActsAfterItsDelayOnYesOnly) {
    struct Case {
        bool yes;
        double delay;
    };
    for (const Case c : {Case{true, 0.5}, Case{false, 0.5}, Case{true, 0}}) {
        SCOPED_TRACE(std::to_string(c.yes) + " " + std::to_string(c.delay));
        int resets = 0;
        kit::confirmReset(*root, c.delay, [&] { ++resets; });
        ASSERT_TRUE(Utils::sharedUtils()->isAlertOpen());
        Utils::sharedUtils()->pressAlert(c.yes);
        host->step();
        EXPECT_EQ(resets, c.yes && c.delay == 0 ? 1 : 0);
        host->advance(c.delay + 0.05);
        EXPECT_EQ(resets, c.yes ? 1 : 0);
    }
}

// Slides go to absolute places: one asked while another runs replaces it, and repeated slides never
// walk the node off.
TEST_F(SceneKit, SlidesGoToAbsolutePlacesAndNeverStack) {
    auto panel = engine::Node::create();
    root->addChild(panel);
    panel->setPosition(600, 300);
    EXPECT_TRUE(kit::slideTo(*panel, {400, 300}, 0.3));
    host->advance(0.1);
    EXPECT_TRUE(kit::slideTo(*panel, {400, 300}, 0.3)) << "still on its way";
    EXPECT_TRUE(kit::slideTo(*panel, {400, 300}, 0.3));
    host->advance(0.4);
    EXPECT_TRUE(kit::isAt(*panel, {400, 300}));
    EXPECT_FALSE(kit::slideTo(*panel, {400.2f, 300}, 0.3)) << "already there";
    // Out again, turned back half-way: it ends at the last place asked.
    kit::slideTo(*panel, {600, 300}, 0.3);
    host->advance(0.15);
    kit::slideTo(*panel, {400, 300}, 0.3);
    host->advance(0.4);
    EXPECT_TRUE(kit::isAt(*panel, {400, 300}));
}

TEST_F(SceneKit, PurgingKeepsWhatTheHeldHeadShows) {
    // A head with a picture of its own and a scratch layer whose image is no child of it.
    auto head = SpriteLayer::create("makeup/hair/3.png");
    auto scratch = ScratchLayer::create();
    scratch->scratchSprite = engine::Sprite::create("makeup/eyeshadow/1.png");
    head->addChild(scratch);
    OutfitState::headHandOver(head);
    auto other = engine::Sprite::create("menu/19.png");
    engine::TextureCache& cache = engine::TextureCache::shared();
    EXPECT_GE(kit::purgeTextures(), 1u);
    EXPECT_EQ(cache.get("makeup/hair/3.png"), head->getSprite()->getTexture());
    EXPECT_EQ(cache.get("makeup/eyeshadow/1.png"), scratch->scratchSprite->getTexture());
    EXPECT_EQ(cache.get("menu/19.png"), nullptr) << "shown by a node of the scene, not the head";
    G::session.madeUpHead.reset();
    kit::purgeTextures();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(SceneKit, TheDriverSeesTheRootsSceneState) {
    testing_io::TempFolder data;  // the report names the icon folder inside the writable folder
    engine::FileUtils::shared().setWritablePath(data.path());
    EXPECT_EQ(app::stateReport()["sceneState"], (nlohmann::ordered_json{{"page", 3}}));
    host->director().replaceScene(engine::Scene::create());
    host->step();
    EXPECT_FALSE(app::stateReport().contains("sceneState"));
}

}  // namespace
