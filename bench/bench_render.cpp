// The compositor's benchmarks: brush stamps into a drawing surface, and a scene of sprites
// redrawn naively (everything, every frame) directly with pixman, through our compositor, and
// with SDL2's software renderer. Run: scripts/bench bench_render
// Figures are per iteration; every frame benchmark reports the median of 5 repetitions.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Compositor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderPool.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace {

constexpr int kFrameW = 640, kFrameH = 1136;
constexpr int kSprites = 60, kRotated = 10;
constexpr int kSpriteW = 200, kSpriteH = 300;
constexpr float kScale = 1.2f;

// Deterministic pseudo-random numbers.
struct Lcg {
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1 << 24);
    }
};

// A soft round brush: white, premultiplied, alpha falling off towards the rim.
Image softRound(int size, Color3B colour = Color3B::white()) {
    Image img(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = d >= 1 ? 0 : d < 0.5f ? 1 : 1 - (d - 0.5f) / 0.5f;
            img.row(y)[x] = premultiply({colour.r, colour.g, colour.b, uint8_t(std::lround(a * a * 255))});
        }
    return img;
}

// A sprite-like picture: a colourful body with a soft, feathered outline and transparent corners.
Image softSprite(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d >= 1 ? 0 : d < 0.85f ? 1 : (1 - d) / 0.15f;
            img.row(y)[x] = premultiply({uint8_t(x * 255 / w), uint8_t(y * 255 / h),
                                         uint8_t(255 - x * 200 / w), uint8_t(std::lround(a * 255))});
        }
    return img;
}

// The scene: where each sprite goes and how it is turned.
struct Placement {
    float x, y, degrees;
};
enum class Variant { Unscaled, Scaled, SceneRotated, AllRotated };
const char* variantName(Variant v) {
    switch (v) {
        case Variant::Unscaled:
            return "nearest, unscaled";
        case Variant::Scaled:
            return "bilinear, scale 1.2";
        case Variant::SceneRotated:
            return "bilinear, scale 1.2, 10 rotated";
        case Variant::AllRotated:
            return "bilinear, scale 1.2, all rotated";
    }
    return "";
}
std::vector<Placement> scene(Variant v) {
    Lcg rng;
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        float x = rng.next() * (kFrameW - kSpriteW * kScale), y = rng.next() * (kFrameH - kSpriteH * kScale);
        float angle = 15 + rng.next() * 60;
        bool rotated =
            v == Variant::AllRotated || (v == Variant::SceneRotated && i % (kSprites / kRotated) == 0);
        out.push_back({std::round(x), std::round(y), rotated ? angle : 0.0f});
    }
    return out;
}
// Sprite pixels -> frame pixels: scaled and turned about the sprite's centre, centre placed at
// (x, y) + half the scaled size.
AffineTransform placementTransform(const Placement& p, float scale) {
    float r = p.degrees * float(M_PI) / 180, cs = std::cos(r) * scale, sn = std::sin(r) * scale;
    AffineTransform t{cs, sn, -sn, cs, 0, 0};
    Vec2 centre = t.apply({kSpriteW / 2.0f, kSpriteH / 2.0f});
    t.tx = p.x + kSpriteW * scale / 2 - centre.x;
    t.ty = p.y + kSpriteH * scale / 2 - centre.y;
    return t;
}

const Image& sprite() {
    static Image img = softSprite(kSpriteW, kSpriteH);
    return img;
}

