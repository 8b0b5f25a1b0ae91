// Touch dispatch through the responder lists, from the engine's touch delivery down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/widgets/Layer.h"
#include "game/widgets/SpriteLayer.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;
using Log = std::vector<std::string>;

// Records every handler call of a widget as "<name> <event>".
void record(Layer& w, const std::string& name, Log& log, std::optional<bool> claim = std::nullopt) {
    // The name and the claim are copied, but the log is held by reference and must outlive every
    // touch sent to the widget. With no claim given, the handler leaves the decision to the
    // widget, which then takes the touch; false refuses it.
    w.touchBeganHandler = [&log, name, claim](Layer&, float, float) {
        log.push_back(name + " began");
        return claim;
    };
    w.touchMovedHandler = [&log, name](Layer&, float, float) { log.push_back(name + " moved"); };
    w.touchEndedHandler = [&log, name](Layer&, float, float) { log.push_back(name + " ended"); };
    w.tapHandler = [&log, name](Layer&) { log.push_back(name + " tap"); };
}

class LayerTouch : public WidgetTest {};

TEST_F(LayerTouch, OneFingerAtATime) {
    Log log;
    auto a = box(0, 0, 100, 100);
    record(*a, "a", log);

    // On the layer itself: a second began is refused while the first is in progress; an end
    // without a began is ignored.
    EXPECT_TRUE(root->onTouch(engine::TouchPhase::Began, 50, 50));
    EXPECT_FALSE(root->onTouch(engine::TouchPhase::Began, 60, 60));
    EXPECT_TRUE(root->onTouch(engine::TouchPhase::Ended, 50, 50));
    // Returns true like the first end, but no handler runs: the log has one end and one tap.
    EXPECT_TRUE(root->onTouch(engine::TouchPhase::Ended, 50, 50));
    EXPECT_EQ(log, (Log{"a began", "a ended", "a tap"}));
    // A touch changes the owner's priority while it lasts, so the tests check that the old value
    // is back afterwards.
    EXPECT_EQ(a->getTouchPriority(), 0);

    // Through the engine: the second finger is refused, and the layer is not left stuck in a touch
    // whose end the engine will never send.
    log.clear();
    EXPECT_TRUE(host->touchBegan({50, 50}));
    EXPECT_TRUE(root->hasTouchOwner());
    EXPECT_FALSE(host->touchBegan({60, 60}));
    EXPECT_FALSE(root->touchHasBegan);
    EXPECT_FALSE(a->touchHasBegan);
    EXPECT_EQ(a->getTouchPriority(), 0);
    EXPECT_TRUE(host->tap({50, 50}));
    // The first began belongs to the abandoned touch, which gets neither an end nor a tap. The
    // other three come from the new tap.
    EXPECT_EQ(log, (Log{"a began", "a began", "a ended", "a tap"}));
}

TEST_F(LayerTouch, OwnerKeepsItsTouchWhenHiddenOrDisabled) {
    Log log;
    auto a = box(0, 0, 100, 100, 3);
    auto b = box(0, 0, 300, 300, 1);
    record(*a, "a", log);
    record(*b, "b", log);
    ASSERT_TRUE(host->touchBegan({50, 50}));
    a->setVisible(false);
    a->isTouchEnabled = false;
    // Outside a's 0..100 square and inside b's 0..300, yet a still gets it: the owner is chosen at
    // the began and is not looked for again.
    host->touchMoved({200, 200});
    host->touchEnded({200, 200});
    EXPECT_EQ(log, (Log{"a began", "a moved", "a ended", "a tap"}));
    EXPECT_EQ(a->getTouchPriority(), 3);
    // Hidden, it is never hit again.
    log.clear();
    // Touch is switched on again so that being hidden is the only thing that keeps a from being
    // hit.
    a->isTouchEnabled = true;
    host->tap({50, 50});
    EXPECT_EQ(log, (Log{"b began", "b ended", "b tap"}));
}

