#pragma once
// TEMPORARY: stand-ins for the activity scenes the map leads to (spa, makeup, dress-up, show,
// partner selection, design studio) until they exist. Each is a plain coloured screen naming its
// destination, and carries that destination's module name ("scene_spa", ...) so that scripts can
// see where the map went. Each activity scene replaces its use here; the file goes with the last.
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace scene_placeholders {

// A new stand-in scene carrying the module name `moduleName`.
std::shared_ptr<engine::Scene> create(const std::string& moduleName);

}  // namespace scene_placeholders
