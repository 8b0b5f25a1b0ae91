// The resume cover: an ad shown at 1 s, an ad that never shows (first time in the process and
// after), a mode that asks for none, the touches it takes, its remove step when its scene has gone,
// and the dim backdrop of the dialogs.
#include <gtest/gtest.h>

#include "engine/nodes/ColorLayer.h"
#include "game/menus/ad_scene_support.h"
#include "game/menus/config_popup.h"
#include "game/widgets/Popup.h"
#include "game/widgets/SpriteLayer.h"

using namespace game;

namespace {

using adtest::AdSceneTest;
using adtest::DeviceSetup;
using adtest::Platform;

constexpr double kFrame = 1.0 / 60;
constexpr int kCoverZ = 1000000;
const std::string kRemoved = "remove layer-------";

class ResumeCoverTest : public AdSceneTest {
  protected:
    // The cover image in the base scene's top layer, or null.
    SpriteLayer* cover() const {
        for (const auto& c : baseRoot->getChildren())
            if (c->getLocalZOrder() == kCoverZ) return dynamic_cast<SpriteLayer*>(c.get());
        return nullptr;
    }
    bool coverIsResponder() const {
        for (const auto& w : baseRoot->touchResponders)
            if (auto l = w.lock(); l && l.get() == cover()) return true;
        return false;
    }
    // Seconds since `from` until the cover is gone (G::ads.ADLoadingCall false).
    double untilRemoved(double from) {
        runUntil([] { return !G::ads.ADLoadingCall; });
        return host->time() - from;
    }
};

// The cover is a picture of the canvas's shape that covers all of it, on every class, upright and
// turned, on iOS and Android.
TEST_F(ResumeCoverTest, TheCoverFillsTheCanvasInEitherOrientation) {
    for (Platform platform : {Platform::ios, Platform::android})
        for (app::Device device : {app::Device::iphone4, app::Device::iphone5, app::Device::ipad})
            for (bool landscape : {false, true}) {
                const DeviceSetup d{platform, device, landscape};
                SCOPED_TRACE(adtest::describe(d) + " " + app::deviceName(device));
                start(d);
                config_popup::createResumeLoading("FULLAD");
                runUntil([this] { return cover() != nullptr; }, 0.5);
                ASSERT_NE(cover(), nullptr);
                const engine::Size size = cover()->getContentSize(), canvas = G::device.canvasSize;
                EXPECT_GE(size.width, canvas.width);
                EXPECT_GE(size.height, canvas.height);
                EXPECT_EQ(size.width > size.height, canvas.width > canvas.height);
                G::ads.ADLoadingCallFunc();
            }
}

// "FULLAD" with an interstitial that shows at 1 s: the cover is up from the next frame, hides the
// showing banner, asks at 0.5 s, goes at the tick after the show, and the banner comes back with the
// dismiss.
TEST_F(ResumeCoverTest, AnAdShownAtOneSecond) {
    ads->banner = true;
    const double t0 = host->time();
    config_popup::createResumeLoading("FULLAD");
    EXPECT_TRUE(G::ads.ADLoadingCall);
    EXPECT_FALSE(ads->bannerIsShowing());
    EXPECT_EQ(cover(), nullptr);
    host->step();
    ASSERT_NE(cover(), nullptr);
    EXPECT_TRUE(coverIsResponder());
    EXPECT_EQ(cover()->getPosition(), G::device.canvasCenter);
    EXPECT_EQ(cover()->getSprite()->getTexture(),
              engine::TextureCache::shared().get("menu/loadingbg/i5.png"));

    host->step(28);
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    host->step();
    EXPECT_EQ(adCalls("showInterstitial"), 1);  // 0.5 s
    host->step(30);
    ads->deliver("interstitialDidShow");  // 1 s
    EXPECT_NE(cover(), nullptr);
    EXPECT_NEAR(untilRemoved(t0), 1.1, 1.5 * kFrame);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_TRUE(baseRoot->touchResponders.empty());
    EXPECT_EQ(logged(kRemoved), 1);
    EXPECT_FALSE(ads->bannerIsShowing()) << "back with the dismiss, not before";
    ads->deliver("interstitialDidDismiss");
    EXPECT_TRUE(ads->bannerIsShowing());
    EXPECT_EQ(adCalls("showInterstitial"), 1);
}

// An interstitial that never shows: the first wait of the process asks again at 3 s and the cover
// goes at 6 s; every later cover goes at 3 s after one request. A banner the cover hid comes back
// when the cover goes; one that was not showing stays away.
TEST_F(ResumeCoverTest, AnAdThatNeverShows) {
    struct Case {
        bool retriedBefore;
        bool banner;
        double removedAt;
        int requests;
    };
    for (const Case& c : {Case{false, true, 6.0, 2}, Case{true, true, 3.0, 1}, Case{true, false, 3.0, 1}}) {
        SCOPED_TRACE(testing::Message() << "retried before " << c.retriedBefore << ", banner " << c.banner);
        start({});
        G::ads.m_retried = c.retriedBefore;
        ads->banner = c.banner;
        const double t0 = host->time();
        config_popup::createResumeLoading("crossPromote");
        EXPECT_NEAR(untilRemoved(t0), c.removedAt, 1.5 * kFrame);
        EXPECT_EQ(adCalls("showInterstitialCrossPromote"), c.requests);
        EXPECT_EQ(adCalls("showInterstitial"), 0);
        EXPECT_TRUE(G::ads.m_retried);
        EXPECT_EQ(ads->bannerIsShowing(), c.banner);
        EXPECT_EQ(adCalls("showBannerAd"), c.banner ? 1 : 0);
        EXPECT_EQ(cover(), nullptr);
        EXPECT_EQ(base->getNumberOfTimers(), 0u);
    }
}

// A mode that asks for no ad: nothing is requested and the cover goes at the first tick, 0.1 s after
// the call. On Android the image is due at that same moment; either way none is left behind.
TEST_F(ResumeCoverTest, AModeThatAsksForNoAd) {
    for (Platform p : {Platform::ios, Platform::android}) {
        SCOPED_TRACE(p == Platform::ios ? "ios" : "android");
        start({.platform = p});
        const double t0 = host->time();
        config_popup::createResumeLoading("SOMETHING");
        host->step();
        EXPECT_EQ(cover() != nullptr, p == Platform::ios) << "iOS: the image on the next frame";
        EXPECT_NEAR(untilRemoved(t0), 0.1, 1.5 * kFrame);
        host->step(30);
        EXPECT_EQ(cover(), nullptr);
        EXPECT_EQ(logged(kRemoved), 1);
        EXPECT_EQ(ads->calls, std::vector<std::string>{}) << "no banner, no request";
        EXPECT_EQ(base->getNumberOfTimers(), 0u);
    }
}

// The Android cover shows the Android loading art, 0.1 s after the call.
TEST_F(ResumeCoverTest, TheAndroidCoverShowsTheAndroidArt) {
    start({.platform = Platform::android});
    config_popup::createResumeLoading("FULLAD");
    host->step(5);
    EXPECT_EQ(cover(), nullptr);
    host->step();
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(cover()->getSprite()->getTexture(),
              engine::TextureCache::shared().get("loadings/TAZ/portrait/640x1136.png"));
}

// While the cover is up it takes the touches that no higher-priority control of the scene takes.
TEST_F(ResumeCoverTest, TakesTouchesBelowHigherControls) {
    int above = 0, below = 0;
    auto control = [&](int priority, int& count) {
        Layer::Ptr l = Layer::create();
        l->setContentSize({100, 100});
        l->setPosition(priority > 0 ? 0 : 200, 0);
        l->setTouchPriority(priority);
        l->touchBeganHandler = [&count](Layer&, float, float) -> std::optional<bool> {
            ++count;
            return true;
        };
        baseRoot->addChild(l);
        baseRoot->addToTouchResponders(l);
    };
    control(5, above);
    control(-5, below);
    config_popup::createResumeLoading("FULLAD");
    host->step();
    host->tap({50, 50});
    host->tap({250, 50});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0) << "the cover took it";
    G::ads.ADLoadingCallFunc();
    host->tap({250, 50});
    EXPECT_EQ(below, 1);
}

