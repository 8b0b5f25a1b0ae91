#pragma once
// The More Games button of the home, map and partner scenes and of the menu bar.
//
//   auto button = MoreGamesUI::createButton(G::moreGamesData, false);  // home, map: banner left alone
//   auto button = MoreGamesUI::createButton(G::moreGamesData);         // partner scene, menu bar
//
// A ButtonLayer of the base image "moregames/mg.png", whose size stays the button's size for good;
// touch sound "sfx/common/bottom icon click.mp3", at most one click a second, clicking when the touch
// ends. Once the catalogue is found ready (a check every checkInterval, 3 s by default, from the
// button's entry), it shows the catalogue's icons in turn, the next every revolveInterval (5 s by
// default): each icon is scaled in x and in y to 90% of the base image's width and height and becomes
// the normal-state image, under the icon frame ("moregames/6.png", centred, z 1000, tag 95536, at the
// same scale), which is hidden until an icon shows. An empty catalogue keeps the current image with
// the frame hidden; so does an entry without a cached icon, but with the base image.
//
// A click, with the catalogue ready, shows the list dialog (createMoreGames, MoreGamesDialog.h) through
// G::showPopup with hideBanner in the outermost app layer above the button; before that, the message
// box "More Games" / "Downloading More Games! Please try again later." / "Ok".
//
// The timers are MoreGamesIconCycle's and end with the button.
#include <memory>
#include <optional>

#include "game/crosspromo/MoreGamesIconCycle.h"
#include "game/widgets/ButtonLayer.h"

namespace game {

class MoreGamesData;

namespace MoreGamesUI {

inline constexpr const char* kBaseImage = "moregames/mg.png";
inline constexpr const char* kIconFrameImage = "moregames/6.png";
inline constexpr const char* kTouchSound = "sfx/common/bottom icon click.mp3";
inline constexpr int kIconFrameTag = 95536;
inline constexpr int kIconFrameZ = 1000;
inline constexpr float kIconShare = 0.9f;

class MoreGamesButton : public ButtonLayer {
  public:
    using Ptr = std::shared_ptr<MoreGamesButton>;

    MoreGamesButton(std::shared_ptr<MoreGamesData> catalogue, std::optional<bool> hideBanner,
                    std::optional<double> checkInterval, std::optional<double> revolveInterval);
    ~MoreGamesButton() override;

    // --- members ---
    const std::shared_ptr<MoreGamesData> catalogue;
    const std::optional<bool> hideBanner;  // handed to the popup presenter
    engine::Size baseSize;                 // the base image's size: the button's, for good
    MoreGamesIconCycle cycle;              // currAppIdx and the check and revolve timers

    int currAppIdx() const { return cycle.currAppIdx; }
    // The icon frame, or null before the first revolve.
    std::shared_ptr<engine::Sprite> iconFrame() const;

    // True when the catalogue is ready; otherwise a catalogue with an error is refreshed.
    bool checkMoreGamesData() { return cycle.checkMoreGamesData(); }
    // Makes the icon frame if there is none, then shows the next icon now and every revolve interval.
    void revolveMoreGamesIcons();
    // The list dialog when the catalogue is ready, else the message box.
    void onClick();

    // Enter starts the check, exit stops it.
    void onEnter() override;
    void onExit() override;
    // Keeps the base size whatever the state's sprite.
    void setState(const std::string& name) override;

  private:
    std::shared_ptr<engine::Sprite> makeIconFrame();
    void showIcon(const MoreGamesData::Entry* entry);
};

// A new button on the catalogue. hideBanner: false leaves the banner alone while the list is up;
// absent lets the presenter hide a showing banner. checkInterval and revolveInterval in seconds,
// 3 and 5 when absent.
MoreGamesButton::Ptr createButton(std::shared_ptr<MoreGamesData> catalogue,
                                  std::optional<bool> hideBanner = std::nullopt,
                                  std::optional<double> checkInterval = std::nullopt,
                                  std::optional<double> revolveInterval = std::nullopt);
// A button on the process-wide catalogue (G::moreGamesData); null while there is none.
MoreGamesButton::Ptr createSharedButton(std::optional<bool> hideBanner = std::nullopt);

}  // namespace MoreGamesUI

}  // namespace game
