// Scene changes on real pictures: a walk through scenes built from the generated asset pack's PNGs
// (home, map, two large activity scenes, the map and home again), each reached through a loading
// scene, at 60 frames a second of real time, with the frame costs the director measures (update and
// render: FrameStats) and the process's peak memory.
//
// Each scene's sprites are created from files not yet decoded when the build runs, as the game's
// scenes do (Sprite::create -> TextureCache); its first frames then stand still but for a few moving
// sprites, so that still rasters are made too. The loading scene purges unused textures and shows a
// bar for at least one second. Two ways:
//   no preload: the loading scene only waits; every build decodes its pictures inside its frame, and
//               the purge drops the home and map textures, which are decoded again on every visit;
//   preload:    the loading scene decodes the next scene's pictures on TexturePreloader's threads
//               while its bar runs (and waits for them), and the home and map pictures are kept
//               through the purge (TextureCache::keep, within the default budget).
// Device classes: iPhone 5-class (640 x 1136 frame, design 640 x 1136) and iPad-class (1536 x 2048
// frame, design 768 x 1024: every sprite drawn 2x). Rendering is single-threaded, but for the last
// run, which draws on three threads (the window game's render pool) for comparison.
//
// Run: taskset -c 3 build/default/bench/bench_scene_build   (all four runs, each in its own process
// for its peak memory, and the table). One run: bench_scene_build --device ipad --preload on
// Pictures: --assets DIR (default: this build's pack).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderPool.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Device {
    const char* name;
    int frameW, frameH, designW, designH;
    const char* backgroundSuffix;  // which of the pack's background variants fits
    const char* homeBackground;
    const char* loadingBackground;
};
const Device kIphone5{
    "iphone5", 640, 1136, 640, 1136, "2", "home/bgi5.png", "loadings/DOV/portrait/640x1136.png"};
const Device kIpad{
    "ipad", 1536, 2048, 768, 1024, "1", "home/bgipad.png", "loadings/DOV/portrait/768x1024.png"};

// The pictures of one destination: its background first.
struct Destination {
    std::string name;
    std::vector<std::string> images;
    double seconds;  // how long the walk stays
};

// The PNG files under `folder` (relative to the pack), sorted; at most `perFolder` from each
// sub-folder, every one of the folder's own.
std::vector<std::string> pictures(const fs::path& pack, const std::string& folder, size_t perFolder) {
    std::vector<std::string> own, out;
    std::vector<fs::path> subs;
    for (const auto& e : fs::directory_iterator(pack / folder)) {
        if (e.is_directory())
            subs.push_back(e.path());
        else if (e.path().extension() == ".png")
            own.push_back(folder + "/" + e.path().filename().string());
    }
    std::sort(own.begin(), own.end());
    std::sort(subs.begin(), subs.end());
    out = own;
    for (const fs::path& sub : subs) {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(sub))
            if (e.is_regular_file() && e.path().extension() == ".png")
                files.push_back(fs::relative(e.path(), pack).string());
        std::sort(files.begin(), files.end());
        files.resize(std::min(files.size(), perFolder));
        out.insert(out.end(), files.begin(), files.end());
    }
    return out;
}

