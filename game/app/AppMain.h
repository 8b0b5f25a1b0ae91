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
// Frame statistics (--frame-stats): every director step's cost (the real clock, for reporting only),
// labelled with its scene; at the end of the run the log gets "frame-stats ..." lines (and, in a
// window, "present-stats ..." for the window's presents), and a script's frame-stats command prints
// them so far.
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
#include "game/app/ProcessState.h"
#include "game/app/ScriptDriver.h"
#include "game/app/Startup.h"

namespace game {

namespace app {

int runGame(int argc, char** argv);
int runGame(std::span<const std::string> args);  // the arguments after the program name
// The same, a headless run playing on a host the factory makes (benchmarks: a host that paces or
// measures its frames); a null factory gives the plain ScriptHost.
using ScriptHostFactory = std::function<std::unique_ptr<ScriptHost>()>;
int runGame(std::span<const std::string> args, const ScriptHostFactory& headlessHost);

// The "res" folder beside the running executable or one folder up (the build tree), else the
// installed pack under the data prefix (share/games/tarvennet/res); absent when none exists.
std::optional<std::string> findDefaultResourceRoot();

// Everything start-up set up, back to its start state (the end of a run): resetProcessState().
void shutdownGame();

}  // namespace app

}  // namespace game
