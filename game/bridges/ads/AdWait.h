#pragma once
// The bounded wait for a full-screen ad that the loading scene and the resume cover share.
//
// The owner ticks it every kTick seconds once it may stop waiting. A tick answers, in this order:
// noRequest when the mode asked for no ad; adShown once adDidShow() was called; otherwise it takes
// one tick off the budget of kBudget seconds, and when the budget runs out (on the 30th tick) the
// first wait of the process to get there sets G::ads.m_retried, refills the budget and makes its
// request again (waiting), while every later one answers ranOut. What the owner does with an
// answer (finish, take the cover away) is its own.
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "game/bridges/ads/AdState.h"

namespace game {

class AdWait {
  public:
    // The ad modes: "FULLAD" asks for a normal interstitial, "crossPromote" for a cross-promotion one.
    static constexpr const char* kFullAd = "FULLAD";
    static constexpr const char* kCrossPromote = "crossPromote";

    static constexpr double kTick = 0.1;     // seconds between ticks
    static constexpr double kBudget = 3;     // seconds of ticks before the wait runs out
    static constexpr int kBudgetTicks = 30;  // kBudget / kTick

    using Request = std::function<void()>;
    enum class Tick { waiting, noRequest, adShown, ranOut };

    // The request a mode asks for: "FULLAD" the ad service's showInterstitial, "crossPromote" its
    // showInterstitialCrossPromote (of the service installed when the request is made); empty for
    // any other mode and for none, and when the installed service can show no full-screen ad (the
    // desktop): nothing waits for an ad that cannot come.
    static Request requestFor(const std::optional<std::string>& mode);

    AdWait() = default;
    explicit AdWait(Request request) : request_(std::move(request)) {}

    bool hasRequest() const { return bool(request_); }
    // Asks the ad service for the ad (nothing without a request).
    void makeRequest() const {
        if (request_) request_();
    }
    void adDidShow() { adShown_ = true; }
    bool isAdShown() const { return adShown_; }
    // Seconds of budget left.
    double timeLeft() const { return ticksLeft_ * kTick; }

    Tick tick();

  private:
    Request request_;
    bool adShown_ = false;
    int ticksLeft_ = kBudgetTicks;
};

}  // namespace game
