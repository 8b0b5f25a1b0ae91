// Cold start to the first window frame: from starting the process to the end of the first present,
// for the engine's part of a start (the audio engine, the window through GameLoop, a first scene with
// the home background from the asset pack), with the audio device opened the blocking way
// (SdlAudioEngine::create) and in the background (SdlAudioEngine::openInBackground), on this
// machine's default audio driver (no sound card here) and with SDL_AUDIODRIVER naming a driver that
// does not exist.
//
// The last cases start the whole game the same way (app::runGame: options, the audio engine, the
// window, start-up with the home scene built from the asset pack), to its first window frame.
//
// Each start is a new process (fork and exec); the time runs from just before the fork to the first
// frame step after the first present, on the monotonic clock both processes share. SDL runs on its
// dummy video driver (no display here), so what a display server adds to opening a window is not in
// the figures; with --display the children open their windows on the display in DISPLAY (under Xvfb:
// xvfb-run -s "-screen 0 1920x1200x24" build/default/bench/bench_startup 15 --display).
// Run: taskset -c 3 build/default/bench/bench_startup [starts per case, default 15] [--display]
// (the children's standard error, where the audio library complains of the missing device, is dropped)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "bench_user_folders.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GameLoop.h"
#include "game/app/AppMain.h"

using namespace game;

using namespace engine;

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One start: prints the time of its first present.
// The children draw on SDL's dummy driver unless the display is asked for.
void chooseVideoDriver() {
    if (!std::getenv("TV_BENCH_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
}

int child(bool background) {
    chooseVideoDriver();
    std::unique_ptr<SdlAudioEngine> audio =
        background ? SdlAudioEngine::openInBackground() : SdlAudioEngine::create();
    FileUtils::shared().setResourceRoot(TV_ASSET_PACK);
    Director& d = Director::shared();
    d.getView().setFrameSize({640, 1136});
    d.getView().setDesignResolutionSize({640, 1136}, ResolutionPolicy::ExactFit);
    GameLoopOptions options;
    options.window.zoom = 0.9 * 1050 / 1136;
    GameLoop loop(options);
    if (!loop.window().open()) {
        std::fprintf(stderr, "bench_startup: %s\n", loop.window().error().c_str());
        return 1;
    }
    auto scene = Scene::create();
    if (auto bg = Sprite::create("home/bgi5.png")) {
        bg->setPosition(320, 568);
        scene->addChild(bg);
    }
    double firstPresent = 0;
    scene->schedule([&](float) {
        if (audio) audio->update();
        if (loop.presentStats().count() > 0 && firstPresent == 0) {
            firstPresent = now();
            loop.window().requestQuit();
        }
    });
    d.runWithScene(scene);
    loop.run();
    std::printf("first-present %.6f\n", firstPresent);
    std::fflush(stdout);
    Director::reset();
    return 0;
}

// One start of the game: the first drain after the first present notes the time and closes the
// window (the main queue is drained at the start of every frame step).
int gameChild() {
    chooseVideoDriver();
    double firstPresent = 0;
    std::function<void()> watch = [&] {
        static int drains = 0;
        if (++drains == 2) {
            firstPresent = now();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        MainQueue::shared().post(watch);
    };
    MainQueue::shared().post(watch);
    const std::vector<std::string> args = {"--assets", TV_BINARY_DIR "/res", "--data-dir",
                                           "/tmp/tv_bench_startup_data"};
    const int status = app::runGame(args);
    std::printf("first-present %.6f\n", firstPresent);
    std::fflush(stdout);
    return status;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return std::strcmp(argv[2], "game") == 0 ? gameChild()
                                                 : child(std::strcmp(argv[2], "background") == 0);
    bench::useScratchUserFolders();
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--display") == 0) setenv("TV_BENCH_DISPLAY", "1", 1);
    struct Case {
        const char* audio;
        const char* driver;  // SDL_AUDIODRIVER, or nullptr for the default
    } cases[] = {{"blocking", nullptr},    {"background", nullptr}, {"blocking", "nosuch"},
                 {"background", "nosuch"}, {"game", nullptr},       {"game", "nosuch"}};
    std::printf("Cold start to the first window frame, ms (median and slowest of %d starts), %s\n", starts,
                std::getenv("TV_BENCH_DISPLAY") ? "on the display" : "on SDL's dummy video driver");
    std::printf("%-12s %-22s %8s %8s\n", "audio", "SDL_AUDIODRIVER", "median", "slowest");
    for (const Case& c : cases) {
        std::vector<double> times;
        for (int i = 0; i < starts; ++i) {
            int out[2];
            if (pipe(out) != 0) return 1;
            const double t0 = now();
            const pid_t pid = fork();
            if (pid == 0) {
                dup2(out[1], 1);
                close(out[0]);
                // The audio library's complaints about the missing device are not the result.
                if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
                if (c.driver)
                    setenv("SDL_AUDIODRIVER", c.driver, 1);
                else
                    unsetenv("SDL_AUDIODRIVER");
                execl("/proc/self/exe", argv[0], "--child", c.audio, nullptr);
                _exit(127);
            }
            close(out[1]);
            std::string text;  // the engine's log lines, then the result
            char buf[256];
            for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
            close(out[0]);
            int status = 0;
            waitpid(pid, &status, 0);
            if (size_t at = text.find("first-present "); at != std::string::npos)
                times.push_back((std::atof(text.c_str() + at + 14) - t0) * 1e3);
        }
        std::printf("%-12s %-22s %8.1f %8.1f\n", c.audio, c.driver ? c.driver : "(default, no device)",
                    median(times), times.empty() ? 0 : *std::max_element(times.begin(), times.end()));
    }
    return 0;
}
