/*
 * Puts the process-wide records, flags and hooks back to their starting values; clearing the hooks
 * also drops whatever they captured.
 */
#include "game/base/common.h"

namespace game {

namespace G {

void resetCommon() {
    device = {};
    resetSound();
    resetRandom();
    session = {};
    setProcessorClock(nullptr);
    isBackground = false;
    globalTouchIntercepted = false;
    AppStoreID.clear();
    ADLoadingCall = false;
    ADLoadingCallFunc = nullptr;
    onApplicationDidFinishLaunching = nullptr;
    onApplicationWillEnterForeground = nullptr;
    onApplicationDidEnterBackground = nullptr;
}

}  // namespace G

}  // namespace game
