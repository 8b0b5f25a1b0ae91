#pragma once
// The loading-scene modules by brand, for start-up's step 8.
#include <string>

namespace loadings {

// Loads the module "loadings/<brand>/scene_loading" ("DOV" or "TAZ") and makes it the
// process-wide scene_loading (game/app/scene_loading.h). Another brand throws a GameError.
void load(const std::string& brand);

}  // namespace loadings
