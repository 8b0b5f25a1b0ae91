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

#include "bench_scene.h"
#include "engine/render/Compositor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderPool.h"
#include "engine/render/TextRenderer.h"

using namespace engine;
using namespace benchscene;

namespace {

// Call this after the timed loop, when iterations() holds the whole count. kIsRate divides that
// count by the measured time, so 50 frames in 0.25 s show as 200 frames/s.
void setFrameCounters(benchmark::State& state, Variant v) {
    state.SetLabel(variantName(v));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- brush stamps ------------------------------------------------------------------------

void BM_Stamp(benchmark::State& state, BlendFunc blend, bool fractional) {
    // The surface, brush and positions are made once, outside the timing, so each iteration places
    // the same 1000 stamps.
    Surface surface(512, 512);
    Image brush = softRound(64);
    Lcg rng;
    std::vector<Vec2> points(1000);
    for (auto& p : points) {
        // The range is 512 - 64 = 448, so for random values from 0 to 1 the whole 64-pixel brush
        // stays on the surface and no stamp is clipped. A value of 0.5 gives 224.
        p = {rng.next() * 448, rng.next() * 448};
        // Whole offsets put brush pixels exactly on target pixels: 100.7 becomes 100. The
        // _subpixel cases keep the fraction, so bilinear sampling has to mix neighbouring pixels.
        if (!fractional) p = {std::floor(p.x), std::floor(p.y)};
    }
    for (auto _ : state) {
        // Stamps build up on the surface, so each iteration has to start from the same colour or
        // it would blend over the previous result. The clock stops meanwhile, to keep the clear
        // out of the cost per stamp.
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
        // Marks the pixels as used, so that the compiler may not drop the drawing as work without
        // a result.
        benchmark::DoNotOptimize(surface.image().data());
    }
    // Rate and invert together give seconds per stamp: 10 iterations in 0.02 s are 500,000 stamps
    // a second, shown as 2 microseconds. The 1000 must match the size of points.
    state.counters["per_stamp"] = benchmark::Counter(
        1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The last argument is fractional: the first four cases stamp at whole pixels, the next four
// repeat the same blends at fractional positions.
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
    // pixman draws straight into the frame's memory and does not own it, so frame must outlive
    // dst. The stride it takes is in bytes.
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, frame.data(), frame.stride());
    // pixman's constructor wants a writable pointer even for an image that is only read. The cast
    // holds as long as src is never used as a destination, since sprite() hands out a const image.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteW, kSpriteH,
                                                   const_cast<uint32_t*>(img.data()), img.stride());
    const std::vector<Placement> places = scene(v);
    const float scale = v == Variant::Unscaled ? 1.0f : kScale;
    // pixman colours have 16 bits a channel. The high bytes 0x30, 0x50, 0x70 and 0xff are the
    // background that the compositor and SDL versions fill with, so all three do the same work.
    pixman_color_t bg{0x3000, 0x5000, 0x7000, 0xffff};
    pixman_box32_t all{0, 0, kFrameW, kFrameH};
    for (auto _ : state) {
        // SRC overwrites instead of blending, so nothing of the previous iteration's frame
        // remains. The box's far corner is exclusive, which makes the frame's width and height the
        // right values for it.
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &bg, 1, &all);
        for (const Placement& p : places) {
            // Unscaled sprites use nearest sampling and the other variants bilinear. The three
            // frame benchmarks make this same choice, and must go on doing so for their figures to
            // be comparable.
            pixmanDraw(dst, src, kSpriteW, kSpriteH, placementTransform(p, scale),
                       v == Variant::Unscaled ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR);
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
    // The benchmark's own thread counts as one of the threads: 4 makes a RenderPool(3), and 1
    // leaves the pointer null. The pool is built before the loop, so starting it is not part of a
    // frame, and it outlives each Compositor that borrows it.
    std::unique_ptr<RenderPool> pool = threads > 1 ? std::make_unique<RenderPool>(threads - 1) : nullptr;
    for (auto _ : state) {
        Compositor comp(frame);
        // The Compositor is new in each iteration, so the pool has to be handed over again each
        // time.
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
    // The software renderer draws into this surface's pixels. ARGB8888 is the same 32-bit layout
    // as pixman's a8r8g8b8, so no peer pays for a pixel conversion on its target.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    // Returning before the loop is allowed only after SkipWithError, which makes the library
    // report this case as failed with SDL's message.
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* tex =
        sdlTexture(renderer, sprite(), v == Variant::Unscaled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const std::vector<Placement> places = scene(v);
    const float scale = v == Variant::Unscaled ? 1.0f : kScale;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0x30, 0x50, 0x70, 0xff);
        SDL_RenderClear(renderer);
        for (const Placement& p : places) {
            // The rectangle is the sprite before turning. With a null centre SDL turns it about
            // the rectangle's middle, by an angle in degrees, clockwise.
            SDL_FRect dst{p.x, p.y, kSpriteW * scale, kSpriteH * scale};
            SDL_RenderCopyExF(renderer, tex, nullptr, &dst, p.degrees, nullptr, SDL_FLIP_NONE);
        }
        // SDL may queue draw commands. Without the flush, the rasterizing could fall outside the
        // iteration that asked for it.
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
    }
    // The order matters: the texture belongs to the renderer, and the renderer draws into the
    // surface, so each goes before what it depends on.
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    setFrameCounters(state, v);
}

// The variable arguments are the case's name followed by the function's own arguments. Real time
// is needed for the threaded cases: the main thread's CPU time would leave out what the pool's
// workers spend. Only the aggregates of the five repetitions are printed, the median among them.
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
// The trailing number is the thread count, the calling thread included. The single-threaded rows
// are the ones to set against pixman and SDL.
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
    // The frame is not cleared between iterations, so the additive dots keep adding to what is
    // there, in all three modes alike.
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
        // Scale runs from 0.5 to 1.5 and the angle over about a full turn, for random values from
        // 0 to 1.
        float s = 0.5f + rng.next(), r = rng.next() * 6.28f;
        // A turn times a uniform scale, then the offset: angle 0 and scale 1 give 1, 0, 0, 1.
        // Braced lists are evaluated left to right, so the random numbers are taken in a fixed
        // order; reordering these calls would change the scene.
        p.t = {std::cos(r) * s, std::sin(r) * s,  -std::sin(r) * s,
               std::cos(r) * s, rng.next() * 600, rng.next() * 1100};
        p.colour = {uint8_t(rng.next() * 255), uint8_t(rng.next() * 255), uint8_t(rng.next() * 255)};
    }
    for (auto _ : state) {
        Compositor comp(frame);
        for (const Particle& p : particles) {
            if (mode == TintMode::CopyPerDraw) {
                // All 1024 pixels are rewritten for each particle, so the scratch image needs no
                // clearing. It is shared by all particles, which relies on draw having read it by
                // the time it returns.
                for (int i = 0; i < 32 * 32; ++i) {
                    Color4B c = unpackPixel(dot.data()[i]);
                    // Each channel is scaled by tint / 255, rounded down: 200 with a tint of 128
                    // gives 100. Alpha stays as it was, so the dot keeps its shape.
                    scratch.data()[i] =
                        packPixel(uint8_t(c.r * p.colour.r / 255), uint8_t(c.g * p.colour.g / 255),
                                  uint8_t(c.b * p.colour.b / 255), c.a);
                }
                // The colour is already in the pixels, so white is passed here; passing the
                // particle's colour would tint twice.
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
    // The result is seconds per particle, as for the stamps. The 300 must match the size of
    // particles.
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
        // The offset is whole and there is no scaling, so the two cases differ only in the tint.
        // Grey 150 brings each channel to about 59 %.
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
    // pixman's transform leads from target to source, the reverse of t, hence the inverse. If t
    // doubled a picture, target x 10 would have to read source x 5.
    AffineTransform inv = t.inverted();
    pixman_transform_t m;
    pixman_transform_init_identity(&m);
    // The matrix is in rows: source x = a * x + c * y + tx, so c goes in the first row and b in
    // the second. Values become 16.16 fixed point; the third row stays as the identity set it.
    m.matrix[0][0] = pixman_double_to_fixed(inv.a), m.matrix[0][1] = pixman_double_to_fixed(inv.c);
    m.matrix[0][2] = pixman_double_to_fixed(inv.tx);
    m.matrix[1][0] = pixman_double_to_fixed(inv.b), m.matrix[1][1] = pixman_double_to_fixed(inv.d);
    m.matrix[1][2] = pixman_double_to_fixed(inv.ty);
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    Rect box = t.applyToRect(Rect(0, 0, kSpriteW, kSpriteH));
    // Rounded outwards, so the box covers the partly touched pixels at the edges. Its corners
    // outside the turned sprite read as transparent, and OVER leaves the target unchanged there.
    int x0 = int(std::floor(box.minX())), y0 = int(std::floor(box.minY()));
    int x1 = int(std::ceil(box.maxX())), y1 = int(std::ceil(box.maxY()));
    for (auto _ : state) {
        // The source origin is x0, y0 like the target's, because pixman applies the transform to
        // source coordinates counted from that origin. With 0, 0 the sprite would be sampled from
        // the wrong place.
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

// ---- upright scaled draws: pixman's scaled path vs our span loop ----------------------------
//
// The draws an iPad-class frame is made of (1536 x 2048, every picture scaled 2x from the iPhone
// art), and the window's present (a 640 x 1136 frame fitted into a 531 x 943 window):
//   background2x: a 768 x 1024 opaque picture over the whole frame, Over;
//   sprites2x:    24 soft 200 x 300 sprites, Over;
//   window0.83:   the opaque frame scaled down, Replace (pixman: SRC).
// Counter px/ns: target pixels per nanosecond.
enum class Upright { Background2x, Sprites2x, Window };

// Keeps one picture per size for the life of the process. The vector holds pointers, so a
// reference returned earlier stays valid when a later size makes the vector grow.
const Image& opaquePicture(int w, int h) {
    static std::vector<std::unique_ptr<Image>> made;
    for (auto& m : made)
        if (m->width() == w && m->height() == h) return *m;
    auto img = std::make_unique<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->row(y)[x] =
                packPixel(uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x ^ y) & 0xff), 255);
    made.push_back(std::move(img));
    return *made.back();
}

void BM_Upright(benchmark::State& state, Upright kind, bool viaPixman) {
    struct Draw {
        const Image* image;
        AffineTransform t;
    };
    // The draws only point at their images, which works because sprite() and opaquePicture()
    // return references that outlast the benchmark's run.
    std::vector<Draw> draws;
    int fw = 1536, fh = 2048;
    pixman_op_t op = PIXMAN_OP_OVER;
    BlendFunc blend = BlendFunc::normal();
    switch (kind) {
        case Upright::Background2x:
            draws.push_back({&opaquePicture(768, 1024), AffineTransform::scaling(2, 2)});
            break;
        case Upright::Sprites2x: {
            Lcg rng;
            // A doubled sprite measures 400 x 600, so these ranges keep it wholly inside the
            // frame. Rounding puts its corner on a whole pixel.
            for (int i = 0; i < 24; ++i)
                draws.push_back({&sprite(), AffineTransform::scaling(2, 2).then(AffineTransform::translation(
                                                std::round(rng.next() * (fw - 400)),
                                                std::round(rng.next() * (fh - 600))))});
            break;
        }
        case Upright::Window:
            // The size must be set here, before the frame is created from it below. The two scales
            // differ slightly: 531 / 640 is 0.8297 and 943 / 1136 is 0.8301.
            fw = 531, fh = 943;
            // op serves the pixman path and blend the compositor's. They have to be changed
            // together, or the two paths would no longer do the same work.
            op = PIXMAN_OP_SRC;
            blend = BlendFunc::replace();
            draws.push_back({&opaquePicture(kFrameW, kFrameH),
                             AffineTransform::scaling(531.0f / kFrameW, 943.0f / kFrameH)});
            break;
    }
    Image frame(fw, fh);
    frame.fill(packPixel(30, 50, 70, 255));
    pixman_image_t* dst = pixmanWrap(frame);
    std::vector<pixman_image_t*> srcs;
    // srcs[i] belongs to draws[i]; the loop below relies on the shared index. The 24 sprites get
    // 24 wrappers, each released once at the end.
    for (const Draw& d : draws) srcs.push_back(pixmanWrap(*d.image));
    int64_t pixels = 0;
    // Counts the target area of each draw, overlaps included: the background gives 1536 * 2048 =
    // 3,145,728 pixels, the sprites 24 * 400 * 600 = 5,760,000.
    for (const Draw& d : draws) {
        const Rect r = d.t.applyToRect(Rect(0, 0, float(d.image->width()), float(d.image->height())));
        pixels += int64_t(r.size.width * r.size.height);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < draws.size(); ++i) {
            if (viaPixman)
                pixmanDraw(dst, srcs[i], draws[i].image->width(), draws[i].image->height(), draws[i].t,
                           PIXMAN_FILTER_BILINEAR, op);
            else
                Compositor(frame).draw(
                    {draws[i].image, {}, draws[i].t, 1, Color3B::white(), Sampling::Bilinear, blend});
        }
        benchmark::DoNotOptimize(frame.data());
    }
    for (pixman_image_t* s : srcs) pixman_image_unref(s);
    pixman_image_unref(dst);
    // Pixels per second divided by 1e9 are pixels per nanosecond: the background drawn in 1 ms
    // would show as about 3.15.
    state.counters["px/ns"] =
        benchmark::Counter(double(pixels) * double(state.iterations()) / 1e9, benchmark::Counter::kIsRate);
}
#define UPRIGHT(...)                           \
    BENCHMARK_CAPTURE(BM_Upright, __VA_ARGS__) \
        ->Repetitions(5)                       \
        ->ReportAggregatesOnly(true)           \
        ->UseRealTime()                        \
        ->Unit(benchmark::kMillisecond)
UPRIGHT(background2x_pixman, Upright::Background2x, true);
UPRIGHT(background2x_spanLoop, Upright::Background2x, false);
UPRIGHT(sprites2x_pixman, Upright::Sprites2x, true);
UPRIGHT(sprites2x_spanLoop, Upright::Sprites2x, false);
UPRIGHT(window0 .83_pixman, Upright::Window, true);
UPRIGHT(window0 .83_spanLoop, Upright::Window, false);

// ---- images and text -----------------------------------------------------------------------

void BM_DecodePng(benchmark::State& state) {
    Image frame(kFrameW, kFrameH);
    Compositor comp(frame);
    for (const Placement& p : scene(Variant::SceneRotated))
        comp.draw({&sprite(), {}, placementTransform(p, kScale)});
    // The picture is composed and encoded once, before the loop, so only decoding is timed.
    std::vector<uint8_t> png = *encodePng(frame);
    for (auto _ : state) benchmark::DoNotOptimize(decodeImage(png, "frame.png"));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
    Image frame(kFrameW, kFrameH);
    Compositor comp(frame);
    for (const Placement& p : scene(Variant::SceneRotated))
        comp.draw({&sprite(), {}, placementTransform(p, kScale)});
    // The frame is not changed between iterations, so each one encodes the same pixels.
    for (auto _ : state) benchmark::DoNotOptimize(encodeJpeg(frame, 90));
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

void BM_TextLabel(benchmark::State& state) {
    // The style is built once. The shared renderer serves all iterations, so whatever it keeps
    // between calls is already there after the first.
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

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
