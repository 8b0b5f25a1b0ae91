// Replacing operations on single widget instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/AppTestSupport.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/SpriteLayer.h"
#include "widgets_support.h"

namespace {

using namespace widgettest;

// Exercises replace, restore and isReplaced, which swap a single operation on one widget for a
// callable and leave other instances alone. Callers keep using the ordinary operation; the
// replacement runs first, receives the widget as its first argument and decides whether the class
// version runs as well. The tests send touches in through the host, the root's responders and the
// ad event router, since a replacement must hold on each of these routes.
class Replace : public WidgetTest {};

TEST_F(Replace, ReplacementRunsFirstAndCanCallTheClassVersion) {
    auto layer = Layer::create();
    int calls = 0;
    // Makes the class version answer false, so that a true result below can come only from the
    // replacement.
    layer->touchBeganHandler = [](Layer&, float, float) -> std::optional<bool> { return false; };
    EXPECT_FALSE(layer->isReplaced<&Layer::onTouchBegan>());
    // While a replacement runs, the same operation called on the same widget goes to the class
    // version, which keeps this from recursing. Both calls give false here, so the negations give
    // true, and the count stays at 1.
    layer->replace<&Layer::onTouchBegan>([&](Layer& self, float x, float y) {
        ++calls;
        // Unqualified calls of the same operation on the same instance are the class behaviour too.
        return !self.Layer::onTouchBegan(x, y) && !self.onTouchBegan(x, y);
    });
    EXPECT_TRUE(layer->onTouchBegan(1, 2));
    EXPECT_EQ(calls, 1);
    layer->restore<&Layer::onTouchBegan>();
    EXPECT_FALSE(layer->isReplaced<&Layer::onTouchBegan>());
    EXPECT_FALSE(layer->onTouchBegan(1, 2));
    EXPECT_EQ(calls, 1);
}

TEST_F(Replace, EveryWayInRunsTheReplacement) {
    std::vector<std::string> log;
    // The engine's delivery to the scene root.
    root->replace<&Layer::onTouch>([&](Layer& self, const std::string& event, float x, float y) {
        log.push_back("root " + event);
        return self.Layer::onTouch(event, x, y);
    });
    // The root's responder walk: a widget hit everywhere.
    auto a = box(0, 0, 10, 10);
    // The box covers 0..10, so the tap at (200, 300) reaches it only through this replaced hit
    // test.
    a->replace<&Layer::touchHit>([](auto&, float, float) { return true; });
    a->tapHandler = [&](Layer&) { log.push_back("a tap"); };
    host->tap({200, 300});
    // The ad event router's touch repair.
    testing_app::runAs(testing_app::Device::iphone5);
    host->touchBegan({200, 300});
    // The router supplies the end that the host has not sent. It passes through the root's
    // replaced onTouch as well, hence the second "root ended".
    AdEventRouter::route("interstitialDidDismiss");
    EXPECT_EQ(log, (std::vector<std::string>{"root began", "root ended", "a tap", "root began", "root ended",
                                             "a tap"}));
}

TEST_F(Replace, TheDerivedClassesVersionsConsultItToo) {
    auto w = SpriteLayer::create(sprite(40, 20, kRed));
    w->setPosition(100, 100);
    w->moveOnTouch = true;
    root->addChild(w);
    root->addToTouchResponders(w);
    // While this is false the replacement swallows the move, so the first drag leaves the widget
    // at x = 100 although moveOnTouch is set. Once true, the class version runs and the drag of 50
    // takes it to 150.
    bool follow = false;
    // Named by the derived class's alias; the replacement sees the widget as its own class.
    w->replace<&SpriteLayer::onTouchMoved>([&](SpriteLayer& self, float x, float y) {
        if (follow) self.SpriteLayer::onTouchMoved(x, y);
    });
    host->drag({100, 100}, {150, 100}, 2);
    EXPECT_EQ(w->getPosition(), (Vec2{100, 100}));
    follow = true;
    host->drag({100, 100}, {150, 100}, 2);
    EXPECT_EQ(w->getPosition(), (Vec2{150, 100}));
}

TEST_F(Replace, AReplacementMayReplaceItselfAndTheSelfTypeIsChecked) {
    auto b = ButtonLayer::create();
    std::vector<std::string> log;
    b->replace<&ButtonLayer::setState>([&](ButtonLayer& self, const std::string& name) {
        log.push_back("first " + name);
        // Replacing the operation from inside its own replacement takes effect from the next call:
        // "a" is still logged by the first callable and "b" by the second.
        self.replace<&ButtonLayer::setState>(
            [&](ButtonLayer&, const std::string& n) { log.push_back("second " + n); });
    });
    b->setState("a");
    b->setState("b");
    EXPECT_EQ(log, (std::vector<std::string>{"first a", "second b"}));

    auto plain = Layer::create();
    // The type of the self parameter is checked against the widget when the replacement is set,
    // not when it is first called, and a rejected one leaves nothing behind.
    EXPECT_THROW(plain->replace<&Layer::onEnter>([](ButtonLayer&) {}), G::GameError);
    EXPECT_FALSE(plain->isReplaced<&Layer::onEnter>());
}

}  // namespace
