// Scratch painting: stamps into a 512 x 512 drawable surface, and its transparent fraction.
// Goals: at most 10 us per stamp, at most 0.1 ms per fraction.
//
//   scripts/bench bench_scratch
//
// BM_ScratchLayer: the scratch layer's own stamps (scratch out: one erase draw into the surface;
// scratch in: the brush and the piece of the image into the brush target, then that into the
// surface), with the same brush and zigzag.
// BM_Painter: brush painter strokes with a soft round 64 x 64 brush, stamping every 16 pixels
// along a zigzag over the surface, one stroke per pass (per_stamp is the time of one stamp).
// BM_Fraction: the transparent fraction of a 512 x 512 surface, half erased.
#include <benchmark/benchmark.h>

#include "bench_scene.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/bridges/brush/BrushPainterDesktop.h"
#include "game/bridges/surface/DrawableSurface.h"
#include "game/widgets/ScratchLayer.h"

using namespace game;

using namespace engine;

namespace {

constexpr int kSide = 512, kBrush = 64;

Sprite::Ptr makeSprite(Image image) {
    return Sprite::createWithTexture(Texture::create(std::move(image)));
}

// The n-th point of a zigzag over the surface (world coordinates; the surface is centred on 0, 0).
Vec2 zigzag(int n) {
    int row = (n / 28) % 14, col = n % 28;
    float x = -224 + 16.0f * float(row % 2 ? 27 - col : col);
    return {x, -208 + 32.0f * float(row)};
}

void BM_ScratchLayer(benchmark::State& state, bool out) {
    auto layer = ScratchLayer::create();
    layer->scratchOut = out;
    layer->scratchSprite = makeSprite(benchscene::softSprite(kSide, kSide));
    layer->brushSprite = makeSprite(benchscene::softRound(kBrush));
    layer->setupScratch(true);
    layer->reset();
    int n = 0;
    for (auto _ : state) {
        Vec2 p = zigzag(n++);
        layer->scratchPoint = {p.x + kSide / 2, p.y + kSide / 2};
        layer->doScratch();
    }
    state.counters["per_stamp"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ScratchLayer, scratch_out, true);
BENCHMARK_CAPTURE(BM_ScratchLayer, scratch_in, false);

void BM_Painter(benchmark::State& state, BrushPainter::Type type, bool blend, uint8_t opacity) {
    auto surface = DrawableSurface::create(kSide, kSide);
    auto source = makeSprite(benchscene::softSprite(kSide, kSide));
    auto brush = makeSprite(benchscene::softRound(kBrush));
    auto painter = BrushPainter::create(brush);
    auto* desktop = static_cast<DesktopBrushPainter*>(painter.get());
    painter->getBrush()->setOpacity(opacity);
    painter->setType(type, blend);
    if (type == BrushPainter::Type::Eraser) surface->clear({200, 100, 50, 255});
    if (blend) painter->saveCanvas(*surface);
    int n = 0;
    painter->paint(*source, *surface, zigzag(n++));
    uint64_t before = desktop->stampCount();
    for (auto _ : state) {
        // A new stroke at every pass over the surface (a blended stroke that went over the same
        // pixels again would skip them).
        if (blend && n % 392 == 0) painter->saveCanvas(*surface);
        painter->paint(*source, *surface, zigzag(n++));
    }
    double stamps = double(desktop->stampCount() - before);
    state.counters["per_stamp"] =
        benchmark::Counter(stamps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    painter->free();
}
BENCHMARK_CAPTURE(BM_Painter, brush, BrushPainter::Type::Brush, false, 255);
BENCHMARK_CAPTURE(BM_Painter, brush_blended_153, BrushPainter::Type::Brush, true, 153);
BENCHMARK_CAPTURE(BM_Painter, eraser_229, BrushPainter::Type::Eraser, false, 229);
BENCHMARK_CAPTURE(BM_Painter, eraser_blended_229, BrushPainter::Type::Eraser, true, 229);

void BM_Fraction(benchmark::State& state) {
    auto surface = DrawableSurface::create(kSide, kSide);
    Image& img = surface->surface().image();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) img.row(y)[x] = packPixel(0, 0, 0, uint8_t((x * 7 + y * 3) & 0xff));
    float f = 0;
    for (auto _ : state) {
        f += surface->getPercentageTransparent();
        benchmark::DoNotOptimize(f);
    }
    state.counters["per_fraction"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fraction);

}  // namespace

BENCHMARK_MAIN();
