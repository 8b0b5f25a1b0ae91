#include "game/loadings/scene_loading.h"

#include <span>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DeferredDecodes.h"
#include "engine/render/TextureCache.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_loading {
namespace {

constexpr int kBarZOrder = 10;
constexpr double kAdRequestDelay = 1.5;

// The timeline's lengths: from the end of the entering transition to the texture purge and the
// preload, the bar's fill, and the closing fade after finishing began.
struct Timing {
    double preloadDelay, barFill, closing;
};
// The phones, which may wait for an ad.
constexpr Timing kPhoneTiming{.preloadDelay = 0.3, .barFill = 0.5, .closing = 0.5};
// The desktop, where no ad can come and nothing waits for one: the preload at once, and the next
// scene as soon as the loading has ended, once the bar has filled in a short minimum so that it is
// seen; no fade.
constexpr Timing kDesktopTiming{.preloadDelay = 0, .barFill = 0.18, .closing = 0};

const Timing& timing() {
    return G::device.isDesktopPreview ? kDesktopTiming : kPhoneTiming;
}

// The longest the next scene's build waits for the files being written to be written and reported
// (the design studio hands the show its saved pillow only then).
constexpr double kSavesWait = 2;

// The brands, their bar frames (424 x 52) centred across the picture, between the "Loading..." line
// and the studio's name.
const Brand kBrands[] = {
    {.name = "DOV",
     .logsMode = true,
     .barFrameCorner =
         [] {
             if (G::device.isOrientationLandscape)
                 return G::byDeviceClass(engine::Vec2{268, 140}, engine::Vec2{356, 140},
                                         engine::Vec2{300, 174});
             return G::byDeviceClass(engine::Vec2{108, 224}, engine::Vec2{108, 269}, engine::Vec2{172, 240});
         }},
    {.name = "TAZ",
     .logsMode = false,
     .barFrameCorner =
         [] {
             if (G::device.isOrientationLandscape)
                 return G::byDeviceClass(engine::Vec2{268, 153}, engine::Vec2{356, 153},
                                         engine::Vec2{300, 189});
             return G::byDeviceClass(engine::Vec2{108, 243}, engine::Vec2{108, 292}, engine::Vec2{172, 261});
         }},
};

const Brand*& loaded() {
    static const Brand* brand = nullptr;
    return brand;
}

std::string artFolder(const Brand& brand) {
    return std::string("loadings/") + brand.name +
           (G::device.isOrientationLandscape ? "/landscape/" : "/portrait/");
}

std::span<const std::string> listOf(const AssetList& list) {
    return list ? std::span<const std::string>(*list) : std::span<const std::string>();
}

// One loading scene's root and its state. It knows its nodes by plain pointer (they live as long as
// the root does).
struct Loading : Layer {
    const Brand* brand = nullptr;
    Request request;

    bool loaded = false;
    bool finishing = false;
    bool barFull = false;
    bool closed = false;
    AdWait wait;
    engine::TimerId tick = 0;
    engine::TimerId waitForSaves = 0;
    double savesWaited = 0;
    // The next scene, built when finishing begins; its pictures decode while the bar fades.
    std::shared_ptr<engine::Scene> next;
    std::shared_ptr<engine::DeferredDecodes> decodes;
    engine::TimerId waitUntilReady = 0;
    engine::TimerId preparing = 0;

    SpriteLayer* background = nullptr;
    SpriteLayer* barFrame = nullptr;
    engine::ProgressTimer* bar = nullptr;

    void onEnter() override {
        Layer::onEnter();
        AdsPopupManager::sharedManager()->hideBannerAd();
        const Mode& mode = request.mode;
        wait = AdWait(AdWait::requestFor(mode));
        if (brand->logsMode) G::log("%s", mode ? mode->c_str() : "(none)");
        if (wait.hasRequest()) scheduleOnce([this] { wait.makeRequest(); }, kAdRequestDelay);
    }

    void onEnterTransitionFinish() override {
        Layer::onEnterTransitionFinish();
        tick = schedule([this](float) { onTick(); }, AdWait::kTick);
        scheduleOnce(
            [this] {
                engine::TextureCache::shared().removeUnused();
                G::loadResources(listOf(request.images), listOf(request.sounds), listOf(request.musics));
                loaded = true;
            },
            timing().preloadDelay);
        scheduleNextFrame([this] {
            bar->runAction(engine::Sequence::create(engine::ProgressTo::create(timing().barFill, 100),
                                                    engine::CallFunc::create([this] {
                                                        // Drawn full once before the next scene comes.
                                                        barFull = true;
                                                        scheduleNextFrame([this] { showNextWhenReady(); });
                                                    })));
        });
    }

    void onTick() {
        if (!loaded) return;
        if (wait.tick() == AdWait::Tick::waiting) return;
        finish();
    }

    void finish() {
        if (finishing) return;
        finishing = true;
        unschedule(tick);
        if (engine::AtomicFileWriter::shared().settled()) {
            close();
            return;
        }
        waitForSaves = schedule([this](float dt) {
            savesWaited += dt;
            const bool settled = engine::AtomicFileWriter::shared().settled();
            if (!settled && savesWaited < kSavesWait) return;
            if (!settled)
                G::log("scene_loading: the next scene is built while files are still being written");
            unschedule(waitForSaves);
            close();
        });
    }

