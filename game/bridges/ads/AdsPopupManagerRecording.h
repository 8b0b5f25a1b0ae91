#pragma once
// An ad manager for tests: records every call by name ("showBannerAd", "configNormalAds b i"), keeps
// the banner state it is told, and never shows a full-screen ad; tests send events with deliver().
// fullScreenAds false makes it a service that can show none, as the desktop's.
#include <string>
#include <vector>

#include "game/bridges/ads/AdsPopupManager.h"

namespace game {

class RecordingAdsPopupManager : public AdsPopupManager {
  public:
    std::vector<std::string> calls;
    bool banner = false;

    void configNormalAds(const std::optional<std::string>& b, const std::optional<std::string>& i) override {
        calls.push_back("configNormalAds " + b.value_or("(absent)") + " " + i.value_or("(absent)"));
    }
    void configCrossPromote(const std::optional<std::string>& id) override {
        calls.push_back("configCrossPromote " + id.value_or("(absent)"));
    }
    void preloadAllAds() override { calls.push_back("preloadAllAds"); }
    void showBannerAd() override {
        calls.push_back("showBannerAd");
        banner = true;
    }
    void hideBannerAd() override {
        calls.push_back("hideBannerAd");
        banner = false;
    }
    bool bannerIsShowing() override { return banner; }
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    void showInterstitialCrossPromote() override { calls.push_back("showInterstitialCrossPromote"); }
    void showNewsBlast() override { calls.push_back("showNewsBlast"); }
    bool hasCallback() const { return bool(callback_); }
    // What it tells the game it can show (the desktop's service shows no full-screen ad).
    bool fullScreenAds = true;
    bool canShowFullScreenAds() const override { return fullScreenAds; }
};

}  // namespace game
