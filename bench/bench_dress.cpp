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
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "game/benches/WardrobeStrip.h"
#include "game/scenes/kit/DressUp.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_dress.h"
#include "game/widgets/Sidebar.h"

using namespace game;

namespace {

using namespace benchgame;

void outfit() {
    G::session = {};
    G::session.characterId = 3;
    G::session.girlOutfit.hair = 17;
    OutfitState::headHandOver(figuretest::standInHead(3));
    G::session.saveImageName = *engine::FileUtils::shared().fullPath("design/bg/default.png");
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

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    // Warm: the pictures held, and a scene built that holds its own.
    std::vector<std::shared_ptr<engine::Texture>> held;
    std::shared_ptr<engine::Scene> warm;
    Entry entry{.build = [] { return scene_dress::create(); }};
    entry.prepare = [&] {
        held.clear();
        warm.reset();
        engine::TextureCache::shared().removeAll();
        outfit();
        if (cache == Cache::warm) {
            held = warmTextures();
            warm = scene_dress::create();
        }
    };
    enterEach(state, host, device, cache, entry).count(state);
    warm.reset();
    held.clear();
    tearDown(host);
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

void Pick(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    outfit();
    std::vector<std::shared_ptr<engine::Texture>> held;
    if (cache == Cache::warm) held = warmTextures();
    host->director().runWithScene(scene_dress::create());
    host->advance(2);  // the entry's touch pause and scan are over
    auto& root = dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    auto& bench = dynamic_cast<WardrobeStrip&>(*root.getChildByTag(kit::dressup::kBenchTag));
    auto& list = dynamic_cast<Sidebar&>(*root.getChildByTag(kit::dressup::kListTag));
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
                tap(centreOf(*root.getChildByTag(kit::dressup::kCloseButtonTag)));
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
    tearDown(host);
}

}  // namespace

// One pass of the sequence: 6 categories x 5 touches x 30 frames.
constexpr int kPickFrames = 6 * 5 * kFramesPerStep;
BENCHMARK_CAPTURE(Enter, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_cold, Device::ipad, Cache::cold)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_warm, Device::ipad, Cache::warm)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_cold, Device::ipad, Cache::cold)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_warm, Device::ipad, Cache::warm)
    ->Iterations(kPickFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
