// The scene kit: leaving for a destination once, through the loading scene or a fade, with its
// hand-over step and delay; the entry record's rules, once, in their order; the confirmations; an
// activity's menu bar wired to the ways out; the driver's sceneState.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/Label.h"
#include "engine/render/TextureCache.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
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

// Every test starts with the root running in a scene named "scene_test". The home, map and
// boyDress destinations are swapped for counting factories, so a test can tell whether a
// destination was built, with which argument, and from running() which scene is up.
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
                // The tests recognise the destination by this name, which running() reports once
                // the scene is up.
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
        // The fixture's own references go before the base tear-down, so they do not keep these
        // nodes alive past it.
        root.reset();
        scene.reset();
        SceneTest::TearDown();
    }
    std::string running() { return app::runningSceneModule(); }

    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<ReportingRoot> root;
    int built = 0;
    // Stays -1 until a factory has run, so a passed argument of 3 cannot be mistaken for the start
    // value.
    int lastArgument = -1;
};

TEST_F(SceneKit, LeavesOnceAfterItsDelayThroughTheLoadingScene) {
    int handOvers = 0;
    const kit::Leave how{
        .to = Destination::map, .delay = 1, .flag = &G::HandOverFlags::mapFromOtherScene, .handOver = [&] {
            ++handOvers;
        }};
    EXPECT_TRUE(kit::leave(*root, how));
    EXPECT_EQ(handOvers, 1) << "the hand-over step runs at once";
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    EXPECT_TRUE(kit::isLeaving(*root));
    EXPECT_FALSE(kit::leave(*root, {.to = Destination::home})) << "a second leave of the root does nothing";
    EXPECT_EQ(handOvers, 1);
    host->advance(0.9);
    EXPECT_EQ(running(), "scene_test");
    host->advance(0.15);
    EXPECT_EQ(running(), scene_loading::kModuleName);
    EXPECT_EQ(built, 0);
    host->advance(2);
    EXPECT_EQ(running(), "scene_map");
    EXPECT_EQ(built, 1);
}

TEST_F(SceneKit, AFadeGoesStraightToTheDestinationWithItsArgument) {
    EXPECT_TRUE(kit::leave(*root, {.to = Destination::boyDress, .argument = 3, .way = kit::Way::fade}));
    host->step();
    // Unlike the way through the loading scene, one step is enough to build the destination,
    // because the transition needs it to fade to. Until the fade time is over the running scene is
    // the transition itself.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(lastArgument, 3);
    EXPECT_TRUE(dynamic_cast<engine::TransitionScene*>(host->director().getRunningScene().get()));
    host->advance(kit::kFadeTime + 0.1);
    EXPECT_EQ(running(), "scene_dress_ladybro");
}

TEST_F(SceneKit, ADelayedLeaveGoesWithItsRoot) {
    kit::leave(*root, {.to = Destination::map, .delay = 1});
    // The fixture still holds the root, so it is the removal from the scene that drops the pending
    // leave, not the root's destruction.
    root->removeFromParent(true);
    host->advance(2);
    EXPECT_EQ(running(), "scene_test");
    EXPECT_EQ(built, 0);
}

TEST_F(SceneKit, AnUnregisteredDestinationIsAnError) {
    kit::reset();
    // Lookup and call stand in one expression, so the test accepts the error from either of them.
    EXPECT_THROW(kit::factoryOf(Destination::spa)(), G::GameError);
}

TEST_F(SceneKit, TouchesAreIgnoredForAWhileAfterEntering) {
    int taps = 0;
    root->tapHandler = [&](Layer&) { ++taps; };
    kit::ignoreTouchesFor(*root);
    // Checked 0.1 s before the pause ends and, after the next advance of 0.2 s, about 0.1 s past
    // it.
    host->advance(kit::kEntryTouchPause - 0.1);
    EXPECT_FALSE(host->tap({10, 10}));
    EXPECT_EQ(taps, 0);
    host->advance(0.2);
    EXPECT_TRUE(host->tap({10, 10}));
    EXPECT_EQ(taps, 1);
}

