// Whole frames through the scene graph and the Renderer, against the naive ways of drawing the same
// picture. Run: scripts/bench bench_frame
//
// The scene (bench_scene.h): a 640 x 1136 frame, 60 soft sprites of 200 x 300 at scale 1.2, 10 of
// them rotated, and two particle systems (ParticleSystem nodes) of 150 particles each: a soft 32 x 32
// additive dot, a life of about a second, emitters moving along circles as a tool dragged about.
//   typical: every frame 6 sprites move (2 of them rotated ones, which also turn), the particles run;
//   worst:   every frame all 60 sprites move, the particles run;
//   particlesOnly: the background and the two particle systems alone (what damage tracking costs
//            where it cannot pay);
//   still:   nothing changed (the director's frame step, and a forced redraw of an unchanged scene).
// Baselines redraw everything every frame: directly with pixman, and with SDL2's software renderer;
// they run the same particle simulation (ParticleEmitter, the same seeds and emitter paths) and draw
// each particle tinted and turned, additive.
// iPad-class (1536 x 2048, the iPad's own art drawn 1:1): an opaque background of the frame's size
// and N of the sprites, upright at whole pixels, N = 60, 120, 240; through the scene graph redrawn
// whole, with damage tracking (6 or all of them moving), through our compositor directly (the same
// draws, no scene graph) and directly with pixman.
// Every figure is the median of 5 repetitions, in ms per frame (the frame step included: sprites
// placed, particles advanced).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Compositor.h"
#include "engine/render/RenderPool.h"

using namespace engine;
using namespace benchscene;

namespace {

constexpr int kParticles = 150, kSystems = 2, kDot = 32;
constexpr float kDt = 1.0f / 60;
enum class Motion { Typical, Worst, ParticlesOnly };

// Sparks from a moving tool: 150 particles living about a second, thrown out in every direction.
ParticleConfig sparks() {
    ParticleConfig c;
    c.maxParticles = kParticles;
    c.life = {1.0f, 0.25f};
    c.emissionRate = float(kParticles);
    c.angle = {90, 180};
    c.speed = {50, 25};
    c.gravity = {0, -30};
    c.startSize = {18, 6};
    c.finishSize = {8, 3};
    c.startSpin = {0, 90};
    c.finishSpin = {180, 90};
    c.startColor = {1, 0.8f, 0.5f, 1};
    c.startColorVariance = {0, 0.2f, 0.2f, 0};
    c.finishColor = {1, 0.4f, 0.8f, 0.2f};
    c.blendSource = blend::kOne;
    c.blendDestination = blend::kOne;
    return c;
}
constexpr uint64_t kSeed = 4242;

// Positions of everything in frame pixels (y down, top-left of each picture), stepped per frame.
struct World {
    std::vector<Placement> sprites;
    std::vector<int> moving;  // indices of the sprites that move
    int frame = 0;

