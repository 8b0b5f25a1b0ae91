/*
 * Maps an exact brand name to that brand's create function and registers it with
 * scene_loading::use; an unknown name throws and leaves the registration as it was.
 */
#include "game/loadings/loadings.h"

#include "game/app/ErrorHandler.h"
#include "game/app/scene_loading.h"
#include "game/loadings/DOV/scene_loading.h"
#include "game/loadings/TAZ/scene_loading.h"

namespace loadings {

void load(const std::string& brand) {
    if (brand == "DOV")
        scene_loading::use(&DOV::scene_loading::create);
    else if (brand == "TAZ")
        scene_loading::use(&TAZ::scene_loading::create);
    else
        throw G::GameError("no module loadings/" + brand + "/scene_loading");
}

}  // namespace loadings
