// The loading scene of both brands: the timeline without an ad, the ad request by mode, the wait
// for the preload and for the ad, the process's single retry (shared with the resume cover), a late
// show event, the texture purge and preload, and where the bar sits on every device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "engine/io/AtomicFileWriter.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DecodeHold.h"
#include "engine/render/Placeholder.h"
#include "engine/render/TexturePreloader.h"
#include "game/loadings/scene_loading.h"
#include "game/menus/ad_scene_support.h"
#include "game/menus/config_popup.h"
#include "game/widgets/SpriteLayer.h"

using namespace game;

namespace {

using adtest::AdSceneTest;
using adtest::DeviceSetup;
using adtest::Platform;

constexpr double kFrame = 1.0 / 60;
const std::string kLoadedNothing = "loaded 0 images, 0 sounds and 0 musics in 0.00 seconds";

enum class Brand { DOV, TAZ };

const char* brandName(Brand b) {
    return b == Brand::DOV ? "DOV" : "TAZ";
}

class LoadingTest : public AdSceneTest {
  protected:
    // Replaces the running scene with a loading scene of the brand (as every caller does: at once,
    // no transition) and steps the frame that puts it in place. The next scene it builds is called
    // "scene_next"; builtAt tells when it was built, barWhenShown how full the bar was on the last
    // frame before it came.
    void enter(Brand brand, scene_loading::Mode mode, scene_loading::AssetList images = {},
               scene_loading::AssetList sounds = {}) {
        scene_loading::load(brandName(brand));
        builtAt = -1;
        builds = 0;
        std::shared_ptr<engine::Scene> scene =
            scene_loading::create({.next =
                                       [this] {
                                           ++builds;
                                           builtAt = host->time() - enteredAt;
                                           auto next = build ? build() : engine::Scene::create();
                                           next->setName("scene_next");
                                           return next;
                                       },
                                   .mode = std::move(mode),
                                   .images = std::move(images),
                                   .sounds = std::move(sounds)});
        loading = scene;
        host->director().replaceScene(std::move(scene));
        host->step();
        enteredAt = host->time();
        ASSERT_EQ(sceneName(), scene_loading::kModuleName);
    }

    // Advances to `seconds` after the loading scene came in.
    void at(double seconds) {
        const int frames = static_cast<int>(std::lround((seconds - (host->time() - enteredAt)) * 60));
        if (frames > 0) host->step(frames);
    }

    // Seconds from entering to the next scene running.
    double timeToNextScene(double limit = 10) {
        runUntil(
            [this] {
                if (bar()) barWhenShown = bar()->getPercentage();
                return sceneName() == "scene_next";
            },
            limit);
        return sceneName() == "scene_next" ? host->time() - enteredAt : -1;
    }

    engine::Node* root() const {
        auto s = loading.lock();
        return s && !s->getChildren().empty() ? s->getChildren().front().get() : nullptr;
    }
    SpriteLayer* child(int tag) const {
        return root() ? dynamic_cast<SpriteLayer*>(root()->getChildByTag(tag).get()) : nullptr;
    }
    engine::ProgressTimer* bar() const {
        SpriteLayer* frame = child(scene_loading::kBarFrameTag);
        return frame
                   ? dynamic_cast<engine::ProgressTimer*>(frame->getChildByTag(scene_loading::kBarTag).get())
                   : nullptr;
    }

