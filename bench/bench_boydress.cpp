// Frame times of the boy dress-up under the headless host (one thread, damage-tracked frames as the
// game draws them). Run: scripts/bench bench_boydress
//
//   Enter/DEVICE/cold|warm  building the scene (the loading scene's frame calls the factory) and its
//                           first frame, then the 2 s after entry (the bench's scan, the next
//                           button's hop); cold: the texture cache emptied first; warm: the scene's
//                           pictures already cached. Counters: the slowest build, first frame, both
//                           together, and the slowest later frame (ms).
//   Pick/DEVICE/cold|warm   every category opened in turn (the list built anew) and three items of
//                           it picked, a take-off too, each touch with its frame and the frames of the
//                           0.5 s after it (slides, the list's scan, the sparkle); cold: the cache
//                           emptied before the round; warm: the round again right after (what the
//                           scene's own purges leave). max_ms is the slowest single frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ProcessState.h"
#include "game/app/Startup.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/config/WardrobeStrip.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/scene_dress_ladybro.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Sidebar.h"

namespace {

namespace boydress = scene_dress_ladybro;
enum class Device { iphone5, ipad };
enum class Cache { cold, warm };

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

void tearDown(std::unique_ptr<engine::HeadlessHost>& host) {
    engine::Director::reset();
    host.reset();
    app::resetProcessState();
}

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

// The slowest of the frames it times: the touch events delivered in a frame count with it.
struct Frames {
    engine::HeadlessHost& host;
    double slowest = 0;
    void frame(const std::function<void()>& events = {}) {
        const Clock::time_point start = Clock::now();
        if (events) events();
        host.step();
        slowest = std::max(slowest, msSince(start));
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) frame();
    }
};

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    double slowestBuild = 0, slowestFirst = 0, slowestBoth = 0, slowestLater = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new host on a fresh director (its render hook with it); the boy chosen anew.
        host.reset();
        engine::Director::reset();
        engine::TextureCache::shared().removeAll();
        OutfitState::reset();
        host = std::make_unique<engine::HeadlessHost>();
        if (cache == Cache::warm) boydress::create(3);  // built, never entered: its pictures stay cached
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        std::shared_ptr<engine::Scene> scene = boydress::create(3);
        const double build = msSince(start);
        host->director().runWithScene(scene);
        const Clock::time_point firstStart = Clock::now();
        host->step();
        const double first = msSince(firstStart);
        Frames later{*host};
        later.run(2);
        slowestBuild = std::max(slowestBuild, build);
        slowestFirst = std::max(slowestFirst, first);
        slowestBoth = std::max(slowestBoth, build + first);
        slowestLater = std::max(slowestLater, later.slowest);
    }
    state.counters["build_max_ms"] = slowestBuild;
    state.counters["first_max_ms"] = slowestFirst;
    state.counters["both_max_ms"] = slowestBoth;
    state.counters["later_max_ms"] = slowestLater;
    tearDown(host);
}

// One round: each category opened (the bench scrolled to its tile), three items and the take-off
// picked (the list scrolled to each), the list closed.
void pickRound(engine::HeadlessHost& host, Frames& frames) {
    Layer& root = dynamic_cast<Layer&>(*host.director().getRunningScene()->getChildByTag(boydress::kRootTag));
    auto& bench = dynamic_cast<WardrobeStrip&>(*root.getChildByTag(boydress::kBenchTag));
    auto& list = dynamic_cast<Sidebar&>(*root.getChildByTag(boydress::kListTag));
    auto& close = dynamic_cast<ButtonLayer&>(*root.getChildByTag(boydress::kCloseButtonTag));
    auto tap = [&](engine::Vec2 at) {
        frames.frame([&] { host.touchBegan(at); });
        frames.frame([&] { host.touchEnded(at); });
        frames.run(0.5);
    };
    for (int category = 1; category <= 6; ++category) {
        const float width = bench.getContentSize().width;
        const float x = bench.tile(category)->getPositionX();
        frames.frame([&] {
            bench.scrollView->setContentOffset(
                {std::clamp(width / 2 - x, width - bench.containerSize.width, 0.0f), 0});
        });
        tap(centreOf(*bench.tile(category)));
        // Items 2, 5 and 9, then the take-off item at the top.
        for (int n : {2, 5, 9, 0}) {
            engine::NodePtr item;
            for (const engine::NodePtr& c : list.container->getChildren())
                if (n == 0 ? c->getTag() == boydress::kTakeOffTag &&
                                 (!item || c->getPositionY() > item->getPositionY())
                           : c->getTag() == n && (!item || c->getPositionY() < item->getPositionY()))
                    item = c;
            const float h = list.getContentSize().height;
            frames.frame([&] {
                list.scrollView->setContentOffset(
                    {0, std::clamp(h / 2 - item->getPositionY(), h - list.container->getContentSize().height,
                                   0.0f)});
            });
            tap(centreOf(*item));
        }
        tap(centreOf(close));
        frames.run(0.2);
    }
}

void Pick(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    host->director().runWithScene(boydress::create(2));
    host->advance(2);  // the touch pause is over
    Frames frames{*host};
    double slowest = 0;
    for (auto _ : state) {
        if (cache == Cache::cold) {
            state.PauseTiming();
            engine::TextureCache::shared().removeAll();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            Frames warmUp{*host};
            pickRound(*host, warmUp);
            state.ResumeTiming();
        }
        frames.slowest = 0;
        pickRound(*host, frames);
        slowest = std::max(slowest, frames.slowest);
    }
    state.counters["max_ms"] = slowest;
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_cold, Device::ipad, Cache::cold)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_warm, Device::ipad, Cache::warm)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_cold, Device::ipad, Cache::cold)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_warm, Device::ipad, Cache::warm)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
