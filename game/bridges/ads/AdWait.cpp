#include "game/bridges/ads/AdWait.h"

#include "game/bridges/ads/AdsPopupManager.h"

namespace game {

AdWait::Request AdWait::requestFor(const std::optional<std::string>& mode) {
    if (!AdsPopupManager::sharedManager()->canShowFullScreenAds()) return nullptr;
    if (mode == kFullAd) return [] { AdsPopupManager::sharedManager()->showInterstitial(); };
    if (mode == kCrossPromote)
        return [] { AdsPopupManager::sharedManager()->showInterstitialCrossPromote(); };
    return nullptr;
}

AdWait::Tick AdWait::tick() {
    if (!request_) return Tick::noRequest;
    if (adShown_) return Tick::adShown;
    // The budget is counted in whole ticks, so that it runs out on the 30th tick exactly.
    if (--ticksLeft_ > 0) return Tick::waiting;
    if (!G::ads.m_retried) {
        G::ads.m_retried = true;
        ticksLeft_ = kBudgetTicks;
        makeRequest();
        return Tick::waiting;
    }
    ticksLeft_ = 0;
    return Tick::ranOut;
}

}  // namespace game
