#pragma once
// The More Games list dialog: one row per game of the catalogue, with its icon, its name and a get
// button that opens the game's store page.
//
// Art: "moregames/<brand>/" in portrait, "moregames/<brand>/landscape/" in landscape (the brand code
// of G::brandCode()), and inside it "iphone/" or "ipad/" by device class: bg.png (the panel),
// entry.png (a row), free.png (the get button). "moregames/close.png" and the icon frame
// "moregames/6.png" are shared.
//
// Layout, on the dim backdrop: the panel at the canvas centre (z 1, a responder of the backdrop);
// the close button on the panel's top-left (z 2, touch priority 10, "sfx/common/share close.mp3",
// runs close). An empty catalogue shows "Coming Soon..." ("Marker Felt", 70 on phones, 90 on
// iPad-class, white) centred on the panel. Otherwise a vertical, freely scrolling list
// (Sidebar; no enlargement of a tapped row, no click sound, rows 30 apart, 20 in landscape, where
// the rows are lower: three show whole) of 520 x 700 on phones and 588 x 830 on iPad-class in
// portrait (883 x 430 and 794 x 500 in landscape), centred on
// the panel (10 points higher in portrait), a responder of the panel. Rows are added from the last
// entry to the first, tagged with their position in `apps`, so the list reads in catalogue order
// from the top. A row: its background; the icon 20 points in from the left, centred vertically and
// raised by 7, under the icon frame; the name (the game's font G::kGameFont, 32, black; accents above
// capitals keep all of their ink) in a box of three lines (row width - icon width - 60 by 96) 20 points right
// of the icon, its top level with the icon's; the get button 20 points from the right edge and 22 from the
// bottom.
//
// A tap on a row (a touch that did not scroll the list: at most 20 points of vertical travel on
// phones, 40 on iPad-class) goes to its get button when the release point lies on it: the button
// gets a touch began and a touch ended there, so it sounds, plays its press animation and then
// clicks. The click is MoreGamesData::clickEntry of the row's position (the log line, the
// click_callback request and the delayed open, for http and https addresses only); the dialog stays.
//
// An entry without a cached icon (its icon never arrived, or the file is no image) has neither
// icon nor frame in its row; its name box then starts 40 points in and is as wide as the row less 60.
#include <memory>

#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Popup.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

class MoreGamesData;

namespace MoreGamesUI {

// Tags of the dialog's parts, for finding them again.
inline constexpr int kMoreGamesPanelTag = 1;
inline constexpr int kMoreGamesCloseTag = 2;
inline constexpr int kMoreGamesListTag = 3;
inline constexpr int kMoreGamesComingSoonTag = 4;
// Inside a row.
inline constexpr int kMoreGamesRowIconTag = 11;
inline constexpr int kMoreGamesRowFrameTag = 12;
inline constexpr int kMoreGamesRowNameTag = 13;
inline constexpr int kMoreGamesRowGetTag = 14;

// The list dialog's root (the dim backdrop); close is the presenter's close function.
SpriteLayer::Ptr createMoreGames(G::PopupClose close, const std::shared_ptr<MoreGamesData>& catalogue);

}  // namespace MoreGamesUI

}  // namespace game
