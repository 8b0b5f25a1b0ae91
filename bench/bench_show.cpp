// Frame times of the show under the headless host (one thread, damage-tracked frames as the game
// draws them), on its heaviest stage: girl 3 in a top, bottoms, headwear, bag and shoes, with a
// stand-in made-up head and a designed pillow, and the boy on stage in a suit.
// Run: scripts/bench bench_show
//
//   Enter/DEVICE/cold   building the scene with the texture cache empty (every picture read and
//                       decoded during the build), and its first frame (the entry: outfits, head,
//                       banner, music; then the whole stage drawn); counters: the slowest build,
//                       first frame and both together, and the median of both (ms).
//   Enter/DEVICE/warm   the same with every picture already in the cache (what the loading scene's
//                       decoding ahead gives).
//   Drag/DEVICE/WHO     10 s of dragging the girl or the boy around the stage, one move a frame;
//                       each iteration is one frame; max_ms is the slowest frame, median_ms the
//                       median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ProcessState.h"
#include "game/app/Startup.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/config/CharacterFigures.h"
#include "game/config/FaceTags.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/scene_show.h"
#include "game/widgets/LayoutRecord.h"

namespace {

enum class Device { iphone5, ipad };
enum class Cache { cold, warm };

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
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
    head->setAnchorPoint({0, 0});
    return head;
}

// The view and the device profile as start-up sets them for the device class, portrait. A director
// reset puts the view back to its default, so this runs again after each.
void useView(Device device) {
    G::DeviceReport report;
    report.frameSize = device == Device::ipad ? engine::Size{1536, 2048} : engine::Size{640, 1136};
    report.visibleSize = report.frameSize;
    G::detectDevice(report);
    engine::View& view = engine::Director::shared().getView();
    view.setFrameSize(report.frameSize);
    view.setDesignResolutionSize(G::designResolution(), engine::ResolutionPolicy::FixedWidth);
    report.visibleSize = view.getVisibleSize();
    report.visibleOrigin = view.getVisibleOrigin();
    G::detectDevice(report);
    G::setDesignResolutionSize(G::designResolution().width, G::designResolution().height);
}

// The game's process set up as start-up does for that device class, with the outfits.
std::unique_ptr<engine::HeadlessHost> setUp(Device device) {
    app::resetProcessState();
    useView(device);
    engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
    Utils::install(std::make_shared<DesktopUtils>());
    AdsPopupManager::install(std::make_shared<RecordingAdsPopupManager>());
    engine::AudioEngine::setShared(std::make_unique<engine::RecordingAudioEngine>());
    scene_loading::load("DOV");
    app::registerDestinations();

    G::characterId = 3;
    auto& g = OutfitState::girlOutfit;
    g.up = 14, g.down = 3, g.headwear = 6, g.handBag = 5, g.shoes = 4, g.hair = 17;
    G::saveImageName = engine::FileUtils::shared().fullPath("design/bg/default.png");
    OutfitState::boySelection(2);
    auto& b = OutfitState::boyOutfit;
    b.dress = 6, b.shirt = -1, b.pants = -1, b.headwear = 3, b.bags = 4;
    G::isShowGroom = true;
    G::sceneId = 2;
    OutfitState::headHandOver(standInHead());
    return std::make_unique<engine::HeadlessHost>();
}

void tearDown(std::unique_ptr<engine::HeadlessHost>& host) {
    engine::Director::reset();
    host.reset();
    app::resetProcessState();
}

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    // The pictures an entry asks for, learnt from one entry.
    engine::TextureCache::shared().startRecording();
    host->director().runWithScene(scene_show::create());
    host->step();
    const std::vector<std::string> pictures = engine::TextureCache::shared().stopRecording();
    double slowestBuild = 0, slowestFrame = 0, slowestBoth = 0;
    std::vector<double> both;
    int pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new host on a fresh director (its render hook with it); the head off the last girl.
        host.reset();
        engine::Director::reset();
        useView(device);
        OutfitState::madeUpHead->removeFromParent(false);
        engine::TextureCache::shared().removeAll();
        if (cache == Cache::warm)
            for (const std::string& picture : pictures) engine::TextureCache::shared().addImage(picture);
        host = std::make_unique<engine::HeadlessHost>();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        std::shared_ptr<engine::Scene> scene = scene_show::create();
        const double build = msSince(start);
        // The entry (runWithScene enters at once) and the first frame drawn.
        const Clock::time_point frameStart = Clock::now();
        host->director().runWithScene(scene);
        host->step();
        const double frame = msSince(frameStart);
        pixels = host->lastFrame().width() * host->lastFrame().height();

        slowestBuild = std::max(slowestBuild, build);
        slowestFrame = std::max(slowestFrame, frame);
        slowestBoth = std::max(slowestBoth, build + frame);
        both.push_back(build + frame);
    }
    state.counters["build_max_ms"] = slowestBuild;
    state.counters["frame_max_ms"] = slowestFrame;
    state.counters["both_max_ms"] = slowestBoth;
    state.counters["both_median_ms"] = median(both);
    state.counters["frame_px"] = pixels;
    tearDown(host);
}

void Drag(benchmark::State& state, Device device, int who) {
    auto host = setUp(device);
    host->director().runWithScene(scene_show::create());
    host->advance(1);  // the partner button's slide is over
    auto& root =
        dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(scene_show::kRootTag));
    auto& figure = dynamic_cast<SpriteLayer&>(*root.getChildByTag(scene_show::kStageTag)->getChildByTag(who));
    // Grab the figure by its face (the boy's head, the girl's made-up head).
    const engine::NodePtr face = who == scene_show::kBoyTag
                                     ? figure.getChildByTag(int(CharacterFigures::BoyPart::head))
                                     : OutfitState::madeUpHead->getChildByTag(FaceTags::eyes);
    const engine::Vec2 from = face->getParent()->convertToWorldSpace(face->getPosition());
    if (!host->touchBegan(from) || !figure.touchHasBegan) {
        state.SkipWithError("the figure was not picked up");
        tearDown(host);
        return;
    }
    const float reach = G::canvasSize.width * 0.3f;
    double slowest = 0;
    std::vector<double> frames;
    int frame = 0;
    for (auto _ : state) {
        // A loop around the grab point, once every 2 s.
        const double a = frame++ * 2 * 3.14159265 / 120;
        const engine::Vec2 at =
            from + engine::Vec2{reach * float(std::sin(a)), reach * 0.5f * float(std::sin(2 * a))};
        const Clock::time_point start = Clock::now();
        host->touchMoved(at);
        host->step();
        frames.push_back(msSince(start));
        slowest = std::max(slowest, frames.back());
    }
    host->touchEnded(from);
    state.counters["max_ms"] = slowest;
    state.counters["median_ms"] = median(frames);
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5 / cold, Device::iphone5, Cache::cold)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5 / warm, Device::iphone5, Cache::warm)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad / cold, Device::ipad, Cache::cold)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad / warm, Device::ipad, Cache::warm)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, iphone5 / girl, Device::iphone5, scene_show::kGirlTag)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, iphone5 / boy, Device::iphone5, scene_show::kBoyTag)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, ipad / girl, Device::ipad, scene_show::kGirlTag)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drag, ipad / boy, Device::ipad, scene_show::kBoyTag)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
