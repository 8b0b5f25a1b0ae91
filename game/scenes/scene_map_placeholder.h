#pragma once
// TEMPORARY: a stand-in for the map scene, which the home scene leads to until the real map
// exists. It carries the map's module name ("scene_map") so that scripts can see the home scene's
// way onward. The map scene replaces this file.
#include <memory>

#include "engine/core/Scene.h"

namespace scene_map {

inline constexpr const char* kModuleName = "scene_map";

std::shared_ptr<engine::Scene> create();

}  // namespace scene_map