// The log expected after the press, in order of delivery; the expected ends are worked out from
// it.
struct SwallowCase {
    bool swallowA, swallowB;
    Log began;
};

class LayerSwallow : public WidgetTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(LayerSwallow, TouchGoesOnPastRespondersThatDoNotSwallow) {
    const SwallowCase& c = GetParam();
    Log log;
    auto a = box(0, 0, 100, 100, 2);
    auto b = box(0, 0, 100, 100, 1);
    a->swallowTouch = c.swallowA;
    b->swallowTouch = c.swallowB;
    record(*a, "a", log);
    record(*b, "b", log);
    // The root's own handlers are recorded too, as it comes last when no responder swallows the
    // touch.
    record(*root, "root", log);
    host->touchBegan({50, 50});
    EXPECT_EQ(log, c.began);
    // Every responder that took the began gets the rest of the touch too, in the same order.
    log.clear();
    host->touchEnded({50, 50});
    Log ended;
    for (const std::string& l : c.began) {
        // Takes the name before the space, so "b began" gives "b ended" and "b tap".
        const std::string who = l.substr(0, l.find(' '));
        ended.push_back(who + " ended");
        ended.push_back(who + " tap");
    }
    EXPECT_EQ(log, ended);
    EXPECT_EQ(a->getTouchPriority(), 2);
    EXPECT_EQ(b->getTouchPriority(), 1);
}

// A touch stops at the first responder that swallows it. In the second row a lets it through and b
// stops it before the root; in the last row a stops it, so b's setting does not matter.
INSTANTIATE_TEST_SUITE_P(Cases, LayerSwallow,
                         ::testing::Values(SwallowCase{true, true, {"a began"}},
                                           SwallowCase{false, true, {"a began", "b began"}},
                                           SwallowCase{false, false, {"a began", "b began", "root began"}},
                                           SwallowCase{true, false, {"a began"}}));

TEST_F(LayerTouch, CancelRunsTheEndHandlers) {
    Log log;
    auto a = box(0, 0, 100, 100);
    record(*a, "a", log);
    host->touchBegan({50, 50});
    host->touchCancelled({50, 50});
    // A cancelled touch also runs the tap handler, exactly as a normal end would.
    EXPECT_EQ(log, (Log{"a began", "a ended", "a tap"}));
    EXPECT_FALSE(a->touchHasBegan);
    EXPECT_FALSE(root->touchHasBegan);
}

TEST_F(LayerTouch, RefusedBeganStillEndsAtTheResponderAndDoesNotStick) {
    Log log;
    auto a = box(0, 0, 100, 100);
    record(*a, "a", log, false);
    EXPECT_FALSE(host->touchBegan({50, 50}));
    EXPECT_EQ(a->getTouchPriority(), 0);
    // Recorded again without a claim, so the next touch is taken. Had the refused one left the
    // widget or the root in a touch, this tap would fail.
    record(*a, "a", log);
    EXPECT_TRUE(host->tap({50, 50}));
    // The refused touch adds only the first entry; the rest are the tap's.
    EXPECT_EQ(log, (Log{"a began", "a began", "a ended", "a tap"}));
}

struct HitCase {
    float scaleX, scaleY;
    Vec2 offset;
    Vec2 point;
    bool hit;
};

class LayerHit : public WidgetTest, public ::testing::WithParamInterface<HitCase> {};

// A 100 x 100 widget with its lower-left corner at (100, 100).
TEST_P(LayerHit, HitRectangleScaledAboutTheCentreAndShifted) {
    const HitCase& c = GetParam();
    auto a = box(100, 100, 100, 100);
    // The scales widen or narrow the rectangle about the centre (150, 150), and the offset then
    // shifts it. Doubling x gives 50..250.
    a->touchHitScaleX = c.scaleX;
    a->touchHitScaleY = c.scaleY;
    a->touchHitOffset = c.offset;
    EXPECT_EQ(a->touchHit(c.point.x, c.point.y), c.hit);
    // A hidden or disabled widget is not hit at any point, so these checks hold for every case in
    // the table.
    a->setVisible(false);
    EXPECT_FALSE(a->touchHit(c.point.x, c.point.y));
    a->setVisible(true);
    a->isTouchEnabled = false;
    EXPECT_FALSE(a->touchHit(c.point.x, c.point.y));
}

