/*
 * Puts the shared state of namespace G back to its defaults in one call; the lifecycle hooks then
 * stay empty until start-up defines them again.
 */
#include "game/app/common.h"

namespace G {

void resetCommon() {
    resetDeviceProfile();
    resetSound();
    resetResources();
    OutfitState::reset();
    setProcessorClock(nullptr);
    isBackground = false;
    globalTouchIntercepted = false;
    AppStoreID.clear();
    ADLoadingCall = false;
    ADLoadingCallFunc = nullptr;
    onApplicationDidFinishLaunching = nullptr;
    onApplicationWillEnterForeground = nullptr;
    onApplicationDidEnterBackground = nullptr;
    moreGamesData.reset();
}

}  // namespace G
