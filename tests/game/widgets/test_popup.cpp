#include <gtest/gtest.h>

#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/widgets/Popup.h"
#include "widgets_support.h"

using namespace game;

namespace {

using widgettest::WidgetTest;

class PopupTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ads = std::make_shared<RecordingAdsPopupManager>();
        AdsPopupManager::install(ads);
        G::device.canvasSize = {kWidth, kHeight};
        G::device.canvasCenter = {kWidth / 2, kHeight / 2};
    }
    void TearDown() override {
        AdsPopupManager::install(nullptr);
        WidgetTest::TearDown();
    }

    // A 100 x 100 popup that claims every touch inside it; its close operation kept in `close`.
    Layer::Ptr show(std::optional<bool> hideBanner) {
        return G::showPopup(
            [this](G::PopupClose c) {
                close = std::move(c);
                auto p = Layer::create();
                p->setContentSize({100, 100});
                p->touchBeganHandler = [this](Layer&, float, float) -> std::optional<bool> {
                    ++popupTouches;
                    return true;
                };
                return p;
            },
            *root, hideBanner);
    }

    std::shared_ptr<RecordingAdsPopupManager> ads;
    G::PopupClose close;
    int popupTouches = 0;
};

// The banner rule: hidden while the popup is up and shown again after it closes, only when the
// banner was showing (hideBanner absent) or hideBanner says so.
TEST_F(PopupTest, BannerRule) {
    struct Case {
        bool bannerShowing;
        std::optional<bool> hideBanner;
        std::vector<std::string> calls;  // after the close
    } cases[] = {
        {true, std::nullopt, {"hideBannerAd", "showBannerAd"}},
        {false, std::nullopt, {}},
        {false, true, {"hideBannerAd", "showBannerAd"}},
        {true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showing " << c.bannerShowing << " hide "
                                        << (c.hideBanner ? int(*c.hideBanner) : -1));
        ads->banner = c.bannerShowing;
        ads->calls.clear();
        auto popup = show(c.hideBanner);
        host->step();
        close();
        host->advance(0.2);
        EXPECT_EQ(ads->calls, c.calls);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(PopupTest, PlacedAtTheCanvasCentreOnTopAndPopsIn) {
    auto popup = show(false);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(kWidth / 2, kHeight / 2));
    EXPECT_EQ(popup->getLocalZOrder(), 1000000);
    EXPECT_EQ(popup->getTouchPriority(), 1000000);
    host->advance(0.1);
    EXPECT_NEAR(popup->getScaleX(), 1.1f, 0.02f);
    host->advance(0.15);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
}

// The popup takes touches ahead of a lower responder under it until it is gone, 0.1 s after close;
// a second close does nothing more.
TEST_F(PopupTest, ModalUntilClosedAndClosesOnce) {
    int below = 0;
    auto under = box(0, 0, kWidth, kHeight, 5);
    under->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> {
        ++below;
        return true;
    };
    auto popup = show(true);
    host->advance(0.3);
    host->tap({kWidth / 2, kHeight / 2});
    EXPECT_EQ(popupTouches, 1);
    EXPECT_EQ(below, 0);

    close();
    close();
    host->advance(0.05);
    EXPECT_NE(popup->getParent(), nullptr);  // still waiting out its 0.1 s
    host->advance(0.1);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "showBannerAd"), 1);
    host->tap({kWidth / 2, kHeight / 2});
    EXPECT_EQ(popupTouches, 1);
    EXPECT_EQ(below, 1);
}

}  // namespace

namespace {

// Over a parent scaled down and moved (a hub picture fitted into a landscape screen), a dialog is
// still at the centre of the canvas on the screen, at its own size.
TEST_F(PopupTest, OverAScaledParentAtTheScreensCentreAndItsOwnSize) {
    auto picture = Layer::create();
    picture->setContentSize({200, 300});
    picture->setScale(0.5f);
    picture->setPosition(40, 20);
    root->addChild(picture);
    Layer::Ptr popup = G::showPopup([](G::PopupClose) { return G::createDimBackdrop(); }, *picture, false);
    host->advance(0.3);
    const engine::AffineTransform world = popup->nodeToWorldTransform();
    EXPECT_NEAR(world.a, 1, 1e-5);
    EXPECT_NEAR(world.d, 1, 1e-5);
    const engine::Vec2 centre = popup->convertToWorldSpace({kWidth / 2, kHeight / 2});
    EXPECT_NEAR(centre.x, kWidth / 2, 1e-3);
    EXPECT_NEAR(centre.y, kHeight / 2, 1e-3);
}

}  // namespace
