// The grown-ups' gate: held for three seconds it passes and runs what stood behind it, once; lifted,
// slid off or closed sooner it runs nothing; off, it lets everything through at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/ProgressTimer.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/widgets/ParentalGate.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;
using engine::Vec2;

class ParentalGate : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        AdsPopupManager::install(std::make_shared<RecordingAdsPopupManager>());
        // The smallest canvas the game runs on.
        auto& view = engine::Director::shared().getView();
        view.setFrameSize({640, 960});
        view.setDesignResolutionSize({640, 960}, engine::ResolutionPolicy::ExactFit);
        root->setContentSize({640, 960});
        G::device.canvasSize = {640, 960};
        G::device.canvasCenter = {320, 480};
    }
    void open() {
        G::behindParentalGate(*root, [this] { ++passed; });
        host->advance(0.3);  // popped in
    }
    engine::Node& panel() {
        for (const auto& child : root->getChildren())
            if (engine::NodePtr p = child->getChildByTag(parental_gate::kPanelTag)) return *p;
        throw std::runtime_error("no gate");
    }
    Vec2 centreOf(int tag) {
        engine::Node& n = *panel().getChildByTag(tag);
        return n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2});
    }
    float bar() {
        return dynamic_cast<engine::ProgressTimer&>(*panel().getChildByTag(parental_gate::kBarTag))
            .getPercentage();
    }
    bool isOpen() {
        for (const auto& child : root->getChildren())
            if (child->getChildByTag(parental_gate::kPanelTag)) return true;
        return false;
    }
    int passed = 0;
};

TEST_F(ParentalGate, HoldingTheButtonThreeSecondsPassesOnce) {
    open();
    EXPECT_EQ(plays(parental_gate::kVoice), 1) << "it asks for a grown-up";
    const Vec2 hold = centreOf(parental_gate::kHoldTag);
    host->touchBegan(hold);
    host->advance(1.5);
    EXPECT_NEAR(bar(), 50, 2) << "the bar fills while the button is held";
    EXPECT_EQ(passed, 0);
    host->advance(1.6);
    EXPECT_EQ(passed, 1);
    host->touchEnded(hold);
    host->advance(0.5);
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(ParentalGate, ATapADragOrTheCloseButtonRunNothing) {
    struct Case {
        const char* name;
        bool slideOff;   // the finger slides off the button while holding
        double holdFor;  // seconds before the finger lifts
        bool closes;     // the close button is tapped afterwards
    } cases[] = {{"tap", false, 0.1, false},
                 {"almost", false, 2.9, false},
                 {"slid off", true, 3.5, false},
                 {"closed", false, 0.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        passed = 0;
        open();
        const Vec2 hold = centreOf(parental_gate::kHoldTag);
        host->touchBegan(hold);
        if (c.slideOff) host->touchMoved(hold + Vec2{200, 0});
        host->advance(c.holdFor);
        host->touchEnded(hold);
        host->step();
        EXPECT_EQ(bar(), 0) << "an interrupted hold empties the bar";
        if (c.closes) {
            host->tap(centreOf(parental_gate::kCloseTag));
            host->advance(0.5);
            EXPECT_FALSE(isOpen());
        } else {
            host->tap({5, 5});  // the dim area
            host->advance(4);
            EXPECT_TRUE(isOpen());
            EXPECT_TRUE(G::leaveOpenParentalGate());
            host->advance(0.5);
        }
        EXPECT_EQ(passed, 0);
        EXPECT_FALSE(G::passOpenParentalGate()) << "nothing left to pass";
    }
}

TEST_F(ParentalGate, OffItRunsAtOnceWithoutAGate) {
    G::host.parentalGateOn = false;
    G::behindParentalGate(*root, [this] { ++passed; });
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(isOpen());
}

}  // namespace
