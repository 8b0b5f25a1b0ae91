#pragma once
// scene_loading: the loading scene through which nearly every scene change of the game goes,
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
// Timeline (the phones; the desktop's lengths below):
//   entering:        hides the banner; with an ad mode, the request 1.5 s later (a delayed call of
//                    the root). A variant may first log the mode's name.
//   transition done: a tick every 0.1 s; after 0.3 s the texture purge and G::loadResources, then
//                    the scene counts as loaded; on the next frame the bar fills to 100 % in 0.5 s.
//   tick:            nothing until loaded; then it finishes when no ad was asked for or once the
//                    ad has shown, and otherwise ticks the wait, finishing when it runs out.
//   finish:          the tick stops; once every file write queued so far has landed and reported
//                    (engine::AtomicFileWriter::settled: the design studio hands the show its saved
//                    pillow in a write's done), or after 2 s with one log line, the next scene is
//                    built, its pictures' decoding deferred (engine/render/DeferredDecodes.h: the
//                    build reads their headers only, worker threads decode them); the bar frame's
//                    sprite and the bar fade out in 0.5 s, and after 0.5 s (on the background's
//                    sprite), once the bar has been drawn full and its pictures are decoded, the next
//                    scene replaces this one, without a transition. So a scene's build costs no
//                    decoding in a frame, and it never shows before its pictures are in; headless,
//                    they always are by the end of the fade.
// The desktop has no ads (its ad service shows none, so AdWait asks for none) and waits for none:
// the purge and preload at once, the bar filled in 0.18 s, no fade; the next scene comes on the
// frame after the bar was drawn full, about 0.23 s after entering.
// The scene's AD_EVENT_HANDER marks the ad shown on "interstitialDidShow"; once finishing, nothing
// changes it any more.
//
// Brands: one table row each, chosen by start-up's step 8 with load(): "DOV" (iOS and the desktop;
// it logs the mode's name on entering) and "TAZ" (Android). The row names the art folder and
// places the bar frame.
//
// The scenes reach it only through the scene kit's way out (kit::leave), which makes it the running
// scene for the next one.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "game/bridges/ads/AdWait.h"

namespace game {

namespace scene_loading {

// The ad modes: a normal interstitial, or a cross-promotion interstitial. Any other mode, or
// none, asks for no ad.
inline constexpr const char* FULLAD = AdWait::kFullAd;
inline constexpr const char* crossPromote = AdWait::kCrossPromote;

// The node name of every loading scene (the driver's module name).
inline constexpr const char* kModuleName = "scene_loading";

inline constexpr int kBackgroundTag = 10;
inline constexpr int kBarFrameTag = 11;
inline constexpr int kBarTag = 12;  // a child of the bar frame

// An optional list of asset paths (absent counts as empty).
using AssetList = std::optional<std::vector<std::string>>;
// Builds and returns the next scene.
using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;
using Mode = std::optional<std::string>;

// What a brand's loading scene is made of beyond the shared behaviour.
struct Brand {
    const char* name = "";  // names the art folder "loadings/<name>/"
    bool logsMode = false;  // logs the mode's name on entering
    // The bar frame's lower-left corner for the running orientation and device class.
    engine::Vec2 (*barFrameCorner)() = nullptr;
};

// Start-up's step 8: the brand ("DOV" or "TAZ") whose loading scene create() builds from now on.
// Another name throws a GameError.
void load(const std::string& brand);
// The brand loaded, or null before the first load.
const Brand* loadedBrand();

// The art of a brand for the running orientation and device class.
std::string backgroundImage(const Brand& brand);
std::string barFillImage(const Brand& brand);
std::string barFrameImage(const Brand& brand);

// What a loading scene is asked for: the factory of the next scene, the ad mode, and the assets to
// preload.
struct Request {
    SceneFactory next;
    Mode mode = std::nullopt;
    AssetList images = std::nullopt, sounds = std::nullopt, musics = std::nullopt;
};

// A new loading scene of the loaded brand; the caller makes it the running scene at once, with a
// replace and no transition. Throws a GameError without a factory or before a brand was loaded.
std::shared_ptr<engine::Scene> create(Request request);

// No brand loaded again.
void reset();

}  // namespace scene_loading

}  // namespace game
