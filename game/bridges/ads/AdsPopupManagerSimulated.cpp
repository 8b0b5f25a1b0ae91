/*
 * Plays the part of an ad service on a timetable. An accepted request queues a show and a dismiss
 * event with their due times, and a task on the main queue re-posts itself until both are
 * delivered. Each call and event is recorded, and traced when a trace is set.
 */
#include "game/bridges/ads/AdsPopupManagerSimulated.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"

namespace game {

namespace {

// The whole text must be a number: "2" gives 2, while "", "2s" and "-1" give nothing. from_chars
// also accepts "inf" and "nan", hence the finite test.
std::optional<double> seconds(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

std::string idText(const std::optional<std::string>& id) {
    return id ? *id : std::string("(absent)");
}

}  // namespace

// Accepts "none", "preview", "show=S" and "show=S,dismiss=D", in that order only.
// "show=1,dismiss=2,x" fails, because everything after "dismiss=" must be one number. Without a
// dismiss part the mode keeps its default dismiss time.
std::optional<AdMode> AdMode::parse(std::string_view text) {
    if (text == "none") return AdMode{};
    if (text == "preview") return AdMode{.preview = true};
    AdMode m;
    m.shows = true;
    std::string_view rest = text;
    size_t comma = rest.find(',');
    std::string_view first = rest.substr(0, comma);
    if (!first.starts_with("show=")) return std::nullopt;
    auto s = seconds(first.substr(5));
    if (!s) return std::nullopt;
    m.show = *s;
    if (comma != std::string_view::npos) {
        std::string_view second = rest.substr(comma + 1);
        if (!second.starts_with("dismiss=")) return std::nullopt;
        auto t = seconds(second.substr(8));
        if (!t) return std::nullopt;
        m.dismiss = *t;
    }
    return m;
}

std::string AdMode::describe() const {
    if (preview) return "preview";
    if (!shows) return "none";
    char buf[64];
    std::snprintf(buf, sizeof buf, "show=%g,dismiss=%g", show, dismiss);
    return buf;
}

SimulatedAdService::SimulatedAdService(AdMode mode) : mode_(mode) {}

SimulatedAdService::~SimulatedAdService() = default;

void SimulatedAdService::setClock(Clock clock) {
    clock_ = std::move(clock);
}

// Without a clock set, time is the frame count times the fixed frame length, so it advances with
// frames and not with real time.
double SimulatedAdService::now() const {
    if (clock_) return clock_();
    return double(engine::Director::shared().getFrameCount()) * engine::VirtualClock::kFrame;
}

void SimulatedAdService::record(std::string line) {
    calls_.push_back(line);
    if (trace_) trace_(calls_.back());
}

void SimulatedAdService::configNormalAds(const std::optional<std::string>& banner,
                                         const std::optional<std::string>& interstitial) {
    record("ads configNormalAds " + idText(banner) + " " + idText(interstitial));
}

void SimulatedAdService::configCrossPromote(const std::optional<std::string>& id) {
    record("ads configCrossPromote " + idText(id));
}

void SimulatedAdService::preloadAllAds() {
    record("ads preloadAllAds");
}

void SimulatedAdService::showBannerAd() {
    banner_ = true;
    record("ads showBannerAd -> banner shown");
}

void SimulatedAdService::hideBannerAd() {
    banner_ = false;
    record("ads hideBannerAd -> banner hidden");
}

// Even this query leaves a line in the record.
bool SimulatedAdService::bannerIsShowing() {
    record(std::string("ads bannerIsShowing -> ") + (banner_ ? "true" : "false"));
    return banner_;
}

void SimulatedAdService::showInterstitial() {
    request("showInterstitial", "interstitialDidShow", "interstitialDidDismiss");
}

void SimulatedAdService::showInterstitialCrossPromote() {
    request("showInterstitialCrossPromote", "interstitialDidShow", "interstitialDidDismiss");
}

void SimulatedAdService::showNewsBlast() {
    request("showNewsBlast", "newsblastDidShow", "newsblastDidClickOK");
}

void SimulatedAdService::request(const char* call, const char* showEvent, const char* dismissEvent) {
    std::string line = std::string("ads ") + call;
    if (!mode_.shows) {
        record(line + " -> nothing to show");
        return;
    }
    // The list stays non-empty from the request until the dismiss is taken off, so a second
    // request is also ignored while the first ad is still waiting to show.
    if (!pending_.empty()) {
        record(line + " -> ignored, an ad is up");
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " -> shows in %.2f s for %.2f s", mode_.show, mode_.dismiss);
    record(line + buf);
    // Both due times come from one reading of the clock. At 10 s with show 0.5 and dismiss 2, the
    // events fall due at 10.5 and 12.5, so the list is in time order and pump() need only look at
    // its front.
    const double t = now();
    pending_.push_back({t + mode_.show, showEvent});
    pending_.push_back({t + mode_.show + mode_.dismiss, dismissEvent});
    arm();
}

void SimulatedAdService::deliver(const std::string& event) {
    // Recorded before the callback runs, so calls the callback makes appear after the event that
    // caused them.
    record("ads event " + event);
    AdsPopupManager::deliver(event);
}

// Keeps at most one task waiting. The posted task owns the token and the service only watches it,
// so a task dropped without running also lets the next arm() post again.
void SimulatedAdService::arm() {
    if (!pumpToken_.expired() || pending_.empty()) return;
    auto token = std::make_shared<bool>(true);
    pumpToken_ = token;
    std::weak_ptr<bool> alive = alive_;
    engine::MainQueue::shared().post([this, alive, token] {
        // The service may be gone by the time the queue runs this, so the test comes before any
        // use of this.
        if (alive.expired()) return;
        pump();
    });
}

void SimulatedAdService::pump() {
    std::weak_ptr<bool> alive = alive_;
    // Let go of the running task's token so that arm() posts the next one.
    pumpToken_.reset();
    // The small tolerance keeps rounding in the sums of seconds from pushing an event one pump
    // later.
    while (!pending_.empty() && pending_.front().at <= now() + engine::kTimeEpsilon) {
        std::string event = std::move(pending_.front().event);
        // Removed before delivery: a dismiss callback that asks for another ad finds the list
        // empty and is accepted.
        pending_.erase(pending_.begin());
        deliver(event);
        // The callback may have dropped this service.
        if (alive.expired()) return;
    }
    // Posts again while events remain; if a callback's request has already armed a task, this does
    // nothing.
    arm();
}

}  // namespace game