std::vector<Destination> destinations(const fs::path& pack, const Device& d) {
    const std::string bg = d.backgroundSuffix;
    auto without = [](std::vector<std::string> v, const std::string& prefix) {
        std::erase_if(v, [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        return v;
    };
    std::vector<std::string> home{d.homeBackground, "home/title1.png"};
    for (int i = 1; i <= 4; ++i) home.push_back("home/character-" + std::to_string(i) + ".png");
    for (int i = 5; i <= 8; ++i) home.push_back("home/" + std::to_string(i) + ".png");
    std::vector<std::string> map{"map/background-6-" + bg + ".png"};
    for (const std::string& f : without(pictures(pack, "map", 8), "map/background-")) map.push_back(f);
    std::vector<std::string> makeup{"backgrounds/background-4-" + bg + ".png"};
    for (const std::string& f : pictures(pack, "makeup", 8)) makeup.push_back(f);
    std::vector<std::string> dress{"backgrounds/background-5-" + bg + ".png"};
    for (const std::string& f : pictures(pack, "dress", 6)) dress.push_back(f);
    return {{"home", home, 2},   {"map", map, 2},   {"makeup", makeup, 3}, {"map", map, 2},
            {"dress", dress, 3}, {"map", map, 1.5}, {"home", home, 1.5}};
}

// A scene of sprites from `images`: the first covers the design area, the others stand in a grid;
// three of them keep moving. Every picture is made into a sprite (and so decoded); those beyond two
// and a half frames' worth of pixels stay hidden, as the choices an activity scene holds but does not
// show yet.
struct Built {
    std::shared_ptr<Scene> scene;
    std::vector<Sprite::Ptr> moving;
};
Built build(const Destination& dest, const Device& d) {
    Built b;
    b.scene = Scene::create();
    b.scene->setName(dest.name);
    const float w = float(d.designW), h = float(d.designH);
    const int columns = 6;
    float shown = 0;
    for (size_t i = 0; i < dest.images.size(); ++i) {
        Sprite::Ptr s = Sprite::create(dest.images[i]);
        if (!s) continue;
        if (i == 0) {
            s->setPosition(w / 2, h / 2);
            s->setScale(std::max(w / s->getContentSize().width, h / s->getContentSize().height));
        } else {
            const size_t k = i - 1;
            s->setPosition(w * (0.5f + float(k % columns)) / columns,
                           h * (0.9f - 0.8f * float(k / columns % 10) / 10.0f));
            s->setVisible(shown < 1.5f * w * h);
            if (s->isVisible() && b.moving.size() < 3 && k % 7 == 3) b.moving.push_back(s);
        }
        shown += s->isVisible()
                     ? s->getContentSize().width * s->getContentSize().height * s->getScale() * s->getScale()
                     : 0;
        b.scene->addChild(s, int(i));
    }
    return b;
}

std::string argValue(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

// One walk in this process; prints one line of key=value fields.
int runOne(const fs::path& pack, const Device& d, bool preload, int threads, bool verbose) {
    FileUtils::shared().setResourceRoot(pack.string());
    installNodeServices();
    Director& director = Director::shared();
    director.getView().setFrameSize({float(d.frameW), float(d.frameH)});
    director.getView().setDesignResolutionSize({float(d.designW), float(d.designH)},
                                               ResolutionPolicy::ExactFit);
    Renderer renderer(director.getView());
    renderer.installAsRenderHook();
    std::unique_ptr<RenderPool> pool = threads > 1 ? std::make_unique<RenderPool>(threads - 1) : nullptr;
    renderer.setPool(pool.get());
    FrameStats stats(6);
    director.setFrameStats(&stats);
    TextureCache& cache = TextureCache::shared();

    const std::vector<Destination> walk = destinations(pack, d);
    if (preload) {
        // The hub scenes' pictures stay through the purges while memory allows.
        cache.keep(walk[0].images);
        cache.keep(walk[1].images);
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    auto frame = [&] {
        director.step(kFrame);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        if (Clock::now() > next + std::chrono::milliseconds(50)) next = Clock::now();
    };
    Built current = build(walk[0], d);
    director.runWithScene(current.scene);
    size_t buildsDecoded = 0;
    for (size_t stop = 0; stop < walk.size(); ++stop) {
        // Stay: a few sprites move, the rest stand still.
        const int frames = int(walk[stop].seconds * 60);
        for (int f = 0; f < frames; ++f) {
            for (size_t m = 0; m < current.moving.size(); ++m)
                current.moving[m]->setPosition(
                    current.moving[m]->getPosition() +
                    Vec2{std::cos(float(f) * 0.07f + float(m)) * 2, 1.5f * std::sin(float(f) * 0.05f)});
            frame();
        }
        if (stop + 1 == walk.size()) break;
        // The loading scene: purge, then (preloading) decode the next destination while the bar runs.
        const Destination& to = walk[stop + 1];
        auto loading = Scene::create();
        loading->setName("loading");
        if (auto bg = Sprite::create(d.loadingBackground)) {
            bg->setPosition(float(d.designW) / 2, float(d.designH) / 2);
            loading->addChild(bg);
        }
        auto bar = ColorLayer::create({255, 200, 40, 255}, float(d.designW) * 0.6f, 24);
        bar->setPosition(float(d.designW) * 0.2f, float(d.designH) * 0.2f);
        loading->addChild(bar, 1);
        current = {};
        director.replaceScene(loading);
        frame();  // the loading scene's first frame; the scene before it is gone
        cache.removeUnused();
        std::shared_ptr<TexturePreloader::Batch> batch;
        if (preload) batch = TexturePreloader::shared().preload(cache, to.images);
        for (int f = 0; f < 60 || (batch && !batch->finished()); ++f) {
            const float progress = batch ? batch->progress() : std::min(1.0f, float(f) / 60);
            bar->setScaleX(std::max(0.02f, std::min(progress, float(f + 1) / 60)));
            frame();
        }
        size_t before = 0;
        for (const std::string& name : to.images) before += cache.get(name) ? 1 : 0;
        buildsDecoded += to.images.size() - before;
        // The build runs inside a frame step, as the game's scene changes do.
        loading->scheduleOnce(
            [&] {
                current = build(to, d);
                director.replaceScene(current.scene);
            },
            0);
        frame();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const FrameStats::Frame& slowest = stats.slowest().front();
    std::printf(
        "device=%s preload=%d threads=%d frames=%zu median=%.3f p99=%.3f max=%.3f over16=%zu slowest=\"%s\" "
        "second=%.3f secondLabel=\"%s\" decodedInBuilds=%zu peakMB=%.1f\n",
        d.name, preload ? 1 : 0, threads, stats.count(), stats.median() * 1e3, stats.percentile(99) * 1e3,
        stats.max() * 1e3, stats.over(1.0 / 60), slowest.label.c_str(),
        stats.slowest().size() > 1 ? stats.slowest()[1].seconds * 1e3 : 0,
        stats.slowest().size() > 1 ? stats.slowest()[1].label.c_str() : "", buildsDecoded,
        double(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    if (verbose) std::fprintf(stderr, "%s\n", stats.report().c_str());
    director.setFrameStats(nullptr);
    Director::reset();
    TexturePreloader::shared().shutdown();
    return 0;
}

// Runs every combination in a process of its own and prints the table.
int runAll(const char* self, const std::string& pack) {
    struct Run {
        const char* device;
        const char* preload;
        const char* threads;
    } runs[] = {{"iphone5", "off", "1"},
                {"iphone5", "on", "1"},
                {"ipad", "off", "1"},
                {"ipad", "on", "1"},
                {"ipad", "on", "3"}};
    std::printf(
        "Scene walk through the asset pack, one rendering thread; frame costs in ms (update + render)\n");
    for (const Run& r : runs) {
        int pipefd[2];
        if (pipe(pipefd) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipefd[1], 1);
            close(pipefd[0]);
            execl("/proc/self/exe", self, "--device", r.device, "--preload", r.preload, "--assets",
                  pack.c_str(), nullptr);
            _exit(127);
        }
        close(pipefd[1]);
        std::string out;
        char buf[512];
        for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        close(pipefd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        std::printf("%s", out.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string pack = argValue(argc, argv, "--assets", TV_ASSET_PACK);
    if (!fs::is_directory(pack)) {
        std::fprintf(stderr,
                     "bench_scene_build: no asset pack at %s (build the assetgen target, or --assets DIR)\n",
                     pack.c_str());
        return 2;
    }
    const std::string device = argValue(argc, argv, "--device", "");
    if (device.empty()) return runAll(argv[0], pack);
    const bool preload = argValue(argc, argv, "--preload", "on") == "on";
    const bool verbose = argValue(argc, argv, "--report", "no") == "yes";
    const int threads = std::max(1, std::atoi(argValue(argc, argv, "--threads", "1").c_str()));
    return runOne(pack, device == "ipad" ? kIpad : kIphone5, preload, threads, verbose);
}
