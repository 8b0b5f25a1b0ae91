// Layout records, safe actions, node events and the ad event router's touch hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "game/base/AppTestSupport.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;

// Builds widgets from layout records and checks them as children, as touch responders and as drawn
// pixels. A record's x and y give the lower-left corner, while the tests read back the centre.
// Later tests cover actions that switch touch off while they run, the order of node events, and
// what becomes of a touch that was open when an ad was dismissed. The ad tests first choose a
// device, because iOS and Android repair such a touch in different ways.
class LayerLayout : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Records refer to a sprite frame by name, so it has to be in the shared cache before any
        // layout runs. The base set-up comes first.
        engine::SpriteFrameCache::shared().addSpriteFrame(
            "red-40x20", {sprite(40, 20, kRed)->getTexture(), {0, 0, 40, 20}, false, {}, {40, 20}});
    }
    Vec2 pixelAt(Vec2 p) { return {p.x, kHeight - p.y}; }
    // Steps before reading, so that the frame includes what the test has just changed.
    engine::Color4B probe(Vec2 p) {
        host->step();
        Vec2 q = pixelAt(p);
        return host->lastFrame().pixel(int(q.x), int(q.y));
    }
};

TEST_F(LayerLayout, RecordsMakePlaceAndWireTheirElements) {
    // The first element adds 1 and the hidden one 100, so the sum tells which of them was tapped.
    int taps = 0;
    Layer* dispatcherSeen = nullptr;
    root->layout({
        {.class_ = widget<SpriteLayer>,
         .spriteFrameName = "red-40x20",
         .x = 10,
         .y = 20,
         .z = 2,
         .tag = 1,
         .touch = 0,
         .attributes =
             [&](Layer& e) {
                 // Kept while the attributes run, to show that the element already has its
                 // dispatcher at that point.
                 dispatcherSeen = e.touchDispatcher.lock().get();
                 e.tapHandler = [&](Layer&) { ++taps; };
             }},
        {.class_ = widget<ButtonLayer>,
         .image = "dot-small.png",
         .x = 100,
         .y = 100,
         .scale = 2,
         .z = 1,
         .tag = 2,
         .touch = 5,
         .attributes = attributes<ButtonLayer>([](ButtonLayer& b) { b.enableOnTouchAnimation = false; })},
        {.class_ = widget<Layer>,
         .width = 60,
         .height = 40,
         .x = 200,
         .y = 300,
         .color = engine::Color3B{1, 2, 3},
         .opacity = 10,
         .tag = 3,
         .touch = -1,
         .layout = {{.class_ = widget<SpriteLayer>,
                     .width = 8,
                     .height = 6,
                     .x = 1,
                     .y = 2,
                     .tag = 4,
                     .touch = 0}}},
        {.class_ = widget<SpriteLayer>,
         .spriteFrameName = "red-40x20",
         .x = 200,
         .y = 20,
         .visible = false,
         .tag = 5,
         .touch = 0,
         .attributes = [&](Layer& e) { e.tapHandler = [&](Layer&) { taps += 100; }; }},
    });

    auto one = std::dynamic_pointer_cast<SpriteLayer>(root->getChildByTag(1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->getContentSize(), (engine::Size{40, 20}));
    // The corner (10, 20) plus half of 40 x 20.
    EXPECT_EQ(one->getPosition(), (Vec2{30, 30}));  // by its centre
    EXPECT_EQ(one->getLocalZOrder(), 2);
    EXPECT_EQ(dispatcherSeen, root.get());  // attributes come after joining the responders

    auto two = std::dynamic_pointer_cast<ButtonLayer>(root->getChildByTag(2));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->state, "normal");
    EXPECT_EQ(two->getContentSize(), (engine::Size{32, 32}));
    // The scale is not counted in the placing: 100 + 32 / 2 = 116, where the scaled size would
    // give 132.
    EXPECT_EQ(two->getPosition(), (Vec2{116, 116}));
    EXPECT_EQ(two->getScale(), 2);
    EXPECT_EQ(two->getTouchPriority(), 5);
    EXPECT_FALSE(two->enableOnTouchAnimation);

    auto three = std::dynamic_pointer_cast<Layer>(root->getChildByTag(3));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->getColor(), (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(three->getOpacity(), 255);  // opacity is accepted and ignored
    // A touch of -1 keeps the element out of the responder list.
    EXPECT_FALSE(three->touchDispatcher.lock());
    auto four = std::dynamic_pointer_cast<Layer>(three->getChildByTag(4));
    ASSERT_TRUE(four);
    // Nested records join the element they are nested in, even when that element takes no touches
    // from its own parent.
    EXPECT_EQ(four->touchDispatcher.lock(), three);

    // Drawn where placed; touch -1 is drawn but not touched; invisible is neither until shown.
    EXPECT_EQ(probe({30, 30}).r, 255);
    // Inside the hidden element, which covers 200..240 by 20..40.
    EXPECT_EQ(probe({220, 30}).r, 0);
    host->tap({30, 30});
    host->tap({220, 30});
    EXPECT_EQ(taps, 1);
    root->getChildByTag(5)->setVisible(true);
    EXPECT_EQ(probe({220, 30}).r, 255);
    host->tap({220, 30});
    EXPECT_EQ(taps, 101);
}

class LayerBadRecord : public LayerLayout, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayerBadRecord, StopsTheRecordsAfterIt) {
    const std::string missing = GetParam();
    // Starts as a complete record; one field is then cleared, so the error can only come from that
    // field.
    LayoutRecord bad{.class_ = widget<SpriteLayer>, .x = 0, .y = 0, .tag = 2, .touch = 0};
    if (missing == "class") bad.class_ = {};
    if (missing == "x") bad.x.reset();
    if (missing == "y") bad.y.reset();
    if (missing == "touch") bad.touch.reset();

