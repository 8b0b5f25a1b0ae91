/*
 * Builds a bare scene whose name and on-screen text both come from the module name passed in.
 */
#include "game/scenes/scene_placeholders.h"

#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Label.h"
#include "game/base/common.h"

namespace scene_placeholders {

// TEMPORARY (see the header).
std::shared_ptr<engine::Scene> create(const std::string& moduleName) {
    auto scene = engine::Scene::create();
    scene->setName(moduleName);
    auto backdrop =
        engine::ColorLayer::create({226, 236, 250, 255}, G::canvasSize.width, G::canvasSize.height);
    backdrop->setPosition(G::canvasOrigin);
    scene->addChild(backdrop);
    // The text is optional: when no label can be made, the scene is still returned, with its name
    // and the backdrop alone.
    if (auto label = engine::Label::create(moduleName + " is on its way", "Marker Felt", 44)) {
        label->setPosition(G::canvasCenter);
        label->setColor({60, 90, 200});
        scene->addChild(label, 1);
    }
    return scene;
}

}  // namespace scene_placeholders