// Cases sit just inside or outside each edge. Scale 2 in x gives 50..250, so 51 hits and 49
// misses, while y stays 100..200. Scale 0.5 in y gives 125..175, so 126 hits and 124 misses. An
// offset of 50 moves x to 150..250, and -50 moves y to 50..150.
INSTANTIATE_TEST_SUITE_P(Cases, LayerHit,
                         ::testing::Values(HitCase{1, 1, {}, {150, 150}, true},       //
                                           HitCase{1, 1, {}, {99, 150}, false},       //
                                           HitCase{1, 1, {}, {201, 150}, false},      //
                                           HitCase{2, 1, {}, {51, 150}, true},        // half a width beyond
                                           HitCase{2, 1, {}, {249, 150}, true},       //
                                           HitCase{2, 1, {}, {49, 150}, false},       //
                                           HitCase{2, 1, {}, {150, 99}, false},       // y not scaled
                                           HitCase{1, 0.5f, {}, {150, 126}, true},    //
                                           HitCase{1, 0.5f, {}, {150, 124}, false},   //
                                           HitCase{1, 1, {50, 0}, {240, 150}, true},  // shifted right
                                           HitCase{1, 1, {50, 0}, {120, 150}, false},
                                           HitCase{1, 1, {0, -50}, {150, 60}, true}));

TEST_F(LayerTouch, HitFollowsTheWidgetsTransform) {
    auto parent = box(100, 100, 100, 100);
    parent->setScale(2);  // about its centre: now covers 50..250
    auto child = box(0, 0, 50, 50, 0, parent.get());
    EXPECT_TRUE(parent->touchHit(60, 60));
    EXPECT_TRUE(child->touchHit(60, 60));  // child's 0..50 is 50..150 in the world
    // Still inside the parent's 50..250, but past the child's 150.
    EXPECT_FALSE(child->touchHit(160, 160));
}

TEST_F(LayerTouch, TouchThroughTransparentFallsBetweenChildren) {
    Log log;
    auto behind = box(0, 0, 300, 300, 1);
    auto panel = box(0, 0, 300, 300, 2);
    // The panel now counts as hit only where one of its children is. At (25, 25) the knob takes
    // the touch; at (200, 200) there is no child, so the touch falls to the widget behind although
    // the panel covers that point.
    panel->touchThroughTransparent = true;
    auto knob = box(0, 0, 50, 50, 0, panel.get());
    record(*behind, "behind", log);
    record(*panel, "panel", log);
    record(*knob, "knob", log);
    host->tap({25, 25});
    host->tap({200, 200});
    EXPECT_EQ(log,
              (Log{"knob began", "knob ended", "knob tap", "behind began", "behind ended", "behind tap"}));
}

TEST_F(LayerTouch, TouchThroughTransparentStrictLooksAtThePixel) {
    // The desktop bridge reads the sprite's pixels.
    Utils::install(nullptr);
    Log log;
    auto behind = box(0, 0, 300, 300, 1);
    // The last argument makes part of the picture transparent: x 120 is drawn red and x 180 is
    // not, as the frame shows at the end.
    auto picture = SpriteLayer::create(sprite(100, 100, kRed, true));
    picture->setPosition(150, 150);  // by its centre: 100..200
    root->addChild(picture);
    root->addToTouchResponders(picture, 2);
    record(*behind, "behind", log);
    record(*picture, "picture", log);

    struct Probe {
        Vec2 p;
        const char* taker;
    };
    // Without the strict flag the rectangle 100..200 is enough, so both points go to the picture.
    // With it, the transparent point at x 180 goes to the widget behind.
    for (bool strict : {false, true}) {
        picture->touchThroughTransparentStrict = strict;
        for (Probe probe : {Probe{{120, 150}, "picture"}, Probe{{180, 150}, strict ? "behind" : "picture"}}) {
            log.clear();
            host->touchBegan(probe.p);
            host->touchEnded(probe.p);
            // An assertion, because front() on an empty log is undefined.
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.front(), std::string(probe.taker) + " began") << strict << " " << probe.p.x;
        }
    }
    // And it is drawn where it is hit (rows from the top).
    host->step();
    const engine::Image& frame = host->lastFrame();
    EXPECT_EQ(frame.pixel(120, int(kHeight) - 150).r, 255);
    EXPECT_EQ(frame.pixel(180, int(kHeight) - 150).r, 0);
}

