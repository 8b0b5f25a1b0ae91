/*
 * Keeps one factory for loading scenes in a single slot: use() fills it, create() calls it and
 * reset() empties it.
 */
#include "game/app/scene_loading.h"

#include "game/app/ErrorHandler.h"

namespace scene_loading {
namespace {

Create& chosen() {
    // Built on first use, so it does not depend on the initialisation order of other files'
    // statics.
    static Create c;
    return c;
}

}  // namespace

void use(Create create) {
    chosen() = std::move(create);
}

bool isChosen() {
    return bool(chosen());
}

std::shared_ptr<engine::Scene> create(AssetList images, AssetList sounds, AssetList musics,
                                      SceneFactory nextSceneFactory, Mode mode) {
    const Create& c = chosen();
    if (!c) throw G::GameError("scene_loading: no loading scene module was loaded");
    return c(std::move(images), std::move(sounds), std::move(musics), std::move(nextSceneFactory),
             std::move(mode));
}

void reset() {
    chosen() = nullptr;
}

}  // namespace scene_loading
