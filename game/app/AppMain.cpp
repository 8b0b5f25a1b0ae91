#include "game/app/AppMain.h"

#include "game/app/ProcessState.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/core/SharedLibrary.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/GameLoop.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"
#include "game/app/BackKey.h"
#include "game/app/Monkey.h"
#include "game/app/SettingsFile.h"
#include "game/app/TracingAudioEngine.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdsPopupManagerDesktop.h"
#include "game/bridges/ads/AdsPopupManagerSimulated.h"
#include "game/bridges/analytics/Analytics.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/loadings/scene_loading.h"
#include "game/widgets/ParentalGate.h"

namespace game {

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "tarvennet: %s\nTry 'tarvennet --help'.\n", message.c_str());
    return kUsageError;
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
        engine::SdlAudioEngine::setApplicationName("Tarvennet");
        // The device opens on a thread of its own, so the first frame does not wait for it (an absent
        // device can take SDL 100 ms); what is asked meanwhile is kept.
        if (std::unique_ptr<engine::AudioEngine> sdl = engine::SdlAudioEngine::openInBackground()) {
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
    // Without a window nobody is there to read a web page: headless runs open none.
    if (o.headless)
        settings.launcher = [](const std::string&) {
            G::log("openURL: not opened in a run without a window");
            return false;
        };
    if (o.trace.bridge) settings.trace = [](const std::string& line) { engine::logLine("%s", line.c_str()); };
    // The desktop says in the game when a link does not open; the emulated phones stay as they are.
    settings.sayWhenNotOpened = o.platform == G::TargetPlatform::desktop;
    Utils::install(std::make_shared<DesktopUtils>(std::move(settings)));

    if (o.platform != G::TargetPlatform::desktop) {
        auto ads = std::make_shared<SimulatedAdService>(o.ads);
        if (o.trace.ads) ads->setTrace([](const std::string& line) { engine::logLine("%s", line.c_str()); });
        AdsPopupManager::install(std::move(ads));
    }
}

// The virtual clock stands still while a headless frame waits for an answer, in real time: shorter
// bounds than a window's keep a silent or trickling server cheap (each request costs its bound once).
void boundHeadlessRequests() {
    using namespace std::chrono_literals;
    engine::HttpOptions http;
    http.connectTimeout = 5s;
    http.totalTimeout = 5s;
    http.lowSpeedTime = 5s;
    engine::HttpClient::shared().setOptions(http);
}

// What a run sets up before start-up: the folders, the seed, the gate, the error handler, the view,
// audio (headless) and the bridges.
void prepareProcess(const Options& o, const std::string& root) {
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!root.empty()) files.setResourceRoot(root);
    if (o.dataDir) files.setWritablePath(*o.dataDir);

    setGameSeed(*o.seed);
    G::host.parentalGateOn = o.parentalGate;
    G::installErrorHandler();
    setUpView(o);
    // A window's sound opens once its window has (runWindow).
    if (o.headless) installAudio(o);
    installBridges(o);
}

// What the pictures may hold beyond those on screen, per device class: the kept hub pictures (home,
// map and loading scene: about 14 MB at the pack's sizes on a phone, 16 MB on an iPad-class device)
// and the still rasters (in frame pixels: an iPad-class frame is 12 MB). The play-through then peaks
// near 52 MB on phones and 72 MB on iPad-class (bench_playthrough), well within what those devices
// give an app.
struct MemoryBudgets {
    size_t keptPictures, stillRasters;
};
MemoryBudgets memoryBudgets(Device device) {
    constexpr size_t MB = size_t(1) << 20;
    return device == Device::ipad ? MemoryBudgets{32 * MB, 24 * MB} : MemoryBudgets{24 * MB, 16 * MB};
}

// The budgets for the texture cache and, when given, the renderer.
void applyMemoryBudgets(const Options& o, engine::Renderer* renderer) {
    const MemoryBudgets budgets = memoryBudgets(o.device);
    engine::TextureCache::shared().setKeepBudget(budgets.keptPictures);
    if (renderer) renderer->setRasterBudget(budgets.stillRasters);
}

// Writes a report's lines, each with the prefix.
void logReport(const char* prefix, const std::string& report) {
    for (size_t start = 0; start < report.size();) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        engine::logLine("%s %.*s", prefix, int(end - start), report.c_str() + start);
        start = end + 1;
    }
}

// --frame-stats: every director step's cost, labelled with its scene (reporting only: a headless run
// stays deterministic but for these lines).
struct FrameStatsCollection {
    engine::FrameStats frames{8};
    explicit FrameStatsCollection(bool on) : on(on) {
        if (on) engine::Director::shared().setFrameStats(&frames);
    }
    ~FrameStatsCollection() {
        if (on && engine::Director::shared().frameStats() == &frames)
            engine::Director::shared().setFrameStats(nullptr);
    }
    const bool on;
};

// Start-up on the virtual clock, and the host's launch report.
void startHeadless(const Options& o, engine::Renderer* renderer) {
    boundHeadlessRequests();
    G::setProcessorClock([] { return 0.0; });
    applyMemoryBudgets(o, renderer);
    runStartup(o);
    if (G::host.onApplicationDidFinishLaunching)
        engine::guarded([] { G::host.onApplicationDidFinishLaunching(); });
}

