#include "game/app/Startup.h"

#include "game/app/BackKey.h"

#include <optional>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DeferredDecodes.h"
#include "engine/render/TextureCache.h"
#include "game/base/ConfigCSV.h"
#include "game/base/common.h"
#include "game/base/config_preload.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdsPopupManagerDesktop.h"
#include "game/bridges/analytics/Analytics.h"
#include "game/bridges/utils/PicturesFolder.h"
#include "game/bridges/utils/Utils.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/loadings/scene_loading.h"
#include "game/menus/config_popup.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_boy_dress.h"
#include "game/scenes/scene_characters.h"
#include "game/scenes/scene_design.h"
#include "game/scenes/scene_dress.h"
#include "game/scenes/scene_home.h"
#include "game/scenes/scene_makeup.h"
#include "game/scenes/scene_map.h"
#include "game/scenes/scene_show.h"
#include "game/scenes/scene_spa.h"
#include "game/widgets/ParentalGate.h"

namespace game {

namespace app {
namespace {

// The settings read at start-up on iOS (app.csv); absent elsewhere.
std::optional<ConfigCSV>& appSettings() {
    static std::optional<ConfigCSV> settings;
    return settings;
}

void defineLifecycleHooks(const Options& o) {
    const bool ios = o.platform == G::TargetPlatform::ios;
    const bool android = o.platform == G::TargetPlatform::android;
    G::host.onApplicationDidFinishLaunching = [ios] {
        if (!ios) return;
        std::optional<std::string> key;
        if (appSettings()) key = appSettings()->string("analytics key");
        Analytics::shared()->startSession(key);
    };
    G::host.onApplicationDidEnterBackground = [] { G::host.isBackground = true; };
    G::host.onApplicationWillEnterForeground = [android] {
        G::host.isBackground = false;
        if (android && G::ads.adPresented) {
            // The game went to the background for an ad's own screen; no further ad follows.
            G::ads.adPresented = false;
            return;
        }
        if (G::ads.ADLoadingCall && G::ads.ADLoadingCallFunc) G::ads.ADLoadingCallFunc();
        // The cover is there while an ad is asked for: none where no ad can come (the desktop).
        if (!AdsPopupManager::sharedManager()->canShowFullScreenAds()) return;
        config_popup::createResumeLoading(scene_loading::FULLAD);
    };
}

}  // namespace

DriverServices gameDriverServices() {
    DriverServices services;
    services.pressAlert = [](bool first) {
        return kit::answerOpenConfirmation(first) || Utils::sharedUtils()->pressAlert(first);
    };
    services.closeMessageBox = [] { return Utils::sharedUtils()->closeMessageBox(); };
    services.sendAdEvent = [](const std::string& event) {
        AdsPopupManager::sharedManager()->deliver(event);
        return true;
    };
    services.back = [] { return backKey(); };
    services.answerGate = [](bool pass) {
        return pass ? G::passOpenParentalGate() : G::leaveOpenParentalGate();
    };
    services.background = [] {
        if (G::host.onApplicationDidEnterBackground)
            engine::guarded([] { G::host.onApplicationDidEnterBackground(); });
    };
    services.foreground = [] {
        if (G::host.onApplicationWillEnterForeground)
            engine::guarded([] { G::host.onApplicationWillEnterForeground(); });
    };
    return services;
}

void runStartup(const Options& o) {
    const bool ios = o.platform == G::TargetPlatform::ios;
    const bool android = o.platform == G::TargetPlatform::android;
    // First, what writers killed before their rename left in the writable folder and in the cache
    // folder (and its icon folder): stale temporaries of saves and downloads; and the icon cache of
    // earlier versions, in the writable folder.
    engine::guarded([] {
        MoreGamesData::dropOldIconFolder();
        engine::sweepStaleTemporaries(engine::FileUtils::shared().writablePath());
        engine::sweepStaleTemporaries(engine::FileUtils::shared().cachePath());
    });
    // And those of saved pictures in the pictures folder: only the names the game gives them there
    // ("tarvennet-NNNN.jpg", UtilsDesktop.h), nothing else of the user's.
    engine::guarded([&] {
        engine::sweepStaleTemporaries(o.picturesDir.value_or(PicturesFolder::defaultFolder()),
                                      engine::kStaleTemporaryAge, {"tarvennet-", false});
    });
    // As common loads: the More Games catalogue and its first refresh.
    engine::guarded([] { MoreGamesData::createShared(); });
    engine::guarded([&] {
        // 1-2: the canvas for the class and orientation, and the profile's log lines.
        engine::Size design = G::designResolution();
        G::setDesignResolutionSize(design.width, design.height);
        G::logDeviceProfile();

        // 3: one search path for every class; the desktop preview looks where iOS does.
        engine::FileUtils& files = engine::FileUtils::shared();
        if (android)
            files.addSearchPath("assets/assets/iPhone");
        else
            files.addSearchPath(Utils::isFileExist("assets.pak") ? "iPhone" : "assets/iPhone");

        // 4: the store id from the settings, on iOS; on the desktop the page where a parent rates the
        // game. A malformed line is reported and left out: the game starts with the values the file
        // could give.
        if (ios) {
            appSettings() = ConfigCSV::createTolerant("app.csv");
            G::host.AppStoreID = appSettings()->string("appstore id").value_or("");
        } else if (!android) {
            appSettings() = ConfigCSV::createTolerant("app.csv");
            G::host.reviewPage = appSettings()->string("review page").value_or("");
        }

        // 5-6: preloading and sound on (off with --mute or the settings' mute).
        G::loadResources(config_preload::global.images, config_preload::global.sounds,
                         config_preload::global.musics);
        G::loadResources(config_preload::home.images, config_preload::home.sounds,
                         config_preload::home.musics);
        G::soundMute(o.mute);

        // 7: the native host's hooks.
        defineLifecycleHooks(o);

        // 8: the brand's loading scene (TAZ on Android, DOV elsewhere) is the one scene changes use.
        scene_loading::load(G::brandCode());
        // 9: the bridge's shared instance, once.
        Utils::sharedUtils();
        // 10: the scene modules are linked into the program: each destination's factory.
        registerDestinations();

        // 11: the first scene (the home scene), without a transition. Its pictures decode on the
        // preloader's workers while it is built, each from when the build asks for it: the build
        // reads their headers, and the first frame waits only for those it shows (the girls and the
        // title come in from outside the frame later).
        std::shared_ptr<engine::Scene> first;
        {
            engine::DeferredDecodes decodes;
            decodes.startAsAdded();
            engine::DeferredDecodes::Scope deferred(engine::TextureCache::shared(), decodes);
            first = scene_home::create();
        }
        engine::Director::shared().runWithScene(first);

        // 12: the ad service.
        if (o.platform == G::TargetPlatform::desktop) {
            AdsPopupManager::install(std::make_shared<DesktopAdsPlaceholder>(o.ads.preview));
            return;
        }
        AdsPopupManager* ads = AdsPopupManager::sharedManager();
        if (ios && appSettings()) {
            ads->configNormalAds(appSettings()->string("banner ad"),
                                 appSettings()->string("interstitial ad"));
            ads->configCrossPromote(appSettings()->string("interstitial cp"));
        }
        ads->registerScriptCallback(
            [](const std::string& event, const std::string& value) { AdEventRouter::route(event, value); });
        first->scheduleOnce([] { AdsPopupManager::sharedManager()->preloadAllAds(); }, 2);
    });
}

void registerDestinations() {
    using kit::Destination;
    kit::registerDestination(Destination::home, [](int) { return scene_home::create(); });
    kit::registerDestination(Destination::map, [](int) { return scene_map::create(); });
    kit::registerDestination(Destination::characters, [](int) { return scene_characters::create(); });
    kit::registerDestination(Destination::spa, [](int) { return scene_spa::create(); });
    kit::registerDestination(Destination::makeup, [](int) { return scene_makeup::create(); });
    kit::registerDestination(Destination::dress, [](int) { return scene_dress::create(); });
    kit::registerDestination(Destination::design, [](int) { return scene_design::create(); });
    kit::registerDestination(Destination::show, [](int) { return scene_show::create(); });
    kit::registerDestination(Destination::boyDress, [](int boy) { return scene_boy_dress::create(boy); });
}

void resetStartup() {
    appSettings().reset();
}

}  // namespace app

}  // namespace game
