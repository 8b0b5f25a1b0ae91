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
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "game/figures/CharacterFigures.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_show.h"

using namespace game;

namespace {

using namespace benchgame;

// The game's process set up as start-up does for that device class, with the outfits, the boy on
// stage and the made-up head.
std::unique_ptr<engine::HeadlessHost> setUpShow(Device device) {
    auto host = setUp(device);
    showOutfits();
    G::session.isShowGroom = true;
    G::session.sceneId = 2;
    OutfitState::headHandOver(figuretest::standInHead(3));
    return host;
}

void Enter(benchmark::State& state, Device device, Cache cache) {
    auto host = setUpShow(device);
    // The pictures an entry asks for, learnt from one entry.
    engine::TextureCache::shared().startRecording();
    host->director().runWithScene(scene_show::create());
    host->step();
    const std::vector<std::string> pictures = engine::TextureCache::shared().stopRecording();
    // The head off the last girl; warm: every picture of the entry decoded.
    Entry entry{.build = [] { return scene_show::create(); }};
    entry.prepare = [&] {
        G::session.madeUpHead->removeFromParent(false);
        engine::TextureCache::shared().removeAll();
        if (cache == Cache::warm)
            for (const std::string& picture : pictures) engine::TextureCache::shared().addImage(picture);
    };
    const EntryTimes times = enterEach(state, host, device, cache, entry);
    times.count(state);
    state.counters["both_median_ms"] = median(times.boths);
    state.counters["frame_px"] = host->lastFrame().width() * host->lastFrame().height();
    tearDown(host);
}

void Drag(benchmark::State& state, Device device, int who) {
    auto host = setUpShow(device);
    host->director().runWithScene(scene_show::create());
    host->advance(1);  // the partner button's slide is over
    auto& root = dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    auto& figure = dynamic_cast<SpriteLayer&>(*root.getChildByTag(scene_show::kStageTag)->getChildByTag(who));
    // Grab the figure by its face (the boy's head, the girl's made-up head).
    const engine::NodePtr face = who == scene_show::kBoyTag
                                     ? figure.getChildByTag(int(CharacterFigures::BoyPart::head))
                                     : G::session.madeUpHead->getChildByTag(FaceTags::eyes);
    const engine::Vec2 from = face->getParent()->convertToWorldSpace(face->getPosition());
    if (!host->touchBegan(from) || !figure.touchHasBegan) {
        state.SkipWithError("the figure was not picked up");
        tearDown(host);
        return;
    }
    const float reach = G::device.canvasSize.width * 0.3f;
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