int runHeadless(const Options& o, const ScriptParse& script, const ScriptHostFactory& makeHost) {
    std::unique_ptr<ScriptHost> host = makeHost ? makeHost() : std::make_unique<ScriptHost>();
    FrameStatsCollection stats(o.frameStats);
    startHeadless(o, &host->renderer());

    DriverServices services = gameDriverServices();
    if (stats.on) services.frameStats = [&stats] { return stats.frames.report(); };
    ScriptDriver driver(*host, std::move(services));
    int status = driver.run(script.commands);
    if (stats.on) logReport("frame-stats", stats.frames.report());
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

// Opens the window before any thread of the game's starts (the sound's, the HTTP worker's), without
// the locale's compose table: SDL's X11 video opens an X input method, whose local form parses the
// whole table (5672 sequences for en_US.UTF-8, two thirds of SDL's start under Xvfb), and the game takes no
// text, only touches and a few keys. XCOMPOSEFILE, which libX11 reads for that table, names an empty
// file only while SDL starts, so nothing the game launches later inherits it; no thread that reads
// the environment runs yet (the render pool's do not), so changing it races with no reader.
bool openWindowAlone(engine::WindowHost& window) {
    const char* own = std::getenv("XCOMPOSEFILE");
    const std::optional<std::string> before = own ? std::optional<std::string>(own) : std::nullopt;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const bool opened = window.open();
    if (before)
        setenv("XCOMPOSEFILE", before->c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
    return opened;
}

int runWindow(const Options& o) {
    engine::GameLoopOptions loopOptions;
    loopOptions.window.zoom = o.zoom;
    loopOptions.window.fullscreen = o.fullscreen;
    loopOptions.window.appId = TV_APP_ID;
    loopOptions.renderThreads = 2;
    // The window's icon is the pack's.
    const std::string icon =
        engine::FileUtils::shared().resourceRoot() + "/assets/iPhone/icons/tarvennet.png";
    if (std::optional<engine::Image> image = engine::loadImage(icon))
        loopOptions.window.icon = std::make_shared<const engine::Image>(std::move(*image));
    loopOptions.back = [] { engine::guarded([] { backKey(); }); };
    // Minimised, the music and the effects pause with the frames.
    loopOptions.paused = [](bool paused) {
        engine::AudioEngine& audio = engine::AudioEngine::shared();
        if (paused) {
            audio.pauseMusic();
            audio.pauseAllEffects();
        } else {
            audio.resumeMusic();
            audio.resumeAllEffects();
        }
    };
    // The sound's and the catalogue's libraries load once the first frame is on the screen.
    engine::LibraryLoadHold libraries;
    loopOptions.presented = [&libraries] { libraries.release(); };
    engine::GameLoop loop(loopOptions);
    if (!openWindowAlone(loop.window())) {
        std::fprintf(stderr, "tarvennet: cannot open a window: %s (try --headless)\n",
                     loop.window().error().c_str());
        return 1;
    }
    // Pictures decode while the frames go on: only in the time the processor would idle. The workers
    // start before the sound's and the HTTP worker's threads load their libraries.
    engine::TexturePreloader::shared().setPriority(engine::TexturePreloader::Priority::idle);
    engine::TexturePreloader::shared().start();
    installAudio(o);
    applyMemoryBudgets(o, &loop.renderer());
    FrameStatsCollection stats(o.frameStats);
    runStartup(o);
    if (G::host.onApplicationDidFinishLaunching)
        engine::guarded([] { G::host.onApplicationDidFinishLaunching(); });
    settleAudioEveryFrame();
    loop.run();
    if (stats.on) {
        logReport("frame-stats", stats.frames.report());
        logReport("present-stats", loop.presentStats().report());
    }
    engine::Director::reset();
    return 0;
}

}  // namespace

std::optional<std::string> findDefaultResourceRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // The build tree's res/ beside the program or one folder up, else the installed pack.
    const fs::path bin = exe.parent_path();
    for (const fs::path& res : {bin / "res", bin.parent_path() / "res", bin / TV_INSTALLED_RES}) {
        if (fs::is_directory(res / "assets", ec)) return fs::weakly_canonical(res, ec).string();
    }
    return std::nullopt;
}

void shutdownGame() {
    // The writes still on their way land, and the game hears of them, before the state goes.
    engine::AtomicFileWriter::shared().finish();
    resetProcessState();
}

int runGame(std::span<const std::string> args) {
    return runGame(args, nullptr);
}

int runGame(std::span<const std::string> args, const ScriptHostFactory& headlessHost) {
    // The command line over the parent's settings.
    const SettingsRead settings = readSettings(settingsFilePath());
    ParseResult parsed = parseOptions(args, settings.options);
    if (!parsed.ok()) return usageError(parsed.error);
    if (!parsed.options.seed) parsed.options.seed = parsed.options.headless ? 0 : std::random_device{}();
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
        if (!readScriptFile(*o.script, text, error)) return usageError(error);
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

    for (const std::string& note : settings.notes) engine::logLine("%s", note.c_str());
    parsed.options.landscape = landscapeFor(o, [] { return engine::firstDisplaySize(); });
    prepareProcess(o, root);
    int status = 0;
    if (o.monkeySeconds) {
        // Every launch after the first starts from a process state just reset.
        bool first = true;
        std::function<void()> launch = [&] {
            if (!first) prepareProcess(o, root);
            first = false;
            startHeadless(o, nullptr);
        };
        MonkeyReport report = runMonkey({*o.monkeySeconds, *o.seed}, launch);
        engine::Director::reset();
        status = report.errorBlocks > 0 ? 1 : 0;
    } else {
        status = o.headless ? runHeadless(o, script, headlessHost) : runWindow(o);
    }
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

}  // namespace game
