// Customising single widget instances: subclasses that override the operations, and class values
// set for one build.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/base/AppTestSupport.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/SpriteLayer.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;
using Log = std::vector<std::string>;

// A widget hit everywhere that records its began and end, then runs the class behaviour.
struct Everywhere : ButtonLayer {
    Log* log = nullptr;
    bool touchHit(float, float) override { return isTouchEnabled; }
    bool onTouchBegan(float x, float y) override {
        log->push_back("began");
        return ButtonLayer::onTouchBegan(x, y);
    }
    void onTouchEnded(float x, float y) override {
        log->push_back("ended");
        ButtonLayer::onTouchEnded(x, y);
    }
};

class Customise : public WidgetTest {};

TEST_F(Customise, EveryWayInRunsTheSubclassesOperations) {
    Log log;
    auto w = engine::make<Everywhere>();
    w->log = &log;
    w->setContentSize({10, 10});
    w->tapHandler = [&](Layer&) { log.push_back("tap"); };
    root->addChild(w);
    root->addToTouchResponders(w);
    // The engine's delivery through the root's responder walk.
    host->tap({200, 300});
    // The ad event router's touch repair, through the engine's dispatch.
    testing_app::runAs(testing_app::Device::iphone5);
    ASSERT_TRUE(host->touchBegan({200, 300}));
    AdEventRouter::route("interstitialDidDismiss");
    EXPECT_EQ(log, (Log{"began", "ended", "tap", "began", "ended", "tap"}));
}

TEST_F(Customise, AClassValueSetForOneBuildIsRestoredAlsoWhenTheBuildThrows) {
    ButtonLayer::classValues.defaultTouchSound = "before.mp3";
    ButtonLayer::Ptr during;
    try {
        ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                               std::optional<std::string>("click.mp3"));
        during = ButtonLayer::create();
        throw std::runtime_error("the build failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(during->defaultTouchSound, "click.mp3");
    EXPECT_EQ(ButtonLayer::classValues.defaultTouchSound, "before.mp3");
    EXPECT_EQ(ButtonLayer::create()->defaultTouchSound, "before.mp3");
}

}  // namespace
