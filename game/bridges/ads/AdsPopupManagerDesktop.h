#pragma once
// The desktop's ad service: there are no ads. No full-screen ad ever shows, and no banner either,
// unless the banner's placeholder was asked for (--ads preview): a solid red rectangle on the
// running scene's root layer, where the phones show their banner.
//
// With the placeholder, showBannerAd: when the running scene has exactly one child (its root layer;
// an alert overlay does not count), that root gets a red (255, 0, 0, opaque) rectangle the canvas
// width wide and bannerHeight() high, lower-left corner at (0, 0), z-order kBannerZOrder, tag
// kBannerTag; if the root has it already, it is shown again. hideBannerAd hides it under the same
// condition. Everything else does nothing; bannerIsShowing is false.
#include "game/bridges/ads/AdsPopupManager.h"

namespace game {

class DesktopAdsPlaceholder : public AdsPopupManager {
  public:
    static constexpr int kBannerZOrder = 100000;
    static constexpr int kBannerTag = 99999;

    explicit DesktopAdsPlaceholder(bool previewBanner = false) : previewBanner_(previewBanner) {}

    void configNormalAds(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    void configCrossPromote(const std::optional<std::string>&) override {}
    void preloadAllAds() override {}
    void showBannerAd() override;
    void hideBannerAd() override;
    bool bannerIsShowing() override { return false; }
    void showInterstitial() override {}
    void showInterstitialCrossPromote() override {}
    void showNewsBlast() override {}
    bool canShowBanner() const override { return previewBanner_; }
    bool canShowFullScreenAds() const override { return false; }

  private:
    bool previewBanner_;
};

}  // namespace game
