/*
 * Holds one shared service in a static slot filled on first use, so an emptied slot means a fresh
 * default, not yet started, at the next shared() call.
 */
#include "game/bridges/analytics/Analytics.h"

#include "game/base/GameLog.h"

namespace game {

namespace {

std::shared_ptr<Analytics>& installed() {
    static std::shared_ptr<Analytics> analytics;
    return analytics;
}

}  // namespace

Analytics* Analytics::shared() {
    auto& a = installed();
    if (!a) a = std::make_shared<Analytics>();
    return a.get();
}

std::shared_ptr<Analytics> Analytics::install(std::shared_ptr<Analytics> analytics) {
    // Pointers obtained earlier from shared() stay valid only while someone holds the returned
    // one.
    std::shared_ptr<Analytics> old = std::move(installed());
    installed() = std::move(analytics);
    return old;
}

void Analytics::startSession(const std::optional<std::string>& key) {
    if (started_) return;
    started_ = true;
    G::log("analytics: session started with key %s (nothing is sent)", key ? key->c_str() : "(absent)");
}

}  // namespace game