    std::weak_ptr<engine::Scene> loading;
    double enteredAt = 0;
    double builtAt = -1;
    float barWhenShown = -1;
    int builds = 0;
    // What the next scene is built with (an empty scene when not set).
    std::function<std::shared_ptr<engine::Scene>()> build;
};

// Without an ad the next scene comes about 0.9 s after entering (the preload at 0.3 s, the next
// tick, 0.5 s of closing), with the bar full; the banner is hidden, nothing is asked of the ad
// service, and only the DOV scene logs the mode.
TEST_F(LoadingTest, WithoutAnAdTheNextSceneComesAfterAboutPointNineSeconds) {
    struct Case {
        Brand brand;
        scene_loading::Mode mode;
        std::string modeLine;  // the DOV scene's log line of the mode
    };
    const Case cases[] = {
        {Brand::DOV, std::nullopt, "(none)"},
        {Brand::DOV, "WHATEVER", "WHATEVER"},
        {Brand::TAZ, std::nullopt, "(none)"},
        {Brand::TAZ, "WHATEVER", "WHATEVER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(brandName(c.brand)) + " " + c.modeLine);
        start({});
        ads->banner = true;
        enter(c.brand, c.mode);
        EXPECT_FALSE(ads->bannerIsShowing());
        EXPECT_EQ(bar()->getPercentage(), 0);

        EXPECT_NEAR(timeToNextScene(), 0.9, 1.5 * kFrame);
        EXPECT_EQ(builds, 1);
        EXPECT_NEAR(builtAt, 0.4, 1.5 * kFrame) << "built when finishing began";
        EXPECT_EQ(barWhenShown, 100);
        EXPECT_EQ(logged(kLoadedNothing), 1);
        EXPECT_EQ(logged(c.modeLine), c.brand == Brand::DOV ? 1 : 0);
        EXPECT_EQ(ads->calls, std::vector<std::string>{"hideBannerAd"});
        EXPECT_TRUE(loading.expired()) << "the loading scene is gone once replaced";
    }
}

// The desktop shows no ads, so nothing waits for one, whatever the mode: the preload at once, and
// the next scene as soon as the bar has filled, in 0.18 s, with nothing asked of the ad service.
TEST_F(LoadingTest, OnTheDesktopTheNextSceneComesOnceTheBarHasFilled) {
    for (scene_loading::Mode mode : {scene_loading::Mode{}, scene_loading::Mode{scene_loading::FULLAD},
                                     scene_loading::Mode{scene_loading::crossPromote}}) {
        SCOPED_TRACE(mode.value_or("(none)"));
        start({.platform = Platform::desktop});
        enter(Brand::DOV, mode);
        EXPECT_NEAR(timeToNextScene(), 0.18, 2.5 * kFrame);
        EXPECT_EQ(barWhenShown, 100);
        EXPECT_EQ(logged(kLoadedNothing), 1);
        host->step(600);
        EXPECT_EQ(ads->calls, std::vector<std::string>{"hideBannerAd"});
    }
}

// The next scene may read what a write hands on when it is done (the design studio's saved pillow):
// it is built only once every write queued before has landed and its done has run, and after at
// most 2 s, with one line, when a write takes longer.
TEST_F(LoadingTest, TheNextSceneIsBuiltOnceTheWritesInFlightAreReported) {
    for (bool stalls : {false, true}) {
        SCOPED_TRACE(stalls ? "a write that stalls" : "a write of 0.6 s");
        start({.platform = Platform::desktop});
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        bool reported = false, reportedAtBuild = false;
        build = [&] {
            reportedAtBuild = reported;
            return engine::Scene::create();
        };
        enter(Brand::DOV, std::nullopt);
        engine::AtomicFileWriter::shared().queue(
            "/nowhere/slow", [open] { return open.wait(), true; }, [&](bool) { reported = true; });
        // Frames without the headless host's wait for the writer.
        auto seconds = [&](double s) {
            for (int i = 0; i < int(std::lround(s * 60)); ++i) host->director().step(kFrame);
        };
        seconds(stalls ? 1.9 : 0.6);
        EXPECT_EQ(builds, 0) << "not while the write is on its way";
        if (stalls) {
            seconds(0.3);
            EXPECT_EQ(builds, 1) << "built after 2 s all the same";
            EXPECT_EQ(logged("scene_loading: the next scene is built while files are still being written"),
                      1);
        }
        gate.set_value();
        engine::AtomicFileWriter::shared().waitIdle();
        seconds(0.5);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(reportedAtBuild, !stalls) << "its done ran before the build";
        EXPECT_EQ(sceneName(), "scene_next");
    }
}

// "FULLAD" asks for an interstitial, "crossPromote" for a cross-promotion one, 1.5 s after
// entering; the next scene follows 0.5 s after the first tick that sees the ad shown.
TEST_F(LoadingTest, TheModeChoosesTheAdAndTheShowEndsTheWait) {
    struct Case {
        const char* mode;
        const char* request;
    };
    for (const Case& c : {Case{scene_loading::FULLAD, "showInterstitial"},
                          Case{scene_loading::crossPromote, "showInterstitialCrossPromote"}}) {
        SCOPED_TRACE(c.mode);
        start({});
        enter(Brand::DOV, std::string(c.mode));
        EXPECT_EQ(logged(c.mode), 1);
        at(1.5 - kFrame);
        EXPECT_EQ(adCalls(c.request), 0);
        at(1.5);
        EXPECT_EQ(adCalls(c.request), 1);
        at(2.0);
        EXPECT_EQ(sceneName(), scene_loading::kModuleName) << "still waiting";
        ads->deliver("interstitialDidShow");
        EXPECT_NEAR(timeToNextScene(), 2.6, 1.5 * kFrame);
        EXPECT_EQ(adCalls(c.request), 1);
        EXPECT_EQ(barWhenShown, 100);
    }
}

// An ad that shows before the preload is done still waits for it: the next scene comes no sooner
// than without an ad, after the preload's log line.
TEST_F(LoadingTest, AnAdShownBeforeThePreloadWaitsForIt) {
    enter(Brand::TAZ, std::string(scene_loading::FULLAD));
    at(0.1);
    ads->deliver("interstitialDidShow");
    at(0.3 - kFrame);
    EXPECT_EQ(logged(kLoadedNothing), 0);
    EXPECT_NEAR(timeToNextScene(), 0.9, 1.5 * kFrame);
    EXPECT_EQ(logged(kLoadedNothing), 1);
    EXPECT_EQ(barWhenShown, 100);
}

// The first ad wait of the process that runs out asks again and waits 3 s more; every later one
// ends when it runs out, the resume cover's waits counting as well.
TEST_F(LoadingTest, TheFirstRunOutOfTheProcessRetriesOnce) {
    enum Waiter { loadingScene, resumeCover };
    struct Wait {
        Waiter who;
        double ends;   // seconds from its start to the next scene / the cover gone
        int requests;  // interstitials asked for
    };
    struct Case {
        const char* name;
        std::vector<Wait> waits;
    };
    // The loading scene's wait starts with the preload (0.3 s) and ends 0.5 s before the next scene.
    const Case cases[] = {
        {"two loading scenes", {{loadingScene, 6.8, 2}, {loadingScene, 3.8, 1}}},
        {"a cover, then a loading scene", {{resumeCover, 6.0, 2}, {loadingScene, 3.8, 1}}},
        {"a loading scene, then covers",
         {{loadingScene, 6.8, 2}, {resumeCover, 3.0, 1}, {resumeCover, 3.0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({});
        for (const Wait& w : c.waits) {
            const int before = adCalls("showInterstitial");
            if (w.who == loadingScene) {
                enter(Brand::DOV, std::string(scene_loading::FULLAD));
                EXPECT_NEAR(timeToNextScene(), w.ends, 1.5 * kFrame);
            } else {
                config_popup::createResumeLoading(scene_loading::FULLAD);
                EXPECT_NEAR(runUntil([] { return !G::ads.ADLoadingCall; }), w.ends, 1.5 * kFrame);
            }
            EXPECT_EQ(adCalls("showInterstitial") - before, w.requests);
            EXPECT_TRUE(G::ads.m_retried);
        }
    }
}

// An "interstitialDidShow" that comes once the scene has begun finishing changes nothing: the next
// scene comes when it would have, once.
TEST_F(LoadingTest, ALateShowChangesNothing) {
    G::ads.m_retried = true;
    enter(Brand::DOV, std::string(scene_loading::FULLAD));
    at(3.3);  // the wait ran out on this tick: finishing
    ads->deliver("interstitialDidShow");
    at(3.5);
    ads->deliver("interstitialDidShow");
    EXPECT_NEAR(timeToNextScene(), 3.8, 1.5 * kFrame);
    host->step(60);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(sceneName(), "scene_next");
}

// At 0.3 s the textures nothing uses are dropped, then the lists are preloaded: the scene's own art
// and what someone holds stay, and the preloaded image is in the store afterwards.
TEST_F(LoadingTest, PurgesUnusedTexturesThenPreloads) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    ASSERT_TRUE(cache.addImage("home/character-2.png"));
    std::shared_ptr<engine::Texture> held = cache.addImage("home/character-3.png");
    ASSERT_TRUE(held);
    enter(Brand::DOV, std::nullopt, std::vector<std::string>{"home/character-1.png", "no/such.png"},
          std::vector<std::string>{"sfx/common/share close.mp3"});
    at(0.3 - kFrame);
    EXPECT_TRUE(cache.get("home/character-2.png"));
    at(0.3);
    EXPECT_FALSE(cache.get("home/character-2.png"));
    EXPECT_TRUE(cache.get("home/character-3.png"));
    EXPECT_TRUE(cache.get("home/character-1.png"));
    EXPECT_TRUE(cache.get(scene_loading::backgroundImage(*scene_loading::loadedBrand())));
    EXPECT_EQ(logged("loaded 1 images, 1 sounds and 0 musics in 0.00 seconds"), 1);
}

// The next scene is built when finishing begins with its pictures' decoding deferred: at the build
// its new textures have their sizes but no pixels yet; the workers decode them while the bar fades,
// so when the scene comes, at the usual time, every picture is in. A picture whose data is broken
// shows the placeholder at its size, with its one line written before the scene comes.
TEST_F(LoadingTest, TheNextScenesPicturesDecodeWhileTheBarFades) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_loading_cut_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "cut.png").string();
    {
        engine::Image img(120, 80);
        img.fill(engine::premultiply({200, 100, 50, 255}));
        ASSERT_TRUE(engine::saveImage(img, broken, engine::ImageFormat::Png));
        std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);
    }
    const std::vector<std::string> files{"map/background-6-2.png", "map/1.png", "map/2.png", "map/9.png",
                                         broken};
    std::vector<std::shared_ptr<engine::Texture>> textures;
    int settledAtBuild = 0;
    size_t linesAtBuild = 0;
    build = [&] {
        auto next = engine::Scene::create();
        for (const std::string& file : files) {
            auto sprite = engine::Sprite::create(file);
            if (!sprite) continue;
            textures.push_back(sprite->getTexture());
            settledAtBuild += sprite->getTexture()->isSettled() ? 1 : 0;
            next->addChild(sprite);
        }
        linesAtBuild = logLines.size();
        return next;
    };
    enter(Brand::DOV, std::nullopt);
    EXPECT_NEAR(timeToNextScene(), 0.9, 1.5 * kFrame);
    ASSERT_EQ(textures.size(), files.size());
    EXPECT_EQ(settledAtBuild, 0);
    for (const auto& t : textures) EXPECT_TRUE(t->isSettled());
    EXPECT_EQ(textures[1]->image().width(), textures[1]->width());
    EXPECT_FALSE(textures[1]->failed());
    EXPECT_TRUE(textures.back()->failed());
    EXPECT_EQ(textures.back()->image().pixel(0, 0), engine::kPlaceholderMagenta);
    EXPECT_EQ(textures.back()->width(), 120);
    std::vector<std::string> brokenLines;
    for (size_t i = 0; i < logLines.size(); ++i)
        if (logLines[i].find(broken) != std::string::npos) {
            brokenLines.push_back(logLines[i]);
            EXPECT_GE(i, linesAtBuild) << "written as the scene was put in place";
        }
    EXPECT_EQ(brokenLines.size(), 1u);
    std::filesystem::remove_all(dir);
}

// While the workers have not decoded the next scene's pictures, the loading picture stays, past the
// usual 0.9 s; the next scene comes on the first frame after they are in. The workers are held up
// here by the preloader's decode hook, one on each of a few pictures of their own; frames are
// stepped without the headless wait.
TEST_F(LoadingTest, TheNextSceneWaitsForItsPictures) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_loading_held_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::TexturePreloader& preloader = engine::TexturePreloader::shared();
    std::vector<std::string> heldFiles;
    for (int i = 0; i < preloader.threads(); ++i) {
        heldFiles.push_back((dir / ("held" + std::to_string(i) + ".png")).string());
        ASSERT_TRUE(engine::saveImage(engine::Image(4, 4), heldFiles.back(), engine::ImageFormat::Png));
    }
    // The workers that take one of those files wait there until released (or the end of the test).
    engine::DecodeHold hold(preloader, "/held");
    std::shared_ptr<engine::Texture> picture;
    build = [&] {
        auto next = engine::Scene::create();
        auto sprite = engine::Sprite::create("map/background-6-2.png");
        picture = sprite->getTexture();
        next->addChild(sprite);
        return next;
    };
    enter(Brand::DOV, std::nullopt);
    // Every worker takes one of the held pictures and waits: the decodes asked later wait behind them.
    engine::TextureCache heldCache;  // names as given
    auto held = preloader.preload(heldCache, heldFiles);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) host->director().step(kFrame);
    };
    frames(90);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(sceneName(), scene_loading::kModuleName);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->isDecoded());
    frames(30);
    EXPECT_EQ(sceneName(), scene_loading::kModuleName);

    hold.release();
    preloader.waitIdle();
    EXPECT_TRUE(picture->isDecoded());
    frames(1);
    EXPECT_EQ(sceneName(), "scene_next");
    EXPECT_TRUE(picture->isSettled());
    EXPECT_FALSE(picture->failed());
    host->step();
    EXPECT_TRUE(held->finished());
    std::filesystem::remove_all(dir);
}

