// Frame times of the spa under the headless host (one thread, damage-tracked frames as the game draws
// them), on iPhone 5-class and iPad-class screens. Goal: every frame under 16 ms.
// Run: scripts/bench bench_spa
//
//   Enter/DEVICE/cold, /warm  building the scene (the loading scene's frame that calls the factory),
//                  its first frame (entering: the scratch layers, the tools' wiring, the first
//                  drawing) and the 2 s after it (the bench's scan back to page 1); cold: every
//                  texture decoded anew, warm: the textures of an earlier build in the cache. The
//                  counters give the slowest of each (ms).
//   Drag/DEVICE/sponge, /shower  10 s of a scratch tool dragged over the face, one move a frame
//                  along rows: the sponge paints the foam in, the shower rinses the foam and the
//                  dirt off (two erasers, one painter). Each iteration is one move with its frame;
//                  max_ms is the slowest, redrawn_px the frame pixels redrawn per frame.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_game.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_spa.h"
#include "game/scenes/spa_treatments.h"
#include "game/widgets/BenchLayer.h"

using namespace game;

namespace {

using namespace benchgame;
enum class Tool { sponge, shower };

engine::Node& rootOf(engine::HeadlessHost& host) {
    return *host.director().getRunningScene()->getChildByTag(kit::kRootTag);
}

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    if (cache == Cache::warm) {  // one whole entry first: its textures stay in the cache
        host->director().runWithScene(scene_spa::create());
        host->step();
    }
    double slowestAfter = 0;
    Entry entry{.build = [] { return scene_spa::create(); }};
    // The 2 s after the entry, untimed.
    entry.after = [&](engine::HeadlessHost& h) {
        state.PauseTiming();
        for (int frame = 0; frame < 120; ++frame) {
            const Clock::time_point frameStart = Clock::now();
            h.step();
            slowestAfter = std::max(slowestAfter, msSince(frameStart));
        }
        state.ResumeTiming();
    };
    enterEach(state, host, device, cache, entry).count(state, "enter_frame_max_ms", "build_and_enter_max_ms");
    state.counters["scan_frames_max_ms"] = slowestAfter;
    tearDown(host);
}

void Drag(benchmark::State& state, Device device, Tool which) {
    auto host = setUp(device);
    host->director().runWithScene(scene_spa::create());
    host->advance(2);  // the touches back, the bench's scan over
    engine::Node& root = rootOf(*host);
    auto& bench = dynamic_cast<BenchLayer&>(*root.getChildByTag(scene_spa::kBenchTag));
    engine::Node& model = *root.getChildByTag(scene_spa::kSceneLayerTag)->getChildByTag(scene_spa::kModelTag);
    const engine::Rect face = model.getChildByTag(scene_spa::kMaskTag)->worldRect();
    ToolLayer& tool = *bench.getTool(1, which == Tool::sponge ? 2 : 3);

    // Taken at its working point (the sponge) or by its hose (the shower); pulled out upwards.
    const engine::Vec2 tip = tool.convertToWorldSpace(tool.toolPointLocal);
    const engine::Vec2 grab =
        which == Tool::sponge ? tip : engine::Vec2{tip.x, float(G::device.canvasOrigin.y + 300)};
    host->touchBegan(grab);
    host->step();
    host->touchMoved(grab + engine::Vec2{0, 40});
    host->advance(0.3);
    // Where the finger must be for the working point to stand on a point of the face.
    const engine::Vec2 reach = tool.convertToWorldSpace(tool.toolPointLocal) - (grab + engine::Vec2{0, 40});

    double slowest = 0, damaged = 0;
    int frame = 0;
    for (auto _ : state) {
        // Rows across the face, a point a frame, a row every 1.25 s.
        const int row = (frame / 75) % 8, col = frame % 75;
        const float t = float(row % 2 ? 74 - col : col) / 74;
        const engine::Vec2 at{face.minX() + t * face.size.width,
                              face.maxY() - float(row) * face.size.height / 7};
        ++frame;
        const Clock::time_point start = Clock::now();
        host->touchMoved(at - reach);
        host->step();
        slowest = std::max(slowest, msSince(start));
        damaged += double(host->renderer().lastDamagedPixels());
    }
    host->touchEnded(face.origin);
    state.counters["max_ms"] = slowest;
    state.counters["redrawn_px"] = damaged / std::max(1, frame);
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5 / cold, Device::iphone5, Cache::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5 / warm, Device::iphone5, Cache::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad / cold, Device::ipad, Cache::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad / warm, Device::ipad, Cache::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, iphone5 / sponge, Device::iphone5, Tool::sponge)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, iphone5 / shower, Device::iphone5, Tool::shower)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, ipad / sponge, Device::ipad, Tool::sponge)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, ipad / shower, Device::ipad, Tool::shower)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
