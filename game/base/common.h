#pragma once
// The game's process-wide spine: the device profile and canvas (G::device), the selectors, the log
// function, the error handler, the sound state (G::sound), the random choices, resource preloading,
// the play session (G::session), and what the native host and the settings give (G::host). Every
// other part of the game includes this one header.
//
// Main thread only. Each record goes back to its start with one assignment (G::host = {});
// app::resetProcessState() does it for all of them.
#include <functional>
#include <memory>
#include <string>

#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/base/ProcessorClock.h"
#include "game/base/Random.h"
#include "game/base/Resources.h"
#include "game/base/ScreenOperations.h"
#include "game/base/Sound.h"

namespace game {

namespace G {

// What the native host and the app's settings give the game, one process-wide record.
struct Host {
    // True from the host's background report until its foreground report.
    bool isBackground = false;
    // The store id; on iOS the app.csv value "appstore id". Read by the rating dialog.
    std::string AppStoreID;
    // The page where a parent rates the game on the desktop; the app.csv value "review page" there.
    std::string reviewPage;
    // The grown-ups' gate stands before every way out of the game (--parental-gate off: none).
    bool parentalGateOn = true;
    // The native host's lifecycle hooks: absent until start-up defines them.
    std::function<void()> onApplicationDidFinishLaunching;
    std::function<void()> onApplicationWillEnterForeground;
    std::function<void()> onApplicationDidEnterBackground;
};
inline Host host;

}  // namespace G

}  // namespace game
