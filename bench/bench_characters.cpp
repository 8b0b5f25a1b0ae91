// Frame times of the partner selection under the headless host (one thread, damage-tracked frames as
// the game draws them). Run: scripts/bench bench_characters
//
//   Enter/DEVICE   building the scene with cold textures, and its first frame; the counters give the
//                  slowest build, the slowest first frame and the slowest of both together (ms).
//   Drag/DEVICE    10 s of dragging the carousel back and forth, one move a frame; each iteration is
//                  one frame; max_ms is the slowest frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ProcessState.h"
#include "game/app/Startup.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/scene_characters.h"

namespace {

enum class Device { iphone5, ipad };

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The game's process set up as start-up does for that device class, portrait.
std::unique_ptr<engine::HeadlessHost> setUp(Device device) {
    app::resetProcessState();
    G::DeviceReport report;
    report.frameSize = device == Device::ipad ? engine::Size{1536, 2048} : engine::Size{640, 1136};
    report.visibleSize = report.frameSize;
    G::detectDevice(report);
    engine::View& view = engine::Director::shared().getView();
    view.setFrameSize(report.frameSize);
    view.setDesignResolutionSize(G::designResolution(), engine::ResolutionPolicy::FixedWidth);
    report.visibleSize = view.getVisibleSize();
    report.visibleOrigin = view.getVisibleOrigin();
    G::detectDevice(report);
    G::setDesignResolutionSize(G::designResolution().width, G::designResolution().height);
    engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
    Utils::install(std::make_shared<DesktopUtils>());
    AdsPopupManager::install(std::make_shared<RecordingAdsPopupManager>());
    engine::AudioEngine::setShared(std::make_unique<engine::RecordingAudioEngine>());
    scene_loading::load("DOV");
    app::registerDestinations();
    return std::make_unique<engine::HeadlessHost>();
}

void Enter(benchmark::State& state, Device device) {
    auto host = setUp(device);
    double slowestBuild = 0, slowestFrame = 0, slowestBoth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new host on a fresh director (its render hook with it), the textures cold.
        host.reset();
        engine::Director::reset();
        engine::TextureCache::shared().removeAll();
        host = std::make_unique<engine::HeadlessHost>();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        std::shared_ptr<engine::Scene> scene = scene_characters::create();
        const double build = msSince(start);
        host->director().runWithScene(scene);
        const Clock::time_point frameStart = Clock::now();
        host->step();
        const double frame = msSince(frameStart);
        slowestBuild = std::max(slowestBuild, build);
        slowestFrame = std::max(slowestFrame, frame);
        slowestBoth = std::max(slowestBoth, build + frame);
    }
    state.counters["build_max_ms"] = slowestBuild;
    state.counters["frame_max_ms"] = slowestFrame;
    state.counters["both_max_ms"] = slowestBoth;
    engine::Director::reset();
    host.reset();
    app::resetProcessState();
}

void Drag(benchmark::State& state, Device device) {
    auto host = setUp(device);
    host->director().runWithScene(scene_characters::create());
    host->advance(2.5);  // the entry turn and the plate's pause are over
    const float cx = G::canvasCenter.x, y = G::canvasOrigin.y + 500, reach = G::canvasSize.width * 0.35f;
    host->touchBegan({cx, y});
    double slowest = 0;
    int frame = 0;
    for (auto _ : state) {
        // Back and forth across 70% of the width, once every 2 s.
        const float x = cx + reach * float(std::sin(frame++ * 2 * 3.14159265 / 120));
        const Clock::time_point start = Clock::now();
        host->touchMoved({x, y});
        host->step();
        slowest = std::max(slowest, msSince(start));
    }
    host->touchEnded({cx, y});
    state.counters["max_ms"] = slowest;
    engine::Director::reset();
    host.reset();
    app::resetProcessState();
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5, Device::iphone5)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad, Device::ipad)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, iphone5, Device::iphone5)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, ipad, Device::ipad)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
