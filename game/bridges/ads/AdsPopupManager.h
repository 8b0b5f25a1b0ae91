#pragma once
// The ad bridge: a banner, full-screen interstitials (normal and cross-promotion) and a news blast.
//
// AdsPopupManager is an interface with swappable implementations: the desktop placeholder
// (AdsPopupManagerDesktop.h), the simulated ad service of the emulated devices
// (AdsPopupManagerSimulated.h) and a recording one for tests (AdsPopupManagerRecording.h).
// sharedManager() returns the installed one; without one installed it makes a desktop placeholder.
//
// Events ("interstitialDidShow", "interstitialDidDismiss", "newsblastDidShow", "newsblastDidClickOK",
// "newsblastDidClickCancel", "willPresentModalViewForBanner", "didDismissModalViewForBanner") reach
// the callback given to registerScriptCallback, on the main loop, with a second value that carries
// nothing. A dismiss follows every show; when no ad can be shown no event comes at all.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class AdsPopupManager {
  public:
    using ScriptCallback = std::function<void(const std::string& event, const std::string& value)>;

    virtual ~AdsPopupManager() = default;

    // The installed implementation (never null).
    static AdsPopupManager* sharedManager();
    // Installs an implementation (nullptr: none, so the next sharedManager() makes a desktop
    // placeholder). Returns the previous one.
    static std::shared_ptr<AdsPopupManager> install(std::shared_ptr<AdsPopupManager> manager);

    // Ids from app.csv; an absent value is passed on unchanged.
    virtual void configNormalAds(const std::optional<std::string>& banner,
                                 const std::optional<std::string>& interstitial) = 0;
    virtual void configCrossPromote(const std::optional<std::string>& id) = 0;
    virtual void preloadAllAds() = 0;
    // Repeated calls are harmless.
    virtual void showBannerAd() = 0;
    virtual void hideBannerAd() = 0;
    virtual bool bannerIsShowing() = 0;
    virtual void showInterstitial() = 0;
    virtual void showInterstitialCrossPromote() = 0;
    virtual void showNewsBlast() = 0;

    // The banner's height along the bottom of the canvas: 100 on iPhone-class, 90 on iPad-class
    // screens.
    static float bannerHeight();
    // Whether a banner can ever show, and whether a full-screen ad (an interstitial, a
    // cross-promotion interstitial, the news blast) can: the scenes keep the banner's band free only
    // for a banner that can come, and nothing waits for an ad that cannot.
    virtual bool canShowBanner() const { return true; }
    virtual bool canShowFullScreenAds() const { return true; }

    // Replaces the event callback (nullptr: none).
    virtual void registerScriptCallback(ScriptCallback callback) { callback_ = std::move(callback); }
    // Sends one event through the registered callback now (the driver's "ad EVENT"), through the
    // engine's error boundary. Nothing without a callback.
    virtual void deliver(const std::string& event);

  protected:
    ScriptCallback callback_;
};

}  // namespace game
