// SpriteLayer: its sprite and following the finger.
#include <gtest/gtest.h>

#include "engine/render/Placeholder.h"
#include "game/base/AppTestSupport.h"
#include "game/widgets/SpriteLayer.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;

// Drives SpriteLayer widgets through the test host and checks how a sprite gives the widget its
// size, where touches hit it, and how it follows a finger. Widgets that are to be touched are both
// added under root and registered as its touch responders before the host sends anything. The
// follow cases are a table run by one parameterised body, which checks the position after the
// press, after the move and after the release. The last test lets frames pass in small steps to
// catch a widget while it is still gliding home.
class SpriteLayerTest : public WidgetTest {};

TEST_F(SpriteLayerTest, SpriteSetsTheSizeOnceAndLaterOnesKeepThePlace) {
    EXPECT_EQ(SpriteLayer::create()->getContentSize(), (engine::Size{kWidth, kHeight}));
    auto fromFile = SpriteLayer::create("dot-small.png");
    EXPECT_EQ(fromFile->getContentSize(), (engine::Size{32, 32}));
    {
        // A lost picture: the visible placeholder and one line, and the build goes on.
        testing_app::LogCapture log;
        auto lost = SpriteLayer::create("no-such-image.png");
        // The assertion stops the test on a null sprite, since the next line dereferences it.
        ASSERT_NE(lost->getSprite(), nullptr);
        EXPECT_EQ(lost->getSprite()->getTexture(), engine::placeholderTexture());
        EXPECT_EQ(lost->getContentSize(), (engine::Size{64, 64}));
        EXPECT_EQ(
            log.lines,
            (testing_app::Lines{"Sprite: image file not found: no-such-image.png; drawing a placeholder"}));
    }

    auto w = SpriteLayer::create(100, 80);
    EXPECT_FALSE(w->getSprite());
    EXPECT_EQ(w->getContentSize(), (engine::Size{100, 80}));
    auto first = sprite(40, 20, kRed);
    // The first sprite replaces the 100 x 80 size with its own 40 x 20 and is centred in it, at
    // (20, 10).
    w->setSprite(first);
    EXPECT_EQ(w->getSprite(), first);
    EXPECT_EQ(w->getContentSize(), (engine::Size{40, 20}));
    EXPECT_EQ(first->getPosition(), (Vec2{20, 10}));
    EXPECT_EQ(first->getTag(), SpriteLayer::kSpriteTag);

    // Moved off centre so that an inherited place can be told from a recomputed one: the second
    // sprite must land at (5, 6), not at its own centre or the widget's.
    first->setPosition(5, 6);
    auto second = sprite(10, 10, kGreen);
    w->setSprite(second);
    EXPECT_EQ(w->getContentSize(), (engine::Size{40, 20}));
    EXPECT_EQ(second->getPosition(), (Vec2{5, 6}));
    EXPECT_EQ(second->getLocalZOrder(), 0);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(w->getChildrenCount(), 1u);

    auto fixed = SpriteLayer::create(100, 80);
    // Must be set before setSprite: the widget then keeps 100 x 80 and the sprite goes to its
    // middle, (50, 40).
    fixed->autosize = false;
    fixed->setSprite(sprite(40, 20, kRed));
    EXPECT_EQ(fixed->getContentSize(), (engine::Size{100, 80}));
    EXPECT_EQ(fixed->getSprite()->getPosition(), (Vec2{50, 40}));
}

TEST_F(SpriteLayerTest, PlacedByItsCentre) {
    auto w = SpriteLayer::create(sprite(40, 20, kRed));
    w->setPosition(100, 100);
    root->addChild(w);
    root->addToTouchResponders(w);
    // The 40 x 20 widget centred at (100, 100) spans x 80..120 and y 90..110, so 81 is just inside
    // its left edge and 79 just outside.
    EXPECT_TRUE(w->touchHit(81, 91));
    EXPECT_FALSE(w->touchHit(79, 91));
    host->step();
    // Frame rows count down from the top while world y counts up, hence the subtraction from
    // kHeight.
    EXPECT_EQ(host->lastFrame().pixel(81, int(kHeight) - 91).r, 255);
    EXPECT_EQ(host->lastFrame().pixel(79, int(kHeight) - 91).r, 0);
}

