// Frame times of the boy dress-up under the headless host (one thread, damage-tracked frames as the
// game draws them). Run: scripts/bench bench_boydress
//
//   Enter/DEVICE/cold|warm  building the scene (the loading scene's frame calls the factory) and its
//                           first frame, then the 2 s after entry (the bench's scan, the next
//                           button's hop); cold: the texture cache emptied first; warm: the scene's
//                           pictures already cached. Counters: the slowest build, first frame, both
//                           together, and the slowest later frame (ms).
//   Pick/DEVICE/cold|warm   every category opened in turn (the list built anew) and three items of
//                           it picked, a take-off too, each touch with its frame and the frames of the
//                           0.5 s after it (slides, the list's scan, the sparkle); cold: the cache
//                           emptied before the round; warm: the round again right after (what the
//                           scene's own purges leave). max_ms is the slowest single frame.
#include <algorithm>
#include <functional>
#include <memory>

#include "bench_game.h"
#include "game/benches/WardrobeStrip.h"
#include "game/scenes/kit/DressUp.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_boy_dress.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Sidebar.h"

using namespace game;

namespace {

using namespace benchgame;
namespace boydress = scene_boy_dress;

// The slowest of the frames it times: the touch events delivered in a frame count with it.
struct Frames {
    engine::HeadlessHost& host;
    double slowest = 0;
    void frame(const std::function<void()>& events = {}) {
        const Clock::time_point start = Clock::now();
        if (events) events();
        host.step();
        slowest = std::max(slowest, msSince(start));
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) frame();
    }
};

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    double slowestLater = 0;
    Entry entry{.build = [] { return boydress::create(3); }};
    // The boy chosen anew; warm: the scene built, never entered (its pictures stay cached).
    entry.prepare = [cache] {
        G::session = {};
        if (cache == Cache::warm) {
            engine::TextureCache::shared().removeAll();
            boydress::create(3);
        }
    };
    entry.after = [&](engine::HeadlessHost& h) {
        Frames later{h};
        later.run(2);
        slowestLater = std::max(slowestLater, later.slowest);
    };
    enterEach(state, host, device, cache, entry).count(state, "first_max_ms");
    state.counters["later_max_ms"] = slowestLater;
    tearDown(host);
}

// One round: each category opened (the bench scrolled to its tile), three items and the take-off
// picked (the list scrolled to each), the list closed.
void pickRound(engine::HeadlessHost& host, Frames& frames) {
    Layer& root = dynamic_cast<Layer&>(*host.director().getRunningScene()->getChildByTag(kit::kRootTag));
    auto& bench = dynamic_cast<WardrobeStrip&>(*root.getChildByTag(kit::dressup::kBenchTag));
    auto& list = dynamic_cast<Sidebar&>(*root.getChildByTag(kit::dressup::kListTag));
    auto& close = dynamic_cast<ButtonLayer&>(*root.getChildByTag(kit::dressup::kCloseButtonTag));
    auto tap = [&](engine::Vec2 at) {
        frames.frame([&] { host.touchBegan(at); });
        frames.frame([&] { host.touchEnded(at); });
        frames.run(0.5);
    };
    for (int category = 1; category <= 6; ++category) {
        const float width = bench.getContentSize().width;
        const float x = bench.tile(category)->getPositionX();
        frames.frame([&] {
            bench.scrollView->setContentOffset(
                {std::clamp(width / 2 - x, width - bench.containerSize.width, 0.0f), 0});
        });
        tap(centreOf(*bench.tile(category)));
        // Items 2, 5 and 9, then the take-off item at the top.
        for (int n : {2, 5, 9, 0}) {
            engine::NodePtr item;
            for (const engine::NodePtr& c : list.container->getChildren())
                if (n == 0 ? c->getTag() == kit::dressup::kTakeOffTag &&
                                 (!item || c->getPositionY() > item->getPositionY())
                           : c->getTag() == n && (!item || c->getPositionY() < item->getPositionY()))
                    item = c;
            const float h = list.getContentSize().height;
            frames.frame([&] {
                list.scrollView->setContentOffset(
                    {0, std::clamp(h / 2 - item->getPositionY(), h - list.container->getContentSize().height,
                                   0.0f)});
            });
            tap(centreOf(*item));
        }
        tap(centreOf(close));
        frames.run(0.2);
    }
}

void Pick(benchmark::State& state, Device device, Cache cache) {
    auto host = setUp(device);
    host->director().runWithScene(boydress::create(2));
    host->advance(2);  // the touch pause is over
    Frames frames{*host};
    double slowest = 0;
    for (auto _ : state) {
        if (cache == Cache::cold) {
            state.PauseTiming();
            engine::TextureCache::shared().removeAll();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            Frames warmUp{*host};
            pickRound(*host, warmUp);
            state.ResumeTiming();
        }
        frames.slowest = 0;
        pickRound(*host, frames);
        slowest = std::max(slowest, frames.slowest);
    }
    state.counters["max_ms"] = slowest;
    tearDown(host);
}

}  // namespace

BENCHMARK_CAPTURE(Enter, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_cold, Device::ipad, Cache::cold)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Enter, ipad_warm, Device::ipad, Cache::warm)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_cold, Device::iphone5, Cache::cold)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, iphone5_warm, Device::iphone5, Cache::warm)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_cold, Device::ipad, Cache::cold)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pick, ipad_warm, Device::ipad, Cache::warm)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
