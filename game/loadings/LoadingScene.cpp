/*
 * Builds a loading scene whose root, a Loading layer, drives itself from the enter callbacks and
 * timers. createLoadingScene fills in the state and the node pointers before the root can enter.
 * After the transition a preload and a repeating tick are scheduled; the tick does nothing until
 * the preload sets loaded, then consults AdWait, and once that stops waiting, finish fades the bar
 * and replaces the scene. The ad event handler reaches the same AdWait, so an ad that has shown
 * ends the wait at a later tick.
 */
#include "game/loadings/LoadingScene.h"

#include <span>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/app/AdWait.h"
#include "game/app/AdsPopupManager.h"
#include "game/app/SceneAdEventHandler.h"
#include "game/app/common.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace loadings {
namespace {

constexpr int kBarZOrder = 10;
constexpr double kAdRequestDelay = 1.5;
constexpr double kPreloadDelay = 0.3;
constexpr double kBarFillTime = 0.5;
constexpr double kClosingTime = 0.5;

std::string artFolder(const Variant& variant) {
    return std::string("loadings/") + variant.brand +
           (G::isOrientationLandscape ? "/landscape/" : "/portrait/");
}

// The span only views the list's strings, so the list must outlive it; the callers pass members of
// the root.
std::span<const std::string> listOf(const scene_loading::AssetList& list) {
    return list ? std::span<const std::string>(*list) : std::span<const std::string>();
}

// One loading scene's root and its state. It knows its nodes by plain pointer (they live as long as
// the root does).
struct Loading : Layer {
    Variant variant;
    scene_loading::AssetList images, sounds, musics;
    scene_loading::SceneFactory nextSceneFactory;
    scene_loading::Mode mode;

    bool loaded = false;
    bool finishing = false;
    AdWait wait;
    engine::TimerId tick = 0;

    // Null until createLoadingScene has laid out the nodes; the callbacks below use them
    // unchecked.
    SpriteLayer* background = nullptr;
    SpriteLayer* barFrame = nullptr;
    engine::ProgressTimer* bar = nullptr;

    void onEnter() override {
        Layer::onEnter();
        AdsPopupManager::sharedManager()->hideBannerAd();
        wait = AdWait(AdWait::requestFor(mode));
        if (variant.logsMode) G::log("%s", mode ? mode->c_str() : "(none)");
        if (wait.hasRequest()) scheduleOnce([this] { wait.makeRequest(); }, kAdRequestDelay);
    }

    void onEnterTransitionFinish() override {
        Layer::onEnterTransitionFinish();
        tick = schedule([this](float) { onTick(); }, AdWait::kTick);
        scheduleOnce(
            [this] {
                // The purge comes before the load: the new images belong to no node yet, and a
                // later purge could drop them again.
                engine::TextureCache::shared().removeUnused();
                G::loadResources(listOf(images), listOf(sounds), listOf(musics));
                loaded = true;
            },
            kPreloadDelay);
        // The fill runs on time alone and does not measure the preload, which starts 0.3 s into
        // the same stretch.
        scheduleNextFrame([this] { bar->runAction(engine::ProgressTo::create(kBarFillTime, 100)); });
    }

    void onTick() {
        if (!loaded) return;
        // The wait is not ticked before the preload is done, so loading time does not use up the
        // time allowed for the ad.
        if (wait.tick() == AdWait::Tick::waiting) return;
        finish();
    }

    void finish() {
        if (finishing) return;
        finishing = true;
        unschedule(tick);
        // The closing callback owns a copy of the factory and so needs nothing from this root
        // while the scene is being replaced.
        scene_loading::SceneFactory next = nextSceneFactory;
        // Delay and fades share kClosingTime, so the swap comes as the bar vanishes; the
        // background itself does not fade and stays visible until then.
        background->getSprite()->runAction(engine::Sequence::create(
            engine::DelayTime::create(kClosingTime),
            engine::CallFunc::create([next] { engine::Director::shared().replaceScene(next()); })));
        barFrame->getSprite()->runAction(engine::FadeOut::create(kClosingTime));
        bar->runAction(engine::FadeOut::create(kClosingTime));
    }
};

}  // namespace

std::string backgroundImage(const Variant& variant) {
    return artFolder(variant) + G::iOSValue("640x960.png", "640x1136.png", "768x1024.png");
}

std::string barFillImage(const Variant& variant) {
    return artFolder(variant) + "1.png";
}

std::string barFrameImage(const Variant& variant) {
    return artFolder(variant) + "2.png";
}

std::shared_ptr<engine::Scene> createLoadingScene(const Variant& variant, scene_loading::AssetList images,
                                                  scene_loading::AssetList sounds,
                                                  scene_loading::AssetList musics,
                                                  scene_loading::SceneFactory nextSceneFactory,
                                                  scene_loading::Mode mode) {
    // Refused here, because an empty factory would otherwise fail only when the closing callback
    // calls it.
    if (!nextSceneFactory) throw G::GameError("scene_loading: no factory for the next scene");
    auto state = engine::make<Loading>();
    state->variant = variant;
    state->images = std::move(images);
    state->sounds = std::move(sounds);
    state->musics = std::move(musics);
    state->nextSceneFactory = std::move(nextSceneFactory);
    state->mode = std::move(mode);

    // The root stands on the canvas, so that on a taller screen the picture sits in its middle.
    Layer* root = state.get();
    root->setPosition(G::canvasOrigin);
    const engine::Vec2 corner = variant.barFrameCorner ? variant.barFrameCorner() : engine::Vec2{};
    root->layout({
        {.class_ = widget<SpriteLayer>,
         .image = backgroundImage(variant),
         .x = 0,
         .y = 0,
         .z = 0,
         .tag = kBackgroundTag,
         .touch = -1},
        {.class_ = widget<SpriteLayer>,
         .image = barFrameImage(variant),
         .x = corner.x,
         .y = corner.y,
         .scale = 1,
         .z = 1,
         .tag = kBarFrameTag,
         .touch = -1},
    });
    // The casts are unchecked: they rely on the two records above making SpriteLayers under these
    // tags.
    state->background = static_cast<SpriteLayer*>(root->getChildByTag(kBackgroundTag).get());
    state->barFrame = static_cast<SpriteLayer*>(root->getChildByTag(kBarFrameTag).get());

    engine::Sprite::Ptr fill = engine::Sprite::create(barFillImage(variant));
    if (!fill) throw G::GameError("scene_loading: no bar image " + barFillImage(variant));
    auto bar = engine::ProgressTimer::create(fill);
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x 0 anchors the fill at the left edge, and the change rate lets only the width
    // grow: at 50 % the left half shows at full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    // Positions in the frame are relative to its own corner: a 424 x 52 frame puts the bar at
    // (212, 26).
    const engine::Size frameSize = state->barFrame->getContentSize();
    bar->setPosition(frameSize.width / 2, frameSize.height / 2);
    state->barFrame->addChild(bar, kBarZOrder, kBarTag);
    state->bar = bar.get();

    auto scene = engine::Scene::create();
    scene->setName(scene_loading::kModuleName);
    scene->addChild(state);
    // Held weakly, the root is not kept alive by the handler, and an event after its end is
    // ignored.
    std::weak_ptr<Loading> weak = state;
    SceneAdEventHandler::set(*scene, [weak](const std::string& event) {
        if (auto loading = weak.lock(); loading && event == "interstitialDidShow") loading->wait.adDidShow();
    });
    return scene;
}

}  // namespace loadings
