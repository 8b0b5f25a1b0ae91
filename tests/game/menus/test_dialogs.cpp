// The rating and save-picture dialogs over a scene root, through the popup presenter: touches on
// the dark area, the review page per platform, the save with its album copy and message box, the
// failures that keep the dialog, and pixel probes of the saved JPEG.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/nodes/ColorLayer.h"
#include "engine/render/Image.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/menus/config_menu.h"
#include "game/menus/config_popup_dialogs.h"
#include "game/menus/menu_support.h"
#include "game/widgets/ParentalGate.h"

using namespace game;

namespace {

using engine::Vec2;
using menutest::MenuTest;

// Drives the rating and save dialogs as a player would: a helper opens one through G::showPopup,
// the host advances time, a tap lands on a tagged part, and the test reads what the recording
// bridges noted. The close callbacks add to one counter before they run the presenter's close, so
// a test can tell a requested close from a dialog that has left the tree. Calls, sounds and the
// counter pile up within a test unless it clears them, and the expected numbers depend on that.
// Layout tests skip the presenter and create the dialog directly.
class Dialogs : public MenuTest {
  protected:
    // A new ad recorder for each test, since the camera test compares its whole call list.
    void SetUp() override {
        MenuTest::SetUp();
        ads = std::make_shared<RecordingAdsPopupManager>();
        AdsPopupManager::install(ads);
        G::host.AppStoreID = "123456789";
    }
    void TearDown() override {
        AdsPopupManager::install(nullptr);
        MenuTest::TearDown();
    }

    // The factory gets the presenter's close function and wraps it, so that closes goes up first
    // and the dialog is then taken down the normal way. The returned layer is the dialog itself,
    // which the tests search by tag.
    Layer::Ptr showRateUs() {
        return G::showPopup(
            [this](G::PopupClose close) {
                return config_popup::createRateUs([this, close] {
                    ++closes;
                    close();
                });
            },
            *root, false);
    }
    // The picture: a canvas-sized render texture of one colour.
    engine::RenderTexture::Ptr picture(engine::Color4B colour) {
        auto rt =
            engine::RenderTexture::create(int(G::device.canvasSize.width), int(G::device.canvasSize.height));
        rt->clear(colour);
        return rt;
    }
    // The picture is made before the popup opens and is captured by the factory, so it is still
    // there when the dialog is built.
    Layer::Ptr showSaveImage(engine::Color4B colour = widgettest::kBlue) {
        auto pic = picture(colour);
        return G::showPopup(
            [this, pic](G::PopupClose close) {
                return config_popup::createSaveImage(pic, [this, close] {
                    ++closes;
                    close();
                });
            },
            *root, false);
    }
    // Taps the centre of a node.
    void tapNode(engine::Node& n) {
        // The centre is taken in the node's own units and then converted, so parts inside a moved
        // or scaled parent are hit too.
        host->tap(n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2}));
    }
    // The tag must exist in the dialog: the result is dereferenced without a check.
    engine::Node& part(const Layer::Ptr& dialog, int tag) { return *dialog->getChildByTag(tag); }
    // The rating dialog keeps its buttons inside the panel, while those of the save dialog are
    // direct children and are reached with part.
    engine::Node& panelPart(const Layer::Ptr& dialog, int tag) {
        return *dialog->getChildByTag(config_popup::kPanelTag)->getChildByTag(tag);
    }
    // Matches from the start of the entry, so "messageBox" counts all boxes whatever their text,
    // and a longer prefix narrows it to one message.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : utils->calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::shared_ptr<RecordingAdsPopupManager> ads;
    int closes = 0;
};

TEST_F(Dialogs, DarkAreaTakesTheTouchAndDoesNothing) {
    // Goes up for each touch that gets past the dialog to the canvas-sized layer beneath it.
    int below = 0;
    auto under = box(0, 0, G::device.canvasSize.width, G::device.canvasSize.height);
    under->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> {
        ++below;
        return true;
    };
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "rate");
        auto dialog = save ? showSaveImage() : showRateUs();
        host->advance(0.3);
        host->tap({20, 20});
        host->tap({G::device.canvasSize.width - 10, G::device.canvasSize.height / 2});
        host->advance(1);
        EXPECT_EQ(below, 0);
        EXPECT_EQ(closes, 0);
        EXPECT_NE(dialog->getParent(), nullptr);
        // Other bridge calls are allowed here; only an opened page or an album copy would fail the
        // test.
        EXPECT_TRUE(utils->calls.empty() || count("openURL") + count("saveToPhotosAlbum") == 0);
        closes = 0;
        // Nothing closed the dialog, so it is taken out by hand, from the tree and from the touch
        // responders. Left among the responders, the first dialog could still take the taps meant
        // for the second.
        dialog->removeFromParent(true);
        root->removeFromTouchResponders(dialog);
    }
}

