// The character figures: building a girl and a boy from the outfit state, and the first frame that
// shows them on the show's stage, on one thread. Run: scripts/bench bench_figures
//
// Devices: iPhone 5-class (frame 640 x 1136) and iPad-class (frame 1536 x 2048, design 768 x 1024).
// Textures: cold empties the texture cache before each pass, so every part image is read and
// decoded (as after a scene purged the cache and nothing preloaded the figures); warm finds them
// cached (the loading scene's preload, or a figure built before).
//
//   Girl:       createGirlFigure (show variant), defaultFill, showGirlOutfit, attachHead (a stand-in
//               head of 13 image layers), the pillow; girl 3 in top 14, bottoms 3, headwear 6,
//               bag 5, shoes 4.
//   Boy:        createBoyFigure, showBoyOutfit; boy 2 in a suit, headwear and bag.
//   FirstFrame: the stage built beforehand (backdrop, girl, boy); one full frame drawn.
//   Stage:      backdrop, girl and boy built and the first frame drawn: what the show's entry costs
//               of them; backdrop_only is the same without the figures.
// The goal: a scene build that includes the figures stays under 16 ms per frame.
#include <memory>
#include <string>

#include "bench_game.h"
#include "engine/nodes/Renderer.h"
#include "game/figures/CharacterFigures.h"

using namespace game;

using namespace engine;
using namespace benchgame;
using CharacterFigures::Variant;

namespace {

// The view and the device profile as start-up sets them for the device class, the asset pack on
// the search path, the texture cache empty.
void useDevice(Device d) {
    Director::reset();
    useView(d);
    FileUtils::shared().reset();
    FileUtils::shared().addSearchPath(kAssetPack);
    TextureCache::shared().removeAll();
}

void outfits() {
    G::session = {};
    showOutfits();
}

SpriteLayer::Ptr girl() {
    SpriteLayer::Ptr g = CharacterFigures::createGirlFigure(Variant::show);
    OutfitState::defaultFill();
    CharacterFigures::showGirlOutfit(*g);
    CharacterFigures::attachHead(*g);
    return g;
}

SpriteLayer::Ptr boy() {
    SpriteLayer::Ptr b = CharacterFigures::createBoyFigure(G::session.boyOutfit.model);
    CharacterFigures::showBoyOutfit(*b);
    return b;
}

// The show's first stage with both figures where the show puts them (or its backdrop alone).
std::shared_ptr<Scene> stage(bool figures = true) {
    auto scene = Scene::create();
    auto backdrop = SpriteLayer::create(G::byDeviceClass("backgrounds/background-5-3.png",
                                                         "backgrounds/background-5-2.png",
                                                         "backgrounds/background-5-1.png"));
    backdrop->setPosition(G::device.canvasCenter);
    scene->addChild(backdrop, -1000);
    if (!figures) return scene;
    for (auto [figure, at] : {std::pair{girl(), CharacterFigures::girlPlacement(Variant::show)},
                              std::pair{boy(), CharacterFigures::boyPlacement(Variant::show)}}) {
        figure->setPosition(at.position);
        figure->setScale(at.scale);
        scene->addChild(figure, at.z);
    }
    return scene;
}

void BM_Figure(benchmark::State& state, Device d, bool isGirl, Cache cache) {
    useDevice(d);
    outfits();
    OutfitState::headHandOver(figuretest::standInHead(3));
    if (cache == Cache::warm) isGirl ? girl() : boy();
    for (auto _ : state) {
        if (cache == Cache::cold) {
            state.PauseTiming();
            TextureCache::shared().removeAll();
            state.ResumeTiming();
        }
        SpriteLayer::Ptr figure = isGirl ? girl() : boy();
        benchmark::DoNotOptimize(figure.get());
        state.PauseTiming();
        if (isGirl) CharacterFigures::detachHead(*figure);
        figure.reset();
        state.ResumeTiming();
    }
    G::session = {};
    TextureCache::shared().removeAll();
}

void BM_FirstFrame(benchmark::State& state, Device d) {
    useDevice(d);
    outfits();
    OutfitState::headHandOver(figuretest::standInHead(3));
    std::shared_ptr<Scene> scene = stage();
    Renderer renderer(Director::shared().getView());
    for (auto _ : state) {
        renderer.invalidate();
        renderer.renderScene(*scene);
        benchmark::DoNotOptimize(renderer.frame().data());
    }
    scene.reset();
    G::session = {};
    TextureCache::shared().removeAll();
}

void BM_Stage(benchmark::State& state, Device d, Cache cache, bool figures) {
    useDevice(d);
    outfits();
    OutfitState::headHandOver(figuretest::standInHead(3));
    Renderer renderer(Director::shared().getView());
    if (cache == Cache::warm) renderer.renderScene(*stage(figures));
    for (auto _ : state) {
        state.PauseTiming();
        G::session.madeUpHead->removeFromParent(false);
        if (cache == Cache::cold) TextureCache::shared().removeAll();
        renderer.invalidate();
        state.ResumeTiming();
        std::shared_ptr<Scene> scene = stage(figures);
        renderer.renderScene(*scene);
        benchmark::DoNotOptimize(renderer.frame().data());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    G::session = {};
    TextureCache::shared().removeAll();
}

}  // namespace

BENCHMARK_CAPTURE(BM_Figure, girl_iphone5_cold, Device::iphone5, true, Cache::cold)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, girl_iphone5_warm, Device::iphone5, true, Cache::warm)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_iphone5_cold, Device::iphone5, false, Cache::cold)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_iphone5_warm, Device::iphone5, false, Cache::warm)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, girl_ipad_cold, Device::ipad, true, Cache::cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, girl_ipad_warm, Device::ipad, true, Cache::warm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_ipad_cold, Device::ipad, false, Cache::cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_ipad_warm, Device::ipad, false, Cache::warm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, iphone5, Device::iphone5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, ipad, Device::ipad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, iphone5_cold, Device::iphone5, Cache::cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, iphone5_warm, Device::iphone5, Cache::warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, iphone5_backdrop_only, Device::iphone5, Cache::warm, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ipad_cold, Device::ipad, Cache::cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ipad_warm, Device::ipad, Cache::warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ipad_backdrop_only, Device::ipad, Cache::warm, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
