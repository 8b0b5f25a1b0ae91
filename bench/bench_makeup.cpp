// Frame times of the makeup scene under the headless host (one thread, damage-tracked frames as
// the game draws them). Run: scripts/bench bench_makeup
//
//   Enter/DEVICE     building the scene with cold textures, and its first frame (entering: the nine
//                    makeup layers made, the tools wired); the counters give the slowest build, the
//                    slowest first frame and the slowest of both together (ms).
//   Enter/warm_DEVICE the same with the textures of the visit before still cached.
//   Lipstick/DEVICE  10 s of dragging the lipstick across the lips and back, one move a frame: at
//                    each move its eraser stamp and its paint stamp on the lipstick layer, then the
//                    frame. Each iteration is one move with its frame; max_ms is the slowest.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_game.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_makeup.h"
#include "game/widgets/BenchLayer.h"

using namespace game;

namespace {

using namespace benchgame;

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    G::session.characterId = 2;
    if (cache == Cache::warm) {  // the visit before
        host->director().runWithScene(scene_makeup::create());
        host->step();
    }
    // No head held: a first visit; the textures cold, or warm from the visit before (as a preload
    // list would leave them).
    Entry entry{.build = [] { return scene_makeup::create(); },
                .prepare = [] { G::session.madeUpHead.reset(); }};
    enterEach(state, host, device, cache, entry).count(state);
    tearDown(host);
}

void Lipstick(benchmark::State& state, Device device) {
    auto host = setUp(device);
    G::session.characterId = 2;
    std::shared_ptr<engine::Scene> scene = scene_makeup::create();
    host->director().runWithScene(scene);
    host->advance(2.5);  // the entry pause and the bench scan are over
    auto* root = dynamic_cast<Layer*>(scene->getChildByTag(kit::kRootTag).get());
    auto* bench = dynamic_cast<BenchLayer*>(root->getChildByTag(scene_makeup::kBenchTag).get());
    bench->scrollView->setContentOffset({bench->pageOffset(5), 0});
    bench->currentPage = 5;
    host->step();

    // The lipstick pulled up out of the bench and held until its pick-up turn is over.
    ToolLayer::Ptr lipstick = bench->getTool(5, 1);
    const engine::Size s = lipstick->getContentSize();
    const engine::Vec2 start = lipstick->convertToWorldSpace({s.width / 2, s.height / 2});
    host->touchBegan(start);
    for (int i = 1; i <= 4; ++i) {
        host->step();
        host->touchMoved(start + engine::Vec2{0, 12.0f * float(i)});
    }
    host->advance(0.3);
    const engine::Vec2 held = start + engine::Vec2{0, 48};
    host->touchMoved(held);
    const engine::Vec2 tipFromFinger = lipstick->toolPoint - held;

    // Across the lips ((320, 385) to (456, 441) on the face) and back, once every 2 s, over two rows.
    engine::Node* face = root->getChildByTag(scene_makeup::kSceneLayerTag)
                             ->getChildByTag(scene_makeup::kModelLayerTag)
                             ->getChildByTag(scene_makeup::kFaceTag)
                             .get();
    double slowest = 0;
    int frame = 0;
    engine::Vec2 finger = held;
    for (auto _ : state) {
        const float t = float(0.5 + 0.5 * std::sin(frame * 2 * 3.14159265 / 120));
        const float row = (frame / 120) % 2 ? 405.0f : 421.0f;
        ++frame;
        finger = face->convertToWorldSpace({330 + 116 * t, row}) - tipFromFinger;
        const Clock::time_point begin = Clock::now();
        host->touchMoved(finger);
        host->step();
        slowest = std::max(slowest, msSince(begin));
    }
    host->touchEnded(finger);
    state.counters["max_ms"] = slowest;
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5, Device::iphone5, Cache::cold)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad, Device::ipad, Cache::cold)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, warm_iphone5, Device::iphone5, Cache::warm)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, warm_ipad, Device::ipad, Cache::warm)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lipstick, iphone5, Device::iphone5)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lipstick, ipad, Device::ipad)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
