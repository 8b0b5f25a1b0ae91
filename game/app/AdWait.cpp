#include "game/app/AdWait.h"

#include "game/app/AdsPopupManager.h"
#include "game/app/scene_loading.h"

AdWait::Request AdWait::requestFor(const std::optional<std::string>& mode) {
    if (mode == scene_loading::FULLAD) return [] { AdsPopupManager::sharedManager()->showInterstitial(); };
    if (mode == scene_loading::crossPromote)
        return [] { AdsPopupManager::sharedManager()->showInterstitialCrossPromote(); };
    return nullptr;
}

AdWait::Tick AdWait::tick() {
    if (!request_) return Tick::noRequest;
    if (adShown_) return Tick::adShown;
    // The budget is counted in whole ticks, so that it runs out on the 30th tick exactly.
    if (--ticksLeft_ > 0) return Tick::waiting;
    if (!G::m_retried) {
        G::m_retried = true;
        ticksLeft_ = kBudgetTicks;
        makeRequest();
        return Tick::waiting;
    }
    ticksLeft_ = 0;
    return Tick::ranOut;
}
