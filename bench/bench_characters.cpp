// Frame times of the partner selection under the headless host (one thread, damage-tracked frames as
// the game draws them). Run: scripts/bench bench_characters
//
//   Enter/DEVICE   building the scene with cold textures, and its first frame; the counters give the
//                  slowest build, the slowest first frame and the slowest of both together (ms).
//   Drag/DEVICE    10 s of dragging the carousel back and forth, one move a frame; each iteration is
//                  one frame; max_ms is the slowest frame.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_game.h"
#include "game/scenes/scene_characters.h"

using namespace game;

namespace {

using namespace benchgame;

// Each pass with the textures cold.
void Enter(benchmark::State& state, Device device) {
    auto host = setUp(device);
    enterEach(state, host, device, Cache::cold, {.build = [] { return scene_characters::create(); }})
        .count(state);
    tearDown(host);
}

void Drag(benchmark::State& state, Device device) {
    auto host = setUp(device);
    host->director().runWithScene(scene_characters::create());
    host->advance(2.5);  // the entry turn and the plate's pause are over
    const float cx = G::device.canvasCenter.x, y = G::device.canvasOrigin.y + 500,
                reach = G::device.canvasSize.width * 0.35f;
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
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5, Device::iphone5)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad, Device::ipad)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, iphone5, Device::iphone5)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, ipad, Device::ipad)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
