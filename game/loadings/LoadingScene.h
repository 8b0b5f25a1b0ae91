#pragma once
// The loading scene both brand variants share (loadings/DOV/scene_loading, loadings/TAZ/scene_loading):
// a branded picture with a progress bar; it drops the textures nothing uses any more, preloads the
// next scene's assets, optionally asks the ad service for an interstitial and waits a bounded time
// for it (AdWait), then builds the next scene and puts it in place.
//
// The scene: a root Layer at the canvas origin with the background (a SpriteLayer, tag 10, z 0, lower-left
// corner at (0, 0)) and the bar frame (a SpriteLayer, tag 11, z 1, at the variant's corner), and in the
// frame, centred, the bar (a ProgressTimer of the fill image, tag 12, z 10, filling from the left, empty at
// first). Art: "loadings/<brand>/<portrait|landscape>/" with "640x960.png", "640x1136.png" or
// "768x1024.png" for the background (iPhone 4-class, iPhone 5-class, iPad-class), "1.png" the bar
// fill and "2.png" the bar frame.
//
// Timeline:
//   entering:        hides the banner; with an ad mode, the request 1.5 s later (a delayed call of
//                    the root). A variant may first log the mode's name.
//   transition done: a tick every 0.1 s; after 0.3 s the texture purge and G::loadResources, then
//                    the scene counts as loaded; on the next frame the bar fills to 100 % in 0.5 s.
//   tick:            nothing until loaded; then it finishes when no ad was asked for or once the
//                    ad has shown, and otherwise ticks the wait, finishing when it runs out.
//   finish:          the tick stops; the bar frame's sprite and the bar fade out in 0.5 s, and after
//                    0.5 s (on the background's sprite) the next scene is built and replaces this
//                    one, without a transition.
// The scene's AD_EVENT_HANDER marks the ad shown on "interstitialDidShow"; once finishing, nothing
// changes it any more.
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "game/app/scene_loading.h"

namespace loadings {

inline constexpr int kBackgroundTag = 10;
inline constexpr int kBarFrameTag = 11;
inline constexpr int kBarTag = 12;  // a child of the bar frame

// What a brand's loading scene is made of beyond the shared behaviour.
struct Variant {
    const char* brand = "";  // names the art folder "loadings/<brand>/"
    bool logsMode = false;   // logs the mode's name on entering
    // The bar frame's lower-left corner for the running orientation and device class.
    engine::Vec2 (*barFrameCorner)() = nullptr;
};

// The art of a variant for the running orientation and device class.
std::string backgroundImage(const Variant& variant);
std::string barFillImage(const Variant& variant);
std::string barFrameImage(const Variant& variant);

std::shared_ptr<engine::Scene> createLoadingScene(const Variant& variant, scene_loading::AssetList images,
                                                  scene_loading::AssetList sounds,
                                                  scene_loading::AssetList musics,
                                                  scene_loading::SceneFactory nextSceneFactory,
                                                  scene_loading::Mode mode);

}  // namespace loadings
