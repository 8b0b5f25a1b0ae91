/*
 * Draws a node's children through a mask made from a second node, the stencil, which is held
 * outside the child list: visit() chooses between no clip, a rectangular clip and a stencilled
 * draw, and the event handlers pass the node events on to the stencil by hand.
 */
#include "engine/nodes/ClippingNode.h"

namespace engine {

ClippingNode::Ptr ClippingNode::create(NodePtr stencil) {
    auto node = make<ClippingNode>();
    node->setStencil(std::move(stencil));
    return node;
}

void ClippingNode::setStencil(NodePtr stencil) {
    // The handlers below reach only the stencil held at the time of the event, so a swap while
    // running has to send exit to the old one and enter to the new one here.
    if (stencil_ && isRunning()) stencil_->sendExit();
    stencil_ = std::move(stencil);
    if (stencil_ && isRunning()) stencil_->sendEnter();
    markDirty();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    threshold_ = threshold;
    markDirty();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld, parentAlpha);
        return;
    }
    const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    if (threshold_ >= 1) {
        renderer.pushClip(toWorld.applyToRect(stencil_->getBoundingBox()));
        Node::visit(renderer, parentToWorld, parentAlpha);
        renderer.popClip();
        return;
    }
    // The stencil is drawn with alpha 1, so fading a parent changes the children but not the shape
    // of the mask.
    renderer.drawStenciled([&] { stencil_->visit(renderer, toWorld, 1.0f); },
                           [&] { Node::visit(renderer, parentToWorld, parentAlpha); }, threshold_);
}

void ClippingNode::onEnter() {
    if (stencil_) stencil_->sendEnter();
}
void ClippingNode::onEnterTransitionDidFinish() {
    if (stencil_) stencil_->sendEnterTransitionDidFinish();
}
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->sendExitTransitionDidStart();
}
void ClippingNode::onExit() {
    if (stencil_) stencil_->sendExit();
}
void ClippingNode::onCleanup() {
    if (stencil_) stencil_->cleanup();
}

}  // namespace engine
