#pragma once
// Shows its children only where its stencil node draws: where the stencil's pixels have alpha above
// the alpha threshold (0..1). Threshold 1 (the default) lets the stencil's whole bounding rectangle
// through, as a plain rectangular clip. The stencil is drawn in the clipping node's space but is not
// itself shown; it receives the node events with the clipping node.
#include <memory>

#include "engine/core/Node.h"
#include "engine/nodes/Renderer.h"

namespace engine {

class ClippingNode : public Node {
  public:
    using Ptr = std::shared_ptr<ClippingNode>;
    static Ptr create(NodePtr stencil = nullptr);

    void setStencil(NodePtr stencil);
    const NodePtr& getStencil() const { return stencil_; }
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return threshold_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void onCleanup() override;

  private:
    NodePtr stencil_;
    float threshold_ = 1;
};

}  // namespace engine
