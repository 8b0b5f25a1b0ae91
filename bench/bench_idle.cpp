// What an idle window costs the processor: the engine's window loop (GameLoop: the window host,
// the director, the renderer with the game's two render threads) on an iPhone 5-class frame at the
// zoom that fits the screen, for a number of seconds of real time, with
//   still:     the home background and the four girls from the asset pack, nothing moving;
//   sparkles:  the same with the home scene's two everlasting sparkle systems over it, at its place.
// Each case is a process of its own; the figure is the processor time of the whole process (every
// thread) over the measured seconds, after two seconds to settle, as a share of one core.
//
// It needs a display: run it under Xvfb (xvfb-run -s "-screen 0 1920x1200x24"
// build/default/bench/bench_idle [seconds, default 10]); with none it says so and skips.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GameLoop.h"

using namespace engine;

namespace {

constexpr double kSettle = 2;

double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int child(bool sparkles, double seconds) {
    FileUtils::shared().setResourceRoot(TV_ASSET_PACK);
    Director& d = Director::shared();
    d.getView().setFrameSize({640, 1136});
    d.getView().setDesignResolutionSize({320, 568}, ResolutionPolicy::ExactFit);
    GameLoopOptions options;
    options.renderThreads = 2;  // as the game
    GameLoop loop(options);
    if (!loop.window().open()) {
        std::fprintf(stderr, "bench_idle: %s\n", loop.window().error().c_str());
        return 1;
    }
    auto scene = Scene::create();
    if (auto bg = Sprite::create("home/bgi5.png")) {
        bg->setPosition(160, 284);
        bg->setScale(0.5f);
        scene->addChild(bg);
    }
    for (int i = 1; i <= 4; ++i)
        if (auto girl = Sprite::create("home/character-" + std::to_string(i) + ".png")) {
            girl->setScale(0.5f);
            girl->setPosition(float(40 + 80 * (i - 1)), float(140 + 40 * (i % 2)));
            scene->addChild(girl);
        }
    if (sparkles)
        for (const char* plist : {"particles/starlight.plist", "particles/littlestar.plist"})
            if (auto system = ParticleSystem::create(plist)) {
                system->setPosition(160, 470);
                scene->addChild(system, 8);
            }
    // Measured from a thread of its own, so that the scene has no tick of the measuring: with nothing
    // moving, the director has nothing to run.
    double cpu = 0, wall = 0;
    std::thread watch([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double t0 = now(), c0 = processorSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        cpu = processorSeconds() - c0, wall = now() - t0;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    d.runWithScene(scene);
    loop.run();
    watch.join();
    std::printf("%-10s %6.2f %% of a core (%zu frames presented in all, %.0f s)\n",
                sparkles ? "sparkles" : "still", 100 * cpu / wall, loop.presentStats().count(),
                kSettle + seconds);
    std::fflush(stdout);
    Director::reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--child") == 0)
        return child(std::strcmp(argv[2], "sparkles") == 0, std::atof(argv[3]));
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("bench_idle: no display; run it under xvfb-run (skipped)\n");
        return 0;
    }
    const std::string seconds = argc > 1 && std::atof(argv[1]) > 0 ? argv[1] : "10";
    int worst = 0;
    for (const char* c : {"still", "sparkles"}) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/proc/self/exe", argv[0], "--child", c, seconds.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        worst = std::max(worst, WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    return worst;
}