// The remove step after the cover's scene was replaced: the cover and its tick went with the scene;
// the step still logs, clears G::ads.ADLoadingCall, and runs once; a new cover goes on the new scene.
// Before its image came (Android), the step leaves no image to come.
TEST_F(ResumeCoverTest, RemoveStepAfterItsSceneWentOrBeforeItsImage) {
    config_popup::createResumeLoading("FULLAD");
    host->step();
    auto next = engine::Scene::create();
    auto nextRoot = Layer::create();
    next->addChild(nextRoot);
    host->director().replaceScene(next);
    host->step();
    base.reset();
    baseRoot.reset();
    EXPECT_TRUE(G::ads.ADLoadingCall);
    G::ads.ADLoadingCallFunc();
    EXPECT_FALSE(G::ads.ADLoadingCall);
    EXPECT_EQ(logged(kRemoved), 1);
    G::ads.ADLoadingCallFunc();
    EXPECT_EQ(logged(kRemoved), 1);
    host->step(60);
    EXPECT_EQ(adCalls("showInterstitial"), 0) << "the request went with the scene";

    start({.platform = Platform::android});
    config_popup::createResumeLoading("FULLAD");
    host->step(2);
    G::ads.ADLoadingCallFunc();
    host->step(60);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    EXPECT_EQ(base->getNumberOfTimers(), 0u);
}

