#pragma once
// The process-wide loading scene: the brand's module that start-up chose (step 8: the TAZ module on
// Android, the DOV module elsewhere), so that every scene change of the game can go through it:
//
//     engine::Director::shared().replaceScene(
//         scene_loading::create({}, {}, {}, [] { return scene_map::create(); }, scene_loading::FULLAD));
//
// The modules themselves (game/loadings/<brand>/scene_loading) sit above the widget toolkit; start-up
// only knows this slot, which the program fills through its start-up seam (AppMain.h).
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace scene_loading {

// The ad modes: a normal interstitial, or a cross-promotion interstitial. Any other mode, or
// none, asks for no ad.
inline constexpr const char* FULLAD = "FULLAD";
inline constexpr const char* crossPromote = "crossPromote";

// The node name of every loading scene (the driver's module name).
inline constexpr const char* kModuleName = "scene_loading";

// An optional list of asset paths (absent counts as empty).
using AssetList = std::optional<std::vector<std::string>>;
// Builds and returns the next scene.
using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;
using Mode = std::optional<std::string>;
using Create = std::function<std::shared_ptr<engine::Scene>(
    AssetList images, AssetList sounds, AssetList musics, SceneFactory nextSceneFactory, Mode mode)>;

// Makes `create` the process-wide module (nullptr: none).
void use(Create create);
bool isChosen();

// A new loading scene of the chosen module; the caller makes it the running scene at once, with a
// replace and no transition. Throws a GameError when no module was chosen.
std::shared_ptr<engine::Scene> create(AssetList images, AssetList sounds, AssetList musics,
                                      SceneFactory nextSceneFactory, Mode mode);

// No module chosen again.
void reset();

}  // namespace scene_loading
