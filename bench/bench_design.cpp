// Frame times of the design studio under the headless host (one thread, damage-tracked frames as the
// game draws them), on iPhone 5-class and iPad-class. Run: scripts/bench bench_design
//
//   Enter/DEVICE_cold|warm  building the studio and its first frame (slowest of each, and of both
//                 together, in ms): cold decodes every picture (nothing preloads them), warm finds
//                 them in the texture cache.
//   Paint/DEVICE  10 s of a pen stroke over a cloth that holds a material (dragged half off it) and
//                 two colour fills: one move a frame, about 8 points of travel each, so each move
//                 stamps the brush 8 times; each iteration is one move and its frame; max_ms is the
//                 slowest.
//   Save/DEVICE   the next button's work before the scene changes: composing the masked picture
//                 (compose_max_ms) and writing it into the next slot (write_max_ms: the PNG encode,
//                 the temporary file's fsync and rename, the store's flush).
#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_game.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/TempFolder.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_design.h"

using namespace game;

namespace {

using namespace benchgame;

scene_design::DesignLayer& studio(engine::HeadlessHost& host) {
    return dynamic_cast<scene_design::DesignLayer&>(
        *host.director().getRunningScene()->getChildByTag(kit::kRootTag));
}

// A world point on the cloth, (u, v) its fraction across and up.
engine::Vec2 onCloth(scene_design::DesignLayer& s, float u, float v) {
    const engine::Size c = s.clothSize();
    return s.paintLayer()->convertToWorldSpace({u * c.width, v * c.height});
}

// The studio entered, with material 2 dragged half off the cloth, fills 1 and 3, and pen 9 picked.
scene_design::DesignLayer& furnished(engine::HeadlessHost& host) {
    host.director().runWithScene(scene_design::create());
    host.advance(1);
    scene_design::DesignLayer& s = studio(host);
    DesignBench& bench = *s.bench();
    bench.itemCallBack(2);
    bench.subItemCallBack(2, 3);
    host.drag(onCloth(s, 0.5f, 0.5f), onCloth(s, 1.0f, 0.5f), 10);
    bench.itemCallBack(3);
    bench.subItemCallBack(3, 2);
    bench.subItemCallBack(3, 4);
    bench.itemCallBack(1);
    bench.subItemCallBack(1, 10);
    host.advance(1);
    return s;
}

void Enter(benchmark::State& state, Device device, Cache cache) {
    testing_io::TempFolder folder;
    auto host = setUp(device, folder.path());
    if (cache == Cache::warm) scene_design::create();  // the pictures in the cache
    enterEach(state, host, device, cache, {.build = [] { return scene_design::create(); }}).count(state);
    tearDown(host);
}

void Paint(benchmark::State& state, Device device) {
    testing_io::TempFolder folder;
    auto host = setUp(device, folder.path());
    scene_design::DesignLayer& s = furnished(*host);
    // Round and round an ellipse over the cloth, 8 points a frame.
    const float rx = 0.38f * s.clothSize().width, ry = 0.38f * s.clothSize().height;
    const float perimeter = 2 * 3.14159265f * std::sqrt((rx * rx + ry * ry) / 2);
    const float step = 8 / perimeter * 2 * 3.14159265f;
    auto at = [&](int n) {
        const float a = step * float(n);
        return onCloth(s, 0.5f + rx * std::cos(a) / s.clothSize().width,
                       0.5f + ry * std::sin(a) / s.clothSize().height);
    };
    int n = 0;
    host->touchBegan(at(n++));
    double slowest = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        host->touchMoved(at(n++));
        host->step();
        slowest = std::max(slowest, msSince(start));
    }
    host->touchEnded(at(n));
    state.counters["max_ms"] = slowest;
    tearDown(host);
}

void Save(benchmark::State& state, Device device) {
    testing_io::TempFolder folder;
    auto host = setUp(device, folder.path());
    scene_design::DesignLayer& s = furnished(*host);
    host->drag(onCloth(s, 0.1f, 0.5f), onCloth(s, 0.9f, 0.6f), 30);
    double slowestCompose = 0, slowestWrite = 0, slowestBoth = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const engine::Image picture = s.compose();
        const double compose = msSince(start);
        const Clock::time_point writeStart = Clock::now();
        bool saved = false;
        scene_design::saveToNextSlot(picture.clone(),
                                     [&](std::optional<int> slot) { saved = slot.has_value(); });
        engine::AtomicFileWriter::shared().finish();
        if (!saved) state.SkipWithError("the slot was not written");
        const double write = msSince(writeStart);
        slowestCompose = std::max(slowestCompose, compose);
        slowestWrite = std::max(slowestWrite, write);
        slowestBoth = std::max(slowestBoth, compose + write);
    }
    state.counters["compose_max_ms"] = slowestCompose;
    state.counters["write_max_ms"] = slowestWrite;
    state.counters["both_max_ms"] = slowestBoth;
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_cold, Device::ipad, Cache::cold)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_warm, Device::ipad, Cache::warm)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paint, iphone5, Device::iphone5)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paint, ipad, Device::ipad)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, iphone5, Device::iphone5)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, ipad, Device::ipad)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