TEST_F(Dialogs, CloseButtonsClose) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "rate");
        closes = 0;
        auto dialog = save ? showSaveImage() : showRateUs();
        host->advance(0.3);
        tapNode(save ? part(dialog, config_popup::kCloseTag) : panelPart(dialog, config_popup::kCloseTag));
        host->advance(0.5);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The count runs on over both passes: one after the rating dialog, two after the save
        // dialog.
        EXPECT_EQ(plays("sfx/common/share close.mp3"), save ? 2 : 1);
    }
}

// With both flags false the case is iOS; call is the prefix looked for in the utility bridge's
// log.
struct RateCase {
    const char* name;
    bool android, desktop;
    const char* call;
};

class RateUs : public Dialogs, public ::testing::WithParamInterface<RateCase> {};

// Twice pressed, the review page opens twice, 0.2 s after each press animation; the dialog stays.
TEST_P(RateUs, OpensTheReviewPageEachTime) {
    G::device.isAndroid = GetParam().android;
    G::device.isDesktopPreview = GetParam().desktop;
    // Set on all three platforms, though only the desktop may open it: iOS builds its address from
    // the store id, and Android asks the bridge.
    G::host.reviewPage = "https://rate.example/tarvennet";
    auto dialog = showRateUs();
    host->advance(0.3);
    auto& rate = panelPart(dialog, config_popup::kRateTag);
    for (int i = 1; i <= 2; ++i) {
        // Cleared so that each round expects exactly one call; otherwise the second would find
        // two.
        utils->calls.clear();
        tapNode(rate);
        host->advance(1);  // the press animation; the grown-ups' gate is up, nothing is opened
        EXPECT_EQ(count(GetParam().call), 0) << i;
        // The delay starts here, not at the tap: 0.15 s later nothing may be open, and at 0.25 s
        // there must be one call.
        ASSERT_TRUE(G::passOpenParentalGate());
        host->advance(0.15);
        EXPECT_EQ(count(GetParam().call), 0) << i;  // 0.2 s after the gate
        host->advance(0.1);
        EXPECT_EQ(count(GetParam().call), 1) << i;
    }
    EXPECT_EQ(closes, 0);
    EXPECT_NE(dialog->getParent(), nullptr);
    EXPECT_EQ(plays("sfx/common/bottom icon click.mp3"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, RateUs,
    ::testing::Values(RateCase{"iOS", false, false,
                               "openURL https://apps.apple.com/app/id123456789?action=write-review"},
                      RateCase{"Android", true, false, "rateUsGP"},
                      RateCase{"Desktop", false, true, "openURL https://rate.example/tarvennet"}),
    [](const auto& info) { return std::string(info.param.name); });

// A rating dialog opened where no page is named (an empty store id) opens nothing, ever.
TEST_F(Dialogs, WithoutAPageTheRateButtonOpensNothing) {
    // Replaces the id that SetUp gave, leaving iOS with nothing to build an address from.
    G::host.AppStoreID = "";
    auto dialog = showRateUs();
    host->advance(0.3);
    tapNode(panelPart(dialog, config_popup::kRateTag));
    host->advance(1);
    // The gate comes up even without a page, and it has to be passed, or the silence afterwards
    // would prove nothing. The 0.5 s that follow are well beyond the 0.2 s delay.
    ASSERT_TRUE(G::passOpenParentalGate());
    host->advance(0.5);
    EXPECT_EQ(count("openURL"), 0);
    EXPECT_EQ(count("rateUsGP"), 0);
}

TEST_F(Dialogs, RatingArtFollowsBrandAndOrientation) {
    struct Case {
        bool android, landscape;
        engine::Size panel;
    } cases[] = {{false, false, {520, 680}}, {true, false, {520, 680}}, {false, true, {760, 500}}};
    for (const Case& c : cases) {
        G::device.isAndroid = c.android;
        useScreen({menutest::Device::iphone4, c.landscape});
        // Only positions and sizes are read, so the dialog needs neither the presenter nor a
        // working close callback.
        auto dialog = config_popup::createRateUs([] {});
        auto& panel = part(dialog, config_popup::kPanelTag);
        EXPECT_EQ(panel.getContentSize(), c.panel);
        EXPECT_EQ(panel.getPosition(), Vec2(G::device.canvasSize.width / 2, G::device.canvasSize.height / 2));
        // The rate button lies inside the panel, the close button at its top-left corner.
        auto& rate = panelPart(dialog, config_popup::kRateTag);
        auto& close = panelPart(dialog, config_popup::kCloseTag);
        // Keeps 120 units free on each side of the button's centre, within the panel's width.
        EXPECT_GT(rate.getPosition().x - 120, 0);
        EXPECT_LT(rate.getPosition().x + 120, c.panel.width);
        // In panel units this is (20, 660) in portrait, 20 below the top of a panel 680 high, and
        // (20, 498) in landscape, 2 below the top of one 500 high.
        EXPECT_EQ(close.getPosition(), Vec2(-20 + 40, (c.landscape ? 458 : 620) + 40));
    }
}

// Follows one save through its whole order: file written, copy handed to the album, message shown,
// message dismissed, dialog closed.
TEST_F(Dialogs, SaveWritesTheJpegCopiesItAndClosesAfterTheMessage) {
    auto dialog = showSaveImage();
    host->advance(0.3);
    auto& save = part(dialog, config_popup::kSaveTag);
    tapNode(save);
    host->advance(0.3);
    // The folder is given to FileUtils with a trailing slash but kept in writable without one, so
    // the slash added here makes the same path as the bridge receives.
    const std::string path = writable.string() + "/screenshot.jpg";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(count("saveToPhotosAlbum " + path), 1);
    ASSERT_EQ(count("messageBox"), 1);
    EXPECT_EQ(utils->dialogs.back().title, "Photo Saved!");
    EXPECT_EQ(utils->dialogs.back().message, "Your image was saved to your Camera Roll!");
    EXPECT_NE(std::find(utils->calls.begin(), utils->calls.end(),
                        "messageBox Photo Saved! | Your image was saved to your Camera Roll! | Ok"),
              utils->calls.end());
    // A second press while the box is up shows no second box.
    tapNode(save);
    host->advance(0.3);
    EXPECT_EQ(count("messageBox"), 1);

    // Dismissing the box starts the wait before closing: no request at 0.15 s, one at 0.25 s, and
    // after a further 0.2 s the dialog is out of the tree.
    utils->closeMessageBox();
    host->advance(0.15);
    EXPECT_EQ(closes, 0);
    host->advance(0.1);
    EXPECT_EQ(closes, 1);
    host->advance(0.2);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(Dialogs, FailedSaveShowsNothingAndKeepsTheDialog) {
    // The writable folder cannot be written: it lies under a plain file.
    { std::ofstream(writable / "file") << "x"; }
    engine::FileUtils::shared().setWritablePath((writable / "file" / "pictures").string() + "/");
    auto dialog = showSaveImage();
    host->advance(0.3);
    auto& save = part(dialog, config_popup::kSaveTag);
    tapNode(save);
    host->advance(1);
    // A failed write ends the save early: the album is not asked to copy a file that was never
    // made.
    EXPECT_EQ(count("saveToPhotosAlbum"), 0);
    EXPECT_EQ(count("messageBox"), 0);
    EXPECT_NE(dialog->getParent(), nullptr);

    // The album refuses: nothing shown; the next try can succeed.
    engine::FileUtils::shared().setWritablePath(writable.string() + "/");
    utils->saveResult = Utils::kSaveToPhotosAlbumFailed;
    tapNode(save);
    host->advance(0.5);
    // One call in all, which also confirms that the earlier failed write added none.
    EXPECT_EQ(count("saveToPhotosAlbum"), 1);
    EXPECT_EQ(count("messageBox"), 0);
    utils->saveResult = Utils::kSaveToPhotosAlbumSuccess;
    tapNode(save);
    host->advance(0.5);
    EXPECT_EQ(count("messageBox"), 1);
    // The box is still up, and the dialog asks to close only after it has been dismissed.
    EXPECT_EQ(closes, 0);
}

// On the desktop the message names the folder the picture went to, and a failed write or album copy
// is said too (the dialog stays, so the parent can try again).
TEST_F(Dialogs, OnTheDesktopTheMessageNamesTheFolderAndAFailureIsSaid) {
    G::device.isDesktopPreview = true;
    utils->albumName = "Pictures/Tarvennet";
    auto dialog = showSaveImage();
    host->advance(0.3);
    auto& save = part(dialog, config_popup::kSaveTag);
    // The recorder joins title, text and button with bars, so this one string checks all three,
    // including the folder name taken from albumName.
    const std::string failed =
        "messageBox Picture Not Saved | The picture could not be saved in Pictures/Tarvennet. Is the disk "
        "full, or the folder read-only? | OK";
    // The two flags say which step succeeds, the file write or the album copy; call is the message
    // expected for that outcome.
    struct Try {
        const char* name;
        bool writable, album;
        std::string call;
    };
    // The saved row must stay last: its message closes the dialog, and all the rows press the
    // button of the same one.
    const Try tries[] = {
        {"the write fails", false, true, failed},
        {"the album refuses", true, false, failed},
        {"saved", true, true,
         "messageBox Picture Saved! | Your picture is in the folder Pictures/Tarvennet. | OK"},
    };
    for (const Try& t : tries) {
        SCOPED_TRACE(t.name);
        { std::ofstream(writable / "file") << "x"; }
        // The failing path runs through the plain file created just above, so no folder can exist
        // there.
        engine::FileUtils::shared().setWritablePath(
            t.writable ? writable.string() + "/" : (writable / "file" / "pictures").string() + "/");
        utils->saveResult = t.album ? Utils::kSaveToPhotosAlbumSuccess : Utils::kSaveToPhotosAlbumFailed;
        utils->calls.clear();
        tapNode(save);
        host->advance(0.5);
        EXPECT_EQ(count(t.call), 1);
        EXPECT_EQ(count("messageBox"), 1);
        EXPECT_NE(dialog->getParent(), nullptr);
        // The box has to go before the next row, because a press while one is up shows no second
        // box.
        utils->closeMessageBox();
        host->advance(0.5);
    }
    EXPECT_EQ(closes, 1) << "closed after the message of the save that worked";
}

engine::Image readJpeg(const std::filesystem::path& path) {
    auto img = engine::loadImage(path.string());
    if (!img) ADD_FAILURE() << "cannot read " << path;
    return img ? std::move(*img) : engine::Image(1, 1);
}

// JPEG is lossy, so each channel may be off by up to tol: against 255, a value of 215 passes and
// 214 does not. Alpha is not compared.
bool near(engine::Color4B c, engine::Color4B want, int tol = 40) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

struct StampCase {
    menutest::Screen screen;
    Vec2 stampCentre;  // design units from the lower-left corner
};

class SavedPicture : public Dialogs, public ::testing::WithParamInterface<StampCase> {};

// The saved picture is the composition at full size: the picture reaches the corners, and the stamp
// sits at scale 1.5 (its interior 75 units right and left of its centre) near the bottom-right.
TEST_P(SavedPicture, HoldsTheStampAtScaleOneAndAHalf) {
    // The writable folder is named after the test, not the screen, so this second call keeps the
    // same folder.
    useScreen(GetParam().screen);
    auto dialog = showSaveImage(widgettest::kBlue);
    host->advance(0.3);
    tapNode(part(dialog, config_popup::kSaveTag));
    host->advance(0.3);
    engine::Image img = readJpeg(writable / "screenshot.jpg");
    ASSERT_EQ(img.width(), int(G::device.canvasSize.width));
    ASSERT_EQ(img.height(), int(G::device.canvasSize.height));
    // Image rows count from the top and design units from the bottom, so y is flipped: in a
    // picture 960 high, y 48 is row 911.
    auto at = [&](float x, float y) { return img.pixel(int(x), img.height() - 1 - int(y)); };
    const engine::Color4B white{255, 255, 255, 255};
    // Probes the bottom-left, bottom-right and top-left corners, two pixels in from the edges.
    for (Vec2 corner : {Vec2(2, 2), Vec2(img.width() - 3, 2), Vec2(2, img.height() - 3)})
        EXPECT_TRUE(near(at(corner.x, corner.y), widgettest::kBlue)) << corner.x << "," << corner.y;
    const Vec2 c = GetParam().stampCentre;
    // At scale 1.5, 75 units in the picture are 50 in the stamp's own measure. The probes 100 to
    // the right and 52 above must already show the picture again, so a stamp drawn too large fails
    // as well.
    EXPECT_TRUE(near(at(c.x + 75, c.y), white, 60));
    EXPECT_TRUE(near(at(c.x - 75, c.y + 20), white, 60));
    EXPECT_TRUE(near(at(c.x + 100, c.y), widgettest::kBlue));
    EXPECT_TRUE(near(at(c.x, c.y + 52), widgettest::kBlue));
}

// In landscape the centre is at x 795, which is 165 units from the right edge of a picture 960
// wide.
INSTANTIATE_TEST_SUITE_P(Devices, SavedPicture,
                         ::testing::Values(StampCase{{menutest::Device::iphone4}, {475, 48}},
                                           StampCase{{menutest::Device::iphone5}, {475, 42}},
                                           StampCase{{menutest::Device::ipad}, {595, 49}},
                                           StampCase{{menutest::Device::iphone4, true}, {960 - 165, 48}}),
                         [](const auto& info) { return std::string(menutest::name(info.param.screen)); });

TEST_F(Dialogs, PreviewIsTheCompositionScaledAboveTheCentre) {
    struct Case {
        menutest::Device device;
        float scale;
    } cases[] = {{menutest::Device::iphone4, 0.84375f},
                 {menutest::Device::iphone5, 0.7453125f},
                 {menutest::Device::ipad, 0.84375f}};
    for (const Case& c : cases) {
        useScreen({c.device});
        auto dialog = config_popup::createSaveImage(picture(widgettest::kRed), [] {});
        auto& preview = part(dialog, config_popup::kPreviewTag);
        EXPECT_FLOAT_EQ(preview.getScaleX(), c.scale);
        EXPECT_EQ(preview.getPosition(),
                  Vec2(G::device.canvasSize.width / 2, G::device.canvasSize.height / 2 + 20.5f));
        auto* composition = preview.getChildByTag(config_popup::kCompositionTag).get();
        ASSERT_NE(composition, nullptr);
        // Only the preview node is shrunk; the composition inside stays at full size, the size at
        // which it is saved. On an iPhone 4 the stamp thus appears at 1.5 × 0.84375 = 1.265625.
        EXPECT_FLOAT_EQ(composition->getScaleX(), 1);
        EXPECT_FLOAT_EQ(composition->getChildByTag(config_popup::kStampTag)->getScaleX(), 1.5f);
    }
}

// The camera button of a menu variant photographs the scene's node and opens the save dialog with it.
// The canvas starts 40 units up the screen (a taller screen); the scene root stands at its origin.
TEST_F(Dialogs, CameraOpensTheSaveDialogWithThePicture) {
    // The origin is moved before the stage and menu are made, and the root follows it, so that
    // both stand where the canvas does.
    G::device.canvasOrigin = {0, 40};
    root->setPosition(G::device.canvasOrigin);
    auto stage = engine::ColorLayer::create(widgettest::kGreen, G::device.canvasSize.width,
                                            G::device.canvasSize.height);
    root->addChild(stage, 0);
    menu = config_menu::createShowMenu({.screenshotLayer = stage});
    root->addChild(menu, 10);
    // Being a child gets the menu drawn; it must also be among the root's responders to receive
    // the tap.
    root->addToTouchResponders(menu);
    // The camera button belongs to the column, so the menu has to be expanded before the tap.
    menu->expandMenu(false);
    tapNode(*menu->getButton(MenuLayer::typeCamera));
    host->advance(0.5);
    EXPECT_EQ(plays("sfx/common/camera.mp3"), 1);
    // The tap folded the menu again, as the camera button's closeMenuAfterClick asks.
    EXPECT_FALSE(menu->isExpanded);
    Layer::Ptr dialog;
    // The menu opened the popup itself and hands back no pointer, so the dialog is found by its
    // z-order, far above the menu's 10. If none is found, dialog stays null and the assertion
    // below ends the test.
    for (const auto& child : root->getChildren())
        if (child->getLocalZOrder() == 1000000) dialog = std::dynamic_pointer_cast<Layer>(child);
    ASSERT_NE(dialog, nullptr);
    auto& composition = *part(dialog, config_popup::kPreviewTag).getChildByTag(config_popup::kCompositionTag);
    auto pic = std::dynamic_pointer_cast<engine::RenderTexture>(
        composition.getChildByTag(config_popup::kPictureTag));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width(), int(G::device.canvasSize.width));
    engine::Image img = pic->newImage();
    // The rows next to the top and bottom edges matter most: a photograph that ignored the canvas
    // origin would be shifted by 40 units and miss the green at one end. No JPEG is involved, so
    // the colours must match exactly.
    for (int y : {1, img.height() / 2, img.height() - 2})
        EXPECT_EQ(img.pixel(img.width() / 2, y), widgettest::kGreen) << y;
    // The whole list is compared: opening the dialog from this menu hides the banner once and asks
    // the ad service for nothing else.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"hideBannerAd"}));
}

}  // namespace
