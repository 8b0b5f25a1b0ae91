/*
 * Holds the one installed ad service for the process and passes its events on to the registered
 * callback.
 */
#include "game/bridges/ads/AdsPopupManager.h"

#include "engine/core/ErrorBoundary.h"
#include "game/base/DeviceProfile.h"
#include "game/bridges/ads/AdsPopupManagerDesktop.h"

namespace game {

namespace {

// A function-local static is built at its first use, so callers need not care about the order of
// static initialization.
std::shared_ptr<AdsPopupManager>& installed() {
    static std::shared_ptr<AdsPopupManager> manager;
    return manager;
}

}  // namespace

AdsPopupManager* AdsPopupManager::sharedManager() {
    auto& m = installed();
    // The placeholder is stored, so later calls return the same object until install() replaces
    // it.
    if (!m) m = std::make_shared<DesktopAdsPlaceholder>();
    return m.get();
}

std::shared_ptr<AdsPopupManager> AdsPopupManager::install(std::shared_ptr<AdsPopupManager> manager) {
    std::shared_ptr<AdsPopupManager> old = std::move(installed());
    installed() = std::move(manager);
    return old;
}

float AdsPopupManager::bannerHeight() {
    return G::phoneOrTablet(100.0f, 90.0f);
}

void AdsPopupManager::deliver(const std::string& event) {
    // A copy: the callback may register another one.
    ScriptCallback callback = callback_;
    if (callback) engine::guarded([&] { callback(event, std::string()); });
}

}  // namespace game