// A loading scene needs a factory for the next scene and a loaded module; a brand without a
// module is an error.
TEST_F(LoadingTest, FactoryModuleAndBrandAreRequired) {
    scene_loading::load("TAZ");
    EXPECT_THROW(scene_loading::create({.next = nullptr}), G::GameError);
    EXPECT_THROW(scene_loading::load("XYZ"), G::GameError);
    scene_loading::reset();
    EXPECT_THROW(scene_loading::create({.next = [] { return engine::Scene::create(); }}), G::GameError);
}

// The colour at a world point of the last frame.
engine::Color4B pixelAt(const engine::HeadlessHost& host, engine::Vec2 world) {
    const engine::Image& img = host.lastFrame();
    const engine::Size visible = engine::Director::shared().getVisibleSize();
    const float scale = img.width() / visible.width;
    const int x = static_cast<int>(world.x * scale), y = static_cast<int>((visible.height - world.y) * scale);
    return img.pixel(x, y);
}

int distance(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Where the picture and the bar sit, for each brand on each device it runs on: the background
// covers the canvas, the frame is centred across it between the "Loading..." line (0.42 of the
// height from the bottom) and the studio's name (0.15), and the bar is centred in the frame, empty
// at first and full by 0.6 s. Screenshots go to <build>/screenshots/.
TEST_F(LoadingTest, TheBarSitsWellOnEveryDevice) {
    using app::Device;
    struct Case {
        Brand brand;
        DeviceSetup device;
    };
    std::vector<Case> cases;
    for (bool landscape : {false, true}) {
        for (Device d : {Device::iphone4, Device::iphone5, Device::ipad})
            cases.push_back({Brand::DOV, {Platform::ios, d, landscape}});
        for (Device d : {Device::iphone5, Device::ipad})  // a phone and a tablet
            cases.push_back({Brand::TAZ, {Platform::android, d, landscape}});
    }
    const std::filesystem::path shots = TV_BINARY_DIR "/screenshots";
    std::filesystem::create_directories(shots);
    for (const Case& c : cases) {
        const std::string name =
            std::string("loading_") + brandName(c.brand) + "_" + adtest::describe(c.device) +
            (c.device.platform == Platform::android && c.device.device == Device::ipad ? "_tablet" : "");
        SCOPED_TRACE(name);
        start(c.device);
        enter(c.brand, std::nullopt);

        const engine::Rect bg = child(scene_loading::kBackgroundTag)->getBoundingBox();
        EXPECT_EQ(bg.origin.x, 0);
        EXPECT_EQ(bg.size.width, G::device.canvasSize.width);
        EXPECT_GE(bg.size.height, G::device.canvasSize.height);
        const float h = bg.size.height;
        const engine::Rect frame = child(scene_loading::kBarFrameTag)->getBoundingBox();
        EXPECT_NEAR(frame.origin.x + frame.size.width / 2, G::device.canvasSize.width / 2, 1);
        EXPECT_LE(frame.origin.y + frame.size.height, 0.42f * h);
        EXPECT_GE(frame.origin.y, 0.15f * h);
        const engine::Vec2 barCentre = bar()->getPosition();
        EXPECT_EQ(barCentre.x, frame.size.width / 2);
        EXPECT_EQ(barCentre.y, frame.size.height / 2);

        // A point a fifth into the bar: the frame's inside while empty, the fill once full.
        const engine::Vec2 corner = root()->convertToWorldSpace(frame.origin);
        const engine::Vec2 probe = {corner.x + frame.size.width / 5, corner.y + frame.size.height / 2};
        host->renderer().renderScene(*loading.lock());
        const engine::Color4B empty = pixelAt(*host, probe);
        at(0.6);
        host->renderer().renderScene(*loading.lock());
        EXPECT_EQ(bar()->getPercentage(), 100);
        EXPECT_GT(distance(pixelAt(*host, probe), empty), 60);
        EXPECT_TRUE(host->screenshot((shots / (name + ".png")).string()));
    }
}

}  // namespace
