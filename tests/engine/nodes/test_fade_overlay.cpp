/*
 * Follows one TransitionFade from a red scene to a blue one through white, reading the centre
 * pixel at chosen times.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/platform/HeadlessHost.h"
#include "nodes_support.h"

using namespace engine;
using namespace nodetest;

namespace {

TEST(FadeOverlay, FadesThroughAFullScreenColourLayer) {
    Director::reset();
    useFrame(40, 40, 40, 40);
    HeadlessHost host;  // installs the overlay factory
    auto first = Scene::create();
    first->addChild(ColorLayer::create(kRed));
    auto second = Scene::create();
    second->addChild(ColorLayer::create(kBlue));
    host.director().runWithScene(first);
    host.step();
    host.director().replaceScene(TransitionFade::create(1.0, second, {255, 255, 255}));
    // Lets the replacement take effect before the running scene is looked up as the transition.
    host.step();
    auto* fade = dynamic_cast<TransitionFade*>(host.director().getRunningScene().get());
    ASSERT_TRUE(fade);
    ASSERT_TRUE(fade->getOverlay());
    host.advance(0.25);  // a quarter in: red half covered by white
    Color4B q = host.lastFrame().pixel(20, 20);
    EXPECT_EQ(q.r, 255);
    // Halfway through the fade-out white covers red at about half strength, so green is near 255 /
    // 2, while red is 255 in both colours.
    EXPECT_NEAR(q.g, 128, 20);
    host.advance(0.25);  // the middle: all white
    EXPECT_PIXEL(host.lastFrame(), 20, 20, kWhite);
    // Brings the total to 1.1 seconds, past the fade's length of 1.0.
    host.advance(0.6);  // done: the second scene
    EXPECT_PIXEL(host.lastFrame(), 20, 20, kBlue);
    Director::reset();
}

}  // namespace
