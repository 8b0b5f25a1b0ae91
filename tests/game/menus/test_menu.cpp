// MenuLayer: placing, opening and closing, touchability while sliding, rest times and the handlers,
// with the asset pack's 92 x 92 buttons on an iPhone 4-class portrait screen (640 x 960).
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "game/menus/menu_support.h"

using namespace game;

namespace {

using engine::Vec2;
using menutest::MenuTest;

constexpr float W = 640, H = 960;
constexpr float kStep = 92 + 9;

class Menu : public MenuTest {
  protected:
    // The spa variant's buttons; the More Games button is 96 x 96.
    MenuLayer::Ptr build(MenuLayer::Options options = {}) {
        menu = MenuLayer::create(options);
        menu->addMetaButton(MenuLayer::typeMenu, "menu/11.png", "menu/10.png", "sfx/common/menu toggle.mp3",
                            false);
        menu->addMetaButton(MenuLayer::typeForward, "menu/4.png", std::nullopt, "sfx/common/arrow.mp3",
                            false);
        menu->addVButton(MenuLayer::typeSound, "menu/14.png", "menu/15.png", std::nullopt, false, false);
        menu->addVButton(MenuLayer::typeReset, "menu/9.png", std::nullopt, std::nullopt, true, false);
        menu->addVButton(MenuLayer::typeCamera, "menu/7.png", std::nullopt, "sfx/common/camera.mp3", true,
                         false);
        menu->addVButton(MenuLayer::typeRateUs, "menu/12.png", std::nullopt, std::nullopt, true, false);
        menu->addVButton(MenuLayer::typeMorePage, "", std::nullopt, std::nullopt, false, true);
        menu->addHButton(MenuLayer::typeHome, "menu/8.png", std::nullopt, std::nullopt, true, false);
        root->addChild(menu, 100);
        root->addToTouchResponders(menu);
        return menu;
    }
    ButtonLayer& b(int type) { return *menu->getButton(type); }
    Vec2 at(int type) { return b(type).getPosition(); }
    void tap(int type) {
        host->tap(b(type).convertToWorldSpace(
            {b(type).getContentSize().width / 2, b(type).getContentSize().height / 2}));
    }
    void tapAt(Vec2 p) { host->tap(p); }
};

constexpr Vec2 kMenuPlace{9 + 46, H - 11 - 46};

TEST_F(Menu, PlacesFromTheTopCorners) {
    build();
    EXPECT_EQ(menu->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(at(MenuLayer::typeMenu), kMenuPlace);
    EXPECT_EQ(at(MenuLayer::typeForward), Vec2(W - 4 - 46, H - 14 - 46));
    // Column: n steps down when open; closed under the menu button, earlier ones on top.
    const int column[] = {MenuLayer::typeSound, MenuLayer::typeReset, MenuLayer::typeCamera,
                          MenuLayer::typeRateUs};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(column[i]);
        const auto& place = menu->buttonPlaces.at(column[i]);
        EXPECT_EQ(place.closePosition, kMenuPlace);
        EXPECT_EQ(place.expandPosition, kMenuPlace + Vec2(0, -kStep * (i + 1)));
        EXPECT_EQ(b(column[i]).getLocalZOrder(), -(i + 1));
        EXPECT_FALSE(b(column[i]).isTouchEnabled);
    }
    // More Games (fixed, fifth): steps by the button before it; waits one step below the menu
    // button, touchable.
    const auto& more = menu->buttonPlaces.at(MenuLayer::typeMorePage);
    const Vec2 moreCorner{9 + 48, H - 11 - 48};
    EXPECT_EQ(more.expandPosition, moreCorner + Vec2(0, -kStep * 5));
    EXPECT_EQ(more.closePosition, moreCorner + Vec2(0, -kStep));
    EXPECT_EQ(at(MenuLayer::typeMorePage), more.closePosition);
    EXPECT_TRUE(b(MenuLayer::typeMorePage).isTouchEnabled);
    EXPECT_EQ(menu->vFixedButtons, 1);
    EXPECT_EQ(menu->buttonPlaces.at(MenuLayer::typeHome).expandPosition, kMenuPlace + Vec2(kStep, 0));
    EXPECT_EQ(menu->vButtonTags, (std::vector<int>{13, 14, 15, 16, 17}));
    EXPECT_EQ(menu->hButtonTags, (std::vector<int>{19}));

    // Meta types go nowhere as items, item types nowhere as meta buttons.
    EXPECT_EQ(menu->addVButton(MenuLayer::typeForward, "menu/4.png"), nullptr);
    EXPECT_EQ(menu->addMetaButton(MenuLayer::typeHome, "menu/8.png"), nullptr);
    auto back = menu->addMetaButton(MenuLayer::typeBackward, "menu/4.png");
    EXPECT_EQ(back->getPosition(), at(MenuLayer::typeForward) - Vec2(92 + 9, 0));
}

TEST_F(Menu, OpensWithTouchOnArrivalAndClosesUntouchableAtOnce) {
    build();
    const Vec2 soundOpen = menu->buttonPlaces.at(MenuLayer::typeSound).expandPosition;
    const Vec2 homeOpen = menu->buttonPlaces.at(MenuLayer::typeHome).expandPosition;
    tap(MenuLayer::typeMenu);
    host->advance(0.3);  // the press animation (0.2 s) then the slide started
    EXPECT_TRUE(menu->isExpanded);
    EXPECT_EQ(b(MenuLayer::typeMenu).state, "selected");
    EXPECT_FALSE(b(MenuLayer::typeSound).isTouchEnabled);
    EXPECT_LT(at(MenuLayer::typeSound).y, kMenuPlace.y);
    EXPECT_NE(at(MenuLayer::typeSound), soundOpen);
    // A second tap on the menu button during the slide is refused (0.6 s rest).
    tap(MenuLayer::typeMenu);
    host->advance(0.5);
    EXPECT_TRUE(menu->isExpanded);
    EXPECT_EQ(at(MenuLayer::typeSound), soundOpen);
    EXPECT_EQ(at(MenuLayer::typeHome), homeOpen);
    for (int t : {13, 14, 15, 16, 17, 19}) EXPECT_TRUE(b(t).isTouchEnabled) << t;

    // The slide overshoots before it settles (back-out ease).
    menu->closeMenu(false);
    menu->expandMenu(true);
    float lowest = kMenuPlace.y;
    for (int i = 0; i < 30; ++i) {
        host->step();
        lowest = std::min(lowest, at(MenuLayer::typeRateUs).y);
    }
    EXPECT_LT(lowest, menu->buttonPlaces.at(MenuLayer::typeRateUs).expandPosition.y - 1);

    host->advance(0.6);
    tap(MenuLayer::typeMenu);
    host->advance(0.25);  // press animation, then the close
    EXPECT_FALSE(menu->isExpanded);
    for (int t : {13, 14, 15, 16, 19}) EXPECT_FALSE(b(t).isTouchEnabled) << t;
    EXPECT_TRUE(b(MenuLayer::typeMorePage).isTouchEnabled);
    EXPECT_EQ(b(MenuLayer::typeMenu).state, "selected");
    host->advance(0.5);
    EXPECT_EQ(b(MenuLayer::typeMenu).state, "normal");
    EXPECT_EQ(at(MenuLayer::typeSound), kMenuPlace);
    EXPECT_EQ(at(MenuLayer::typeMorePage), menu->buttonPlaces.at(MenuLayer::typeMorePage).closePosition);
}

TEST_F(Menu, HiddenButtonIsNeitherMovedNorEnabled) {
    build();
    b(MenuLayer::typeReset).setVisible(false);
    menu->expandMenu(true);
    host->advance(0.6);
    EXPECT_EQ(at(MenuLayer::typeReset), kMenuPlace);
    EXPECT_FALSE(b(MenuLayer::typeReset).isTouchEnabled);
    EXPECT_TRUE(b(MenuLayer::typeCamera).isTouchEnabled);
    menu->closeMenu(false);
    EXPECT_EQ(at(MenuLayer::typeReset), kMenuPlace);
}

TEST_F(Menu, RestTimes) {
    build();
    EXPECT_FLOAT_EQ(b(MenuLayer::typeMenu).minClickInterval, 0.6f);
    EXPECT_FLOAT_EQ(b(MenuLayer::typeForward).minClickInterval, 0.5f);
    EXPECT_FLOAT_EQ(b(MenuLayer::typeSound).minClickInterval, 0.5f);
    EXPECT_FLOAT_EQ(b(MenuLayer::typeReset).minClickInterval, 0);
    EXPECT_FLOAT_EQ(b(MenuLayer::typeHome).minClickInterval, 0);
}

// A button that does not close the menu, tapped just before the menu closes, stays untouchable
// after its rest time ends.
TEST_F(Menu, RestTimeDoesNotReviveAClosedButton) {
    build();
    menu->expandMenu(false);
    tap(MenuLayer::typeSound);
    menu->closeMenu(true);
    host->advance(1);
    EXPECT_FALSE(b(MenuLayer::typeSound).isTouchEnabled);
}

TEST_F(Menu, SoundToggles) {
    build();
    menu->expandMenu(false);
    tap(MenuLayer::typeSound);
    EXPECT_TRUE(G::sound.isSoundMute);
    EXPECT_EQ(b(MenuLayer::typeSound).state, "selected");
    EXPECT_TRUE(menu->isExpanded);  // the sound button leaves the menu open
    host->advance(0.6);
    tap(MenuLayer::typeSound);
    EXPECT_FALSE(G::sound.isSoundMute);
    EXPECT_EQ(b(MenuLayer::typeSound).state, "normal");
}

TEST_F(Menu, BuiltWhileMutedShowsSoundSelected) {
    G::soundMute(true);
    build();
    EXPECT_EQ(b(MenuLayer::typeSound).state, "selected");
}

TEST_F(Menu, ItemClosesTheMenuAfterItsHandler) {
    build();
    int resets = 0;
    menu->resetHandler = [&](MenuLayer& self) {
        EXPECT_TRUE(self.isExpanded);
        ++resets;
    };
    menu->expandMenu(false);
    tap(MenuLayer::typeReset);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(menu->isExpanded);
}

// Where forward and home lead is the scene's: the menu runs their handlers, and without one only
// presses and closes (the scene kit wires them, tests/game/scenes/test_scene_kit.cpp).
TEST_F(Menu, ForwardAndHomeRunTheirHandlersAndWithoutOneOnlyClose) {
    build();
    menu->expandMenu(false);
    tap(MenuLayer::typeHome);
    EXPECT_FALSE(menu->isExpanded);
    EXPECT_FALSE(utils->isAlertOpen());
    host->step();
    EXPECT_FALSE(loadingRuns());

    int forwards = 0, homes = 0;
    menu->forwardHandler = [&](MenuLayer&) { ++forwards; };
    menu->homeHandler = [&](MenuLayer&) { ++homes; };
    tap(MenuLayer::typeForward);
    menu->expandMenu(false);
    tap(MenuLayer::typeHome);
    EXPECT_EQ(forwards, 1);
    EXPECT_EQ(homes, 1);
    EXPECT_FALSE(menu->isExpanded);
}

TEST_F(Menu, TouchesBesideTheButtonsFallThrough) {
    int below = 0;
    // Below the menu in priority (at equal priority the last taker of a touch is tried first).
    auto under = box(0, 0, W, H, -1);
    under->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> {
        ++below;
        return true;
    };
    build();
    tapAt({W / 2, H / 2});
    EXPECT_EQ(below, 1);
    tapAt(kMenuPlace);
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(menu->isExpanded);
    // A finger in the gap just below the art still hits the button above the gap.
    host->advance(1);
    tapAt(kMenuPlace + Vec2(0, -46 - 7));
    EXPECT_EQ(below, 1);
    host->advance(0.3);
    EXPECT_FALSE(menu->isExpanded);
}

}  // namespace
