/*
 * Ties the game loop to a real SDL window and the shared Director: a pixel of the frame becomes a
 * point in design units, mouse events queued in SDL reach the scene's touch handler in those
 * units, and what the scene draws is read back from the window. The view gets its sizes before the
 * loop is built, and the scene ends the run itself by asking the window to quit.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/platform/GameLoop.h"

using namespace engine;

namespace {

class GameLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Director::reset();
    }
    void TearDown() override { Director::reset(); }
};

TEST_F(GameLoopTest, FramePixelsMapToDesignUnitsThroughTheView) {
    View view;
    view.setFrameSize({300, 200});
    view.setDesignResolutionSize({150, 50}, ResolutionPolicy::ShowAll);  // 2 px per unit, bars top and bottom
    // The design area spans rows 50..150 (y down); its top-left corner is design (0, 50).
    Vec2 p = GameLoop::framePixelToDesign(view, {0, 50});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-4);
    // The point is 90 px below the top of the design area, 45 units at 2 px each: y = 50 - 45 = 5.
    p = GameLoop::framePixelToDesign(view, {100, 140});
    EXPECT_NEAR(p.x, 50, 1e-4);
    EXPECT_NEAR(p.y, 5, 1e-4);
}

TEST_F(GameLoopTest, ShowsTheSceneInTheWindowAndDeliversTouchesInDesignUnits) {
    Director& d = Director::shared();
    d.getView().setFrameSize({80, 60});
    d.getView().setDesignResolutionSize({40, 30}, ResolutionPolicy::ExactFit);
    GameLoopOptions options;
    options.window.zoom = 1;
    options.window.framesPerSecond = 0;
    GameLoop loop(options);
    if (!loop.window().open()) GTEST_SKIP() << loop.window().error();

    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({255, 0, 0, 255}, 20, 15));  // the lower-left quarter
    std::vector<Vec2> touches;
    scene->setTouchDispatchEnabled(true);
    scene->setTouchHandler([&](Node&, const Touch& t) {
        touches.push_back(t.location);
        return true;
    });
    int ticks = 0;
    scene->schedule([&](float) {
        if (++ticks == 5) loop.window().requestQuit();
    });
    d.runWithScene(scene);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // At 2 px per unit with y flipped, pixel (10, 50) of the 80x60 frame is design (10 / 2, (60 -
    // 50) / 2) = (5, 5).
    e.button.x = 10, e.button.y = 50;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.run()) << loop.window().error();

    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NEAR(touches[0].x, 5, 1e-3);
    EXPECT_NEAR(touches[0].y, 5, 1e-3);

    int w = 0, h = 0;
    std::vector<uint8_t> shot = loop.window().readBack(w, h);
    ASSERT_EQ(w, 80);
    ASSERT_EQ(h, 60);
    // The picture holds 4 bytes per pixel, row after row from the top.
    auto at = [&](int x, int y) { return &shot[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    EXPECT_EQ(at(10, 50)[0], 255);  // red, at the bottom left (y up in the scene)
    EXPECT_EQ(at(10, 50)[2], 0);
    EXPECT_EQ(at(10, 10)[0], 0);  // black above it
    EXPECT_EQ(at(70, 50)[0], 0);
}

}  // namespace
