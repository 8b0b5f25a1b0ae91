/*
 * Fills a node's content rectangle with its displayed colour, and hands such a layer to the fade
 * transition as its overlay through installNodeServices().
 */
#include "engine/nodes/ColorLayer.h"

#include "engine/core/Transition.h"
#include "engine/nodes/SpriteFrameCache.h"

namespace engine {

ColorLayer::Ptr ColorLayer::create(Color4B colour) {
    auto layer = make<ColorLayer>();
    // The colour is split between the node's own colour and opacity, so draw() needs no colour
    // field of this class.
    layer->setColor({colour.r, colour.g, colour.b});
    layer->setOpacity(colour.a);
    return layer;
}

ColorLayer::Ptr ColorLayer::create(Color4B colour, float width, float height) {
    auto layer = create(colour);
    layer->setContentSize({width, height});
    return layer;
}

void ColorLayer::setBlendFunc(BlendFunc blend) {
    requireBlendOp(blend);
    blend_ = blend;
    markDirty();
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) {
    const Color3B c = getDisplayedColor();
    const Size s = getContentSize();
    // The fill colour has alpha 255 because the opacity arrives separately in alpha; putting it in
    // both would apply it twice.
    renderer.fillRect(Rect(0, 0, s.width, s.height), nodeToWorld, {c.r, c.g, c.b, 255}, alpha, blend_);
}

void installNodeServices() {
    TransitionFade::setOverlayFactory([](Color3B colour, Size size) -> NodePtr {
        return ColorLayer::create({colour.r, colour.g, colour.b, 255}, size.width, size.height);
    });
    installTextureResolver();
}

}  // namespace engine