struct FollowCase {
    const char* name;
    bool autoCenter;
    // Subtracted from the finger's position after multiplying by the scale: with (10, 5) at scale
    // 2, a finger at (105, 102) puts the widget at (85, 92).
    Vec2 centerOffset;
    float scale;
    // Empty means no limit. Otherwise the widget's edges, not its centre, stay inside: in 0..200 a
    // 40 x 20 widget's centre stops at (180, 190).
    std::optional<engine::Rect> bounds;
    Vec2 from, to;
    Vec2 afterBegan, afterMoved;
};

class SpriteLayerFollow : public WidgetTest, public ::testing::WithParamInterface<FollowCase> {};

// A 40 x 20 widget centred at (100, 100).
TEST_P(SpriteLayerFollow, FollowsTheFinger) {
    const FollowCase& c = GetParam();
    auto w = SpriteLayer::create(sprite(40, 20, kRed));
    w->setPosition(100, 100);
    w->setScale(c.scale);
    w->moveOnTouch = true;
    w->moveOnTouchAutoCenter = c.autoCenter;
    w->moveOnTouchCenterOffset = c.centerOffset;
    w->moveBounds = c.bounds;
    Vec2 seenAtBegan;
    w->touchBeganHandler = [&](Layer& self, float, float) -> std::optional<bool> {
        seenAtBegan = self.getPosition();
        return true;
    };
    root->addChild(w);
    root->addToTouchResponders(w);
    ASSERT_TRUE(host->touchBegan(c.from));
    EXPECT_EQ(w->getPosition(), c.afterBegan);
    EXPECT_EQ(seenAtBegan, c.afterBegan);  // the handler sees it moved
    host->touchMoved(c.to);
    EXPECT_EQ(w->getPosition(), c.afterMoved);
    host->touchEnded(c.to);
    // Letting go leaves the widget where it was dropped, as restoreOnTouchEnded is not set here.
    EXPECT_EQ(w->getPosition(), c.afterMoved);
}

// Without autoCenter the grip is kept: pressed at (105, 102), the centre stays 5 and 2 points
// behind the finger, so a move to (155, 152) gives (150, 150).
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteLayerFollow,
    ::testing::Values(
        FollowCase{"grab", false, {}, 1, {}, {105, 102}, {155, 152}, {100, 100}, {150, 150}},
        FollowCase{"autoCenter", true, {}, 1, {}, {105, 102}, {200, 210}, {105, 102}, {200, 210}},
        FollowCase{"offsetScaled", true, {10, 5}, 2, {}, {105, 102}, {125, 112}, {85, 92}, {105, 102}},
        FollowCase{"boundsHigh",
                   false,
                   {},
                   1,
                   engine::Rect{0, 0, 200, 200},
                   {100, 100},
                   {300, 300},
                   {100, 100},
                   {180, 190}},
        FollowCase{"boundsLow",
                   false,
                   {},
                   1,
                   engine::Rect{50, 50, 200, 200},
                   {100, 100},
                   {10, 10},
                   {100, 100},
                   {70, 60}},
        // Narrower than the widget: aligned with the low side.
        FollowCase{"boundsNarrow",
                   false,
                   {},
                   1,
                   engine::Rect{50, 50, 10, 10},
                   {100, 100},
                   {55, 55},
                   {100, 100},
                   {70, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteLayerTest, RestoreGlidesBackAndRefusesTouchesMeanwhile) {
    auto w = SpriteLayer::create(sprite(40, 20, kRed));
    w->setPosition(100, 100);
    w->moveOnTouch = true;
    w->restoreOnTouchEnded = true;
    int began = 0;
    w->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> { return ++began, true; };
    root->addChild(w);
    root->addToTouchResponders(w);
    host->drag({100, 100}, {200, 200}, 4);
    // No frame has moved it back yet: the glide shows only once the host steps on.
    EXPECT_EQ(w->getPosition(), (Vec2{200, 200}));
    host->step(2);  // gliding back
    // Tapped at its current position, so a miss cannot explain why the count stays at 1.
    host->tap(w->getPosition());
    EXPECT_EQ(began, 1);
    host->advance(0.2);
    EXPECT_EQ(w->getPosition(), (Vec2{100, 100}));
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(w->isTouchEnabled);
    host->tap({100, 100});
    EXPECT_EQ(began, 2);
}

}  // namespace