void setFrameCounters(benchmark::State& state, Variant v) {
    state.SetLabel(variantName(v));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- brush stamps ------------------------------------------------------------------------

void BM_Stamp(benchmark::State& state, BlendFunc blend, bool fractional) {
    Surface surface(512, 512);
    Image brush = softRound(64);
    Lcg rng;
    std::vector<Vec2> points(1000);
    for (auto& p : points) {
        p = {rng.next() * 448, rng.next() * 448};
        if (!fractional) p = {std::floor(p.x), std::floor(p.y)};
    }
    for (auto _ : state) {
        state.PauseTiming();
        surface.clear({90, 160, 220, 255});
        state.ResumeTiming();
        Compositor comp(surface);
        for (const Vec2& p : points)
            comp.draw({&brush,
                       {},
                       AffineTransform::translation(p.x, p.y),
                       1,
                       Color3B::white(),
                       Sampling::Bilinear,
                       blend});
        benchmark::DoNotOptimize(surface.image().data());
    }
    state.counters["per_stamp"] = benchmark::Counter(
        1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Stamp, normal, BlendFunc::normal(), false);
BENCHMARK_CAPTURE(BM_Stamp, erase, BlendFunc::erase(), false);
BENCHMARK_CAPTURE(BM_Stamp, keepUnderOpaque, BlendFunc::keepUnderOpaque(), false);
BENCHMARK_CAPTURE(BM_Stamp, additive, BlendFunc::additive(), false);
BENCHMARK_CAPTURE(BM_Stamp, normal_subpixel, BlendFunc::normal(), true);
BENCHMARK_CAPTURE(BM_Stamp, erase_subpixel, BlendFunc::erase(), true);
BENCHMARK_CAPTURE(BM_Stamp, keepUnderOpaque_subpixel, BlendFunc::keepUnderOpaque(), true);
BENCHMARK_CAPTURE(BM_Stamp, additive_subpixel, BlendFunc::additive(), true);

// ---- the naive frame: directly with pixman -----------------------------------------------

void BM_FramePixman(benchmark::State& state, Variant v) {
    Image frame(kFrameW, kFrameH);
    const Image& img = sprite();
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, frame.data(), frame.stride());
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteW, kSpriteH,
                                                   const_cast<uint32_t*>(img.data()), img.stride());
    const std::vector<Placement> places = scene(v);
    const float scale = v == Variant::Unscaled ? 1.0f : kScale;
    pixman_color_t bg{0x3000, 0x5000, 0x7000, 0xffff};
    pixman_box32_t all{0, 0, kFrameW, kFrameH};
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &bg, 1, &all);
        for (const Placement& p : places) {
            AffineTransform t = placementTransform(p, scale);
            Rect box = t.applyToRect(Rect(0, 0, kSpriteW, kSpriteH));
            int x0 = int(std::floor(box.minX())), y0 = int(std::floor(box.minY()));
            int x1 = int(std::ceil(box.maxX())), y1 = int(std::ceil(box.maxY()));
            AffineTransform inv = t.inverted();
            pixman_transform_t m;
            pixman_transform_init_identity(&m);
            m.matrix[0][0] = pixman_double_to_fixed(inv.a), m.matrix[0][1] = pixman_double_to_fixed(inv.c);
            m.matrix[0][2] = pixman_double_to_fixed(inv.tx);
            m.matrix[1][0] = pixman_double_to_fixed(inv.b), m.matrix[1][1] = pixman_double_to_fixed(inv.d);
            m.matrix[1][2] = pixman_double_to_fixed(inv.ty);
            pixman_image_set_transform(src, &m);
            pixman_image_set_filter(
                src, v == Variant::Unscaled ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0,
                                     y1 - y0);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setFrameCounters(state, v);
}

// ---- the naive frame: through our compositor ---------------------------------------------

void BM_FrameCompositor(benchmark::State& state, Variant v, int threads) {
    Surface frame(kFrameW, kFrameH);
    const Image& img = sprite();
    const std::vector<Placement> places = scene(v);
    const float scale = v == Variant::Unscaled ? 1.0f : kScale;
    std::unique_ptr<RenderPool> pool = threads > 1 ? std::make_unique<RenderPool>(threads - 1) : nullptr;
    for (auto _ : state) {
        Compositor comp(frame);
        comp.setPool(pool.get());
        comp.fillRect(frame.bounds(), {0x30, 0x50, 0x70, 0xff}, 1, BlendFunc::replace());
        for (const Placement& p : places)
            comp.draw({&img,
                       {},
                       placementTransform(p, scale),
                       1,
                       Color3B::white(),
                       v == Variant::Unscaled ? Sampling::Nearest : Sampling::Bilinear});
        benchmark::DoNotOptimize(frame.image().data());
    }
    setFrameCounters(state, v);
}

// ---- the naive frame: SDL2's software renderer -------------------------------------------

