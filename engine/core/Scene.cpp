/*
 * Sizes each scene from the Director's window size at construction.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::shared().getWinSize());
}

}  // namespace engine