    G::installErrorHandler();
    testing_app::LogCapture log;
    // Catches the layout's exception and hands it to the installed error handler, so the test goes
    // on and can read the log.
    engine::guarded([&] {
        root->layout({{.class_ = widget<Layer>, .x = 0, .y = 0, .tag = 1, .touch = -1},
                      bad,
                      {.class_ = widget<Layer>, .x = 0, .y = 0, .tag = 3, .touch = -1}});
    });
    // What was made before the bad record stays; the layout is not rolled back.
    EXPECT_TRUE(root->getChildByTag(1));
    EXPECT_FALSE(root->getChildByTag(2));
    EXPECT_FALSE(root->getChildByTag(3));
    // An assertion, because the lines below index into the log.
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], std::string(40, '-'));
    EXPECT_EQ(log.lines[1], std::string(G::kErrorPrefix) + "layout: the record of tag 2 has no " + missing);
}

INSTANTIATE_TEST_SUITE_P(Missing, LayerBadRecord, ::testing::Values("class", "x", "y", "touch"));

TEST_F(LayerLayout, AttributesForAnotherClassAreAnError) {
    // The function is typed for a button but the record makes a sprite layer. No guard is used
    // here, so the exception reaches the test itself.
    EXPECT_THROW(root->layout({{.class_ = widget<SpriteLayer>,
                                .x = 0,
                                .y = 0,
                                .touch = -1,
                                .attributes = attributes<ButtonLayer>([](ButtonLayer&) {})}}),
                 G::GameError);
}

