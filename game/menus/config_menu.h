#pragma once
// The menu bar variants of the activity scenes. Each one has the menu button ("menu/11.png",
// open "menu/10.png") and the forward arrow ("menu/4.png"), neither closing the menu, then its item
// buttons in order (column: sound, reset, camera, rate us, More Games; row: home), then the
// options' entries; the More Games button rests 1 s after a tap, forward and backward 3 s.
//
//   spa, makeup, dress: sound, reset, camera, rate us, More Games, home
//   show:               sound, camera, rate us, More Games, home
//   design, no banner:  sound, reset, rate us, More Games, home (the popups leave the banner alone)
//
// Rate us only where the rating is offered (config_popup::isRatingOffered: a page for it is named);
// without it the column is one button shorter.
//
// The menus take MenuLayer's class values as they stand (corner insets 9, 11 and 4, 14; the press
// sound "sfx/common/menu-item-click.mp3").
#include "game/menus/MenuLayer.h"

namespace game {

namespace config_menu {

MenuLayer::Ptr createSpaMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createMakeupMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createDressMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createShowMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createDesignMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createNoBannerMenu(const MenuLayer::Options& options = {});

}  // namespace config_menu

}  // namespace game