    // Builds the next scene and closes: the bar fades (on the phones), and the next scene comes at the
    // end of the closing, once the bar is full and its pictures are in.
    void close() {
        buildNext();
        if (next) preparing = schedule([this](float) { prepareNext(); });
        const double closing = timing().closing;
        background->getSprite()->runAction(
            engine::Sequence::create(engine::DelayTime::create(closing), engine::CallFunc::create([this] {
                                         closed = true;
                                         showNextWhenReady();
                                     })));
        if (closing > 0) {
            barFrame->getSprite()->runAction(engine::FadeOut::create(closing));
            bar->runAction(engine::FadeOut::create(closing));
        }
    }

    // Builds the next scene with its pictures' decoding deferred: the build reads only their
    // headers, and the workers decode them while the bar fades. A build that fails has gone to the
    // error handler; this scene then stays.
    void buildNext() {
        decodes = std::make_shared<engine::DeferredDecodes>();
        engine::DeferredDecodes::Scope deferred(engine::TextureCache::shared(), *decodes);
        engine::guarded([this] { next = request.next(); });
    }

    // Once its pictures are in, the next scene's first picture is drawn ahead while the bar fades, a
    // band a frame: the frame it comes in with then draws only what its entering changes.
    void prepareNext() {
        if (!decodes->finished()) return;
        decodes->settle();
        engine::Renderer* renderer = engine::Renderer::current();
        bool done = true;
        engine::guarded([&] { done = !renderer || renderer->prepare(*next); });
        if (done) unschedule(preparing), preparing = 0;
    }

    // The next scene runs once the closing has ended, the bar is full and its pictures are in: at
    // the end of the closing on the phones (headless, the pictures are always in by then), when the
    // bar is full on the desktop, or on the first frame after its pictures are in.
    void showNextWhenReady() {
        if (!next || !closed || !barFull) return;
        if (!decodes->finished()) {
            if (!waitUntilReady) waitUntilReady = schedule([this](float) { showNextWhenReady(); });
            return;
        }
        if (waitUntilReady) unschedule(waitUntilReady);
        if (preparing) unschedule(preparing);
        decodes->settle();
        engine::Director::shared().replaceScene(std::move(next));
    }
};

}  // namespace

void load(const std::string& brand) {
    for (const Brand& b : kBrands)
        if (brand == b.name) {
            loaded() = &b;
            return;
        }
    throw G::GameError("no module loadings/" + brand + "/scene_loading");
}

const Brand* loadedBrand() {
    return loaded();
}

void reset() {
    loaded() = nullptr;
}

std::string backgroundImage(const Brand& brand) {
    return artFolder(brand) + G::byDeviceClass("640x960.png", "640x1136.png", "768x1024.png");
}

std::string barFillImage(const Brand& brand) {
    return artFolder(brand) + "1.png";
}

std::string barFrameImage(const Brand& brand) {
    return artFolder(brand) + "2.png";
}

std::shared_ptr<engine::Scene> create(Request request) {
    if (!loaded()) throw G::GameError("scene_loading: no loading scene module was loaded");
    if (!request.next) throw G::GameError("scene_loading: no factory for the next scene");
    const Brand& brand = *loaded();
    // Its pictures are kept through the purges (within the keep budget): every scene change shows them.
    engine::TextureCache::Recording pictures(engine::TextureCache::shared());
    auto state = engine::make<Loading>();
    state->brand = &brand;
    state->request = std::move(request);

    // The root stands on the canvas, so that on a taller screen the picture sits in its middle.
    Layer* root = state.get();
    root->setPosition(G::device.canvasOrigin);
    const engine::Vec2 corner = brand.barFrameCorner();
    root->layout({
        {.class_ = widget<SpriteLayer>,
         .image = backgroundImage(brand),
         .x = 0,
         .y = 0,
         .z = 0,
         .tag = kBackgroundTag,
         .touch = -1},
        {.class_ = widget<SpriteLayer>,
         .image = barFrameImage(brand),
         .x = corner.x,
         .y = corner.y,
         .scale = 1,
         .z = 1,
         .tag = kBarFrameTag,
         .touch = -1},
    });
    state->background = static_cast<SpriteLayer*>(root->getChildByTag(kBackgroundTag).get());
    state->barFrame = static_cast<SpriteLayer*>(root->getChildByTag(kBarFrameTag).get());

    engine::Sprite::Ptr fill = engine::Sprite::create(barFillImage(brand));
    if (!fill) throw G::GameError("scene_loading: no bar image " + barFillImage(brand));
    auto bar = engine::ProgressTimer::create(fill);
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    const engine::Size frameSize = state->barFrame->getContentSize();
    bar->setPosition(frameSize.width / 2, frameSize.height / 2);
    state->barFrame->addChild(bar, kBarZOrder, kBarTag);
    state->bar = bar.get();

    auto scene = engine::Scene::create();
    scene->setName(kModuleName);
    scene->addChild(state);
    engine::TextureCache::shared().keep(pictures.stop());
    std::weak_ptr<Loading> weak = state;
    SceneAdEventHandler::set(*scene, [weak](const std::string& event) {
        if (auto loading = weak.lock(); loading && event == "interstitialDidShow") loading->wait.adDidShow();
    });
    return scene;
}

}  // namespace scene_loading

}  // namespace game
