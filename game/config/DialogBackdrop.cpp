/*
 * Picks the brand code by platform and builds the dimmed, canvas-sized layer under a dialog.
 */
#include "game/config/DialogBackdrop.h"

#include "engine/nodes/ColorLayer.h"
#include "game/app/DeviceProfile.h"

namespace DialogBackdrop {

std::string brandCode() {
    return G::isAndroid ? "TAZ" : "DOV";
}

SpriteLayer::Ptr create() {
    // Read once per call, so a backdrop already built keeps its size.
    const engine::Size size = G::canvasSize;
    SpriteLayer::Ptr backdrop = SpriteLayer::create(size.width, size.height);
    backdrop->addChild(engine::ColorLayer::create({0, 0, 0, kDimOpacity}, size.width, size.height),
                       kDimZOrder);
    return backdrop;
}

}  // namespace DialogBackdrop
