// Frame times of the dress-up under the headless host (one thread, damage-tracked frames as the game
// draws them). Run: scripts/bench bench_dress
//
//   Enter/DEVICE_TEXTURES  building the scene (what the loading scene's frame does with the factory),
//                          and its first frame (entering: the outfit shown, the made-up head put on,
//                          the first draw); counters: the slowest build, first frame and both (ms).
//   Pick/DEVICE_TEXTURES   each of the six categories opened from its tile, three of its items picked
//                          and the list closed, every touch with its frame; each iteration is one
//                          frame, max_ms the slowest (a list build decodes its icons, a pick its art).
// Textures: cold finds the cache empty (the dress-up entered after a scene purged it and nothing
// preloaded); warm finds every picture already decoded (a preload of the scene's art).
// Girl 3 with a stand-in made-up head (13 image layers) and the pillow. Goal: every frame under 16 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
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
#include "game/config/FaceTags.h"
#include "game/config/WardrobeStrip.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_dress.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/Sidebar.h"

namespace {

enum class Device { iphone5, ipad };
enum class Textures { cold, warm };

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The game's process set up as start-up does for that device class, portrait.
std::unique_ptr<engine::HeadlessHost> setUp(Device device) {
    app::resetProcessState();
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
    engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
    Utils::install(std::make_shared<DesktopUtils>());
    AdsPopupManager::install(std::make_shared<RecordingAdsPopupManager>());
    engine::AudioEngine::setShared(std::make_unique<engine::RecordingAudioEngine>());
    scene_loading::load("DOV");
    app::registerDestinations();
    return std::make_unique<engine::HeadlessHost>();
}

// The makeup scene's face layer, roughly: its children and some makeup layers as image layers.
SpriteLayer::Ptr standInHead() {
    auto record = [](const char* image, float x, float y, int z, int tag) {
        return LayoutRecord{
            .class_ = widget<SpriteLayer>, .image = image, .x = x, .y = y, .z = z, .tag = tag, .touch = -1};
    };
    SpriteLayer::Ptr head = SpriteLayer::create();
    head->setAnchorPoint({0, 0});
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

void outfit() {
    OutfitState::reset();
    G::characterId = 3;
    OutfitState::girlOutfit.hair = 17;
    OutfitState::headHandOver(standInHead());
    G::saveImageName = *engine::FileUtils::shared().fullPath("design/bg/default.png");
}

// Every picture the sequence below shows, decoded and held, so that the scene's purges keep them:
// each list's icons and the art of the items it picks.
std::vector<std::shared_ptr<engine::Texture>> warmTextures() {
    struct Series {
        const char* pattern;
        int last;
    };
    static const Series series[] = {
        {"dress/icons/top/%d.png", 30},      {"dress/icons/Bottoms/%d.png", 30},
        {"dress/icons/dress/%d.png", 30},    {"dress/icons/shoes/%d.png", 10},
        {"dress/icons/headwear/%d.png", 12}, {"dress/icons/bags/%d.png", 12},
        {"dress/top/front/%d.png", 3},       {"dress/top/b1/%d.png", 3},
        {"dress/top/b2/%d.png", 3},          {"dress/Bottoms/%d.png", 3},
        {"dress/dress/front/%d.png", 3},     {"dress/dress/back/%d.png", 3},
        {"dress/dress/front1/%d.png", 3},    {"dress/shoes/%d.png", 3},
        {"dress/headwear/%d.png", 3},        {"dress/bags/%d.png", 3},
    };
    std::vector<std::shared_ptr<engine::Texture>> held;
    for (const Series& p : series)
        for (int n = 1; n <= p.last; ++n) {
            std::string s = p.pattern;
            s.replace(s.find("%d"), 2, std::to_string(n));
            if (auto t = engine::TextureCache::shared().addImage(s)) held.push_back(t);
        }
    held.push_back(engine::TextureCache::shared().addImage("menu/18.png"));
    return held;
}

engine::Vec2 centreOf(const engine::Node& n) {
    return n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2});
}

