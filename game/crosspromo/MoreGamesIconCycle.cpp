/*
 * Runs two repeating timers on the catalogue's clock node. The check polls until the catalogue
 * reports ready, then stops itself and starts the revolve, which hands one entry after another to
 * the showIcon callback. Both timer callbacks capture this, so the destructor has to cancel
 * whatever is still running.
 */
#include "game/crosspromo/MoreGamesIconCycle.h"

#include "engine/core/Node.h"
#include "game/base/GameLog.h"

namespace game {

MoreGamesIconCycle::MoreGamesIconCycle(std::shared_ptr<MoreGamesData> catalogue, ShowIcon showIcon,
                                       std::optional<double> checkInterval,
                                       std::optional<double> revolveInterval)
    : catalogue_(std::move(catalogue)),
      showIcon_(std::move(showIcon)),
      checkInterval_(checkInterval.value_or(kDefaultCheckInterval)),
      revolveInterval_(revolveInterval.value_or(kDefaultRevolveInterval)) {}

MoreGamesIconCycle::~MoreGamesIconCycle() {
    stopCheck();
    stopRevolve();
}

void MoreGamesIconCycle::onEnter() {
    // Entering again without an exit would otherwise overwrite the id of a running check, which
    // nothing could then stop.
    stopCheck();
    checkMoreGamesDataAction = catalogue_->clockNode().schedule(
        [this](float) {
            const bool ready = checkMoreGamesData();
            G::log("check More Games data ready -- %s", ready ? "true" : "false");
            if (!ready) return;
            stopCheck();
            revolveMoreGamesIcons();
        },
        checkInterval_);
}

void MoreGamesIconCycle::onExit() {
    stopCheck();
}

bool MoreGamesIconCycle::checkMoreGamesData() {
    if (catalogue_->isReady()) return true;
    if (catalogue_->hasError()) catalogue_->refresh();
    return false;
}

void MoreGamesIconCycle::revolveMoreGamesIcons() {
    stopRevolve();
    showNextIcon();
    revolveMoreGamesIconsAction =
        catalogue_->clockNode().schedule([this](float) { showNextIcon(); }, revolveInterval_);
}

void MoreGamesIconCycle::showNextIcon() {
    const int n = catalogue_->appCount();
    if (n == 0) {
        if (showIcon_) showIcon_(nullptr);
        return;
    }
    // With n = 3 the index runs 0, 1, 2, 3, 1; an index above n, after the catalogue has shrunk,
    // also goes back to 1.
    currAppIdx = currAppIdx >= n ? 1 : currAppIdx + 1;
    std::optional<MoreGamesData::Entry> entry = catalogue_->entry(currAppIdx);
    if (showIcon_) showIcon_(&*entry);
}

void MoreGamesIconCycle::stopCheck() {
    // An id of 0 means no timer, so stopping twice does nothing.
    if (checkMoreGamesDataAction) catalogue_->clockNode().unschedule(checkMoreGamesDataAction);
    checkMoreGamesDataAction = 0;
}

void MoreGamesIconCycle::stopRevolve() {
    if (revolveMoreGamesIconsAction) catalogue_->clockNode().unschedule(revolveMoreGamesIconsAction);
    revolveMoreGamesIconsAction = 0;
}

}  // namespace game