TEST_F(LayerTouch, EqualPrioritiesTheLastAddedWins) {
    Log log;
    auto a = box(0, 0, 100, 100, 1);
    auto b = box(0, 0, 100, 100, 1);
    auto c = box(0, 0, 100, 100, 0);
    record(*a, "a", log);
    record(*b, "b", log);
    record(*c, "c", log);
    host->tap({50, 50});
    // A re-sort keeps the order of equal priorities; the owner goes back to its place after a touch.
    c->setTouchPriority(1);
    // Raised and lowered again, c forces two sorts. Neither may swap a and b, which share priority
    // 1, so b wins the second tap as well.
    c->setTouchPriority(0);
    host->tap({50, 50});
    b->setTouchPriority(-1);
    host->tap({50, 50});
    EXPECT_EQ(log, (Log{"b began", "b ended", "b tap", "b began", "b ended", "b tap", "a began", "a ended",
                        "a tap"}));
    ASSERT_EQ(root->touchResponders.size(), 3u);
    // Highest priority first: a at 1, c at 0, b at -1.
    EXPECT_EQ(root->touchResponders[0].lock(), a);
    EXPECT_EQ(root->touchResponders[1].lock(), c);
    EXPECT_EQ(root->touchResponders[2].lock(), b);
}

TEST_F(LayerTouch, OwnerTakenOutMidTouchComesBackClean) {
    Log log;
    auto a = box(0, 0, 100, 100, 2);
    auto b = box(0, 0, 300, 300, 1);
    record(*a, "a", log);
    record(*b, "b", log);
    host->touchBegan({50, 50});
    // The end that follows has no owner to go to, so the log shows neither an end nor a tap for
    // this touch. Its old priority is given back all the same.
    root->removeFromTouchResponders(a);
    host->touchEnded({50, 50});
    EXPECT_EQ(a->getTouchPriority(), 2);
    host->tap({200, 200});
    // Added without a priority, it keeps its 2 and so wins over b at (50, 50), where both are hit.
    root->addToTouchResponders(a);
    host->tap({50, 50});
    EXPECT_EQ(log, (Log{"a began", "b began", "b ended", "b tap", "a began", "a ended", "a tap"}));
}

TEST_F(LayerTouch, ResponderListsDoNotKeepWidgetsAlive) {
    std::weak_ptr<Layer> gone;
    {
        auto a = box(0, 0, 100, 100);
        gone = a;
        // The tree's reference goes here and the local one at the end of the block; the responder
        // list holds only a weak one.
        root->removeChild(a);
    }
    EXPECT_TRUE(gone.expired());
    // The walk for this touch clears out the expired entry.
    host->tap({50, 50});
    EXPECT_TRUE(root->touchResponders.empty());

    auto b = box(0, 0, 100, 100);
    root->removeFromTouchResponders(b);
    EXPECT_FALSE(b->isTouchEnabled);
    EXPECT_TRUE(b->touchDispatcher.expired());
    auto c = box(0, 0, 100, 100);
    root->removeAllTouchResponders();
    EXPECT_TRUE(root->touchResponders.empty());
    // Unlike the removal of a single responder above, clearing the whole list leaves the widget's
    // own touch flag on.
    EXPECT_TRUE(c->isTouchEnabled);
}

}  // namespace
