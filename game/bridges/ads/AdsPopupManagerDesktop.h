#pragma once
// The desktop preview's stand-in for the ad service: the banner is a solid red rectangle on the
// running scene's root layer, and no full-screen ad ever shows.
//
// showBannerAd: when the running scene has exactly one child (its root layer; an alert overlay does
// not count), that root gets a red (255, 0, 0, opaque) rectangle the canvas width wide and
// G::phoneOrTablet(100, 90) high, lower-left corner at (0, 0), z-order kBannerZOrder, tag kBannerTag;
// if the root has it already, it is shown again. hideBannerAd hides it under the same condition. Everything
// else does nothing; bannerIsShowing is false.
#include "game/bridges/ads/AdsPopupManager.h"

namespace game {

class DesktopAdsPlaceholder : public AdsPopupManager {
  public:
    static constexpr int kBannerZOrder = 100000;
    static constexpr int kBannerTag = 99999;

    void configNormalAds(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    void configCrossPromote(const std::optional<std::string>&) override {}
    void preloadAllAds() override {}
    void showBannerAd() override;
    void hideBannerAd() override;
    bool bannerIsShowing() override { return false; }
    void showInterstitial() override {}
    void showInterstitialCrossPromote() override {}
    void showNewsBlast() override {}
};

}  // namespace game
