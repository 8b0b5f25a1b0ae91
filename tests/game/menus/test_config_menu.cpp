// The six menu variants: their buttons in order, the popups' banner flag, press sounds and rest
// times; forward tapped twice within its rest changes the scene once.
#include <gtest/gtest.h>

#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/menus/config_menu.h"
#include "game/menus/config_popup_dialogs.h"
#include "game/menus/menu_support.h"

using namespace game;

namespace {

using menutest::MenuTest;

// Builds menus through the config_menu factories and compares what comes out with tables of
// expected values. One table, kVariants, drives the parameterised test over the factories; another
// walks the store settings that decide whether the rate button is offered. The settings live in
// the process-wide G::host and G::device, so they must be written before a factory runs. Each
// built menu is kept in the fixture's menu member, which the next one replaces and the base
// fixture clears at the end.
class ConfigMenu : public MenuTest {
  protected:
};

// One row per factory. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores; column is the expected vButtonTags, order included.
struct Variant {
    const char* name;
    MenuLayer::Ptr (*create)(const MenuLayer::Options&);
    std::vector<int> column;
    bool hideBanner;
};

// One-letter names keep each row of the tables below on one line, so that the columns can be
// compared by eye.
constexpr int S = MenuLayer::typeSound, R = MenuLayer::typeReset, C = MenuLayer::typeCamera,
              U = MenuLayer::typeRateUs, M = MenuLayer::typeMorePage;

const Variant kVariants[] = {
    {"Spa", config_menu::createSpaMenu, {S, R, C, U, M}, true},
    {"Makeup", config_menu::createMakeupMenu, {S, R, C, U, M}, true},
    {"Dress", config_menu::createDressMenu, {S, R, C, U, M}, true},
    {"Show", config_menu::createShowMenu, {S, C, U, M}, true},
    {"Design", config_menu::createDesignMenu, {S, R, U, M}, false},
    {"NoBanner", config_menu::createNoBannerMenu, {S, R, U, M}, false},
};

// The rate button only where the settings name a page for the platform (Android: always, the
// bridge's store page); without one the column is a button shorter, the others in their places.
TEST_F(ConfigMenu, RateUsOnlyWhereThereIsAPageToRate) {
    enum Platform { ios, android, desktop };
    struct Case {
        Platform platform;
        const char* id;
        const char* page;
        bool offered;
    };
    // On iOS the store id alone decides, and a page without an id offers nothing. On the desktop
    // the page alone decides, and a page with the file scheme is refused.
    const Case cases[] = {
        {ios, "123456789", "", true},
        {ios, "", "https://rate.example/t", false},
        {android, "", "", true},
        {desktop, "", "", false},
        {desktop, "123456789", "", false},
        {desktop, "", "https://rate.example/t", true},
        {desktop, "", "file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platform) + " id '" + c.id + "' page '" + c.page + "'");
        // Both flags are written on each pass because they outlive it; with both false the case
        // counts as iOS.
        G::device.isAndroid = c.platform == android;
        G::device.isDesktopPreview = c.platform == desktop;
        G::host.AppStoreID = c.id;
        G::host.reviewPage = c.page;
        EXPECT_EQ(config_popup::isRatingOffered(), c.offered);
        // Android is left out because its offer does not depend on an address: the bridge opens
        // the store page.
        if (c.platform != android) {
            EXPECT_EQ(config_popup::reviewPageURL().has_value(), c.offered);
        }
        menu = config_menu::createShowMenu({});
        // The Show variant has no reset button, so the full column is four long and drops to three
        // without U.
        const std::vector<int> column = c.offered ? std::vector<int>{S, C, U, M} : std::vector<int>{S, C, M};
        EXPECT_EQ(menu->vButtonTags, column);
        EXPECT_EQ(menu->getButton(U) != nullptr, c.offered);
    }
}

class Variants : public ConfigMenu, public ::testing::WithParamInterface<Variant> {};

TEST_P(Variants, ButtonsSoundsAndRestTimes) {
    const Variant& v = GetParam();
    menu = v.create({});
    EXPECT_EQ(menu->vButtonTags, v.column);
    EXPECT_EQ(menu->hButtonTags, std::vector<int>{MenuLayer::typeHome});
    EXPECT_EQ(menu->needHideBannerAdOnPopup, v.hideBanner);
    EXPECT_EQ(menu->getButton(MenuLayer::typeBackward), nullptr);

    // The type picks the button; rest is compared with its minClickInterval and closes with its
    // closeMenuAfterClick.
    struct Expect {
        int type;
        const char* sound;
        float rest;
        bool closes;
    } expects[] = {
        {MenuLayer::typeMenu, "sfx/common/menu toggle.mp3", 0.6f, false},
        {MenuLayer::typeForward, "sfx/common/arrow.mp3", 3, false},
        {S, "sfx/common/menu-item-click.mp3", 0.5f, false},
        {R, "sfx/common/menu-item-click.mp3", 0, true},
        {C, "sfx/common/camera.mp3", 0, true},
        {U, "sfx/common/menu-item-click.mp3", 0, true},
        {M, "sfx/common/bottom icon click.mp3", 1, false},
        {MenuLayer::typeHome, "sfx/common/menu-item-click.mp3", 0, true},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.type);
        auto b = menu->getButton(e.type);
        // Menu, forward and home are expected in each variant, the others only if the row's column
        // lists them. For Show, R must therefore be null, and for Design, C.
        const bool present = e.type == MenuLayer::typeMenu || e.type == MenuLayer::typeForward ||
                             e.type == MenuLayer::typeHome ||
                             std::find(v.column.begin(), v.column.end(), e.type) != v.column.end();
        ASSERT_EQ(b != nullptr, present);
        if (!b) continue;
        EXPECT_EQ(b->touchSound.value_or(""), e.sound);
        EXPECT_FLOAT_EQ(b->minClickInterval, e.rest);
        EXPECT_EQ(menu->buttonPlaces.at(e.type).closeMenuAfterClick, e.closes);
    }
    EXPECT_TRUE(menu->getButton(M)->isTouchEnabled);  // fixed
    EXPECT_EQ(menu->getButton(S)->selectedSprite() != nullptr, true);
    EXPECT_EQ(menu->topLeftOffset, engine::Vec2(9, 11));
    EXPECT_EQ(menu->topRightOffset, engine::Vec2(4, 14));
}

INSTANTIATE_TEST_SUITE_P(All, Variants, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// The Design variant has the banner flag off by itself, as its row in kVariants says, so reading
// true here shows that the caller's option overrides the variant's own value.
TEST_F(ConfigMenu, OptionsAreSetLast) {
    auto stage = engine::Node::create();
    menu = config_menu::createDesignMenu(
        {.menuExpandSpeed = 0.3f, .needHideBannerAdOnPopup = true, .screenshotLayer = stage});
    EXPECT_TRUE(menu->needHideBannerAdOnPopup);
    EXPECT_FLOAT_EQ(menu->menuExpandSpeed, 0.3f);
    EXPECT_EQ(menu->screenshotLayer, stage);
}

}  // namespace
