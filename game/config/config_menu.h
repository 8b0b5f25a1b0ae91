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
// Every factory first sets MenuLayer's class values (corner insets, press sound, the dialogs and
// the More Games button the menu opens); see services().
#include "game/widgets/MenuLayer.h"

namespace config_menu {

MenuLayer::Ptr createSpaMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createMakeupMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createDressMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createShowMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createDesignMenu(const MenuLayer::Options& options = {});
MenuLayer::Ptr createNoBannerMenu(const MenuLayer::Options& options = {});

// The services the variants give their menus: the save-picture and rating dialogs of config_popup,
// and whatever has been set with setMoreGamesButton / setLoadingScene.
MenuLayer::Services services();
// The maker of the More Games button (absent: the menus have none).
void setMoreGamesButton(std::function<ButtonLayer::Ptr()> create);
// The loading scene the menus change scenes through (absent: straight to the next scene).
void setLoadingScene(std::function<std::shared_ptr<engine::Scene>(MenuLayer::SceneFactory next)> create);
// Both back to absent.
void reset();

}  // namespace config_menu
