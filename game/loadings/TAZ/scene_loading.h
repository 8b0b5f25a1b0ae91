#pragma once
// The loading scene of brand TAZ, the Android brand.
// Behaviour and art layout: game/loadings/LoadingScene.h.
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "game/app/scene_loading.h"
#include "game/loadings/LoadingScene.h"

namespace loadings::TAZ::scene_loading {

// The module's variant: brand "TAZ".
const Variant& variant();

// The bar frame's lower-left corner for the running orientation and device class.
engine::Vec2 barFrameCorner();

std::shared_ptr<engine::Scene> create(::scene_loading::AssetList images, ::scene_loading::AssetList sounds,
                                      ::scene_loading::AssetList musics,
                                      ::scene_loading::SceneFactory nextSceneFactory,
                                      ::scene_loading::Mode mode);

}  // namespace loadings::TAZ::scene_loading