// The music rule: restarted always, or by the hand-over flag; the flag is cleared either way.
TEST_F(SceneKit, TheMusicRuleReadsAndClearsItsFlag) {
    struct Case {
        kit::Music::When when;
        bool flag;
        bool restarts;
    };
    const Case cases[] = {{kit::Music::always, true, true},
                          {kit::Music::onFlag, false, false},
                          {kit::Music::onFlag, true, true},
                          {kit::Music::unlessFlag, false, true},
                          {kit::Music::unlessFlag, true, false}};
    const std::vector<std::string> restart{"stopMusic release=1", "playMusic sfx/bgs/scene-2.mp3 loop=1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.when)) + " " + std::to_string(c.flag));
        audio->clearCalls();
        G::session.handOver.spaFromMap = c.flag;
        const kit::Entry entry{.music = {"sfx/bgs/scene-2.mp3", c.when, &G::HandOverFlags::spaFromMap}};
        kit::applyEntering(entry, *root);
        EXPECT_EQ(audio->calls(), c.restarts ? restart : std::vector<std::string>{});
        EXPECT_FALSE(G::session.handOver.spaFromMap);
    }
    audio->clearCalls();
    kit::applyEntering({.music = {}}, *root);
    EXPECT_TRUE(audio->calls().empty()) << "no track: the music playing goes on";
}

// The banner rule, on the desktop and on Android.
TEST_F(SceneKit, TheBannerRule) {
    struct Case {
        kit::Banner banner;
        bool android;
        std::vector<std::string> atOnce, later;  // later: 0.5 s on, the enter transition finished
    };
    const std::string show = "showBannerAd", hide = "hideBannerAd";
    const Case cases[] = {
        {kit::Banner::unchanged, false, {}, {}},
        {kit::Banner::show, false, {show}, {show}},
        {kit::Banner::showLater, false, {}, {show}},
        {kit::Banner::showAndAgainOnAndroid, false, {show}, {show}},
        {kit::Banner::showAndAgainOnAndroid, true, {show}, {show, show}},
        {kit::Banner::hide, false, {hide}, {hide}},
        {kit::Banner::hideOnAndroid, false, {}, {}},
        {kit::Banner::hideOnAndroid, true, {hide}, {hide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.banner)) + (c.android ? " android" : ""));
        G::device.isAndroid = c.android;
        ads->calls.clear();
        const kit::Entry entry{.banner = c.banner};
        kit::applyEntering(entry, *root);
        EXPECT_EQ(ads->calls, c.atOnce);
        host->advance(kit::kBannerDelay + 0.05);
        kit::applyEnterTransitionFinished(entry);
        EXPECT_EQ(ads->calls, c.later);
    }
}

// A root the test watches: the parts of entering and leaving that are the scene's own.
struct WatchedRoot : kit::Root<> {
    WatchedRoot(const kit::Entry& entry, std::vector<std::string>& log) : Root(entry), log(log) {}
    void build() override { log.push_back("build"); }
    void enter() override {
        log.push_back("enter: " + std::string(G::session.handOver.dressFromMap ? "flag" : "cleared") + ", " +
                      std::to_string(ads->calls.size()) + " ad calls");
    }
    void exit() override { log.push_back("exit"); }
    std::vector<std::string>& log;
    std::shared_ptr<RecordingAdsPopupManager> ads;
};

