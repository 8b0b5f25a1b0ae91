#include "game/app/AppMain.h"

#include <cstdio>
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
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Renderer.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ConfigCSV.h"
#include "game/app/FirstScene.h"
#include "game/app/common.h"
#include "game/app/config_preload.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;

// The settings read at start-up on iOS (app.csv); absent elsewhere.
std::optional<ConfigCSV>& appSettings() {
    static std::optional<ConfigCSV> settings;
    return settings;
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

void installAudio(const Options& o) {
    if (!o.headless) {
        if (std::unique_ptr<engine::SdlAudioEngine> sdl = engine::SdlAudioEngine::create()) {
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

void defineLifecycleHooks(const Options& o) {
    const bool ios = o.platform == G::TargetPlatform::ios;
    const bool android = o.platform == G::TargetPlatform::android;
    G::onApplicationDidFinishLaunching = [ios] {
        if (!ios) return;
        std::optional<std::string> key;
        if (appSettings()) key = appSettings()->string("analytics key");
        if (bridgeSeams().startAnalytics) bridgeSeams().startAnalytics(key);
    };
    G::onApplicationDidEnterBackground = [] { G::isBackground = true; };
    G::onApplicationWillEnterForeground = [android] {
        G::isBackground = false;
        BridgeSeams& seams = bridgeSeams();
        if (android && seams.adPresented && seams.adPresented()) {
            // The game went to the background for an ad's own screen; no further ad follows.
            if (seams.clearAdPresented) seams.clearAdPresented();
            return;
        }
        if (G::ADLoadingCall && G::ADLoadingCallFunc) G::ADLoadingCallFunc();
        if (seams.createResumeLoading) seams.createResumeLoading("FULLAD");
    };
}

int runHeadless(const Options& o, const ScriptParse& script) {
    ScriptHost host;
    G::setProcessorClock([] { return 0.0; });
    runStartup(o);
    if (G::onApplicationDidFinishLaunching) engine::guarded([] { G::onApplicationDidFinishLaunching(); });

    DriverServices services;
    BridgeSeams& seams = bridgeSeams();
    services.pressAlert = [&seams](bool first) { return seams.pressAlert && seams.pressAlert(first); };
    services.closeMessageBox = [&seams] { return seams.closeMessageBox && seams.closeMessageBox(); };
    services.sendAdEvent = [&seams](const std::string& e) {
        return seams.sendAdEvent && seams.sendAdEvent(e);
    };
    services.background = [] {
        if (G::onApplicationDidEnterBackground) engine::guarded([] { G::onApplicationDidEnterBackground(); });
    };
    services.foreground = [] {
        if (G::onApplicationWillEnterForeground)
            engine::guarded([] { G::onApplicationWillEnterForeground(); });
    };
    ScriptDriver driver(host, std::move(services));
    int status = driver.run(script.commands);
    std::fflush(stdout);
    engine::Director::reset();
    return status;
}

// The frame as the window wants it: R, G, B, A bytes.
void toRgba(const engine::Image& image, std::vector<uint8_t>& out) {
    out.resize(size_t(image.width()) * size_t(image.height()) * 4);
    uint8_t* dst = out.data();
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            uint32_t p = row[x];
            *dst++ = uint8_t(p >> 16);
            *dst++ = uint8_t(p >> 8);
            *dst++ = uint8_t(p);
            *dst++ = uint8_t(p >> 24);
        }
    }
}

int runWindow(const Options& o) {
    engine::Director& director = engine::Director::shared();
    engine::installNodeServices();
    engine::Renderer renderer(director.getView());
    renderer.installAsRenderHook();

    engine::Size frame = director.getFrameSize();
    engine::WindowHostOptions windowOptions;
    windowOptions.frameWidth = static_cast<int>(frame.width);
    windowOptions.frameHeight = static_cast<int>(frame.height);
    windowOptions.zoom = o.zoom;
    windowOptions.fullscreen = o.fullscreen;
    engine::WindowHost window(windowOptions);
    if (!window.open()) {
        std::fprintf(stderr, "tarvennet: cannot open a window: %s (try --headless)\n",
                     window.error().c_str());
        return 1;
    }

    runStartup(o);
    if (G::onApplicationDidFinishLaunching) engine::guarded([] { G::onApplicationDidFinishLaunching(); });

    std::vector<uint8_t> rgba;
    engine::WindowHost::Callbacks callbacks;
    callbacks.step = [&director](double dt) {
        bool drew = director.step(dt);
        engine::AudioEngine::shared().update();
        return drew;
    };
    callbacks.frame = [&renderer, &rgba] {
        const engine::Image& image = renderer.frame();
        toRgba(image, rgba);
        return engine::WindowHost::FrameView{rgba.data(), image.width(), image.height(), image.width() * 4};
    };
    callbacks.touch = [&director](engine::WindowHost::TouchPhase phase, engine::Vec2 pixel) {
        const engine::View& view = director.getView();
        engine::Vec2 design = view.frameToDesign({pixel.x, view.getFrameSize().height - pixel.y});
        switch (phase) {
            case engine::WindowHost::TouchPhase::Began:
                director.touchBegan(design);
                break;
            case engine::WindowHost::TouchPhase::Moved:
                director.touchMoved(design);
                break;
            case engine::WindowHost::TouchPhase::Ended:
                director.touchEnded(design);
                break;
            case engine::WindowHost::TouchPhase::Cancelled:
                director.touchCancelled(design);
                break;
        }
    };
    callbacks.quit = [] {};
    window.run(callbacks);
    engine::Director::reset();
    return 0;
}

}  // namespace

BridgeSeams& bridgeSeams() {
    static BridgeSeams seams;
    return seams;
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
            files.addSearchPath(files.exists("assets.pak") ? "iPhone" : "assets/iPhone");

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

        // 8-10: the loading scene of the brand, the bridge and the scene modules come with their
        // modules; until then the first scene stands in for the home scene.

        // 11: the first scene, without a transition.
        engine::Director::shared().runWithScene(FirstScene::create());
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
    bridgeSeams() = {};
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

    G::installErrorHandler();
    setUpView(o);
    installAudio(o);
    G::setImageLoader(
        [](const std::string& path) { return engine::TextureCache::shared().addImage(path) != nullptr; });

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
