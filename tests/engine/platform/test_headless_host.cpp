/*
 * Runs scenes on a host without a window, where time is counted in frames of 1/60 s, so that a
 * test can name the exact frame of an event. A test hands the Director a scene, moves time on by
 * seconds, by frames or by injected touches, and compares a log, a count or the drawn picture with
 * what is expected. The last two tests repeat a whole run to show that pictures decoded ahead
 * become ready on a fixed frame. The Director and the texture cache are shared state and are reset
 * between runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/DeferredDecodes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"

using namespace engine;

namespace {

class HeadlessHostTest : public ::testing::Test {
  protected:
    // The Director outlives a test, so a reset on both sides keeps one test's scene and frame
    // count out of the next.
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
};

// A touch layer that logs its events with the point, rounded.
std::shared_ptr<Layer> touchLog(std::vector<std::string>& log) {
    auto layer = Layer::create();
    layer->setTouchDispatchEnabled(true);
    layer->setTouchHandler([&log](Node&, const Touch& t) {
        log.push_back(formatString("%s %.0f,%.0f f%llu", touchPhaseName(t.phase), t.location.x, t.location.y,
                                   static_cast<unsigned long long>(Director::shared().getFrameCount())));
        return true;
    });
    return layer;
}

TEST_F(HeadlessHostTest, TapAndDragInjectTouchesBetweenFrames) {
    HeadlessHost host;
    auto scene = Scene::create();
    std::vector<std::string> log;
    scene->addChild(touchLog(log));
    host.director().runWithScene(scene);

    // The tap holds for 2 frames, f0 to f2. The drag then takes one frame before each of its 3
    // moves of (10, 20), and its end falls on the same frame as the last move, which gives 2 + 3 =
    // 5 frames.
    EXPECT_TRUE(host.tap({10, 20}, 2));
    EXPECT_TRUE(host.drag({0, 0}, {30, 60}, 3));
    EXPECT_EQ(log,
              (std::vector<std::string>{"began 10,20 f0", "ended 10,20 f2", "began 0,0 f2", "moved 10,20 f3",
                                        "moved 20,40 f4", "moved 30,60 f5", "ended 30,60 f5"}));
    EXPECT_EQ(host.frameCount(), 5u);
    EXPECT_DOUBLE_EQ(host.time(), 5.0 / 60);
}

TEST_F(HeadlessHostTest, AdvanceRunsWholeFramesAndCountsDrawnOnes) {
    HeadlessHost host;
    auto scene = Scene::create();
    auto mover = Node::create();
    scene->addChild(mover);
    host.director().runWithScene(scene);
    int drawn = 0;
    host.director().setRenderHook([&](Scene&) { ++drawn; });
    mover->runAction(MoveBy::create(0.5, {30, 0}));
    // The move lasts 0.5 s, or 30 frames. The other 30 of the 60 frames still run and count, but
    // nothing changes in them, so they are not drawn.
    EXPECT_EQ(host.advance(1.0), 30);  // drawn while it moves, then idle
    EXPECT_EQ(host.frameCount(), 60u);
    EXPECT_EQ(host.framesDrawn(), 30u);
    EXPECT_EQ(drawn, 30);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30);
}

// Ticks, actions and injected touches interleave frame for frame.
std::vector<std::string> scriptedRun() {
    std::vector<std::string> log;
    HeadlessHost host;
    auto scene = Scene::create();
    auto layer = touchLog(log);
    scene->addChild(layer);
    auto hopper = Node::create();
    scene->addChild(hopper);
    // The callback below keeps a plain pointer, so the node's own action holds no share in the
    // node's life.
    Node* h = hopper.get();
    // A hop of 0.35 s is 21 frames, so the callback runs on frames 21, 42, 63 and 84, each time
    // with the node back at height 0.
    hopper->runAction(RepeatForever::create(Sequence::create(
        JumpBy::create(0.35, {}, 20, 1), CallFunc::create([&log, h] {
            log.push_back(formatString("hop f%llu y=%.3f",
                                       static_cast<unsigned long long>(Director::shared().getFrameCount()),
                                       h->getPositionY()));
        }))));
    // An interval of 0.4 s is 24 frames: ticks on 24, 48 and 72. The next would be frame 96, but
    // the run ends after 30 + 4 + 60 = 94.
    layer->schedule(
        [&log](float) {
            log.push_back(formatString("tick f%llu",
                                       static_cast<unsigned long long>(Director::shared().getFrameCount())));
        },
        0.4);
    host.director().runWithScene(scene);
    host.advance(0.5);
    host.drag({1, 1}, {5, 5}, 4);
    host.advance(1);
    Director::reset();  // the callbacks refer to log
    return log;
}

TEST_F(HeadlessHostTest, ScriptedRunGivesAnExactLog) {
    EXPECT_EQ(scriptedRun(),
              (std::vector<std::string>{"hop f21 y=0.000", "tick f24", "began 1,1 f30", "moved 2,2 f31",
                                        "moved 3,3 f32", "moved 4,4 f33", "moved 5,5 f34", "ended 5,5 f34",
                                        "hop f42 y=0.000", "tick f48", "hop f63 y=0.000", "tick f72",
                                        "hop f84 y=0.000"}));
}

TEST_F(HeadlessHostTest, PicturesDecodedAheadArriveInTheFrameAfterTheAskWhateverTheMachine) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_headless_preload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i) {
        Image img(300, 200 + i);
        img.fill(packPixel(uint8_t(i), 2, 3, 255));
        files.push_back((dir / ("p" + std::to_string(i) + ".png")).string());
        ASSERT_TRUE(saveImage(img, files.back(), ImageFormat::Png));
    }
    auto run = [&] {
        // Without this the second run would find the first run's pictures in the cache and prove
        // nothing about decoding.
        TextureCache::resetShared();
        HeadlessHost host;
        auto scene = Scene::create();
        std::shared_ptr<TexturePreloader::Batch> batch;
        std::vector<size_t> done;
        scene->schedule([&](float) {
            // The ticks see frame counts 1 to 6. The third one asks for the pictures and still
            // logs 0 done; the fourth logs all 16.
            if (host.frameCount() == 3)
                batch = TexturePreloader::shared().preload(TextureCache::shared(), files);
            done.push_back(batch ? batch->done() : 0);
        });
        host.director().runWithScene(scene);
        host.step(6);
        Director::reset();
        return done;
    };
    const std::vector<size_t> want{0, 0, 0, 16, 16, 16};
    EXPECT_EQ(run(), want);
    EXPECT_EQ(run(), want);
    EXPECT_EQ(TextureCache::shared().count(), 16u);
    TextureCache::resetShared();
    std::filesystem::remove_all(dir);
}

// A scene built with its decoding deferred, as the loading scene builds the next one: its decodes
// are finished on the frame after the build on every run, and once shown it draws the same frame.
TEST_F(HeadlessHostTest, DeferredDecodesOfABuildAreDoneOnTheFrameAfterItWhateverTheMachine) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_headless_deferred_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i) {
        Image img(200, 100 + i);
        img.fill(packPixel(uint8_t(i * 9), 40, 3, 255));
        files.push_back((dir / ("p" + std::to_string(i) + ".png")).string());
        ASSERT_TRUE(saveImage(img, files.back(), ImageFormat::Png));
    }
    struct Run {
        std::vector<int> finished;  // per frame: -1 not built yet, else whether the decodes were done
        std::vector<uint32_t> frame;
    };
    auto run = [&] {
        TextureCache::resetShared();
        HeadlessHost host;
        // Frame and design sizes are equal, so one design unit is one pixel and a row of the
        // picture is 320 pixels.
        host.director().getView().setFrameSize({320, 240});
        host.director().getView().setDesignResolutionSize({320, 240}, ResolutionPolicy::ExactFit);
        Run r;
        auto loading = Scene::create();
        std::shared_ptr<Scene> next;
        auto decodes = std::make_shared<DeferredDecodes>();
        loading->schedule([&](float) {
            r.finished.push_back(next ? int(decodes->finished()) : -1);
            if (host.frameCount() == 3) {
                // The scope has to live until the last sprite is created, because it is the
                // sprites' own loading that gets deferred into `decodes`.
                DeferredDecodes::Scope scope(TextureCache::shared(), *decodes);
                next = Scene::create();
                for (size_t i = 0; i < files.size(); ++i) {
                    auto s = Sprite::create(files[i]);
                    s->setPosition(float(10 + 18 * i), float(20 + 10 * i));
                    next->addChild(s);
                }
            } else if (next && decodes->finished() && host.frameCount() == 6) {
                decodes->settle();
                host.director().replaceScene(next);
            }
        });
        host.director().runWithScene(loading);
        host.step(8);
        const Image& f = host.lastFrame();
        // The pixels are copied out because the host and its last frame are gone when the lambda
        // returns.
        r.frame.assign(f.data(), f.data() + size_t(f.width()) * size_t(f.height()));
        Director::reset();
        return r;
    };
    const Run first = run(), second = run();
    // Eight steps give only six entries: the loading scene is replaced on frame 6 and no longer
    // ticks on frames 7 and 8.
    EXPECT_EQ(first.finished, (std::vector<int>{-1, -1, -1, 1, 1, 1}));
    EXPECT_EQ(second.finished, first.finished);
    EXPECT_EQ(second.frame, first.frame);
    // Row 210 from the top is 30 units above the bottom edge, so this pixel is design (12, 30),
    // close to the first sprite's position of (10, 20).
    EXPECT_NE(first.frame[size_t(240 - 30) * 320 + 12], 0u) << "the first sprite is drawn";
    TextureCache::resetShared();
    std::filesystem::remove_all(dir);
}

}  // namespace