TEST_F(SceneKit, CreateBuildsTheRootAndEntersItOnceByItsRecord) {
    static constexpr kit::Entry kWatched{
        .module = "scene_watched",
        .banner = kit::Banner::show,
        .music = {"sfx/bgs/scene-2.mp3", kit::Music::onFlag, &G::HandOverFlags::dressFromMap},
        .touchPause = true,
        .purge = kit::Purge::unused};
    std::vector<std::string> log;
    std::shared_ptr<engine::Scene> made = kit::create<WatchedRoot>(kWatched, log);
    EXPECT_EQ(made->getName(), "scene_watched");
    auto watched = std::dynamic_pointer_cast<WatchedRoot>(made->getChildByTag(kit::kRootTag));
    ASSERT_TRUE(watched);
    watched->ads = ads;
    EXPECT_EQ(log, (std::vector<std::string>{"build"}));

    G::session.handOver.dressFromMap = true;
    ads->calls.clear();
    host->director().replaceScene(made);
    host->step();
    // The banner and the music (its flag read and cleared) come before the scene's own entering.
    EXPECT_EQ(log, (std::vector<std::string>{"build", "enter: cleared, 1 ad calls"}));
    EXPECT_EQ(audio->calls(),
              (std::vector<std::string>{"stopMusic release=1", "playMusic sfx/bgs/scene-2.mp3 loop=1"}));
    // Then the touch pause.
    int taps = 0;
    watched->tapHandler = [&](Layer&) { ++taps; };
    EXPECT_FALSE(host->tap({10, 10}));
    host->advance(kit::kEntryTouchPause + 0.1);
    EXPECT_TRUE(host->tap({10, 10}));
    EXPECT_EQ(taps, 1);

    // Entering the stage again runs none of it again (leaving it did run the leaving part).
    watched->removeFromParent(false);
    made->addChild(watched, 0, kit::kRootTag);
    EXPECT_EQ(log, (std::vector<std::string>{"build", "enter: cleared, 1 ad calls", "exit"}));

    // Leaving: the purge, then the scene's own leaving.
    auto unused = engine::Sprite::create("menu/19.png");
    unused.reset();
    ASSERT_TRUE(engine::TextureCache::shared().get("menu/19.png"));
    host->director().replaceScene(engine::Scene::create());
    host->step();
    EXPECT_EQ(log.back(), "exit");
    EXPECT_EQ(engine::TextureCache::shared().get("menu/19.png"), nullptr);
}

// Asking: on the desktop with the game's dialog (the picture of what is asked, its text, its spoken
// line, the tick and the cross), on the phones with the native alert; either acts after its delay on
// "Yes" only.
TEST_F(SceneKit, AConfirmationActsAfterItsDelayOnYesOnly) {
    struct Case {
        bool desktop, yes;
        double delay;
    };
    for (const Case c : {Case{true, true, 0.5}, Case{true, false, 0.5}, Case{true, true, 0},
                         Case{false, true, 0.5}, Case{false, false, 0.5}}) {
        SCOPED_TRACE(std::to_string(c.desktop) + " " + std::to_string(c.yes) + " " + std::to_string(c.delay));
        G::device.isDesktopPreview = c.desktop;
        int resets = 0;
        kit::confirm(*root, kit::kResetQuestion, c.delay, [&] { ++resets; });
        EXPECT_EQ(kit::isConfirmationOpen(), c.desktop);
        EXPECT_EQ(Utils::sharedUtils()->isAlertOpen(), !c.desktop);
        if (c.desktop) {
            host->advance(0.3);  // popped in
            EXPECT_TRUE(app::findImageNode(*scene, kit::kResetQuestion.picture)) << "what is asked";
            const auto* text = dynamic_cast<const engine::Label*>(
                root->getChildren().back()->getChildByTag(kit::confirmation::kTextTag).get());
            ASSERT_TRUE(text);
            EXPECT_EQ(text->getString(), kit::kResetQuestion.message);
            const std::string said = std::string("playEffect ") + kit::kResetQuestion.voice + " ";
            EXPECT_EQ(std::count_if(audio->calls().begin(), audio->calls().end(),
                                    [&](const std::string& call) { return call.rfind(said, 0) == 0; }),
                      1);
            audio->clearCalls();
            host->tap({5, 5});  // beside the buttons: nothing
            EXPECT_TRUE(kit::isConfirmationOpen());
            engine::Node* button = app::findImageNode(
                *scene, c.yes ? kit::confirmation::kYesImage : kit::confirmation::kNoImage);
            ASSERT_TRUE(button);
            host->tap(button->convertToWorldSpace(
                {button->getContentSize().width / 2, button->getContentSize().height / 2}));
            host->advance(0.2);  // the press
            EXPECT_FALSE(kit::isConfirmationOpen());
        } else {
            Utils::sharedUtils()->pressAlert(c.yes);
            host->step();
        }
        EXPECT_EQ(resets, c.yes && c.delay == 0 ? 1 : 0);
        host->advance(c.delay + 0.15);
        EXPECT_EQ(resets, c.yes ? 1 : 0);
        EXPECT_EQ(root->getChildrenCount(), 0u) << "the dialog is gone";
    }
    // The driver's and Escape's answer, and none when nothing is open.
    G::device.isDesktopPreview = true;
    int resets = 0;
    kit::confirm(*root, kit::kHomeQuestion, 0, [&] { ++resets; });
    EXPECT_TRUE(kit::answerOpenConfirmation(true));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(kit::answerOpenConfirmation(true));
    EXPECT_EQ(resets, 1);
}

