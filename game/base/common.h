#pragma once
// The game's process-wide spine: the device profile and canvas, the selectors, the log function, the
// error handler, the sound state, the random choices, resource preloading, the outfit state, and the values
// the native host and the resume cover share. Every other part of the game includes this one header.
//
// Main thread only. resetCommon() puts every value back to its start value (tests).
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

// True from the host's background report until its foreground report.
inline bool isBackground = false;
// The store id; on iOS the app.csv value "appstore id". Read by the rating dialog.
inline std::string AppStoreID;

// Written by the resume cover: true while it is up, and the operation that removes it.
inline bool ADLoadingCall = false;
inline std::function<void()> ADLoadingCallFunc;

// The touch-intercept flag: set after an ad closed on top of a touch in progress, it makes a
// layer's next began end the stale touch first (Layer::onTouch).
inline bool globalTouchIntercepted = false;

// The native host's lifecycle hooks: absent until start-up defines them.
inline std::function<void()> onApplicationDidFinishLaunching;
inline std::function<void()> onApplicationWillEnterForeground;
inline std::function<void()> onApplicationDidEnterBackground;

// Every value of this header and of the headers it includes back to its start value; the image
// loader and the processor clock back to their defaults.
void resetCommon();

}  // namespace G

}  // namespace game
