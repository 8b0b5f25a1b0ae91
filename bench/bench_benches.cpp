// Building the benches and drawing them, on an iPhone 5-class screen (640 x 1136), this thread only.
// A scene builds its bench when it is made, so a build is part of the frame that shows the scene.
// Goal: every build and every frame well under 16 ms.
//
//   scripts/bench bench_benches
//
// BM_Build/<bench>_cold: one bench built with the texture cache emptied first (as after a scene
// change: every image decoded from the pack); _warm: with the images cached.
// BM_SpaBenchFrame: the spa bench over a full-screen background while its pages slide (the offset
// moves 24 points a frame): one director step with its frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/base/common.h"
#include "game/benches/config_bench.h"

using namespace game;

namespace {

constexpr float kW = 640, kH = 1136;

void useIPhone5() {
    engine::Director::reset();
    engine::Director& d = engine::Director::shared();
    d.getView().setFrameSize({kW, kH});
    d.getView().setDesignResolutionSize({kW, kH}, engine::ResolutionPolicy::ExactFit);
    engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
    G::device.isIPHONE = G::device.isIPHONE5 = true;
    G::device.designResolutionSize = G::device.visibleSize = G::device.canvasSize = {kW, kH};
    G::device.canvasCenter = {kW / 2, kH / 2};
    G::device.canvasScaleFactor = 1;
}

void BM_Build(benchmark::State& state, std::function<engine::NodePtr()> build, bool cold) {
    useIPhone5();
    build();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::TextureCache::shared().removeAll();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(build());
    }
    engine::Director::reset();
}

engine::NodePtr spa() {
    return config_bench::createSpaBench();
}
engine::NodePtr makeup() {
    return config_bench::createMakeupBench();
}
engine::NodePtr dress() {
    return config_bench::createDressBench(kW, 238);
}
engine::NodePtr design() {
    return config_bench::createDesignBench();
}

BENCHMARK_CAPTURE(BM_Build, spa_cold, spa, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, spa_warm, spa, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, makeup_cold, makeup, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, makeup_warm, makeup, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, dress_cold, dress, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, design_cold, design, true)->Unit(benchmark::kMillisecond);

void BM_SpaBenchFrame(benchmark::State& state) {
    useIPhone5();
    engine::Director& d = engine::Director::shared();
    engine::Renderer renderer(d.getView());
    renderer.installAsRenderHook();
    auto scene = engine::Scene::create();
    auto background = engine::Sprite::create("backgrounds/background-4-2.png");
    background->setAnchorPoint({0, 0});
    scene->addChild(background, -1);
    auto backdrop = engine::Sprite::create("menu/2.png");
    backdrop->setAnchorPoint({0, 0});
    scene->addChild(backdrop, 1);
    BenchLayer::Ptr bench = config_bench::createSpaBench();
    bench->setPosition(kW / 2, 175);
    scene->addChild(bench, 1001);
    d.runWithScene(scene);
    d.step(1.0 / 60);
    const float span = kW * float(bench->pages - 1);
    float offset = 0, step = -24;
    for (auto _ : state) {
        offset += step;
        if (offset < -span || offset > 0) step = -step;
        bench->scrollView->setContentOffset({offset, 0});
        d.step(1.0 / 60);
    }
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.reset();
    scene.reset();
    engine::Director::reset();
}
BENCHMARK(BM_SpaBenchFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