    explicit World(Motion m, std::vector<Placement> places = scene(Variant::SceneRotated))
        : sprites(std::move(places)) {
        if (m == Motion::ParticlesOnly) {
            sprites.clear();  // the background and the particles alone
        } else if (m == Motion::Worst) {
            for (int i = 0; i < int(sprites.size()); ++i) moving.push_back(i);
        } else {
            // Two of the rotated ones (every sixth sprite is rotated) and four upright ones.
            moving = {0, 6, 1, 2, 3, 4};
        }
    }
    void step() {
        ++frame;
        for (size_t k = 0; k < moving.size(); ++k) {
            Placement& p = sprites[size_t(moving[k])];
            const float phase = float(frame) * 0.05f + float(k);
            p.x += std::cos(phase) * 3;
            p.y += std::sin(phase) * 3;
            if (p.degrees != 0) p.degrees += 1.5f;
        }
    }
    // Where emitter s is now, in design units (= frame pixels, y up): circling as a tool does.
    Vec2 emitter(int s) const {
        const float phase = float(frame) * 0.04f + float(s) * 2;
        const float cx = s ? 460.0f : 180.0f, cy = float(kFrameH) - (s ? 300.0f : 850.0f);
        return {cx + 80 * std::cos(phase), cy + 60 * std::sin(phase)};
    }
};

const Image& dotImage() {
    static Image img = softRound(kDot, {255, 220, 170});
    return img;
}

void report(benchmark::State& state) {
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- through the scene graph --------------------------------------------------------------

struct SceneGraph {
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<Sprite::Ptr> sprites;
    std::vector<std::shared_ptr<ParticleSystem>> systems;

    SceneGraph(const World& w) {
        auto tex = Texture::create(sprite().clone());
        auto dotTex = Texture::create(dotImage().clone());
        scene->addChild(ColorLayer::create({0x30, 0x50, 0x70, 0xff}, float(kFrameW), float(kFrameH)));
        for (size_t i = 0; i < w.sprites.size(); ++i) {
            auto s = Sprite::createWithTexture(tex);
            s->setScale(kScale);
            scene->addChild(s);
            sprites.push_back(s);
        }
        for (int s = 0; s < kSystems; ++s) {
            auto ps = ParticleSystem::create(sparks(), dotTex);
            ps->setSeed(kSeed + uint64_t(s));
            scene->addChild(ps, 1);
            systems.push_back(ps);
        }
        sync(w);
    }
    // Frame pixels (y down, top-left) -> node positions (design units = pixels, y up, centre anchor).
    void sync(const World& w) {
        for (size_t i = 0; i < w.sprites.size(); ++i) {
            const Placement& p = w.sprites[i];
            sprites[i]->setPosition(p.x + kSpriteW * kScale / 2,
                                    float(kFrameH) - (p.y + kSpriteH * kScale / 2));
            sprites[i]->setRotation(p.degrees);
        }
        for (size_t s = 0; s < systems.size(); ++s) systems[s]->setPosition(w.emitter(int(s)));
    }
};

// The director runs the scene (the particle systems tick in its frame step); the Renderer under test
// draws it.
void startDirector(const std::shared_ptr<Scene>& scene) {
    Director& d = Director::shared();
    d.getView().setFrameSize({float(kFrameW), float(kFrameH)});
    d.getView().setDesignResolutionSize({float(kFrameW), float(kFrameH)}, ResolutionPolicy::ExactFit);
    d.runWithScene(scene);
}

// Runs the particle systems a second, to their steady state.
void warmUp(World& w, SceneGraph& g) {
    for (int i = 0; i < 60; ++i) {
        w.step();
        g.sync(w);
        Director::shared().step(kDt);
    }
}

void BM_SceneFrame(benchmark::State& state, Motion m, bool damage, int threads) {
    World w(m);
    SceneGraph g(w);
    startDirector(g.scene);
    warmUp(w, g);
    std::unique_ptr<RenderPool> pool = threads > 1 ? std::make_unique<RenderPool>(threads - 1) : nullptr;
    Renderer r(Director::shared().getView());
    r.setPool(pool.get());
    r.setDamageTracking(damage);
    // A second of frames first: the still rasters are built over the first frames in motion, and
    // the figure is the steady frame's (the frames around a scene change are bench_scene_build's).
    for (int i = 0; i < 60; ++i) {
        w.step();
        g.sync(w);
        Director::shared().step(kDt);
        r.renderScene(*g.scene);
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        w.step();
        g.sync(w);
        Director::shared().step(kDt);
        r.renderScene(*g.scene);
        pixels += r.lastDamagedPixels();
        benchmark::DoNotOptimize(r.frame().data());
    }
    state.counters["redrawn_px"] = double(pixels) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["rasters"] = double(r.rasterStats().count);
    report(state);
    Director::reset();
}

// ---- nothing changed ----------------------------------------------------------------------

void BM_StillFrameDirector(benchmark::State& state) {
    Director& d = Director::shared();
    d.getView().setFrameSize({float(kFrameW), float(kFrameH)});
    d.getView().setDesignResolutionSize({float(kFrameW), float(kFrameH)}, ResolutionPolicy::ExactFit);
    World w(Motion::Typical);
    SceneGraph g(w);
    Renderer r(d.getView());
    r.installAsRenderHook();
    d.runWithScene(g.scene);
    // The sparks stop and die out; the first frame after draws everything.
    for (auto& ps : g.systems) ps->stop();
    for (int i = 0; i < 120; ++i) d.step(kDt);
    for (auto& ps : g.systems)
        if (!ps->isIdle()) state.SkipWithError("the particles did not die out");
    int drawn = 0;
    for (auto _ : state) drawn += d.step(1.0 / 60) ? 1 : 0;
    if (drawn) state.SkipWithError("an unchanged frame was drawn");
    report(state);
    Director::reset();
}

void BM_StillFrameForcedRedraw(benchmark::State& state) {
    Director::shared().getView().setFrameSize({float(kFrameW), float(kFrameH)});
    World w(Motion::Typical);
    SceneGraph g(w);
    Renderer r(kFrameW, kFrameH);
    r.renderScene(*g.scene);
    for (auto _ : state) {
        r.renderScene(*g.scene);
        benchmark::DoNotOptimize(r.frame().data());
    }
    report(state);
    Director::reset();
}

// ---- naive baselines: everything, every frame --------------------------------------------

// The particles of both systems, run as the nodes run them (same config, seeds and emitter path),
// without the scene graph.
struct Sparks {
    std::vector<ParticleEmitter> emitters;
    Sparks() {
        for (int s = 0; s < kSystems; ++s) emitters.emplace_back(sparks(), kSeed + uint64_t(s));
    }
    void step(const World& w) {
        for (size_t s = 0; s < emitters.size(); ++s) emitters[s].update(kDt, w.emitter(int(s)));
    }
    // Each live particle: its square's centre in frame pixels (y down), edge, clockwise turn, colour.
    template <typename F>
    void each(F&& f) const {
        for (const ParticleEmitter& e : emitters)
            for (const Particle& p : e.particles())
                if (p.size > 0 && p.color.a > 0)
                    f(p.position.x, float(kFrameH) - p.position.y, p.size, p.rotation, p.color);
    }
};

void warmUp(World& w, Sparks& sp) {
    for (int i = 0; i < 60; ++i) w.step(), sp.step(w);
}

uint16_t channel16(float v) {
    return uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535));
}