void Enter(benchmark::State& state, Device device, Textures textures) {
    auto host = setUp(device);
    double slowestBuild = 0, slowestFrame = 0, slowestBoth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new host on a fresh director, the textures as the case says.
        host.reset();
        engine::Director::reset();
        engine::TextureCache::shared().removeAll();
        outfit();
        std::vector<std::shared_ptr<engine::Texture>> held;
        std::shared_ptr<engine::Scene> warm;
        if (textures == Textures::warm) {
            held = warmTextures();
            warm = scene_dress::create();  // holds the scene's pictures
        }
        host = std::make_unique<engine::HeadlessHost>();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        std::shared_ptr<engine::Scene> scene = scene_dress::create();
        const double build = msSince(start);
        host->director().runWithScene(scene);
        const Clock::time_point frameStart = Clock::now();
        host->step();
        const double frame = msSince(frameStart);
        slowestBuild = std::max(slowestBuild, build);
        slowestFrame = std::max(slowestFrame, frame);
        slowestBoth = std::max(slowestBoth, build + frame);
    }
    state.counters["build_max_ms"] = slowestBuild;
    state.counters["frame_max_ms"] = slowestFrame;
    state.counters["both_max_ms"] = slowestBoth;
    engine::Director::reset();
    host.reset();
    app::resetProcessState();
}

// The touches of the sequence: each category's tile, three of its items, then the close button;
// one touch at a time, half a second apart (the slides, the scan and the sparkle run meanwhile).
struct Step {
    int category;  // 1-6
    int item;      // 0: the tile; -1: the close button
};
std::vector<Step> sequence() {
    std::vector<Step> steps;
    for (int c = 1; c <= 6; ++c) {
        steps.push_back({c, 0});
        for (int n : {1, 2, 3}) steps.push_back({c, n});
        steps.push_back({c, -1});
    }
    return steps;
}
constexpr int kFramesPerStep = 30;

void Pick(benchmark::State& state, Device device, Textures textures) {
    auto host = setUp(device);
    outfit();
    std::vector<std::shared_ptr<engine::Texture>> held;
    if (textures == Textures::warm) held = warmTextures();
    host->director().runWithScene(scene_dress::create());
    host->advance(2);  // the entry's touch pause and scan are over
    auto& root =
        dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(scene_dress::kRootTag));
    auto& bench = dynamic_cast<WardrobeStrip&>(*root.getChildByTag(scene_dress::kBenchTag));
    auto& list = dynamic_cast<Sidebar&>(*root.getChildByTag(scene_dress::kListTag));
    auto tap = [&host](engine::Vec2 p) {
        host->director().dispatchTouch(engine::TouchPhase::Began, p);
        host->director().dispatchTouch(engine::TouchPhase::Ended, p);
    };
    const std::vector<Step> steps = sequence();
    int64_t frame = 0;
    double slowest = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (frame % kFramesPerStep == 0) {
            const Step s = steps[size_t(frame / kFramesPerStep) % steps.size()];
            if (s.item == 0) {
                // The tile in view, as a finger scrolling the strip would leave it.
                const engine::Node& tile = *bench.tile(s.category);
                const float least = bench.getContentSize().width - bench.container->getContentSize().width;
                bench.scrollView->setContentOffset(
                    {std::clamp(bench.getContentSize().width / 2 - tile.getPositionX(), least, 0.0f), 0});
                tap(centreOf(tile));
            } else if (s.item < 0) {
                tap(centreOf(*root.getChildByTag(scene_dress::kCloseButtonTag)));
            } else {
                for (const engine::NodePtr& c : list.container->getChildren())
                    if (c->getTag() == s.item) {
                        list.scrollView->setContentOffset(
                            {0, list.getContentSize().height / 2 - c->getPositionY()});
                        tap(centreOf(*c));
                        break;
                    }
            }
        }
        host->step();
        ++frame;
        slowest = std::max(slowest, msSince(start));
    }
    state.counters["max_ms"] = slowest;
    engine::Director::reset();
    host.reset();
    held.clear();
    app::resetProcessState();
}

}  // namespace

// One pass of the sequence: 6 categories x 5 touches x 30 frames.
constexpr int kPickFrames = 6 * 5 * kFramesPerStep;
BENCHMARK_CAPTURE(Enter, iphone5_cold, Device::iphone5, Textures::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5_warm, Device::iphone5, Textures::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_cold, Device::ipad, Textures::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_warm, Device::ipad, Textures::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_cold, Device::iphone5, Textures::cold)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_warm, Device::iphone5, Textures::warm)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_cold, Device::ipad, Textures::cold)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_warm, Device::ipad, Textures::warm)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
