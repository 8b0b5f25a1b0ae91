#include "game/app/AppMain.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/GameLoop.h"
#include "engine/render/TextureCache.h"
#include "game/app/AdEventRouter.h"
#include "game/app/AdsPopupManagerDesktop.h"
#include "game/app/AdsPopupManagerSimulated.h"
#include "game/app/Analytics.h"
#include "game/app/ConfigCSV.h"
#include "game/app/FirstScene.h"
#include "game/app/OutfitState.h"
#include "game/app/UtilsDesktop.h"
#include "game/app/common.h"
#include "game/app/config_preload.h"
#include "game/app/scene_loading.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;

// The settings read at start-up on iOS (app.csv); absent elsewhere.
std::optional<ConfigCSV>& appSettings() {
    static std::optional<ConfigCSV> settings;
    return settings;
}

uint64_t& seedValue() {
    static uint64_t seed = 0;
    return seed;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "tarvennet: %s\nTry 'tarvennet --help'.\n", message.c_str());
    return kUsageError;
}

bool readScript(const std::string& name, std::string& text, std::string& error) {
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = "cannot read the script '" + name + "'";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

engine::TargetPlatform enginePlatform(const Options& o) {
    switch (o.platform) {
        case G::TargetPlatform::desktop:
            return engine::TargetPlatform::Desktop;
        case G::TargetPlatform::ios:
            return o.device == Device::ipad ? engine::TargetPlatform::IPad : engine::TargetPlatform::IPhone;
        case G::TargetPlatform::android:
            return engine::TargetPlatform::Android;
    }
    return engine::TargetPlatform::Desktop;
}

const char* deviceModel(const Options& o) {
    switch (o.device) {
        case Device::iphone4:
            return "iPhone3,1";
        case Device::iphone5:
            return "iPhone5,2";
        case Device::ipad:
            return "iPad3,4";
    }
    return "";
}

// The view and the device profile for the options. The device class decides the design
// resolution, and the design width fixes the mapping, so the class is found from the frame first.
void setUpView(const Options& o) {
    engine::Director& director = engine::Director::shared();
    engine::View& view = director.getView();
    engine::Size frame = frameSizeFor(o.device, o.landscape);
    view.setFrameSize(frame);
    director.setTargetPlatform(enginePlatform(o));

    G::DeviceReport report;
    report.frameSize = frame;
    report.visibleSize = frame;
    report.platform = o.platform;
    report.deviceModel = o.platform == G::TargetPlatform::ios ? deviceModel(o) : "";
    G::detectDevice(report);
    view.setDesignResolutionSize(G::designResolution(), engine::ResolutionPolicy::FixedWidth);

    report.visibleSize = view.getVisibleSize();
    report.visibleOrigin = view.getVisibleOrigin();
    G::detectDevice(report);
}

// An audio engine that logs every call ("--trace audio" in a window), in the recording engine's
// words, and hands it on.
class TracingAudioEngine : public engine::AudioEngine {
  public:
    explicit TracingAudioEngine(std::unique_ptr<engine::AudioEngine> inner) : inner_(std::move(inner)) {}

    void preloadMusic(const std::string& path) override {
        trace("preloadMusic %s", path.c_str());
        inner_->preloadMusic(path);
    }
    void playMusic(const std::string& path, bool loop) override {
        trace("playMusic %s loop=%d", path.c_str(), loop ? 1 : 0);
        inner_->playMusic(path, loop);
    }
    void stopMusic(bool release) override {
        trace("stopMusic release=%d", release ? 1 : 0);
        inner_->stopMusic(release);
    }
    void pauseMusic() override {
        trace("pauseMusic");
        inner_->pauseMusic();
    }
    void resumeMusic() override {
        trace("resumeMusic");
        inner_->resumeMusic();
    }
    bool isMusicPlaying() override { return inner_->isMusicPlaying(); }
    float musicVolume() const override { return inner_->musicVolume(); }
    void setMusicVolume(float volume) override {
        inner_->setMusicVolume(volume);
        trace("setMusicVolume %.2f", inner_->musicVolume());
    }
    void preloadEffect(const std::string& path) override {
        trace("preloadEffect %s", path.c_str());
        inner_->preloadEffect(path);
    }
    engine::EffectHandle playEffect(const std::string& path, bool loop) override {
        engine::EffectHandle handle = inner_->playEffect(path, loop);
        trace("playEffect %s loop=%d -> %u", path.c_str(), loop ? 1 : 0, handle);
        return handle;
    }
    void stopEffect(engine::EffectHandle handle) override {
        trace("stopEffect %u", handle);
        inner_->stopEffect(handle);
    }
    void stopAllEffects() override {
        trace("stopAllEffects");
        inner_->stopAllEffects();
    }
    void pauseAllEffects() override {
        trace("pauseAllEffects");
        inner_->pauseAllEffects();
    }
    void resumeAllEffects() override {
        trace("resumeAllEffects");
        inner_->resumeAllEffects();
    }
    bool isEffectPlaying(engine::EffectHandle handle) override { return inner_->isEffectPlaying(handle); }
    float effectsVolume() const override { return inner_->effectsVolume(); }
    void setEffectsVolume(float volume) override {
        inner_->setEffectsVolume(volume);
        trace("setEffectsVolume %.2f", inner_->effectsVolume());
    }
    void unloadEffect(const std::string& path) override {
        trace("unloadEffect %s", path.c_str());
        inner_->unloadEffect(path);
    }
    void update() override { inner_->update(); }

  private:
    static void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2))) {
        va_list args;
        va_start(args, fmt);
        char buffer[1024];
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        engine::logLine("audio: %s", buffer);
    }

    std::unique_ptr<engine::AudioEngine> inner_;
};

