#pragma once
// The game's program: options, the device it runs as, the view, the audio engine, the start-up
// sequence and the host that runs it (a window, or headless with a driver script).
//
// The view: the frame is the device's pixels (--device, --orientation); the design resolution is
// the one of the device class and orientation, and the view keeps the design width across the
// frame's width (FixedWidth): the visible width equals the design width, and the visible height
// is the frame's height at that scale, which may exceed the design height (a taller screen) or
// fall short of it (an Android tablet, which runs with the iPhone 5-class design). The canvas of
// the device profile is computed from that visible size.
//
// Resources: the resource root is --assets DIR, else the build tree's "res" folder found next to
// the executable or one folder up (where the asset pack is generated, holding assets/iPhone);
// start-up adds the device's search path under it. --data-dir sets the writable folder.
//
// Headless runs use the virtual clock, a processor clock that always reads 0 (so timing lines
// print 0.00), the recording audio engine, and HTTP results collected before each frame: the same
// script gives the same log every time.
//
// Exit status: 0 when the run ended normally (the window was closed, the script ran through),
// 1 when a script expectation failed or the window could not be opened, 2 for a usage error or a
// bad script line.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Scene.h"
#include "game/app/Options.h"
#include "game/app/ScriptDriver.h"

namespace app {

int runGame(int argc, char** argv);
int runGame(std::span<const std::string> args);  // the arguments after the program name

// The "res" folder beside the running executable or one folder up; absent when neither exists.
std::optional<std::string> findDefaultResourceRoot();

// Runs the start-up sequence for an engine view and device profile already set up: the canvas and
// its log lines, the search path, the settings, preloading, sound on, the lifecycle hooks and the
// first scene. Any error stops the sequence there and goes to the game's error handler.
void runStartup(const Options& options);

// Start-up's hand-over points for parts that come with later modules; empty until those
// modules fill them.
struct StartupSeams {
    // Opens a resume cover that requests an ad of that mode (the foreground hook).
    std::function<void(const std::string& mode)> createResumeLoading;
    // Makes the More Games catalogue (G::moreGamesData) and starts its first refresh, as common
    // loads, before the first start-up step.
    std::function<void()> createMoreGamesData;
    // Loads the loading-scene module of the brand ("loadings/<brand>/scene_loading") and makes it
    // the process-wide scene_loading (step 8).
    std::function<void(const std::string& brand)> loadSceneLoading;
    // Builds the first scene (step 11): the home scene, filled in by the program (the scene
    // modules sit above this library). Empty: the stand-in first scene of FirstScene.h.
    std::function<std::shared_ptr<engine::Scene>()> createFirstScene;
};
StartupSeams& startupSeams();

// What the driver's alert, messagebox, ad, background and foreground commands go through: the
// installed utility bridge, the installed ad service and the lifecycle hooks.
DriverServices gameDriverServices();

// The --seed value of this run, for the game's random choices.
uint64_t gameSeed();

// Everything start-up set up, back to its start state (the end of a run, tests).
void shutdownGame();

}  // namespace app
