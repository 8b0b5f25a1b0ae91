// The menu bar and both dialogs drawn for real on each device class, over a plain stage: the menu
// closed, mid-slide and open, the rating dialog and the save-picture dialog. Screenshots go to
// <build>/look/; pixel probes check the dim backdrop and that the buttons are on the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/nodes/ColorLayer.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/menus/config_menu.h"
#include "game/menus/config_popup_dialogs.h"
#include "game/menus/menu_support.h"

using namespace game;

namespace {

using menutest::Device;
using menutest::MenuTest;
using menutest::Screen;

// The menu test expects this exact colour back between the buttons, and the rating test derives
// its dimmed red from the 250 here.
constexpr engine::Color4B kStage{250, 226, 236, 255};

// Each test runs once per Screen parameter; root, menu and host come from MenuTest.
class DialogLook : public MenuTest, public ::testing::WithParamInterface<Screen> {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        ads = std::make_shared<RecordingAdsPopupManager>();
        AdsPopupManager::install(ads);
        // Must come before the stage is made, because the stage takes its size from
        // G::device.canvasSize.
        useScreen(GetParam());
        std::filesystem::create_directories(dir);
        stage = engine::ColorLayer::create(kStage, G::device.canvasSize.width, G::device.canvasSize.height);
        root->addChild(stage, 0);
        menu = config_menu::createSpaMenu({.screenshotLayer = stage});
        root->addChild(menu, 10);
        root->addToTouchResponders(menu);
        host->step();
    }
    void TearDown() override {
        AdsPopupManager::install(nullptr);
        MenuTest::TearDown();
    }
    void shot(const std::string& what) {
        // Runs one more frame so that the picture shows the current state; this also moves the
        // clock on by a frame.
        host->step();
        EXPECT_TRUE(host->screenshot(
            (dir / (std::string(menutest::name(GetParam())) + "-" + what + ".png")).string()));
    }
    // Reads the last rendered frame at a canvas point. Canvas y counts up from the bottom while
    // image rows count down from the top, hence the flip: with canvas and frame both 960 high, y =
    // 2 reads row 957. Both coordinates must stay below the canvas size, as y = 960 would give row
    // -1.
    engine::Color4B pixel(float x, float y) {
        const engine::Image& f = host->lastFrame();
        return f.pixel(int(x * f.width() / G::device.canvasSize.width),
                       f.height() - 1 - int(y * f.height() / G::device.canvasSize.height));
    }
    // The node's box lies on the screen.
    void onScreen(engine::Node& n) {
        const engine::Vec2 lo = n.convertToWorldSpace({0, 0});
        const engine::Vec2 hi = n.convertToWorldSpace({n.getContentSize().width, n.getContentSize().height});
        // Half a unit of slack absorbs float rounding for a button flush with an edge.
        EXPECT_GE(lo.x, -0.5f);
        EXPECT_GE(lo.y, -0.5f);
        EXPECT_LE(hi.x, G::device.canvasSize.width + 0.5f);
        EXPECT_LE(hi.y, G::device.canvasSize.height + 0.5f);
    }

    std::filesystem::path dir = std::filesystem::path(TV_BINARY_DIR) / "look";
    std::shared_ptr<RecordingAdsPopupManager> ads;
    std::shared_ptr<engine::ColorLayer> stage;
};

TEST_P(DialogLook, MenuClosedMidSlideAndOpen) {
    shot("menu-closed");
    menu->expandMenu(true);
    host->advance(0.25);
    shot("menu-sliding");
    // With the 0.25 s above this makes 0.65 s, enough for the slide to settle.
    host->advance(0.4);
    shot("menu-open");
    for (int type :
         {MenuLayer::typeMenu, MenuLayer::typeForward, MenuLayer::typeSound, MenuLayer::typeReset,
          MenuLayer::typeCamera, MenuLayer::typeRateUs, MenuLayer::typeMorePage, MenuLayer::typeHome}) {
        SCOPED_TRACE(type);
        onScreen(*menu->getButton(type));
    }
    // Between the buttons the stage shows through.
    EXPECT_EQ(pixel(G::device.canvasSize.width / 2, G::device.canvasSize.height / 2), kStage);
}

TEST_P(DialogLook, RatingDialog) {
    // Calls the handler directly, so the menu need not be opened first.
    menu->onRateUs();
    host->advance(0.3);
    shot("rateus");
    // The backdrop dims the stage at 153 of 255.
    const engine::Color4B dim = pixel(2, 2);
    // Black at 153 leaves 255 - 153 = 102 parts of the stage: 250 * 102 / 255 = 100, give or take
    // 3 for blending. An undimmed 250 fails.
    EXPECT_NEAR(dim.r, 250 * 102 / 255, 3);
    // The dialog is found as root's last child, so nothing may be added after it.
    Layer::Ptr dialog = std::dynamic_pointer_cast<Layer>(root->getChildren().back());
    auto& panel = *dialog->getChildByTag(config_popup::kPanelTag);
    onScreen(*panel.getChildByTag(config_popup::kCloseTag));
    onScreen(*panel.getChildByTag(config_popup::kRateTag));
}

TEST_P(DialogLook, SaveDialog) {
    menu->onScreenshot();
    host->advance(0.3);
    shot("saveimage");
    Layer::Ptr dialog = std::dynamic_pointer_cast<Layer>(root->getChildren().back());
    // Here the buttons hang directly on the dialog, not on a panel as in the rating dialog.
    onScreen(*dialog->getChildByTag(config_popup::kCloseTag));
    onScreen(*dialog->getChildByTag(config_popup::kSaveTag));
}

// The name generator uses the same device name as the screenshot files, so a failed case leads
// straight to its pictures.
INSTANTIATE_TEST_SUITE_P(Devices, DialogLook,
                         ::testing::Values(Screen{Device::iphone4}, Screen{Device::iphone5},
                                           Screen{Device::ipad}, Screen{Device::iphone5, true},
                                           Screen{Device::ipad, true}),
                         [](const auto& info) { return std::string(menutest::name(info.param)); });

}  // namespace