void installAudio(const Options& o) {
    if (!o.headless) {
        if (std::unique_ptr<engine::AudioEngine> sdl = engine::SdlAudioEngine::create()) {
            if (o.trace.audio) sdl = std::make_unique<TracingAudioEngine>(std::move(sdl));
            engine::AudioEngine::setShared(std::move(sdl));
            return;
        }
        // No audio device: the game runs on, silent (the engine logged why).
    }
    auto recording = std::make_unique<engine::RecordingAudioEngine>();
    if (o.trace.audio)
        recording->setTrace([](std::string_view line) {
            engine::logLine("audio: %.*s", static_cast<int>(line.size()), line.data());
        });
    engine::AudioEngine::setShared(std::move(recording));
}

// The utility bridge and, on the emulated devices, the simulated ad service.
void installBridges(const Options& o) {
    DesktopUtils::Settings settings;
    if (o.catalogueUrl) {
        settings.moreGamesURL = *o.catalogueUrl;
    } else if (const char* env = std::getenv("TARVENNET_CATALOGUE_URL"); env && *env) {
        settings.moreGamesURL = env;
    }
    if (o.picturesDir) settings.picturesDir = *o.picturesDir;
    if (o.trace.bridge) settings.trace = [](const std::string& line) { engine::logLine("%s", line.c_str()); };
    Utils::install(std::make_shared<DesktopUtils>(std::move(settings)));

    if (o.platform != G::TargetPlatform::desktop) {
        auto ads = std::make_shared<SimulatedAdService>(o.ads);
        if (o.trace.ads) ads->setTrace([](const std::string& line) { engine::logLine("%s", line.c_str()); });
        AdsPopupManager::install(std::move(ads));
    }
}

void defineLifecycleHooks(const Options& o) {
    const bool ios = o.platform == G::TargetPlatform::ios;
    const bool android = o.platform == G::TargetPlatform::android;
    G::onApplicationDidFinishLaunching = [ios] {
        if (!ios) return;
        std::optional<std::string> key;
        if (appSettings()) key = appSettings()->string("analytics key");
        Analytics::shared()->startSession(key);
    };
    G::onApplicationDidEnterBackground = [] { G::isBackground = true; };
    G::onApplicationWillEnterForeground = [android] {
        G::isBackground = false;
        if (android && AdEventRouter::adPresented) {
            // The game went to the background for an ad's own screen; no further ad follows.
            AdEventRouter::adPresented = false;
            return;
        }
        if (G::ADLoadingCall && G::ADLoadingCallFunc) G::ADLoadingCallFunc();
        if (startupSeams().createResumeLoading) startupSeams().createResumeLoading("FULLAD");
    };
}

int runHeadless(const Options& o, const ScriptParse& script) {
    ScriptHost host;
    G::setProcessorClock([] { return 0.0; });
    runStartup(o);
    if (G::onApplicationDidFinishLaunching) engine::guarded([] { G::onApplicationDidFinishLaunching(); });

    ScriptDriver driver(host, gameDriverServices());
    int status = driver.run(script.commands);
    std::fflush(stdout);
    engine::Director::reset();
    return status;
}

// Lets the audio engine settle once per frame: a main-queue task that posts itself again.
void settleAudioEveryFrame() {
    engine::MainQueue::shared().post([] {
        engine::AudioEngine::shared().update();
        settleAudioEveryFrame();
    });
}

int runWindow(const Options& o) {
    engine::GameLoopOptions loopOptions;
    loopOptions.window.zoom = o.zoom;
    loopOptions.window.fullscreen = o.fullscreen;
    loopOptions.renderThreads = 2;
    engine::GameLoop loop(loopOptions);
    if (!loop.window().open()) {
        std::fprintf(stderr, "tarvennet: cannot open a window: %s (try --headless)\n",
                     loop.window().error().c_str());
        return 1;
    }
    runStartup(o);
    if (G::onApplicationDidFinishLaunching) engine::guarded([] { G::onApplicationDidFinishLaunching(); });
    settleAudioEveryFrame();
    loop.run();
    engine::Director::reset();
    return 0;
}

}  // namespace

StartupSeams& startupSeams() {
    static StartupSeams seams;
    return seams;
}

