/*
 * Checks what AdEventRouter does with an ad event name: which lines it logs, whether the game is
 * paused or resumed, and how a touch left hanging by a dismissed ad is settled. The fixture
 * installs a recording Utils and hooks that read and write its own fields, then runs a scene with
 * one child layer. A test chooses a device with runAs, sends an event through route, and compares
 * the returned lines with utils->calls, order, intercepted and AdEventRouter::adPresented. All of
 * that state apart from the fixture's fields is process-wide, so TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/app/AdEventRouter.h"
#include "game/app/Alert.h"
#include "game/app/AppTestSupport.h"
#include "game/app/UtilsRecording.h"

namespace {

using testing_app::Lines;

// One of these two lines follows the event line after a dismiss, so the log alone shows which
// repair was taken.
const std::string kTouchEnded = "++++++ touchEnded sent after interstitial ads / news blast dismissed ++++++";
const std::string kInterceptSet =
    "++++++ global touch intercepted flag set after interstitial ads / news blast dismissed ++++++";

std::string eventLine(const std::string& e) {
    return "++++++ AdsPopupManager event: " + e + " ++++++";
}

// A scene of fake widgets: the hooks read and write these records instead of a widget toolkit.
struct FakeWidget {
    bool touchHasBegan = false;
};

class RouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::reset();
        utils = std::make_shared<RecordingUtils>();
        Utils::install(utils);
        AdEventRouter::Hooks h;
        // An empty function means the scene has no handler. The handler writes through G::log,
        // which puts its call in the same captured list as the event line, so a test can compare
        // their order.
        h.adEventHandler = [this](engine::Scene& s) -> AdEventRouter::EventHandler {
            if (!sceneHasHandler || &s != scene.get()) return {};
            return [](const std::string& e) { G::log("AD_EVENT_HANDER %s", e.c_str()); };
        };
        h.touchHasBegan = [this](engine::Node& n) { return &n == root.get() && widget.touchHasBegan; };
        // Coordinates are cut to whole numbers, so a touch at (320, 568) on the layer is recorded
        // as "onTouch ended 320 568 root".
        h.onTouch = [this](engine::Node& n, const std::string& e, float x, float y) {
            order.push_back("onTouch " + e + " " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                            (&n == root.get() ? " root" : " other"));
        };
        h.setGlobalTouchIntercepted = [this](bool f) { intercepted = f; };
        // The hooks are set while scene and root are still null. That works because they capture
        // this and read the members only when called.
        AdEventRouter::setHooks(h);

        scene = engine::Scene::create();
        root = engine::Layer::create();
        scene->addChild(root);
        engine::Director::shared().runWithScene(scene);
    }
    void TearDown() override {
        Utils::install(nullptr);
        // The installed hooks point into this fixture, which is destroyed after the test, so they
        // must be dropped here.
        AdEventRouter::reset();
        G::resetCommon();
        engine::Director::reset();
    }
    void runAs(testing_app::Device d) {
        testing_app::runAs(d);
        // Detecting a device sets only its profile. The same design size is then set for each
        // device, the iPad included.
        G::setDesignResolutionSize(640, 1136);
    }
    // Routes one event and returns the log lines it wrote.
    Lines route(const std::string& event) {
        // The capture lives for this one call, so lines logged by set-up or by runAs are left out.
        // The result is copied before the destructor gives the old sink back.
        testing_app::LogCapture log;
        AdEventRouter::route(event, "unused");
        return log.lines;
    }

    std::shared_ptr<RecordingUtils> utils;
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::Layer> root;
    FakeWidget widget;
    bool sceneHasHandler = false;
    bool intercepted = false;
    Lines order;
};

TEST_F(RouterTest, ShowsPauseOnIosAndSetThePresentedFlagOnAndroid) {
    for (const char* e : {"interstitialDidShow", "newsblastDidShow", "willPresentModalViewForBanner"}) {
        SCOPED_TRACE(e);
        runAs(testing_app::Device::iphone5);
        utils->calls.clear();
        EXPECT_EQ(route(e), Lines{eventLine(e)});
        EXPECT_EQ(utils->calls, Lines{"pauseGame"});
        EXPECT_FALSE(AdEventRouter::adPresented);

        runAs(testing_app::Device::android);
        utils->calls.clear();
        EXPECT_EQ(route(e), Lines{eventLine(e)});
        EXPECT_TRUE(utils->calls.empty());
        EXPECT_TRUE(AdEventRouter::adPresented);
        // The router leaves the flag set, so without this line the iOS check for the next event
        // name would fail.
        AdEventRouter::adPresented = false;
    }
}

TEST_F(RouterTest, OtherEventsOnlyLog) {
    runAs(testing_app::Device::iphone5);
    EXPECT_EQ(route("bannerDidLoad"), Lines{eventLine("bannerDidLoad")});
    EXPECT_TRUE(utils->calls.empty());
    EXPECT_FALSE(intercepted);
    EXPECT_TRUE(order.empty());
}

// After a dismiss, iOS ends the touch in progress on the scene's only child; every other case sets
// the intercept flag.
struct RepairCase {
    testing_app::Device device;
    bool touchHasBegan;
    bool secondChild;
    // False expects the opposite outcome, the intercept flag and its log line, rather than no
    // repair at all.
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
    // Six cases with four events each share one fixture, so every value a run can change is set
    // again before the event is routed.
    for (const auto& c : cases) {
        for (const char* e : {"interstitialDidDismiss", "newsblastDidClickOK", "newsblastDidClickCancel",
                              "didDismissModalViewForBanner"}) {
            SCOPED_TRACE(std::string(testing_app::name(c.device)) + " " + e +
                         (c.touchHasBegan ? " touch" : "") + (c.secondChild ? " two children" : ""));
            runAs(c.device);
            widget.touchHasBegan = c.touchHasBegan;
            engine::NodePtr extra;
            if (c.secondChild) {
                extra = engine::Node::create();
                scene->addChild(extra);
            }
            utils->calls.clear();
            order.clear();
            intercepted = false;
            // Starting from true tells "cleared" from "left alone": Android must clear the flag,
            // while iOS must not touch it.
            AdEventRouter::adPresented = true;

            Lines log = route(e);

            const bool android = c.device == testing_app::Device::android;
            EXPECT_EQ(log, (Lines{eventLine(e), c.expectTouchEnded ? kTouchEnded : kInterceptSet}));
            EXPECT_EQ(intercepted, !c.expectTouchEnded);
            // The ended touch goes to the centre of the canvas, measured from its origin.
            const int w = int(G::canvasSize.width / 2), h = int(G::canvasSize.height / 2);
            EXPECT_EQ(order, c.expectTouchEnded ? Lines{"onTouch ended " + std::to_string(w) + " " +
                                                        std::to_string(h) + " root"}
                                                : Lines{});
            EXPECT_EQ(utils->calls, android ? Lines{} : Lines{"resumeGame"});
            EXPECT_EQ(AdEventRouter::adPresented, !android);
            // Takes the second child out again so that the next run starts with root as the
            // scene's only child.
            if (extra) extra->removeFromParent();
        }
    }
}

TEST_F(RouterTest, AnAlertOverTheSceneIsNoChildOfIt) {
    runAs(testing_app::Device::iphone5);
    widget.touchHasBegan = true;
    // A plain second node makes the router fall back to the intercept flag, as the two-children
    // case above shows. An alert is added to the scene in the same way but must not count, so the
    // touch still ends on root.
    scene->addChild(AlertOverlay::create("Title", "", {"OK"}, nullptr), AlertOverlay::kZOrder);
    EXPECT_EQ(route("interstitialDidDismiss"), (Lines{eventLine("interstitialDidDismiss"), kTouchEnded}));
    EXPECT_EQ(order, Lines{"onTouch ended 320 568 root"});
}

TEST_F(RouterTest, TheScenesAdEventHandlerGetsInterstitialEventsFirst) {
    runAs(testing_app::Device::iphone5);
    sceneHasHandler = true;
    for (const char* e :
         {"interstitialDidShow", "interstitialDidDismiss", "newsblastDidShow", "newsblastDidClickOK"}) {
        SCOPED_TRACE(e);
        Lines log = route(e);
        ASSERT_GE(log.size(), 1u);
        // Only interstitial events reach the scene's handler, and its line comes before the
        // router's own. For news blast events the event line is the first one, although the scene
        // has a handler.
        if (std::string(e).starts_with("interstitial")) {
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[0], std::string("AD_EVENT_HANDER ") + e);
            EXPECT_EQ(log[1], eventLine(e));
        } else {
            EXPECT_EQ(log[0], eventLine(e));
        }
    }
    // Without a handler on the scene nothing is called for it.
    sceneHasHandler = false;
    EXPECT_EQ(route("interstitialDidShow"), Lines{eventLine("interstitialDidShow")});
}

TEST_F(RouterTest, WithoutHooksTheDismissStillLogsAndResumes) {
    // Drops the hooks installed by SetUp. With nothing to report a touch in progress, the router
    // takes the intercept branch and logs it, even though no hook is there to receive the flag.
    AdEventRouter::reset();
    runAs(testing_app::Device::iphone5);
    EXPECT_EQ(route("interstitialDidDismiss"), (Lines{eventLine("interstitialDidDismiss"), kInterceptSet}));
    EXPECT_EQ(utils->calls, Lines{"resumeGame"});
}

}  // namespace
