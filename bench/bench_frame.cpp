// Whole frames through the scene graph and the Renderer, against the naive ways of drawing the same
// picture. Run: scripts/bench bench_frame
//
// The scene (bench_scene.h): a 640 x 1136 frame, 60 soft sprites of 200 x 300 at scale 1.2, 10 of
// them rotated, and two particle systems of 150 particles each. Until the particle system node is
// in, each system is stood in for by 150 small (16 x 16) soft additive sprites that move every frame
// (30 to 120 px/s, turning, a life of one second), spread over about 150 x 150 pixels each.
//   typical: every frame 6 sprites move (2 of them rotated ones, which also turn), the particles run;
//   worst:   every frame all 60 sprites move, the particles run;
//   still:   nothing changed (the director's frame step, and a forced redraw of an unchanged scene).
// Baselines redraw everything every frame: directly with pixman, and with SDL2's software renderer.
// Every figure is the median of 5 repetitions, in ms per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderPool.h"

using namespace engine;
using namespace benchscene;

namespace {

constexpr int kParticles = 150, kSystems = 2, kDot = 16;
enum class Motion { Typical, Worst };

// Positions of everything in frame pixels (y down, top-left of each picture), stepped per frame.
struct World {
    std::vector<Placement> sprites = scene(Variant::SceneRotated);
    std::vector<int> moving;  // indices of the sprites that move
    struct Dot {
        float x, y, vx, vy, degrees;
    };
    std::vector<Dot> dots;
    int frame = 0;

    explicit World(Motion m) {
        if (m == Motion::Worst) {
            for (int i = 0; i < kSprites; ++i) moving.push_back(i);
        } else {
            // Two of the rotated ones (every sixth sprite is rotated) and four upright ones.
            moving = {0, 6, 1, 2, 3, 4};
        }
        Lcg rng;
        rng.s = 777;
        for (int s = 0; s < kSystems; ++s)
            for (int i = 0; i < kParticles; ++i) {
                float cx = s ? 460.0f : 180.0f, cy = s ? 300.0f : 850.0f;
                dots.push_back({cx + rng.next() * 120 - 60, cy + rng.next() * 120 - 60, rng.next() * 2 - 1,
                                -0.5f - rng.next() * 1.5f, rng.next() * 360});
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
        for (size_t i = 0; i < dots.size(); ++i) {
            Dot& d = dots[i];
            d.x += d.vx, d.y += d.vy, d.degrees += 4;
            // Particles live about 60 frames, then start again at their emitter.
            const float cx = i < size_t(kParticles) ? 180.0f : 460.0f,
                        cy = i < size_t(kParticles) ? 850.0f : 300.0f;
            if ((frame + int(i)) % 60 == 0)
                d.x = cx + float(i % 11) * 10 - 50, d.y = cy + float(i % 7) * 10 - 30;
        }
    }
};

const Image& dotImage() {
    static Image img = softRound(kDot, {255, 200, 120});
    return img;
}

void report(benchmark::State& state) {
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- through the scene graph --------------------------------------------------------------

struct SceneGraph {
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<Sprite::Ptr> sprites, dots;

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
        for (size_t i = 0; i < w.dots.size(); ++i) {
            auto d = Sprite::createWithTexture(dotTex);
            d->setBlendFunc(BlendFunc::additive());
            scene->addChild(d, 1);
            dots.push_back(d);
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
        for (size_t i = 0; i < w.dots.size(); ++i) {
            dots[i]->setPosition(w.dots[i].x + kDot / 2.0f, float(kFrameH) - (w.dots[i].y + kDot / 2.0f));
            dots[i]->setRotation(w.dots[i].degrees);
        }
    }
};

void BM_SceneFrame(benchmark::State& state, Motion m, bool damage, int threads) {
    Director::shared().getView().setFrameSize({float(kFrameW), float(kFrameH)});
    Director::shared().getView().setDesignResolutionSize({float(kFrameW), float(kFrameH)},
                                                         ResolutionPolicy::ExactFit);
    World w(m);
    SceneGraph g(w);
    std::unique_ptr<RenderPool> pool = threads > 1 ? std::make_unique<RenderPool>(threads - 1) : nullptr;
    Renderer r(Director::shared().getView());
    r.setPool(pool.get());
    r.setDamageTracking(damage);
    r.renderScene(*g.scene);
    int64_t pixels = 0;
    for (auto _ : state) {
        w.step();
        g.sync(w);
        r.renderScene(*g.scene);
        pixels += r.lastDamagedPixels();
        benchmark::DoNotOptimize(r.frame().data());
    }
    state.counters["redrawn_px"] = double(pixels) / double(std::max<int64_t>(1, state.iterations()));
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
    d.step(1.0 / 60);  // the first frame draws everything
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

void BM_NaivePixman(benchmark::State& state, Motion m) {
    World w(m);
    Image frame(kFrameW, kFrameH);
    pixman_image_t* dst = pixmanWrap(frame);
    pixman_image_t* src = pixmanWrap(sprite());
    pixman_image_t* dot = pixmanWrap(dotImage());
    pixman_color_t bg{0x3000, 0x5000, 0x7000, 0xffff};
    pixman_box32_t all{0, 0, kFrameW, kFrameH};
    for (auto _ : state) {
        w.step();
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &bg, 1, &all);
        for (const Placement& p : w.sprites)
            pixmanDraw(dst, src, kSpriteW, kSpriteH, placementTransform(p, kScale), PIXMAN_FILTER_BILINEAR);
        for (const World::Dot& d : w.dots) {
            // Additive, as the particles are drawn.
            float r = d.degrees * float(M_PI) / 180;
            AffineTransform t{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            Vec2 c = t.apply({kDot / 2.0f, kDot / 2.0f});
            t.tx = d.x + kDot / 2.0f - c.x, t.ty = d.y + kDot / 2.0f - c.y;
            pixmanDraw(dst, dot, kDot, kDot, t, PIXMAN_FILTER_BILINEAR);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(dot);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    report(state);
}

void BM_NaiveSDL(benchmark::State& state, Motion m) {
    World w(m);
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
        SDL_SetRenderDrawColor(renderer, 0x30, 0x50, 0x70, 0xff);
        SDL_RenderClear(renderer);
        for (const Placement& p : w.sprites) {
            SDL_FRect dst{p.x, p.y, kSpriteW * kScale, kSpriteH * kScale};
            SDL_RenderCopyExF(renderer, tex, nullptr, &dst, p.degrees, nullptr, SDL_FLIP_NONE);
        }
        for (const World::Dot& d : w.dots) {
            SDL_FRect dst{d.x, d.y, float(kDot), float(kDot)};
            SDL_RenderCopyExF(renderer, dot, nullptr, &dst, d.degrees, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_DestroyTexture(dot);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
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
BENCHMARK(BM_StillFrameDirector)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillFrameForcedRedraw)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