DriverServices gameDriverServices() {
    DriverServices services;
    services.pressAlert = [](bool first) { return Utils::sharedUtils()->pressAlert(first); };
    services.closeMessageBox = [] { return Utils::sharedUtils()->closeMessageBox(); };
    services.sendAdEvent = [](const std::string& event) {
        AdsPopupManager::sharedManager()->deliver(event);
        return true;
    };
    services.background = [] {
        if (G::onApplicationDidEnterBackground) engine::guarded([] { G::onApplicationDidEnterBackground(); });
    };
    services.foreground = [] {
        if (G::onApplicationWillEnterForeground)
            engine::guarded([] { G::onApplicationWillEnterForeground(); });
    };
    return services;
}

uint64_t gameSeed() {
    return seedValue();
}

std::optional<std::string> findDefaultResourceRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (const fs::path& dir : {exe.parent_path(), exe.parent_path().parent_path()}) {
        fs::path res = dir / "res";
        if (fs::is_directory(res / "assets", ec)) return res.string();
    }
    return std::nullopt;
}

void runStartup(const Options& o) {
    const bool ios = o.platform == G::TargetPlatform::ios;
    const bool android = o.platform == G::TargetPlatform::android;
    // As common loads: the More Games catalogue and its first refresh.
    if (startupSeams().createMoreGamesData) engine::guarded([] { startupSeams().createMoreGamesData(); });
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

        // 4: the store id from the settings, on iOS.
        if (ios) {
            appSettings() = ConfigCSV::create("app.csv");
            G::AppStoreID = appSettings()->string("appstore id").value_or("");
        }

        // 5-6: preloading and sound on.
        G::loadResources(config_preload::global.images, config_preload::global.sounds,
                         config_preload::global.musics);
        G::loadResources(config_preload::home.images, config_preload::home.sounds,
                         config_preload::home.musics);
        G::soundMute(false);

        // 7: the native host's hooks.
        defineLifecycleHooks(o);

        // 8: the brand's loading scene (TAZ on Android, DOV elsewhere) becomes the process-wide
        // scene_loading.
        if (startupSeams().loadSceneLoading) startupSeams().loadSceneLoading(android ? "TAZ" : "DOV");
        // 9: the bridge's shared instance, once.
        Utils::sharedUtils();
        // 10: the scene modules are linked into the program, which hands start-up the first one.

        // 11: the first scene (the home scene), without a transition.
        std::shared_ptr<engine::Scene> first =
            startupSeams().createFirstScene ? startupSeams().createFirstScene() : FirstScene::create();
        engine::Director::shared().runWithScene(first);

        // 12: the ad service.
        if (o.platform == G::TargetPlatform::desktop) {
            AdsPopupManager::install(std::make_shared<DesktopAdsPlaceholder>());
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

void shutdownGame() {
    engine::Director::reset();
    engine::HttpClient::shared().shutdown();
    engine::MainQueue::shared().clear();
    engine::TextureCache::resetShared();
    engine::AudioEngine::setShared(nullptr);
    engine::FileUtils::shared().reset();
    appSettings().reset();
    Utils::install(nullptr);
    AdsPopupManager::install(nullptr);
    Analytics::install(nullptr);
    AdEventRouter::reset();
    startupSeams() = {};
    scene_loading::reset();
    seedValue() = 0;
    resetStateProviders();
    G::resetCommon();
    engine::setErrorHandler(nullptr);
}

int runGame(std::span<const std::string> args) {
    ParseResult parsed = parseOptions(args);
    if (!parsed.ok()) return usageError(parsed.error);
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s\n", versionText().c_str());
        return 0;
    }

    ScriptParse script;
    if (o.script) {
        std::string text, error;
        if (!readScript(*o.script, text, error)) return usageError(error);
        script = parseScript(text);
        if (!script.ok()) {
            std::fprintf(stderr, "script line %d: %s\n", script.errorLine, script.error.c_str());
            return kUsageError;
        }
    }

    std::string root;
    if (o.assetsDir) {
        std::error_code ec;
        if (!fs::is_directory(*o.assetsDir, ec))
            return usageError("--assets: no folder '" + *o.assetsDir + "'");
        root = fs::absolute(*o.assetsDir, ec).string();
    } else if (std::optional<std::string> found = findDefaultResourceRoot()) {
        root = *found;
    } else {
        std::fprintf(stderr, "tarvennet: no asset pack found beside the program; pass --assets DIR\n");
    }

    engine::FileUtils& files = engine::FileUtils::shared();
    if (!root.empty()) files.setResourceRoot(root);
    if (o.dataDir) files.setWritablePath(*o.dataDir);

    seedValue() = o.seed;
    G::installErrorHandler();
    setUpView(o);
    installAudio(o);
    installBridges(o);
    G::setImageLoader(
        [](const std::string& path) { return engine::TextureCache::shared().addImage(path) != nullptr; });
    OutfitState::registerStateProviders();

    int status = o.headless ? runHeadless(o, script) : runWindow(o);
    std::fflush(stdout);
    shutdownGame();
    return status;
}

int runGame(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runGame(args);
}

}  // namespace app
