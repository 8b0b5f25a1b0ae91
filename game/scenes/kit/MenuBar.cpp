/*
 * Wires a menu bar to its root's ways out and takes the shifted screenshot. The handlers hold the
 * root by bare pointer, so they must not run once it is gone.
 */
#include "game/scenes/kit/MenuBar.h"

namespace game {

namespace kit {

MenuLayer::Ptr addMenuBar(Layer& root, MenuLayer::Ptr menu, MenuWays ways) {
    Layer* r = &root;
    menu->forwardHandler = [r, forward = std::move(ways.forward)](MenuLayer&) { leave(*r, forward); };
    menu->homeHandler = [r](MenuLayer&) { confirmHome(*r); };
    if (ways.reset)
        menu->resetHandler = [r, delay = ways.resetDelay, reset = std::move(ways.reset)](MenuLayer&) {
            confirm(*r, kResetQuestion, delay, reset);
        };
    root.addChild(menu, kMenuZ, ways.tag);
    root.addToTouchResponders(menu, kMenuPriority);
    return menu;
}

void shiftedScreenshot(MenuLayer& menu, engine::Node& scene, engine::Node& model, engine::Vec2 shift) {
    const engine::Vec2 was = model.getPosition();
    model.setPosition(was + shift);
    // The picture must be drawn between the two moves, and the model is back before the dialog
    // shows.
    engine::RenderTexture::Ptr picture = menu.pictureOf(scene);
    model.setPosition(was);
    menu.presentPicture(std::move(picture));
}

}  // namespace kit

}  // namespace game
