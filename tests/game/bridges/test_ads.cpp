/*
 * Checks the ad bridge in two forms: a simulated service that shows and dismisses ads after set
 * delays, and a desktop placeholder that can draw a preview banner. The simulated tests build a
 * service from a mode string, send a request, advance the headless host and compare the events its
 * callback recorded with the frame they came on. They also read the service's own call log, which
 * holds requests as well as events. The banner tests look at the root layer of the running scene,
 * so a scene with one layer has to be running before a banner is asked for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/platform/HeadlessHost.h"
#include "game/base/AppTestSupport.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManagerDesktop.h"
#include "game/bridges/ads/AdsPopupManagerSimulated.h"
#include "game/bridges/utils/UtilsDesktop.h"

using namespace game;

namespace {

using testing_app::Lines;

// Runs valid and invalid mode strings through the parser. The order is fixed, so
// "dismiss=2,show=1" is refused, and so are trailing commas, units, negative numbers, NaN and a
// capital letter in "None". Zero is a valid delay.
TEST(AdModeTest, Parses) {
    struct Case {
        const char* text;
        bool valid;
        bool shows = false;
        // The defaults mirror what parse gives when a part is left out: "show=1.5" has no dismiss
        // part and comes back with 1 second. For the rejected strings these values are not
        // compared.
        double show = 0, dismiss = 1;
    };
    const Case cases[] = {
        {"none", true, false, 0, 1},
        {"show=1.5", true, true, 1.5, 1},
        {"show=0,dismiss=2", true, true, 0, 2},
        {"show=3,dismiss=0.25", true, true, 3, 0.25},
        {"", false},
        {"None", false},
        {"show=", false},
        {"show=-1", false},
        {"show=1,", false},
        {"show=1,dismiss=x", false},
        {"show=1,hide=2", false},
        {"show=1s", false},
        {"show=nan", false},
        {"dismiss=2,show=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = AdMode::parse(c.text);
        ASSERT_EQ(m.has_value(), c.valid);
        // A rejected string has no mode to read, so the value checks below would dereference an
        // empty optional.
        if (!m) continue;
        EXPECT_EQ(m->shows, c.shows);
        EXPECT_DOUBLE_EQ(m->show, c.show);
        EXPECT_DOUBLE_EQ(m->dismiss, c.dismiss);
    }
}

// The simulated service on the headless host's virtual clock.
class SimulatedAdsTest : public testing_app::GameTest {
  protected:
    // The host must exist before the scene can run on its director. The layer gives the scene the
    // single root child that the banner tests draw on.
    void SetUp() override {
        GameTest::SetUp();
        host = std::make_unique<engine::HeadlessHost>();
        scene = engine::Scene::create();
        scene->addChild(engine::Layer::create());
        host->director().runWithScene(scene);
    }
    void TearDown() override {
        // The service goes before the host because its callback reads host->frameCount(). Dropping
        // it also drops its pending events, so nothing can fire into a host that is gone.
        service.reset();
        host.reset();
        GameTest::TearDown();
    }
    // The parse result is dereferenced without a check, so mode has to be a valid string. Events
    // are stored as name and frame, for example "interstitialDidShow @100", with the frame read
    // when the event arrives.
    void make(const char* mode) {
        service = std::make_unique<SimulatedAdService>(*AdMode::parse(mode));
        service->registerScriptCallback([this](const std::string& e, const std::string&) {
            events.push_back(e + " @" + std::to_string(host->frameCount()));
        });
    }
    // Builds the same suffix the recorder appends, so an expected event is its name plus
    // at(frame).
    std::string at(int frame) const { return " @" + std::to_string(frame); }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<engine::Scene> scene;
    std::unique_ptr<SimulatedAdService> service;
    Lines events;
};

TEST_F(SimulatedAdsTest, EachRequestShowsAndIsDismissedOnTime) {
    make("show=1.5,dismiss=2");
    // Starting at frame 10 rather than 0 shows that the delay counts from the request and not from
    // the host's start.
    host->step(10);
    const int f0 = int(host->frameCount());
    service->showInterstitial();
    // Stops one frame short, after 89 frames, so the next single step must bring the event on
    // exactly frame f0 + 90.
    host->advance(1.5 - 1.0 / 60);
    EXPECT_TRUE(events.empty());
    host->step(1);
    EXPECT_EQ(events, Lines{"interstitialDidShow" + at(f0 + 90)});
    host->advance(3);
    EXPECT_EQ(events, (Lines{"interstitialDidShow" + at(f0 + 90), "interstitialDidDismiss" + at(f0 + 210)}));

    events.clear();
    const int f1 = int(host->frameCount());
    service->showNewsBlast();
    host->advance(4);
    EXPECT_EQ(events, (Lines{"newsblastDidShow" + at(f1 + 90), "newsblastDidClickOK" + at(f1 + 210)}));

    events.clear();
    const int f2 = int(host->frameCount());
    service->showInterstitialCrossPromote();
    host->advance(4);
    EXPECT_EQ(events, (Lines{"interstitialDidShow" + at(f2 + 90), "interstitialDidDismiss" + at(f2 + 210)}));
}

// With show=1 and the default dismiss of 1, the first ad is up from second 1 to second 2. The
// requests at 0.5 s and 1.5 s are therefore both dropped, not queued. At 2.5 s the service is
// free, and a new request goes through its full cycle.
TEST_F(SimulatedAdsTest, OneFullScreenAdAtATime) {
    make("show=1");
    service->showInterstitial();
    host->advance(0.5);
    service->showNewsBlast();  // waiting to show: ignored
    host->advance(1);
    service->showInterstitialCrossPromote();  // showing: ignored
    EXPECT_TRUE(service->isAdUp());
    host->advance(1);
    EXPECT_FALSE(service->isAdUp());
    service->showNewsBlast();
    host->advance(3);
    std::vector<std::string> names;
    // Cuts off the " @frame" part, since this test is about which events came and in what order.
    for (auto& e : events) names.push_back(e.substr(0, e.find(' ')));
    EXPECT_EQ(names, (Lines{"interstitialDidShow", "interstitialDidDismiss", "newsblastDidShow",
                            "newsblastDidClickOK"}));
    // The log keeps ignored requests too, in step with the events, so it shows where each one fell
    // in the first ad's life. The callback hears nothing about them.
    EXPECT_EQ(service->calls(),
              (Lines{"ads showInterstitial -> shows in 1.00 s for 1.00 s",
                     "ads showNewsBlast -> ignored, an ad is up", "ads event interstitialDidShow",
                     "ads showInterstitialCrossPromote -> ignored, an ad is up",
                     "ads event interstitialDidDismiss", "ads showNewsBlast -> shows in 1.00 s for 1.00 s",
                     "ads event newsblastDidShow", "ads event newsblastDidClickOK"}));
}

TEST_F(SimulatedAdsTest, ModeNoneNeverShowsAnything) {
    make("none");
    service->showInterstitial();
    service->showInterstitialCrossPromote();
    service->showNewsBlast();
    host->advance(30);
    EXPECT_TRUE(events.empty());
    // An empty queue shows that no delayed event was left behind, which 30 seconds of silence
    // alone could not prove.
    EXPECT_TRUE(engine::MainQueue::shared().empty());
    EXPECT_EQ(service->calls(), (Lines{"ads showInterstitial -> nothing to show",
                                       "ads showInterstitialCrossPromote -> nothing to show",
                                       "ads showNewsBlast -> nothing to show"}));
}

// On iOS the router pauses the game when the ad shows; the ad clock keeps running, so the dismiss
// comes on time and resumes it.
TEST_F(SimulatedAdsTest, TheDismissComesWhileTheDirectorIsPaused) {
    testing_app::runAs(testing_app::Device::iphone5);
    Utils::install(std::make_shared<DesktopUtils>());
    make("show=1,dismiss=2");
    // Takes the place of the recorder set by make. It notes the director's state before routing
    // the event, so the show is seen as "running" and the dismiss as "paused", and route then
    // changes that state.
    service->registerScriptCallback([this](const std::string& e, const std::string& v) {
        events.push_back(e + (host->director().isPaused() ? " paused" : " running"));
        AdEventRouter::route(e, v);
    });
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; });

    // Capturing starts before the request so that the router's line for the show event is the
    // first one held.
    testing_app::LogCapture log;
    service->showInterstitial();
    host->advance(1);
    EXPECT_EQ(events, Lines{"interstitialDidShow running"});
    EXPECT_TRUE(host->director().isPaused());
    // Taken after the pause, so the difference later counts the ticks that slipped through while
    // the ad was up.
    const int ticksAtShow = ticks;
    host->advance(2);
    EXPECT_EQ(events, (Lines{"interstitialDidShow running", "interstitialDidDismiss paused"}));
    EXPECT_FALSE(host->director().isPaused());
    // The tick stood still while the ad was up (the frame of the dismiss runs again).
    EXPECT_LE(ticks - ticksAtShow, 1);
    EXPECT_EQ(log.lines[0], "++++++ AdsPopupManager event: interstitialDidShow ++++++");
}

// Each call adds one line to the log, even a query such as bannerIsShowing, so the three checks
// below appear in the expected list. A missing argument is written as "(absent)", and showing the
// banner twice logs the same line twice.
TEST_F(SimulatedAdsTest, RecordsTheBannerAndEveryCall) {
    make("none");
    Lines traced;
    // The trace gets each line as it is logged, so it must end up equal to calls().
    service->setTrace([&](const std::string& l) { traced.push_back(l); });
    service->configNormalAds(std::string("banner-1"), std::nullopt);
    service->configCrossPromote(std::string("cp-1"));
    service->preloadAllAds();
    EXPECT_FALSE(service->bannerIsShowing());
    service->showBannerAd();
    service->showBannerAd();
    EXPECT_TRUE(service->bannerIsShowing());
    service->hideBannerAd();
    EXPECT_FALSE(service->bannerIsShowing());
    service->deliver("willPresentModalViewForBanner");
    const Lines expected{"ads configNormalAds banner-1 (absent)",
                         "ads configCrossPromote cp-1",
                         "ads preloadAllAds",
                         "ads bannerIsShowing -> false",
                         "ads showBannerAd -> banner shown",
                         "ads showBannerAd -> banner shown",
                         "ads bannerIsShowing -> true",
                         "ads hideBannerAd -> banner hidden",
                         "ads bannerIsShowing -> false",
                         "ads event willPresentModalViewForBanner"};
    EXPECT_EQ(service->calls(), expected);
    EXPECT_EQ(traced, expected);
    // deliver runs the callback at once.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].substr(0, events[0].find(' ')), "willPresentModalViewForBanner");
}

// The service is destroyed at 0.5 s, halfway to its show at 1 s. The pending event must go with
// it, or it would call back on behalf of an object that no longer exists.
TEST_F(SimulatedAdsTest, ADroppedServiceSendsNothingMore) {
    make("show=1");
    service->showInterstitial();
    host->advance(0.5);
    service.reset();
    host->advance(3);
    EXPECT_TRUE(events.empty());
}

// The desktop placeholder's banner on the running scene's root layer (--ads preview).
class DesktopBannerTest : public SimulatedAdsTest {};

// The desktop has no ads: no banner unless previewed, no full-screen ad, so no ad wait asks for one.
TEST_F(DesktopBannerTest, WithoutThePreviewThereIsNoBannerAndNoAdToWaitFor) {
    auto s = engine::Scene::create();
    auto root = engine::Layer::create();
    s->addChild(root);
    host->director().replaceScene(s);
    host->step(1);
    // The order matters: both passes share one root, and the preview pass leaves its banner there.
    // Run first, it would make the pass without preview find a banner.
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        auto ads = std::make_shared<DesktopAdsPlaceholder>(preview);
        AdsPopupManager::install(ads);
        EXPECT_EQ(ads->canShowBanner(), preview);
        EXPECT_FALSE(ads->canShowFullScreenAds());
        ads->showBannerAd();
        EXPECT_EQ(root->getChildByTag(DesktopAdsPlaceholder::kBannerTag) != nullptr, preview);
        for (const char* mode : {AdWait::kFullAd, AdWait::kCrossPromote})
            EXPECT_FALSE(AdWait::requestFor(std::string(mode))) << mode;
    }
    // The phones' services have both.
    SimulatedAdService phone;
    EXPECT_TRUE(phone.canShowBanner() && phone.canShowFullScreenAds());
    // The installed service is shared state, so it is removed here to keep the placeholder out of
    // later tests.
    AdsPopupManager::install(nullptr);
}

// Each device gets its own design size and a fresh scene, so no banner carries over from the pass
// before. The banner spans the canvas width and is 90 units high on the iPad, 100 on the phone.
TEST_F(DesktopBannerTest, ShowAddsARedBannerToTheRootAndHideHidesIt) {
    for (auto d : {testing_app::Device::iphone5, testing_app::Device::ipad}) {
        SCOPED_TRACE(testing_app::name(d));
        testing_app::runAs(d);
        G::setDesignResolutionSize(d == testing_app::Device::ipad ? 768 : 640,
                                   d == testing_app::Device::ipad ? 1024 : 1136);
        auto s = engine::Scene::create();
        auto root = engine::Layer::create();
        s->addChild(root);
        host->director().replaceScene(s);
        host->step(1);

        DesktopAdsPlaceholder ads(true);
        EXPECT_FALSE(ads.bannerIsShowing());
        ads.showBannerAd();
        auto banner = std::dynamic_pointer_cast<engine::ColorLayer>(root->getChildByTag(99999));
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->getLocalZOrder(), 100000);
        EXPECT_EQ(banner->getColor(), (engine::Color3B{255, 0, 0}));
        EXPECT_EQ(banner->getOpacity(), 255);
        EXPECT_EQ(banner->getContentSize(), (engine::Size{G::device.canvasSize.width,
                                                          d == testing_app::Device::ipad ? 90.0f : 100.0f}));
        EXPECT_EQ(banner->getBoundingBox().origin, (engine::Vec2{0, 0}));
        EXPECT_TRUE(banner->isVisible());

        ads.hideBannerAd();
        EXPECT_FALSE(banner->isVisible());
        ads.showBannerAd();
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(root->getChildrenCount(), 1u);  // shown again, not added twice
        // The placeholder answers false even with its banner visible, unlike the simulated
        // service, whose answer follows show and hide.
        EXPECT_FALSE(ads.bannerIsShowing());

        // Not exactly one child on the scene: nothing happens.
        s->addChild(engine::Node::create());
        // The scene now has two children, so the hide call finds no single root and leaves the
        // banner as it was.
        ads.hideBannerAd();
        EXPECT_TRUE(banner->isVisible());
    }
}

// Checks real pixels, not node properties. Image rows count from the top, so height - 5 is near
// the bottom edge, where the banner is, and row 5 near the top must not be red.
TEST_F(DesktopBannerTest, TheBannerIsDrawnAlongTheBottom) {
    G::device.canvasSize = {960, 640};
    DesktopAdsPlaceholder ads(true);
    ads.showBannerAd();
    host->step(1);
    const engine::Image& frame = host->lastFrame();
    ASSERT_FALSE(frame.empty());
    auto red = engine::Color4B{255, 0, 0, 255};
    EXPECT_EQ(frame.pixel(5, frame.height() - 5), red);
    EXPECT_NE(frame.pixel(5, 5), red);
}

}  // namespace
