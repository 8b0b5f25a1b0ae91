#pragma once
// The ad service of the emulated devices (--platform ios|android): it records every call and the
// banner state, one text line each ("ads showBannerAd -> banner shown"), and shows full-screen ads
// as its mode says:
//
//   none                 (the default) nothing ever shows and no event is sent;
//   show=S[,dismiss=T]   each request for an interstitial, a cross-promotion interstitial or the
//                        news blast shows S seconds later ("interstitialDidShow" or
//                        "newsblastDidShow") and is dismissed T seconds after that
//                        ("interstitialDidDismiss" or "newsblastDidClickOK"); T is 1 when not given.
//
// One full-screen ad at a time: a request while one is waiting to show or showing is recorded and
// ignored. Events go through the registered callback on the main loop.
//
// The ad clock: the service's own, read from the director's frame count (frames of 1/60 s; every
// frame step counts, paused or not) unless setClock gives another. It is checked by a task in the
// engine's main queue, which the director drains on every frame step, also while the director is
// paused: a shown ad is dismissed even while the game is paused, which it is on iOS because the ad
// paused it. The task runs only while an event is due.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/bridges/ads/AdsPopupManager.h"

namespace game {

// The ads of a run (--ads): what the simulated service shows, or on the desktop, which has no ads,
// the banner's placeholder (AdsPopupManagerDesktop.h).
struct AdMode {
    bool shows = false;
    double show = 0;       // seconds from the request to the show event
    double dismiss = 1;    // seconds from the show event to the dismiss event
    bool preview = false;  // the desktop: the banner's placeholder where the phones show the banner

    // "none", "preview", or "show=S" / "show=S,dismiss=T" with S and T non-negative seconds. Absent
    // when the text is anything else.
    static std::optional<AdMode> parse(std::string_view text);
    std::string describe() const;
};

class SimulatedAdService : public AdsPopupManager {
  public:
    using Clock = std::function<double()>;
    using Trace = std::function<void(const std::string& line)>;

    explicit SimulatedAdService(AdMode mode = {});
    ~SimulatedAdService() override;
    SimulatedAdService(const SimulatedAdService&) = delete;
    SimulatedAdService& operator=(const SimulatedAdService&) = delete;

    // Seconds on the ad clock (nullptr: the director's frame count at 60 frames per second).
    void setClock(Clock clock);
    double now() const;
    // Receives every recorded line as it happens (the driver's --trace ads).
    void setTrace(Trace trace) { trace_ = std::move(trace); }
    const std::vector<std::string>& calls() const { return calls_; }
    const AdMode& mode() const { return mode_; }
    // A full-screen ad is waiting to show or showing.
    bool isAdUp() const { return !pending_.empty(); }

    void configNormalAds(const std::optional<std::string>& banner,
                         const std::optional<std::string>& interstitial) override;
    void configCrossPromote(const std::optional<std::string>& id) override;
    void preloadAllAds() override;
    void showBannerAd() override;
    void hideBannerAd() override;
    bool bannerIsShowing() override;
    void showInterstitial() override;
    void showInterstitialCrossPromote() override;
    void showNewsBlast() override;
    void deliver(const std::string& event) override;

  private:
    struct Due {
        double at;
        std::string event;
    };
    void record(std::string line);
    void request(const char* call, const char* showEvent, const char* dismissEvent);
    void arm();
    void pump();

    AdMode mode_;
    Clock clock_;
    Trace trace_;
    std::vector<std::string> calls_;
    bool banner_ = false;
    std::vector<Due> pending_;  // in time order
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> pumpToken_;  // alive while a pump task waits in the main queue
};

}  // namespace game
