// A stroke as the player makes one: a tool held over two 512 x 512 scratch layers, painting the
// image of one in and erasing the other at its working point with a medium brush (64 x 64, one
// painter for both registrations), one move per frame along a zigzag, each move followed by the
// frame that shows it (640 x 1136, damage tracking, this thread only).
// Goals: at most 1.5 ms per move with its frame; at most 0.1 ms per transparent fraction at the
// stroke's end.
//
//   scripts/bench bench_stroke
//
// BM_StrokeMove: one touch move through the director's dispatch (the tool's actions: a painted and
// an erased segment of the one painter) and one director step that draws the frame; per_move is
// the time of both, redrawn_px the frame's damaged pixels.
// BM_StrokeMove/without_frame: the same moves without drawing, to show what the frame adds.
// BM_StrokeEndFraction: the transparent fraction of one of the stroked layers, as each registration
// asks for it when the finger lifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "game/benches/config_tools.h"
#include "game/widgets/Layer.h"
#include "game/widgets/ScratchLayer.h"
#include "game/widgets/ToolLayer.h"

using namespace game;

using namespace engine;

namespace {

constexpr int kFrameW = 640, kFrameH = 1136, kSide = 512, kBrush = 64;
constexpr double kDt = 1.0 / 60;

Sprite::Ptr makeSprite(Image image) {
    return Sprite::createWithTexture(Texture::create(std::move(image)));
}

// The n-th point of a zigzag over the layers (centred on the screen), 12 points per move.
Vec2 zigzag(int n) {
    const int perRow = 36, rows = 18;
    const int row = (n / perRow) % rows, col = n % perRow;
    const float x = 110 + 12.0f * float(row % 2 ? perRow - 1 - col : col);
    return {x, 340 + 26.0f * float(row)};
}

// The scene: a full-screen background, the two layers, the tool; a stroke begun on the tool.
struct Stroke {
    std::shared_ptr<Scene> scene;
    std::shared_ptr<game::Layer> root;
    ScratchLayer::Ptr painted, erased;
    ToolLayer::Ptr tool;
    std::unique_ptr<Renderer> renderer;
    int n = 0;

    explicit Stroke(bool draw) {
        Director::reset();
        Director& d = Director::shared();
        d.getView().setFrameSize({float(kFrameW), float(kFrameH)});
        d.getView().setDesignResolutionSize({float(kFrameW), float(kFrameH)}, ResolutionPolicy::ExactFit);
        if (draw) {
            renderer = std::make_unique<Renderer>(d.getView());
            renderer->installAsRenderHook();
        }
        scene = Scene::create();
        root = game::Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        auto background = makeSprite(benchscene::softSprite(kFrameW, kFrameH));
        background->setAnchorPoint({0, 0});
        root->addChild(background, -1);

        auto brush = makeSprite(benchscene::softRound(kBrush));
        auto layer = [&](bool out) {
            auto l = ScratchLayer::create();
            l->scratchOut = out;
            l->scratchSprite = makeSprite(benchscene::softSprite(kSide, kSide));
            l->brushSprite = brush;
            l->setupScratch(true);
            l->reset();
            l->setPosition(kFrameW / 2.0f, kFrameH / 2.0f);
            root->addChild(l, out ? 1 : 2);
            return l;
        };
        erased = layer(true);
        painted = layer(false);

        tool = ToolLayer::create(makeSprite(benchscene::softSprite(60, 150)));
        tool->setPosition(zigzag(0));
        root->addChild(tool, 10);
        root->addToTouchResponders(tool);
        config_tools::performScratch(*tool, painted, false, brush, [](float) {});
        config_tools::performScratch(*tool, erased, true, brush, [](float) {});

        d.runWithScene(scene);
        d.step(kDt);
        d.dispatchTouch(TouchPhase::Began, zigzag(n++));
        d.step(kDt);
    }
    ~Stroke() {
        Director::shared().dispatchTouch(TouchPhase::Ended, zigzag(n));
        tool.reset();
        painted.reset();
        erased.reset();
        root.reset();
        scene.reset();
        Director::reset();
    }
    void move() {
        Director& d = Director::shared();
        d.dispatchTouch(TouchPhase::Moved, zigzag(n++));
        d.step(kDt);
    }
};

void BM_StrokeMove(benchmark::State& state, bool draw) {
    Stroke stroke(draw);
    int64_t pixels = 0;
    for (auto _ : state) {
        stroke.move();
        if (draw) pixels += stroke.renderer->lastDamagedPixels();
    }
    // After a row of the zigzag the stroke has painted one layer and wiped the other.
    const float start = 1 - float(M_PI) / 4;  // the erased layer's own transparent corners
    if (state.iterations() > 100 && (stroke.painted->getPercentageTransparent() >= 1 ||
                                     stroke.erased->getPercentageTransparent() <= start))
        state.SkipWithError("the stroke left the layers as they were");
    if (draw)
        state.counters["redrawn_px"] = double(pixels) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["per_move"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_StrokeMove, with_frame, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StrokeMove, without_frame, false)->Unit(benchmark::kMillisecond);

void BM_StrokeEndFraction(benchmark::State& state) {
    Stroke stroke(false);
    for (int i = 0; i < 300; ++i) stroke.move();
    float f = 0;
    for (auto _ : state) {
        f += stroke.painted->getPercentageTransparent();
        benchmark::DoNotOptimize(f);
    }
    state.counters["per_fraction"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrokeEndFraction)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
