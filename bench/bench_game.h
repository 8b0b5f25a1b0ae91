#pragma once
// Shared by the scene benchmarks (bench_boydress, bench_characters, bench_design, bench_dress,
// bench_figures, bench_makeup, bench_show, bench_spa): the game's process set up as start-up does for
// a device class under the headless host (one thread, damage-tracked frames as the game draws
// them), on this build's asset pack; the clock; and the measure of entering a scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/ProcessState.h"
#include "game/app/Startup.h"
#include "game/base/DeviceClass.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/figures/stand_in_head.h"
#include "game/loadings/scene_loading.h"

using namespace game;

namespace benchgame {

// The device classes, and the view and device profile as start-up sets them for one (portrait).
using testing_app::Device;
using testing_app::useView;

enum class Cache { cold, warm };

inline constexpr const char* kAssetPack = TV_BINARY_DIR "/res/assets/iPhone";

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The game's process set up as start-up does for that device class: the view and the profile, the
// asset pack on the search path (and the writable folder, when given), the desktop bridge, recording
// ads and audio, the DOV loading scene and every destination; then a new host.
inline std::unique_ptr<engine::HeadlessHost> setUp(Device device, const std::string& writable = {}) {
    app::resetProcessState();
    useView(device);
    engine::FileUtils::shared().addSearchPath(kAssetPack);
    if (!writable.empty()) engine::FileUtils::shared().setWritablePath(writable);
    Utils::install(std::make_shared<DesktopUtils>());
    AdsPopupManager::install(std::make_shared<RecordingAdsPopupManager>());
    engine::AudioEngine::setShared(std::make_unique<engine::RecordingAudioEngine>());
    scene_loading::load("DOV");
    app::registerDestinations();
    return std::make_unique<engine::HeadlessHost>();
}

inline void tearDown(std::unique_ptr<engine::HeadlessHost>& host) {
    engine::Director::reset();
    host.reset();
    app::resetProcessState();
}

// The show's heaviest outfits: girl 3 in top 14, bottoms 3, headwear 6, bag 5, shoes 4 and hair 17
// with the designed pillow; boy 2 in a suit (6), headwear 3 and bag 4.
inline void showOutfits() {
    G::session.characterId = 3;
    auto& g = G::session.girlOutfit;
    g.up = 14, g.down = 3, g.headwear = 6, g.handBag = 5, g.shoes = 4, g.hair = 17;
    G::session.saveImageName = engine::FileUtils::shared().fullPath("design/bg/default.png");
    OutfitState::boySelection(2);
    auto& b = G::session.boyOutfit;
    b.dress = 6, b.shirt = -1, b.pants = -1, b.headwear = 3, b.bags = 4;
}

// The slowest build, first frame and both together over the entries measured, and each entry's
// both.
struct EntryTimes {
    double build = 0, first = 0, both = 0;
    std::vector<double> boths;

    void count(benchmark::State& state, const char* firstName = "frame_max_ms",
               const char* bothName = "both_max_ms") const {
        state.counters["build_max_ms"] = build;
        state.counters[firstName] = first;
        state.counters[bothName] = both;
    }
};

// One scene entry a pass.
struct Entry {
    // The scene, built as the loading scene's frame calls the factory.
    std::function<std::shared_ptr<engine::Scene>()> build;
    // Before each entry, untimed, on the fresh director: what the case needs (an outfit, the
    // pictures warmed).
    std::function<void()> prepare = {};
    // After each entry's first frame, on its host (timed, unless it pauses the timing).
    std::function<void(engine::HeadlessHost&)> after = {};
};

// Each pass: a new host on a fresh director (its render hook with it) and the view set again (the
// reset put it back to its default), the texture cache emptied when cold, the case prepared; then
// timed: the build, and the entry with its first frame (running the scene enters it at once; the
// step draws it).
inline EntryTimes enterEach(benchmark::State& state, std::unique_ptr<engine::HeadlessHost>& host,
                            Device device, Cache cache, const Entry& entry) {
    EntryTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        host.reset();
        engine::Director::reset();
        useView(device);
        if (cache == Cache::cold) engine::TextureCache::shared().removeAll();
        if (entry.prepare) entry.prepare();
        host = std::make_unique<engine::HeadlessHost>();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        std::shared_ptr<engine::Scene> scene = entry.build();
        const double build = msSince(start);
        const Clock::time_point frameStart = Clock::now();
        host->director().runWithScene(scene);
        host->step();
        const double first = msSince(frameStart);
        times.build = std::max(times.build, build);
        times.first = std::max(times.first, first);
        times.both = std::max(times.both, build + first);
        times.boths.push_back(build + first);
        if (entry.after) entry.after(*host);
    }
    return times;
}

}  // namespace benchgame
