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
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/base/DeviceProfile.h"
#include "game/base/OutfitState.h"
#include "game/config/CharacterFigures.h"
#include "game/config/FaceTags.h"
#include "game/widgets/LayoutRecord.h"

using namespace engine;
using CharacterFigures::Variant;

namespace {

enum class Device { iPhone5, iPad };
enum class Cache { cold, warm };

// The view and the device profile as start-up sets them for the device class.
void useDevice(Device d) {
    Director::reset();
    View& view = Director::shared().getView();
    const Size frame = d == Device::iPad ? Size{1536, 2048} : Size{640, 1136};
    view.setFrameSize(frame);
    G::DeviceReport report;
    report.frameSize = report.visibleSize = frame;
    G::detectDevice(report);
    const Size design = G::designResolution();
    view.setDesignResolutionSize(design, ResolutionPolicy::FixedWidth);
    report.visibleSize = view.getVisibleSize();
    report.visibleOrigin = view.getVisibleOrigin();
    G::detectDevice(report);
    G::setDesignResolutionSize(design.width, design.height);
    FileUtils::shared().reset();
    FileUtils::shared().addSearchPath(TV_PACK_DIR);
    TextureCache::shared().removeAll();
}

void outfits() {
    OutfitState::reset();
    G::characterId = 3;
    auto& g = OutfitState::girlOutfit;
    g.up = 14, g.down = 3, g.headwear = 6, g.handBag = 5, g.shoes = 4, g.hair = 17;
    G::saveImageName = FileUtils::shared().fullPath("design/bg/default.png");
    OutfitState::boySelection(2);
    auto& b = OutfitState::boyOutfit;
    b.dress = 6, b.shirt = -1, b.pants = -1, b.headwear = 3, b.bags = 4;
}

// The makeup scene's face layer, roughly: its children and some makeup layers as image layers.
SpriteLayer::Ptr standInHead() {
    auto record = [](const char* image, float x, float y, int z, int tag) {
        return LayoutRecord{
            .class_ = widget<SpriteLayer>, .image = image, .x = x, .y = y, .z = z, .tag = tag, .touch = -1};
    };
    SpriteLayer::Ptr head = SpriteLayer::create();
    head->layout({
        record("makeup/hair/11.png", 129, 100, 100, FaceTags::hair),
        record("spa/eyeLine.png", 237, 487, 45, FaceTags::eyeLine),
        record("makeup/pupil/4.png", 242, 473, 43, FaceTags::pupils),
        record("makeup/headwear/2.png", 23, 457, 122, FaceTags::headwear),
        record("makeup/e3.png", 248, 502, 3, FaceTags::eyes),
        record("spa/whites.png", 248, 502, 2, FaceTags::eyeWhites),
        record("makeup/lipstick/normal/single/7.png", 320, 385, 2, FaceTags::lips),
        record("makeup/eyebrow/23.png", 224, 574, 70, FaceTags::brows),
        record("makeup/eyelash/3.png", 217, 475, 60, FaceTags::lashes),
        record("makeup/eyeline/2.png", 226, 499, 50, FaceTags::eyeliner),
        record("makeup/eyeshadow/5.png", 209, 465, 40, FaceTags::eyeshadow),
        record("makeup/lipstick/normal/single/2.png", 320, 385, 80, FaceTags::lipstick),
        record("makeup/blusher/normal/3.png", 167, 325, 20, FaceTags::blusher),
    });
    return head;
}

SpriteLayer::Ptr girl() {
    SpriteLayer::Ptr g = CharacterFigures::createGirlFigure(Variant::show);
    OutfitState::defaultFill();
    CharacterFigures::showGirlOutfit(*g);
    CharacterFigures::attachHead(*g);
    return g;
}

SpriteLayer::Ptr boy() {
    SpriteLayer::Ptr b = CharacterFigures::createBoyFigure(OutfitState::boyOutfit.model);
    CharacterFigures::showBoyOutfit(*b);
    return b;
}

// The show's first stage with both figures where the show puts them (or its backdrop alone).
std::shared_ptr<Scene> stage(bool figures = true) {
    auto scene = Scene::create();
    auto backdrop =
        SpriteLayer::create(G::iOSValue("backgrounds/background-5-3.png", "backgrounds/background-5-2.png",
                                        "backgrounds/background-5-1.png"));
    backdrop->setPosition(G::canvasCenter);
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
    OutfitState::headHandOver(standInHead());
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
    OutfitState::reset();
    TextureCache::shared().removeAll();
}

void BM_FirstFrame(benchmark::State& state, Device d) {
    useDevice(d);
    outfits();
    OutfitState::headHandOver(standInHead());
    std::shared_ptr<Scene> scene = stage();
    Renderer renderer(Director::shared().getView());
    for (auto _ : state) {
        renderer.invalidate();
        renderer.renderScene(*scene);
        benchmark::DoNotOptimize(renderer.frame().data());
    }
    scene.reset();
    OutfitState::reset();
    TextureCache::shared().removeAll();
}

void BM_Stage(benchmark::State& state, Device d, Cache cache, bool figures) {
    useDevice(d);
    outfits();
    OutfitState::headHandOver(standInHead());
    Renderer renderer(Director::shared().getView());
    if (cache == Cache::warm) renderer.renderScene(*stage(figures));
    for (auto _ : state) {
        state.PauseTiming();
        OutfitState::madeUpHead->removeFromParent(false);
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
    OutfitState::reset();
    TextureCache::shared().removeAll();
}

}  // namespace

BENCHMARK_CAPTURE(BM_Figure, girl_iphone5_cold, Device::iPhone5, true, Cache::cold)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, girl_iphone5_warm, Device::iPhone5, true, Cache::warm)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_iphone5_cold, Device::iPhone5, false, Cache::cold)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_iphone5_warm, Device::iPhone5, false, Cache::warm)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, girl_ipad_cold, Device::iPad, true, Cache::cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, girl_ipad_warm, Device::iPad, true, Cache::warm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_ipad_cold, Device::iPad, false, Cache::cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, boy_ipad_warm, Device::iPad, false, Cache::warm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, iphone5, Device::iPhone5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, ipad, Device::iPad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, iphone5_cold, Device::iPhone5, Cache::cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, iphone5_warm, Device::iPhone5, Cache::warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, iphone5_backdrop_only, Device::iPhone5, Cache::warm, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ipad_cold, Device::iPad, Cache::cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ipad_warm, Device::iPad, Cache::warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ipad_backdrop_only, Device::iPad, Cache::warm, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