void BM_NaivePixman(benchmark::State& state, Motion m) {
    World w(m);
    Sparks sp;
    warmUp(w, sp);
    Image frame(kFrameW, kFrameH);
    pixman_image_t* dst = pixmanWrap(frame);
    pixman_image_t* src = pixmanWrap(sprite());
    pixman_image_t* dot = pixmanWrap(dotImage());
    pixman_color_t bg{0x3000, 0x5000, 0x7000, 0xffff};
    pixman_box32_t all{0, 0, kFrameW, kFrameH};
    for (auto _ : state) {
        w.step();
        sp.step(w);
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &bg, 1, &all);
        for (const Placement& p : w.sprites)
            pixmanDraw(dst, src, kSpriteW, kSpriteH, placementTransform(p, kScale), PIXMAN_FILTER_BILINEAR);
        sp.each([&](float x, float y, float size, float degrees, Color4F c) {
            // Additive; the colour (tint and opacity) as a component-alpha solid mask.
            const float k = size / kDot, r = degrees * float(M_PI) / 180;
            AffineTransform t{std::cos(r) * k, std::sin(r) * k, -std::sin(r) * k, std::cos(r) * k, 0, 0};
            Vec2 centre = t.apply({kDot / 2.0f, kDot / 2.0f});
            t.tx = x - centre.x, t.ty = y - centre.y;
            pixman_color_t tint{channel16(c.r * c.a), channel16(c.g * c.a), channel16(c.b * c.a),
                                channel16(c.a)};
            pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
            pixman_image_set_component_alpha(mask, 1);
            pixmanDraw(dst, dot, kDot, kDot, t, PIXMAN_FILTER_BILINEAR, PIXMAN_OP_ADD, mask);
            pixman_image_unref(mask);
        });
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(dot);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    report(state);
}

