#include "game/scenes/scene_map_placeholder.h"

#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Label.h"
#include "game/app/common.h"

namespace scene_map {

// TEMPORARY (see the header): a plain coloured screen saying where the map will be.
std::shared_ptr<engine::Scene> create() {
    auto scene = engine::Scene::create();
    scene->setName(kModuleName);
    auto backdrop =
        engine::ColorLayer::create({250, 226, 236, 255}, G::canvasSize.width, G::canvasSize.height);
    backdrop->setPosition(G::canvasOrigin);
    scene->addChild(backdrop);
    if (auto label = engine::Label::create("The map is on its way", "Marker Felt", 48)) {
        label->setPosition(G::canvasCenter);
        label->setColor({200, 60, 130});
        scene->addChild(label, 1);
    }
    return scene;
}

}  // namespace scene_map