// An activity's menu bar through the kit, on the spa's variant: forward leaves by the scene's record
// once, home asks and goes home 0.2 s after a "Yes" only, reset asks and resets after its delay.
class KitMenuBar : public SceneKit {
  protected:
    void SetUp() override {
        SceneKit::SetUp();
        // As on a phone: the Part's native alert, word for word.
        G::device.isDesktopPreview = false;
        utils = std::make_shared<RecordingUtils>();
        Utils::install(utils);
        menu = kit::addMenuBar(
            *root, config_menu::createSpaMenu(),
            {.forward = {.to = Destination::map, .delay = 1, .flag = &G::HandOverFlags::mapFromOtherScene},
             .resetDelay = 0.5,
             .reset = [this] { ++resets; },
             .tag = 7});
    }
    void TearDown() override {
        menu.reset();
        SceneKit::TearDown();
    }
    void tap(int type) {
        ButtonLayer& b = *menu->getButton(type);
        host->tap(b.convertToWorldSpace({b.getContentSize().width / 2, b.getContentSize().height / 2}));
    }

    std::shared_ptr<RecordingUtils> utils;
    MenuLayer::Ptr menu;
    int resets = 0;
};

TEST_F(KitMenuBar, ForwardLeavesOnceByTheScenesRecord) {
    EXPECT_EQ(root->getChildByTag(7), menu);
    tap(MenuLayer::typeForward);
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    EXPECT_TRUE(kit::isLeaving(*root));
    host->advance(0.5);
    tap(MenuLayer::typeForward);  // within its rest time
    EXPECT_FALSE(kit::leave(*root, {.to = Destination::home})) << "the scene's own leave comes too late";
    host->advance(0.6);
    EXPECT_EQ(running(), scene_loading::kModuleName);
    host->advance(2);
    EXPECT_EQ(running(), "scene_map");
    EXPECT_EQ(built, 1);
}

TEST_F(KitMenuBar, HomeAsksThenGoesHomeAfterAWhileOnYesOnly) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        menu->expandMenu(false);
        tap(MenuLayer::typeHome);
        EXPECT_FALSE(menu->isExpanded);
        ASSERT_EQ(
            utils->calls.back(),
            "startAlertView  | Are you sure you want to return to the main menu? Your current progress will "
            "be lost. | Yes | Cancel");
        utils->pressAlert(yes);
        host->advance(0.15);
        EXPECT_EQ(running(), "scene_test");
        host->advance(0.1);
        EXPECT_EQ(running(), yes ? scene_loading::kModuleName : "scene_test");
        host->advance(1);  // the home button's rest
    }
    host->advance(2);
    EXPECT_EQ(running(), "scene_home");
}

TEST_F(KitMenuBar, AnAnswerAfterTheRootIsGoneDoesNothing) {
    menu->press(MenuLayer::typeHome);
    root->removeFromParent(true);
    menu.reset();
    root.reset();
    utils->pressAlert(true);
    host->advance(0.5);
    EXPECT_EQ(running(), "scene_test");
    EXPECT_EQ(built, 0);
}

TEST_F(KitMenuBar, ResetAsksThenResetsAfterItsDelay) {
    menu->press(MenuLayer::typeReset);
    EXPECT_EQ(utils->calls.back(),
              "startAlertView Reset | Are you sure you want to reset and start over? | Yes | Cancel");
    utils->pressAlert(true);
    host->advance(0.45);
    EXPECT_EQ(resets, 0);
    host->advance(0.1);
    EXPECT_EQ(resets, 1);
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
    // Three requests in all for the same place. Were each a relative move of -200, the panel could
    // end at 600 - 3 * 200 = 0 instead of 400.
    EXPECT_TRUE(kit::slideTo(*panel, {400, 300}, 0.3));
    host->advance(0.4);
    EXPECT_TRUE(kit::isAt(*panel, {400, 300}));
    // A 0.2 point difference counts as being there, so no slide starts and the result is false.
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
    // The new scene has no reporting root, so the key must be absent from the report, not present
    // and empty.
    host->director().replaceScene(engine::Scene::create());
    host->step();
    EXPECT_FALSE(app::stateReport().contains("sceneState"));
}

}  // namespace
