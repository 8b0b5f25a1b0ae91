/*
 * Puts together the menu bars from lists of items. Each public function only names its items and
 * its banner flag; build makes the menu, adds the buttons in list order, applies the caller's
 * options and sets the rest times last.
 */
#include "game/menus/config_menu.h"

#include "game/menus/config_popup_dialogs.h"

namespace game {

namespace config_menu {
namespace {

enum class Item { sound, reset, camera, rateUs, moreGames, home };

// The order of items decides the slots, as MenuLayer numbers the buttons as they are added. The
// banner flag is only a default: options are applied later and may replace it.
MenuLayer::Ptr build(std::initializer_list<Item> items, bool needHideBannerAdOnPopup,
                     const MenuLayer::Options& options) {
    MenuLayer::Ptr menu = MenuLayer::create();
    menu->needHideBannerAdOnPopup = needHideBannerAdOnPopup;
    // The last argument must be false: with true, the tap that opens the menu would close it again
    // as soon as onMenu returned.
    menu->addMetaButton(MenuLayer::typeMenu, "menu/11.png", "menu/10.png", "sfx/common/menu toggle.mp3",
                        false);
    menu->addMetaButton(MenuLayer::typeForward, "menu/4.png", std::nullopt, "sfx/common/arrow.mp3", false);
    for (Item item : items) {
        switch (item) {
            case Item::sound:
                menu->addVButton(MenuLayer::typeSound, "menu/14.png", "menu/15.png", std::nullopt, false,
                                 false);
                break;
            case Item::reset:
                menu->addVButton(MenuLayer::typeReset, "menu/9.png", std::nullopt, std::nullopt, true, false);
                break;
            case Item::camera:
                menu->addVButton(MenuLayer::typeCamera, "menu/7.png", std::nullopt, "sfx/common/camera.mp3",
                                 true, false);
                break;
            case Item::rateUs:
                // Leaves the switch, not the loop, so the next item takes this slot: More Games
                // then opens at slot 4 instead of 5 in the spa menu.
                if (!config_popup::isRatingOffered()) break;
                menu->addVButton(MenuLayer::typeRateUs, "menu/12.png", std::nullopt, std::nullopt, true,
                                 false);
                break;
            case Item::moreGames:
                // The picture name is not read for this type. As a fixed button it stays in view
                // under the menu button while the menu is closed.
                menu->addVButton(MenuLayer::typeMorePage, "", std::nullopt, std::nullopt, false, true);
                break;
            case Item::home:
                menu->addHButton(MenuLayer::typeHome, "menu/8.png", std::nullopt, std::nullopt, true, false);
                break;
        }
    }
    // Comes after the buttons so that attributes can find and change them.
    menu->setOptions(options);
    // Set after the options, so these rest times replace any that attributes gave. Each button is
    // checked first: More Games may not have been made, and backward exists only if attributes
    // added it.
    if (auto b = menu->getButton(MenuLayer::typeMorePage)) b->minClickInterval = 1;
    if (auto b = menu->getButton(MenuLayer::typeForward)) b->minClickInterval = 3;
    if (auto b = menu->getButton(MenuLayer::typeBackward)) b->minClickInterval = 3;
    return menu;
}

}  // namespace

using I = Item;

MenuLayer::Ptr createSpaMenu(const MenuLayer::Options& o) {
    return build({I::sound, I::reset, I::camera, I::rateUs, I::moreGames, I::home}, true, o);
}
MenuLayer::Ptr createMakeupMenu(const MenuLayer::Options& o) {
    return build({I::sound, I::reset, I::camera, I::rateUs, I::moreGames, I::home}, true, o);
}
MenuLayer::Ptr createDressMenu(const MenuLayer::Options& o) {
    return build({I::sound, I::reset, I::camera, I::rateUs, I::moreGames, I::home}, true, o);
}
MenuLayer::Ptr createShowMenu(const MenuLayer::Options& o) {
    return build({I::sound, I::camera, I::rateUs, I::moreGames, I::home}, true, o);
}
MenuLayer::Ptr createDesignMenu(const MenuLayer::Options& o) {
    return build({I::sound, I::reset, I::rateUs, I::moreGames, I::home}, false, o);
}
MenuLayer::Ptr createNoBannerMenu(const MenuLayer::Options& o) {
    return build({I::sound, I::reset, I::rateUs, I::moreGames, I::home}, false, o);
}

}  // namespace config_menu

}  // namespace game
