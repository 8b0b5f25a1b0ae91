#pragma once
// A solid rectangle: a layer (the size of the design resolution unless given) filled with one
// colour. The colour is the node's colour, its alpha the node's opacity, so colour and fade
// actions work on it.
#include <memory>

#include "engine/core/Layer.h"
#include "engine/nodes/Renderer.h"

namespace engine {

class ColorLayer : public Layer {
  public:
    using Ptr = std::shared_ptr<ColorLayer>;
    static Ptr create(Color4B colour = {0, 0, 0, 0});
    static Ptr create(Color4B colour, float width, float height);

    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) override;

  private:
    BlendFunc blend_ = BlendFunc::normal();
};

// Installs what the core leaves to this layer: the fade transition's overlay (a full-screen
// ColorLayer) and the texture cache's lookup through FileUtils. Idempotent.
void installNodeServices();

}  // namespace engine
