#pragma once
// The check and revolve timers of one More Games button, and which icon it shows.
//
// The button owns one cycle and forwards its enter and exit events to it:
//   onEnter(): a repeating check every checkInterval (3 s by default); each check calls
//              checkMoreGamesData() and logs "check More Games data ready -- true|false"; on true
//              the check stops and revolveMoreGamesIcons() starts. Until then the button shows its
//              base image.
//   onExit():  the check stops (the revolve goes on for as long as the cycle exists).
//
// checkMoreGamesData(): true when the catalogue is ready; otherwise a catalogue with an error is
// refreshed (a refresh under way ignores it).
// revolveMoreGamesIcons(): the previous revolve stops; the next icon shows now and then every
// revolveInterval (5 s by default): currAppIdx goes 1, 2, ..., n, 1, ... and showIcon gets that
// entry (whose icon_file may be absent when its icon never arrived); with no entry at all showIcon
// gets null: hide the icon frame and keep the current image.
//
// The timers run on the catalogue's clock node and end with the cycle: destroying the button's
// cycle stops them.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Scheduler.h"
#include "game/crosspromo/MoreGamesData.h"

namespace game {

class MoreGamesIconCycle {
  public:
    using ShowIcon = std::function<void(const MoreGamesData::Entry* entry)>;

    static constexpr double kDefaultCheckInterval = 3;
    static constexpr double kDefaultRevolveInterval = 5;

    MoreGamesIconCycle(std::shared_ptr<MoreGamesData> catalogue, ShowIcon showIcon,
                       std::optional<double> checkInterval = std::nullopt,
                       std::optional<double> revolveInterval = std::nullopt);
    ~MoreGamesIconCycle();
    MoreGamesIconCycle(const MoreGamesIconCycle&) = delete;
    MoreGamesIconCycle& operator=(const MoreGamesIconCycle&) = delete;

    void onEnter();
    void onExit();

    bool checkMoreGamesData();
    void revolveMoreGamesIcons();

    const std::shared_ptr<MoreGamesData>& catalogue() const { return catalogue_; }
    double checkInterval() const { return checkInterval_; }
    double revolveInterval() const { return revolveInterval_; }
    bool isChecking() const { return checkMoreGamesDataAction != 0; }
    bool isRevolving() const { return revolveMoreGamesIconsAction != 0; }

    // The position of the shown entry, counted from 1; 0 before the first.
    int currAppIdx = 0;
    // The entry shown now; absent before the first and while the catalogue has none.
    std::optional<MoreGamesData::Entry> currentEntry() const { return catalogue_->entry(currAppIdx); }

  private:
    void showNextIcon();
    void stopCheck();
    void stopRevolve();

    std::shared_ptr<MoreGamesData> catalogue_;
    ShowIcon showIcon_;
    double checkInterval_;
    double revolveInterval_;
    engine::TimerId checkMoreGamesDataAction = 0;
    engine::TimerId revolveMoreGamesIconsAction = 0;
};

}  // namespace game