void BM_FrameSDL(benchmark::State& state, Variant v) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // SDL blends straight alpha: hand it the sprite un-premultiplied.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kSpriteW, kSpriteH, 32, SDL_PIXELFORMAT_ARGB8888);
    const Image& img = sprite();
    for (int y = 0; y < kSpriteH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pic->pixels) + y * pic->pitch);
        for (int x = 0; x < kSpriteW; ++x) row[x] = packPixel(unpremultiply(img.row(y)[x]));
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, pic);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, v == Variant::Unscaled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const std::vector<Placement> places = scene(v);
    const float scale = v == Variant::Unscaled ? 1.0f : kScale;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0x30, 0x50, 0x70, 0xff);
        SDL_RenderClear(renderer);
        for (const Placement& p : places) {
            SDL_FRect dst{p.x, p.y, kSpriteW * scale, kSpriteH * scale};
            SDL_RenderCopyExF(renderer, tex, nullptr, &dst, p.degrees, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(pic);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    setFrameCounters(state, v);
}

#define FRAME_BENCH(fn, ...)           \
    BENCHMARK_CAPTURE(fn, __VA_ARGS__) \
        ->Repetitions(5)               \
        ->ReportAggregatesOnly(true)   \
        ->UseRealTime()                \
        ->Unit(benchmark::kMillisecond)

FRAME_BENCH(BM_FramePixman, unscaled, Variant::Unscaled);
FRAME_BENCH(BM_FramePixman, scaled, Variant::Scaled);
FRAME_BENCH(BM_FramePixman, scene, Variant::SceneRotated);
FRAME_BENCH(BM_FramePixman, allRotated, Variant::AllRotated);
FRAME_BENCH(BM_FrameCompositor, unscaled, Variant::Unscaled, 1);
FRAME_BENCH(BM_FrameCompositor, scaled, Variant::Scaled, 1);
FRAME_BENCH(BM_FrameCompositor, scene, Variant::SceneRotated, 1);
FRAME_BENCH(BM_FrameCompositor, allRotated, Variant::AllRotated, 1);
FRAME_BENCH(BM_FrameCompositor, scene_4threads, Variant::SceneRotated, 4);
FRAME_BENCH(BM_FrameCompositor, allRotated_4threads, Variant::AllRotated, 4);
FRAME_BENCH(BM_FrameSDL, unscaled, Variant::Unscaled);
FRAME_BENCH(BM_FrameSDL, scaled, Variant::Scaled);
FRAME_BENCH(BM_FrameSDL, scene, Variant::SceneRotated);
FRAME_BENCH(BM_FrameSDL, allRotated, Variant::AllRotated);

// ---- tint ----------------------------------------------------------------------------------
// 300 particles (32x32 soft white dots, scaled and turned, each its own colour) on a frame:
// untinted, tinted in our span loop, and the alternative we did not take: a tinted copy made
// per draw (a multiply pass into a scratch image) then drawn untinted.

enum class TintMode { None, SpanLoop, CopyPerDraw };

void BM_Particles(benchmark::State& state, TintMode mode) {
    Surface frame(kFrameW, kFrameH);
    Image dot = softRound(32);
    Image scratch(32, 32);
    Lcg rng;
    struct Particle {
        AffineTransform t;
        Color3B colour;
    };
    std::vector<Particle> particles(300);
    for (auto& p : particles) {
        float s = 0.5f + rng.next(), r = rng.next() * 6.28f;
        p.t = {std::cos(r) * s, std::sin(r) * s,  -std::sin(r) * s,
               std::cos(r) * s, rng.next() * 600, rng.next() * 1100};
        p.colour = {uint8_t(rng.next() * 255), uint8_t(rng.next() * 255), uint8_t(rng.next() * 255)};
    }
    for (auto _ : state) {
        Compositor comp(frame);
        for (const Particle& p : particles) {
            if (mode == TintMode::CopyPerDraw) {
                for (int i = 0; i < 32 * 32; ++i) {
                    Color4B c = unpackPixel(dot.data()[i]);
                    scratch.data()[i] =
                        packPixel(uint8_t(c.r * p.colour.r / 255), uint8_t(c.g * p.colour.g / 255),
                                  uint8_t(c.b * p.colour.b / 255), c.a);
                }
                comp.draw(
                    {&scratch, {}, p.t, 0.8f, Color3B::white(), Sampling::Bilinear, BlendFunc::additive()});
            } else {
                comp.draw({&dot,
                           {},
                           p.t,
                           0.8f,
                           mode == TintMode::None ? Color3B::white() : p.colour,
                           Sampling::Bilinear,
                           BlendFunc::additive()});
            }
        }
        benchmark::DoNotOptimize(frame.image().data());
    }
    state.counters["per_particle"] = benchmark::Counter(
        300.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Particles, untinted, TintMode::None);
BENCHMARK_CAPTURE(BM_Particles, tinted_spanLoop, TintMode::SpanLoop);
BENCHMARK_CAPTURE(BM_Particles, tinted_copyPerDraw, TintMode::CopyPerDraw);

// A dimmed button: a 200x300 sprite drawn unscaled, untinted (pixman) or tinted grey (span loop).
void BM_Button(benchmark::State& state, bool dimmed) {
    Surface frame(kFrameW, kFrameH);
    const Image& img = sprite();
    for (auto _ : state) {
        Compositor(frame).draw({&img,
                                {},
                                AffineTransform::translation(100, 200),
                                1,
                                dimmed ? Color3B{150, 150, 150} : Color3B::white(),
                                Sampling::Bilinear});
        benchmark::DoNotOptimize(frame.image().data());
    }
}
BENCHMARK_CAPTURE(BM_Button, plain, false);
BENCHMARK_CAPTURE(BM_Button, dimmed, true);

// ---- one rotated sprite, per path: pixman's general transformed path vs our span loop --------

void BM_RotatedSprite(benchmark::State& state, bool viaPixman) {
    Image frame(kFrameW, kFrameH);
    const Image& img = sprite();
    AffineTransform t = placementTransform({200, 300, 30}, kScale);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, frame.data(), frame.stride());
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteW, kSpriteH,
                                                   const_cast<uint32_t*>(img.data()), img.stride());
    AffineTransform inv = t.inverted();
    pixman_transform_t m;
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = pixman_double_to_fixed(inv.a), m.matrix[0][1] = pixman_double_to_fixed(inv.c);
    m.matrix[0][2] = pixman_double_to_fixed(inv.tx);
    m.matrix[1][0] = pixman_double_to_fixed(inv.b), m.matrix[1][1] = pixman_double_to_fixed(inv.d);
    m.matrix[1][2] = pixman_double_to_fixed(inv.ty);
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    Rect box = t.applyToRect(Rect(0, 0, kSpriteW, kSpriteH));
    int x0 = int(std::floor(box.minX())), y0 = int(std::floor(box.minY()));
    int x1 = int(std::ceil(box.maxX())), y1 = int(std::ceil(box.maxY()));
    for (auto _ : state) {
        if (viaPixman)
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0,
                                     y1 - y0);
        else
            Compositor(frame).draw({&img, {}, t});
        benchmark::DoNotOptimize(frame.data());
    }
    // Pixels of the sprite itself (the scaled area), per second.
    state.counters["Mpixel/s"] =
        benchmark::Counter(kSpriteW * kSpriteH * kScale * kScale * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK_CAPTURE(BM_RotatedSprite, pixman, true);
BENCHMARK_CAPTURE(BM_RotatedSprite, spanLoop, false);

// ---- images and text -----------------------------------------------------------------------

void BM_DecodePng(benchmark::State& state) {
    Image frame(kFrameW, kFrameH);
    Compositor comp(frame);
    for (const Placement& p : scene(Variant::SceneRotated))
        comp.draw({&sprite(), {}, placementTransform(p, kScale)});
    std::vector<uint8_t> png = *encodePng(frame);
    for (auto _ : state) benchmark::DoNotOptimize(decodeImage(png, "frame.png"));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
    Image frame(kFrameW, kFrameH);
    Compositor comp(frame);
    for (const Placement& p : scene(Variant::SceneRotated))
        comp.draw({&sprite(), {}, placementTransform(p, kScale)});
    for (auto _ : state) benchmark::DoNotOptimize(encodeJpeg(frame, 90));
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

void BM_TextLabel(benchmark::State& state) {
    TextStyle style;
    style.fontName = "Marker Felt";
    style.fontSize = 36;
    style.box = {300, 0};
    style.align = TextAlign::Center;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRenderer::shared().render("Tap the dress you like best!", style));
}
BENCHMARK(BM_TextLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
