#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/MainQueue.h"
#include "engine/render/LogCapture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"

using namespace engine;

namespace {

struct PreloaderTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_preload_" + std::to_string(::getpid()));
    TextureCache cache;
    TexturePreloader preloader{3};

    void SetUp() override {
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 12; ++i) writePicture("p" + std::to_string(i) + ".png", 10 + i, 4);
        std::ofstream(dir / "broken.png") << "\x89PNG\r\n\x1a\n not really";
        cache.setResolver([this](const std::string& name) {
            return name == "missing.png" ? std::string() : (dir / name).string();
        });
        MainQueue::shared().clear();
    }
    void TearDown() override {
        preloader.shutdown();
        MainQueue::shared().clear();
        std::filesystem::remove_all(dir);
    }

    void writePicture(const std::string& name, int w, int h) {
        Image img(w, h);
        img.fill(premultiply({10, 20, 30, 255}));
        ASSERT_TRUE(saveImage(img, (dir / name).string(), ImageFormat::Png));
    }
    // What a frame does: wait as a headless host does, then drain.
    void frame() {
        preloader.waitIdle();
        MainQueue::shared().drain();
    }
};

TEST_F(PreloaderTest, DecodesOffTheMainThreadAndHandsOverInListOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("p" + std::to_string(i) + ".png");
    names.insert(names.begin() + 3, "missing.png");
    names.insert(names.begin() + 7, "broken.png");
    int finishedCalls = 0;
    LogCapture log;
    auto batch = preloader.preload(cache, names, [&] { ++finishedCalls; });
    EXPECT_EQ(batch->total(), 14u);
    EXPECT_EQ(batch->done(), 0u);  // nothing reaches the cache outside a drain
    preloader.waitIdle();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_TRUE(log.lines.empty());  // the workers' lines wait for the main thread

    MainQueue::shared().drain();
    EXPECT_TRUE(batch->finished());
    EXPECT_EQ(batch->progress(), 1.0f);
    EXPECT_EQ(batch->failed(), 2u);
    EXPECT_EQ(finishedCalls, 1);
    ASSERT_EQ(log.lines.size(), 2u);  // in list order, whichever worker finished first
    EXPECT_NE(log.lines[0].find("missing.png"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("broken.png"), std::string::npos) << log.lines[1];
    EXPECT_EQ(cache.count(), 12u);

    // Found without decoding: the files are gone, the textures are there.
    auto p5 = cache.get("p5.png");
    ASSERT_TRUE(p5);
    EXPECT_EQ(p5->width(), 15);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(cache.addImage("p5.png"), p5);
    frame();
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(PreloaderTest, CachedAndRepeatedNamesCountAsDoneAndATextureLoadedMeanwhileStays) {
    auto cached = cache.addImage("p0.png");
    auto batch = preloader.preload(cache, {"p0.png", "p1.png", "p1.png", "p2.png"});
    // The build could not wait for p2: it decoded it itself. That texture is the one that stays.
    auto own = cache.addImage("p2.png");
    frame();
    EXPECT_TRUE(batch->finished());
    EXPECT_EQ(batch->failed(), 0u);
    EXPECT_EQ(cache.get("p0.png"), cached);
    EXPECT_EQ(cache.get("p2.png"), own);
    EXPECT_EQ(cache.count(), 3u);

    auto empty = preloader.preload(cache, {});
    EXPECT_TRUE(empty->finished());
    EXPECT_EQ(empty->progress(), 1.0f);
}

TEST_F(PreloaderTest, ACancelledBatchHandsNothingOver) {
    auto batch = preloader.preload(cache, {"p3.png", "p4.png"});
    batch->cancel();
    frame();
    EXPECT_FALSE(batch->finished());
    EXPECT_EQ(cache.count(), 0u);
    // Another batch after it runs as usual.
    auto next = preloader.preload(cache, {"p3.png"});
    frame();
    EXPECT_TRUE(next->finished());
    EXPECT_NE(cache.get("p3.png"), nullptr);
}

// The scheduling policy of each of this process's threads.
std::vector<int> threadPolicies() {
    std::vector<int> policies;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        policies.push_back(sched_getscheduler(std::stoi(task.path().filename().string())));
    return policies;
}

// Workers asked for at idle priority (a window's) run under SCHED_IDLE, and decode as the others do;
// by default they do not.
TEST_F(PreloaderTest, IdlePriorityWorkersRunOnlyInIdleTime) {
    auto idleThreads = [] {
        const std::vector<int> p = threadPolicies();
        return std::count(p.begin(), p.end(), SCHED_IDLE);
    };
    const auto before = idleThreads();
    preloader.preload(cache, {"p1.png"});
    frame();
    EXPECT_EQ(idleThreads(), before) << "low priority by default";
    preloader.shutdown();

    preloader.setPriority(TexturePreloader::Priority::idle);
    auto batch = preloader.preload(cache, {"p5.png", "p6.png"});
    frame();
    EXPECT_TRUE(batch->finished());
    // A worker that had no file to decode may not have run yet: give it a moment.
    for (int i = 0; i < 200 && idleThreads() < before + preloader.threads(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(idleThreads(), before + preloader.threads());
}

}  // namespace
