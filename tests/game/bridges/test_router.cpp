/*
 * Checks what the game does when an ad, news blast or banner modal opens or closes over a running
 * scene. The fixture installs a recording bridge and a scene whose root claims touches, and
 * route() sends one event name through the router while capturing the log. A test then compares up
 * to four traces of that event: the log lines, the bridge calls, the flags in G::ads and the
 * touches that reached the root. The expected result depends on the device set by runAs, so that
 * has to come before the event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/utils/Alert.h"
#include "game/bridges/utils/UtilsRecording.h"

using namespace game;

namespace {

using testing_app::Lines;

const std::string kTouchEnded = "++++++ touchEnded sent after interstitial ads / news blast dismissed ++++++";
const std::string kInterceptSet =
    "++++++ global touch intercepted flag set after interstitial ads / news blast dismissed ++++++";

// Mirrors the line the router logs for an event it receives; the comparisons are exact, so a
// change of wording there has to be repeated here.
std::string eventLine(const std::string& e) {
    return "++++++ AdsPopupManager event: " + e + " ++++++";
}

// The scene's root: an engine node that claims every touch and records what it is sent.
struct RecordingRoot : engine::Layer {
    // Borrowed from the fixture, which sets it before the scene runs. handleTouch writes through
    // it without a null check, so a root used elsewhere needs it set first.
    Lines* order = nullptr;
    // Returning true claims the touch, which is what lets a later end reach this node. The Began
    // phase is left out of the record, so a test's own beginTouch() adds nothing and the list
    // holds only what routing caused.
    bool handleTouch(const engine::Touch& t) override {
        if (t.phase != engine::TouchPhase::Began)
            order->push_back(std::string("onTouch ") + engine::touchPhaseName(t.phase) + " " +
                             std::to_string(int(t.location.x)) + " " + std::to_string(int(t.location.y)));
        return true;
    }
};

class RouterTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        utils = std::make_shared<RecordingUtils>();
        Utils::install(utils);
        scene = engine::Scene::create();
        root = engine::make<RecordingRoot>();
        root->order = &order;
        root->setTouchDispatchEnabled(true);
        scene->addChild(root);
        engine::Director::shared().runWithScene(scene);
        // The scene is started and stepped once with no time passing, so that it is running before
        // a test dispatches a touch or routes an event.
        engine::Director::shared().step(0);
    }
    void TearDown() override { GameTest::TearDown(); }
    void runAs(testing_app::Device d) {
        // The design size is set again after each device change, so the canvas centre the tests
        // compute belongs to the device just chosen.
        testing_app::runAs(d);
        G::setDesignResolutionSize(640, 1136);
    }
    // A touch in progress on the root, whose end the ad swallowed.
    void beginTouch() {
        // The assertion also guards the setup: if nothing claimed the touch, there would be none
        // in progress for the router to end.
        ASSERT_TRUE(engine::Director::shared().dispatchTouch(engine::TouchPhase::Began, {5, 5}));
    }
    void giveTheSceneAHandler() {
        // The handler writes to the same log as the router, so the position of its line shows
        // which of the two ran first.
        SceneAdEventHandler::set(*scene,
                                 [](const std::string& e) { G::log("AD_EVENT_HANDER %s", e.c_str()); });
    }
    // Routes one event and returns the log lines it wrote.
    Lines route(const std::string& event) {
        // The capture starts just before the call and ends with this function, so lines logged
        // during a test's setup do not mix with those of the event.
        testing_app::LogCapture log;
        AdEventRouter::route(event, "unused");
        return log.lines;
    }

    std::shared_ptr<RecordingUtils> utils;
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<RecordingRoot> root;
    Lines order;
};

// On iOS the game is paused through the bridge and the flag stays false; on Android the bridge is
// not called and the flag is set instead.
TEST_F(RouterTest, ShowsPauseOnIosAndSetThePresentedFlagOnAndroid) {
    for (const char* e : {"interstitialDidShow", "newsblastDidShow", "willPresentModalViewForBanner"}) {
        SCOPED_TRACE(e);
        runAs(testing_app::Device::iphone5);
        utils->calls.clear();
        EXPECT_EQ(route(e), Lines{eventLine(e)});
        EXPECT_EQ(utils->calls, Lines{"pauseGame"});
        EXPECT_FALSE(G::ads.adPresented);

        runAs(testing_app::Device::android);
        utils->calls.clear();
        EXPECT_EQ(route(e), Lines{eventLine(e)});
        EXPECT_TRUE(utils->calls.empty());
        EXPECT_TRUE(G::ads.adPresented);
        // Cleared by hand because the next event starts with the iPhone half, which expects it to
        // be false.
        G::ads.adPresented = false;
    }
}

TEST_F(RouterTest, OtherEventsOnlyLog) {
    runAs(testing_app::Device::iphone5);
    EXPECT_EQ(route("bannerDidLoad"), Lines{eventLine("bannerDidLoad")});
    EXPECT_TRUE(utils->calls.empty());
    EXPECT_FALSE(G::ads.globalTouchIntercepted);
    EXPECT_TRUE(order.empty());
}

// After a dismiss, iOS ends the touch in progress on the scene's only child; every other case sets
// the intercept flag.
struct RepairCase {
    // The three inputs decide one outcome. Either the router ends the touch or it sets the
    // intercept flag, so expectTouchEnded selects the log line, the flag value and the recorded
    // touch together.
    testing_app::Device device;
    bool touchHasBegan;
    bool secondChild;
    bool expectTouchEnded;
};

TEST_F(RouterTest, DismissRepairsTheSwallowedTouch) {
    const RepairCase cases[] = {
        {testing_app::Device::iphone5, true, false, true},   {testing_app::Device::ipad, true, false, true},
        {testing_app::Device::iphone5, false, false, false},  // no touch in progress
        {testing_app::Device::iphone5, true, true, false},    // not exactly one child
        {testing_app::Device::android, true, false, false},   // Android always sets the flag
        {testing_app::Device::android, false, false, false},
    };
    for (const auto& c : cases) {
        for (const char* e : {"interstitialDidDismiss", "newsblastDidClickOK", "newsblastDidClickCancel",
                              "didDismissModalViewForBanner"}) {
            SCOPED_TRACE(std::string(testing_app::name(c.device)) + " " + e +
                         (c.touchHasBegan ? " touch" : "") + (c.secondChild ? " two children" : ""));
            runAs(c.device);
            // An Android case leaves its begun touch without an end, so the dispatcher is emptied
            // before the next case decides whether a touch is in progress.
            engine::Director::shared().getTouchDispatcher().reset();
            if (c.touchHasBegan) beginTouch();
            engine::NodePtr extra;
            if (c.secondChild) {
                extra = engine::Node::create();
                scene->addChild(extra);
            }
            utils->calls.clear();
            order.clear();
            G::ads.globalTouchIntercepted = false;
            // Starts as true so that the check after routing can tell a cleared flag (iOS) from
            // one left alone (Android).
            G::ads.adPresented = true;

            Lines log = route(e);

            const bool android = c.device == testing_app::Device::android;
            EXPECT_EQ(log, (Lines{eventLine(e), c.expectTouchEnded ? kTouchEnded : kInterceptSet}));
            EXPECT_EQ(G::ads.globalTouchIntercepted, !c.expectTouchEnded);
            // The ended touch goes to the centre of the canvas, measured from its origin.
            const int w = int(G::device.canvasSize.width / 2), h = int(G::device.canvasSize.height / 2);
            EXPECT_EQ(order, c.expectTouchEnded
                                 ? Lines{"onTouch ended " + std::to_string(w) + " " + std::to_string(h)}
                                 : Lines{});
            EXPECT_EQ(utils->calls, android ? Lines{} : Lines{"resumeGame"});
            EXPECT_EQ(G::ads.adPresented, !android);
            // The scene outlives the case; a leftover node would make the next one see two
            // children and take the other branch.
            if (extra) extra->removeFromParent();
        }
    }
}

TEST_F(RouterTest, AnAlertOverTheSceneIsNoChildOfIt) {
    runAs(testing_app::Device::iphone5);
    beginTouch();
    // An ordinary second child would make the router set the intercept flag, as the two-children
    // case above shows. With the alert up it must still end the touch.
    scene->addChild(AlertOverlay::create("Title", "", {"OK"}, nullptr), AlertOverlay::kZOrder);
    EXPECT_EQ(route("interstitialDidDismiss"), (Lines{eventLine("interstitialDidDismiss"), kTouchEnded}));
    // The centre of the 640 x 1136 design canvas: 640 / 2 = 320 and 1136 / 2 = 568.
    EXPECT_EQ(order, Lines{"onTouch ended 320 568"});
}

TEST_F(RouterTest, TheScenesAdEventHandlerGetsInterstitialEventsFirst) {
    runAs(testing_app::Device::iphone5);
    giveTheSceneAHandler();
    for (const char* e :
         {"interstitialDidShow", "interstitialDidDismiss", "newsblastDidShow", "newsblastDidClickOK"}) {
        SCOPED_TRACE(e);
        Lines log = route(e);
        ASSERT_GE(log.size(), 1u);
        // Only names beginning with "interstitial" are offered to the scene's handler; for the
        // news blast events the router's own line must come first.
        if (std::string(e).starts_with("interstitial")) {
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[0], std::string("AD_EVENT_HANDER ") + e);
            EXPECT_EQ(log[1], eventLine(e));
        } else {
            EXPECT_EQ(log[0], eventLine(e));
        }
    }
    // Without a handler on the scene nothing is called for it.
    SceneAdEventHandler::set(*scene, nullptr);
    EXPECT_EQ(route("interstitialDidShow"), Lines{eventLine("interstitialDidShow")});
}

}  // namespace