class LayerSafeAction : public WidgetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LayerSafeAction, SecondSafeActionRestoresTheFirstOnesSavedValue) {
    const bool before = GetParam();
    auto a = box(0, 0, 100, 100);
    a->isTouchEnabled = before;
    a->runActionSafe(engine::DelayTime::create(1));
    host->advance(0.5);
    EXPECT_FALSE(a->isTouchEnabled);
    // Touch is already off at this point. If the second action saved that as the value to restore,
    // the layer would stay off for good in the case where it was on before.
    auto second = a->runActionSafe(engine::DelayTime::create(1));
    host->advance(0.5);
    EXPECT_FALSE(a->isTouchEnabled);  // the first would have ended here
    // 1.55 s in all: the second action began at 0.5 s and ended at 1.5 s.
    host->advance(0.55);
    EXPECT_EQ(a->isTouchEnabled, before);
    // Neither the replaced action nor the finished one is left on the layer.
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(TouchableBefore, LayerSafeAction, ::testing::Bool());

TEST_F(LayerLayout, SafeActionRefusesTouches) {
    int began = 0;
    auto a = box(0, 0, 100, 100);
    a->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> { return ++began, true; };
    a->runActionSafe(engine::DelayTime::create(0.5));
    host->step();
    host->tap({50, 50});
    host->advance(0.5);
    host->tap({50, 50});
    // The first tap came while the action ran and was refused; the second came after its end.
    EXPECT_EQ(began, 1);
}

// A layer that records its node events.
struct EventLayer : Layer {
    std::vector<std::string>* events = nullptr;
    void onEnter() override { events->push_back("enter"); }
    void onEnterTransitionFinish() override { events->push_back("enterTransitionFinish"); }
    void onExitTransitionStart() override { events->push_back("exitTransitionStart"); }
    void onExit() override { events->push_back("exit"); }
    void onCleanup() override { events->push_back("cleanup"); }
};

TEST_F(LayerLayout, NodeEventsRunTheOperations) {
    std::vector<std::string> events;
    auto l = engine::make<EventLayer>();
    // Must be set before addChild, since every override writes through it and entering starts at
    // once.
    l->events = &events;
    // The root is already running, so adding the layer brings both enter events and removing it
    // brings the other three, with no step in between.
    root->addChild(l);
    root->removeChild(l);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "enterTransitionFinish", "exitTransitionStart",
                                                "exit", "cleanup"}));
}

class LayerAdHooks : public WidgetTest {};

TEST_F(LayerAdHooks, DismissOnIosEndsTheSoleChildsTouch) {
    testing_app::runAs(testing_app::Device::iphone5);
    int taps = 0;
    auto a = box(0, 0, 100, 100);
    a->tapHandler = [&](Layer&) { ++taps; };
    ASSERT_TRUE(host->touchBegan({50, 50}));
    // The finger is still down. On iOS the dismissal itself ends the touch, so the tap comes here
    // and no intercept flag is left behind.
    AdEventRouter::route("interstitialDidDismiss");
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(root->touchHasBegan);
    EXPECT_FALSE(Layer::isGlobalTouchIntercepted());
}

TEST_F(LayerAdHooks, InterceptFlagEndsTheStaleTouchAndRefusesThatBegan) {
    testing_app::runAs(testing_app::Device::android);
    std::vector<std::string> log;
    auto a = box(0, 0, 100, 100);
    a->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> {
        return log.push_back("began"), true;
    };
    a->tapHandler = [&](Layer&) { log.push_back("tap"); };
    // The ad swallowed the end of this touch.
    ASSERT_TRUE(root->onTouch(engine::TouchPhase::Began, 50, 50));
    // The began went straight to the root, so the host knows of no finger and can send a new began
    // below. On Android the dismissal only raises the flag; the stale touch stays open.
    AdEventRouter::route("interstitialDidDismiss");
    EXPECT_TRUE(Layer::isGlobalTouchIntercepted());
    // This began is used up in ending the stale touch: the old tap is logged, the new touch is
    // refused and the flag is cleared. The tap after it works as usual.
    EXPECT_FALSE(host->touchBegan({50, 50}));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "tap"}));
    EXPECT_FALSE(Layer::isGlobalTouchIntercepted());
    EXPECT_TRUE(host->tap({50, 50}));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "tap", "began", "tap"}));
}

TEST_F(LayerAdHooks, AndroidDiscardsTouchesInTheBackground) {
    testing_app::runAs(testing_app::Device::android);
    int began = 0;
    auto a = box(0, 0, 100, 100);
    a->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> { return ++began, true; };
    // Shared state that outlives the test, so it is put back below; until then the root refuses
    // touches.
    G::host.isBackground = true;
    testing_app::LogCapture log;
    EXPECT_FALSE(host->touchBegan({50, 50}));
    EXPECT_EQ(log.lines,
              (testing_app::Lines{"++++++ discard touch events when application is in background ++++++"}));
    EXPECT_EQ(began, 0);
    G::host.isBackground = false;
    EXPECT_TRUE(host->tap({50, 50}));
    EXPECT_EQ(began, 1);
}

}  // namespace
