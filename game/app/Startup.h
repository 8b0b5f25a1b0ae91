#pragma once
// Start-up: the sequence that brings the game up once the engine's view, audio and bridges are in
// place (the steps below), the native host's lifecycle hooks, and what the script driver's alert,
// messagebox, ad, background and foreground commands go through.
//
//   before step 1   the sweep of stale temporaries, the More Games catalogue and its first refresh
//   1-2             the canvas for the class and orientation, and the profile's log lines
//   3               the search path
//   4               the settings (app.csv): the store id on iOS, the review page on the desktop
//   5-6             preloading, sound on
//   7               the lifecycle hooks
//   8               the brand's loading scene
//   9               the utility bridge's shared instance
//   10              the scene kit's destinations
//   11              the first scene (the home scene), without a transition
//   12              the ad service (the desktop: none, or the banner's preview), and its event router on
//                   the devices
//
// Start-up sits on top of every other part of the game and wires them directly.
#include "game/app/Options.h"
#include "game/app/ScriptDriver.h"

namespace game {

namespace app {

// Runs the start-up sequence for an engine view and device profile already set up. Any error stops
// the sequence there and goes to the game's error handler.
void runStartup(const Options& options);

// What the driver's alert, messagebox, ad, background and foreground commands go through: the
// installed utility bridge, the installed ad service and the lifecycle hooks.
DriverServices gameDriverServices();

// Step 10: every destination of the scene kit gets its scene's factory.
void registerDestinations();

// The settings read at start-up back to none.
void resetStartup();

}  // namespace app

}  // namespace game