// The cover's AD_EVENT_HANDER replaces the scene's own.
TEST_F(ResumeCoverTest, ReplacesTheScenesAdEventHandler) {
    int own = 0;
    SceneAdEventHandler::set(*base, [&own](const std::string&) { ++own; });
    config_popup::createResumeLoading("FULLAD");
    ads->deliver("interstitialDidShow");
    EXPECT_EQ(own, 0);
    host->step(6);
    EXPECT_FALSE(G::ads.ADLoadingCall) << "the cover's handler saw the show";
}

// Every dialog stands on a canvas-sized backdrop dimmed to 153 of 255 behind everything, which
// claims a touch anywhere on the canvas and does nothing with it.
TEST_F(ResumeCoverTest, DimBackdrop) {
    EXPECT_EQ(G::brandCode(), "DOV");
    int under = 0;
    Layer::Ptr control = Layer::create();
    control->setContentSize({100, 100});
    control->touchBeganHandler = [&under](Layer&, float, float) -> std::optional<bool> {
        ++under;
        return true;
    };
    baseRoot->addChild(control);
    baseRoot->addToTouchResponders(control);
    SpriteLayer::Ptr backdrop;
    G::showPopup([&](G::PopupClose) { return backdrop = G::createDimBackdrop(); }, *baseRoot, false);
    EXPECT_EQ(backdrop->getContentSize(), G::device.canvasSize);
    ASSERT_EQ(backdrop->getChildrenCount(), 1u);
    auto* dim = dynamic_cast<engine::ColorLayer*>(backdrop->getChildren().front().get());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLocalZOrder(), -100);
    EXPECT_EQ(dim->getOpacity(), 153);
    EXPECT_EQ(dim->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(dim->getContentSize(), G::device.canvasSize);
    host->step(20);
    EXPECT_TRUE(host->tap({10, 10}));
    EXPECT_EQ(under, 0) << "the backdrop took it";
    EXPECT_EQ(backdrop->getParent(), baseRoot.get()) << "and stays";

    start({.platform = Platform::android});
    EXPECT_EQ(G::brandCode(), "TAZ");
}

}  // namespace