void BM_NaiveSDL(benchmark::State& state, Motion m) {
    World w(m);
    Sparks sp;
    warmUp(w, sp);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* tex = sdlTexture(renderer, sprite(), SDL_ScaleModeLinear);
    SDL_Texture* dot = sdlTexture(renderer, dotImage(), SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_ADD);
    for (auto _ : state) {
        w.step();
        sp.step(w);
        SDL_SetRenderDrawColor(renderer, 0x30, 0x50, 0x70, 0xff);
        SDL_RenderClear(renderer);
        for (const Placement& p : w.sprites) {
            SDL_FRect dst{p.x, p.y, kSpriteW * kScale, kSpriteH * kScale};
            SDL_RenderCopyExF(renderer, tex, nullptr, &dst, p.degrees, nullptr, SDL_FLIP_NONE);
        }
        sp.each([&](float x, float y, float size, float degrees, Color4F c) {
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            SDL_SetTextureColorMod(dot, byte(c.r), byte(c.g), byte(c.b));
            SDL_SetTextureAlphaMod(dot, byte(c.a));
            SDL_FRect dst{x - size / 2, y - size / 2, size, size};
            SDL_RenderCopyExF(renderer, dot, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
        });
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_DestroyTexture(dot);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    report(state);
}

// ---- iPad-class: 1536 x 2048 ---------------------------------------------------------------

constexpr int kPadW = 1536, kPadH = 2048;

// Upright sprites at whole pixels, the iPad's own art drawn 1:1 (the compositor's and pixman's fast
// path): what the scene graph adds to a frame of plain copies.
std::vector<Placement> padPlaces(int count) {
    Lcg rng;
    std::vector<Placement> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            {std::round(rng.next() * (kPadW - kSpriteW)), std::round(rng.next() * (kPadH - kSpriteH)), 0});
    return out;
}

// Where a moving sprite is drawn: at the whole pixel nearest its place.
Vec2 padCorner(const Placement& p) {
    return {std::round(p.x), std::round(p.y)};
}

// The background: an opaque picture of the frame's size.
const Image& padBackground() {
    static Image img = [] {
        Image i(kPadW, kPadH);
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                i.row(y)[x] = packPixel(uint8_t(40 + x * 120 / i.width()), uint8_t(60 + y * 120 / i.height()),
                                        uint8_t(90 + ((x ^ y) & 63)), 255);
        return i;
    }();
    return img;
}

struct PadGraph {
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<Sprite::Ptr> sprites;

    explicit PadGraph(const World& w) {
        auto bg = Sprite::createWithTexture(Texture::create(padBackground().clone()));
        bg->setPosition(kPadW / 2.0f, kPadH / 2.0f);
        scene->addChild(bg);
        auto tex = Texture::create(sprite().clone());
        for (size_t i = 0; i < w.sprites.size(); ++i) {
            auto s = Sprite::createWithTexture(tex);
            scene->addChild(s);
            sprites.push_back(s);
        }
        sync(w);
    }
    void sync(const World& w) {
        for (size_t i = 0; i < w.sprites.size(); ++i) {
            const Vec2 c = padCorner(w.sprites[i]);
            sprites[i]->setPosition(c.x + kSpriteW / 2.0f, float(kPadH) - (c.y + kSpriteH / 2.0f));
        }
    }
};

void BM_PadScene(benchmark::State& state, Motion m, int count, bool damage) {
    World w(m, padPlaces(count));
    PadGraph g(w);
    Director& d = Director::shared();
    d.getView().setFrameSize({float(kPadW), float(kPadH)});
    d.getView().setDesignResolutionSize({float(kPadW), float(kPadH)}, ResolutionPolicy::ExactFit);
    d.runWithScene(g.scene);
    Renderer r(d.getView());
    r.setDamageTracking(damage);
    for (int i = 0; i < 60; ++i) {
        w.step();
        g.sync(w);
        d.step(kDt);
        r.renderScene(*g.scene);
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        w.step();
        g.sync(w);
        d.step(kDt);
        r.renderScene(*g.scene);
        pixels += r.lastDamagedPixels();
        benchmark::DoNotOptimize(r.frame().data());
    }
    state.counters["redrawn_px"] = double(pixels) / double(std::max<int64_t>(1, state.iterations()));
    report(state);
    Director::reset();
}

void BM_PadCompositor(benchmark::State& state, int count) {
    World w(Motion::Worst, padPlaces(count));
    Surface frame(kPadW, kPadH);
    for (auto _ : state) {
        w.step();
        Compositor comp(frame);
        comp.draw({&padBackground(), {}, AffineTransform{}});
        for (const Placement& p : w.sprites) {
            const Vec2 c = padCorner(p);
            comp.draw({&sprite(), {}, AffineTransform::translation(c.x, c.y)});
        }
        benchmark::DoNotOptimize(frame.image().data());
    }
    report(state);
}

void BM_PadPixman(benchmark::State& state, int count) {
    World w(Motion::Worst, padPlaces(count));
    Image frame(kPadW, kPadH);
    pixman_image_t* dst = pixmanWrap(frame);
    pixman_image_t* bg = pixmanWrap(padBackground());
    pixman_image_t* src = pixmanWrap(sprite());
    for (auto _ : state) {
        w.step();
        pixman_image_composite32(PIXMAN_OP_OVER, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, kPadW, kPadH);
        for (const Placement& p : w.sprites) {
            const Vec2 c = padCorner(p);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, int(c.x), int(c.y),
                                     kSpriteW, kSpriteH);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(bg);
    pixman_image_unref(dst);
    report(state);
}

#define FRAME(...)                   \
    BENCHMARK_CAPTURE(__VA_ARGS__)   \
        ->Repetitions(5)             \
        ->ReportAggregatesOnly(true) \
        ->UseRealTime()              \
        ->Unit(benchmark::kMillisecond)

FRAME(BM_SceneFrame, typical_damage, Motion::Typical, true, 1);
FRAME(BM_SceneFrame, typical_damage_4threads, Motion::Typical, true, 4);
FRAME(BM_SceneFrame, typical_fullRedraw, Motion::Typical, false, 1);
FRAME(BM_NaivePixman, typical, Motion::Typical);
FRAME(BM_NaiveSDL, typical, Motion::Typical);
FRAME(BM_SceneFrame, worst_damage, Motion::Worst, true, 1);
FRAME(BM_SceneFrame, worst_damage_4threads, Motion::Worst, true, 4);
FRAME(BM_SceneFrame, worst_fullRedraw_4threads, Motion::Worst, false, 4);
FRAME(BM_NaivePixman, worst, Motion::Worst);
FRAME(BM_NaiveSDL, worst, Motion::Worst);
// The cost of damage tracking where it cannot pay: nothing but the particles changes, over a plain
// background.
FRAME(BM_SceneFrame, particlesOnly_damage, Motion::ParticlesOnly, true, 1);
FRAME(BM_SceneFrame, particlesOnly_fullRedraw, Motion::ParticlesOnly, false, 1);
// iPad-class: whole frames (everything moving) through each path, and with damage tracking.
FRAME(BM_PadScene, ipad60_typical_damage, Motion::Typical, 60, true);
FRAME(BM_PadScene, ipad60_worst_damage, Motion::Worst, 60, true);
FRAME(BM_PadScene, ipad60_fullRedraw, Motion::Worst, 60, false);
FRAME(BM_PadCompositor, ipad60, 60);
FRAME(BM_PadPixman, ipad60, 60);
FRAME(BM_PadScene, ipad120_worst_damage, Motion::Worst, 120, true);
FRAME(BM_PadScene, ipad120_fullRedraw, Motion::Worst, 120, false);
FRAME(BM_PadCompositor, ipad120, 120);
FRAME(BM_PadPixman, ipad120, 120);
FRAME(BM_PadScene, ipad240_fullRedraw, Motion::Worst, 240, false);
FRAME(BM_PadCompositor, ipad240, 240);
FRAME(BM_PadPixman, ipad240, 240);
BENCHMARK(BM_StillFrameDirector)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillFrameForcedRedraw)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
