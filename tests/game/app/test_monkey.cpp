// The monkey on small worlds of its own: what it counts, when it starts the game again, and that a
// seed plays the same run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/app/Monkey.h"
#include "game/base/AppTestSupport.h"
#include "game/base/ErrorHandler.h"

using namespace game;

namespace {

using testing::HasSubstr;

class MonkeyTest : public testing_app::GameTest {
  protected:
    // A scene named after a module, a picture covering the visible area, and a touch-dispatching
    // layer when `touchable` (whose began throws when `throwing`).
    static void runScene(const char* module, bool touchable, bool throwing) {
        G::installErrorHandler();
        G::device.visibleOrigin = {0, 0};
        G::device.visibleSize = {320, 480};
        engine::Director::shared().getView().setFrameSize({320, 480});
        auto scene = engine::Scene::create();
        scene->setName(module);
        auto layer = engine::Layer::create();
        if (touchable) {
            layer->setTouchDispatchEnabled(true);
            layer->setTouchHandler([throwing](engine::Node&, const engine::Touch& t) {
                if (throwing && t.phase == engine::TouchPhase::Began)
                    throw G::GameError("the monkey found me");
                return true;
            });
        }
        engine::Image image(320, 480);
        image.fill(engine::packPixel(200, 100, 50, 255));
        auto sprite = engine::Sprite::createWithTexture(
            engine::TextureCache::shared().addImage("bg", std::move(image)));
        sprite->setPosition(160, 240);
        layer->addChild(sprite);
        scene->addChild(layer);
        engine::Director::shared().runWithScene(scene);
    }
};

TEST_F(MonkeyTest, CountsErrorBlocksAndReportsTheScenesItReached) {
    testing_app::LogCapture log;
    int launches = 0;
    app::MonkeyReport r = app::runMonkey({20, 7}, [&] {
        ++launches;
        runScene("scene_home", true, true);
    });
    EXPECT_EQ(r.launches, launches);
    EXPECT_EQ(r.launches, 1);  // always something to touch, and under the stuck limit
    EXPECT_GE(r.gameSeconds, 20);
    EXPECT_GT(r.taps, 0);
    EXPECT_GT(r.errorBlocks, 0);
    EXPECT_EQ(r.errors.begin()->first, "GAME LOGIC ERROR: the monkey found me");
    ASSERT_EQ(r.scenesReached.size(), 1u);
    EXPECT_EQ(r.scenesReached[0].first, "scene_home");
    EXPECT_THAT(r.scenesMissed, testing::Contains("scene_map"));
    EXPECT_GT(r.peakResidentKB, 0);

    // The report is the last lines of the log.
    const std::vector<std::string> lines = app::monkeyReportLines({20, 7}, r);
    ASSERT_GE(log.lines.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(log.lines.end() - long(lines.size()), log.lines.end()), lines);
    EXPECT_THAT(lines[0], HasSubstr("monkey: seed 7, "));
    EXPECT_EQ(lines[1], "monkey: scenes reached: scene_home at 0.0 s");
    EXPECT_THAT(lines[3], HasSubstr("monkey: error blocks: "));
    EXPECT_THAT(lines[4], HasSubstr("x GAME LOGIC ERROR: the monkey found me"));
}

// A scene with nothing to touch is a dead end: the game is started again after kDeadEndSeconds.
TEST_F(MonkeyTest, StartsTheGameAgainFromADeadEnd) {
    testing_app::LogCapture log;
    app::MonkeyReport r = app::runMonkey({35, 1}, [] { runScene("scene_spa", false, false); });
    EXPECT_EQ(r.launches, 4);  // at 0, about 10, 20 and 30 s
    EXPECT_EQ(r.errorBlocks, 0);
}

TEST_F(MonkeyTest, TheSameSeedPlaysTheSameRun) {
    auto play = [](uint64_t seed) {
        testing_app::LogCapture log;
        app::MonkeyReport r = app::runMonkey({15, seed}, [] { runScene("scene_map", true, false); });
        return app::monkeyReportLines({15, seed}, r)[0];
    };
    EXPECT_EQ(play(3), play(3));
    EXPECT_NE(play(3), play(4));
}

}  // namespace
