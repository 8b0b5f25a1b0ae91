#pragma once
// The loading scene of brand DOV, the iOS brand. It logs the mode's name on entering.
// Behaviour and art layout: game/loadings/LoadingScene.h.
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "game/app/scene_loading.h"
#include "game/loadings/LoadingScene.h"

namespace loadings::DOV::scene_loading {

// The module's variant: brand "DOV".
const Variant& variant();

// The bar frame's lower-left corner for the running orientation and device class.
engine::Vec2 barFrameCorner();

std::shared_ptr<engine::Scene> create(::scene_loading::AssetList images, ::scene_loading::AssetList sounds,
                                      ::scene_loading::AssetList musics,
                                      ::scene_loading::SceneFactory nextSceneFactory,
                                      ::scene_loading::Mode mode);

}  // namespace loadings::DOV::scene_loading
