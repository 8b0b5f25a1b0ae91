/*
 * Scrolls a container node by moving its position, which is the only place the current offset is
 * stored. Direct offsets and drags go through applyOffset, which clamps when bounce is off, while
 * an animated move fixes its target once and lets a keyed tick write positions until the duration
 * has passed. A new offset or the start of a drag stops that tick first, so two writers don't
 * compete for the position. Releasing a drag outside the bounds reuses the same animation to bring
 * the content back.
 */
#include "engine/nodes/ScrollView.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/nodes/Renderer.h"

namespace engine {
namespace {

// Scheduling and unscheduling must use the same key, or stopOffsetAnimation would leave the tick
// running.
constexpr const char* kAnimationKey = "ScrollView.offset";

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, NodePtr container) {
    return make<ScrollView>(viewSize, std::move(container));
}

ScrollView::ScrollView(Size viewSize, NodePtr container) {
    setContentSize(viewSize);
    // setContainer throws on null, so a default is made first. Being as large as the view, it has
    // (0, 0) as its only in-bounds offset until it is resized or scaled.
    if (!container) {
        container = Node::create();
        container->setContentSize(viewSize);
    }
    setContainer(std::move(container));
}

// --- The container ---

void ScrollView::setContainer(NodePtr container) {
    if (!container) throw std::invalid_argument("ScrollView: null container");
    // Without this return, setting the current container again would remove it with cleanup and
    // reset its offset.
    if (container == container_) return;
    // The running animation's end points were worked out for the old container, so it must not go
    // on to move the new one.
    stopOffsetAnimation();
    if (container_) removeChild(container_.get(), true);
    container->setIgnoreAnchorPointForPosition(true);
    container->setPosition(0, 0);
    addChild(container);
    container_ = std::move(container);
}

void ScrollView::setContainerSize(Size size) {
    container_->setContentSize(size);
}

Size ScrollView::getContainerSize() const {
    return container_->getContentSize();
}

// --- Offset ---

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

// A view 100 wide over a container 300 wide gives x = -200; at container scale 2 it gives -500. A
// positive result means the container is smaller than the view on that axis.
Vec2 ScrollView::minContainerOffset() const {
    Size view = getViewSize();
    Size content = container_->getContentSize();
    return {view.width - content.width * container_->getScaleX(),
            view.height - content.height * container_->getScaleY()};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    Vec2 lo = minContainerOffset();
    // A container narrower than the view shows its left end, one lower than the view its top end.
    float x = lo.x <= 0 ? std::clamp(offset.x, lo.x, 0.0f) : 0.0f;
    // std::clamp needs its low bound not to exceed its high one, hence the separate case for a
    // positive minimum. With a view 100 high and content 60 high, lo.y is 40, which puts the
    // content's top edge at 100.
    float y = lo.y <= 0 ? std::clamp(offset.y, lo.y, 0.0f) : lo.y;
    return {x, y};
}

void ScrollView::applyOffset(Vec2 offset) {
    container_->setPosition(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::setContentOffset(Vec2 offset) {
    // Stopping comes first because a live tick would overwrite the new position on the next frame.
    stopOffsetAnimation();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, double duration) {
    // Written as a negation so that NaN also takes the immediate path; zero must, since
    // tickAnimation divides by the duration.
    if (!(duration > 0)) {
        setContentOffset(offset);
        return;
    }
    animating_ = true;
    animFrom_ = getContentOffset();
    // Bounds are applied to the target here only. The ticks write positions directly, so later
    // changes to bounce or container size don't alter a running animation.
    animTo_ = bounceable_ ? offset : clampOffset(offset);
    animDuration_ = duration;
    animElapsed_ = 0;
    // The key replaces a running animation's tick.
    schedule([this](float dt) { tickAnimation(dt); }, 0, kAnimationKey);
}

void ScrollView::stopOffsetAnimation() {
    if (!animating_) return;
    animating_ = false;
    unschedule(kAnimationKey);
}

void ScrollView::tickAnimation(float dt) {
    animElapsed_ += dt;
    // Summed frame times can fall a hair short of the duration, so the epsilon avoids an extra
    // frame. Assigning animTo_ instead of interpolating makes the end exact. Before that, 0.05 s
    // into a 0.2 s move gives t = 0.25.
    if (animElapsed_ + kTimeEpsilon >= animDuration_) {
        container_->setPosition(animTo_);
        stopOffsetAnimation();
        return;
    }
    container_->setPosition(lerp(animFrom_, animTo_, static_cast<float>(animElapsed_ / animDuration_)));
}

// --- Behaviour ---

void ScrollView::setClippingToBounds(bool clipping) {
    if (clipping_ == clipping) return;
    clipping_ = clipping;
    markDirty();
}

Rect ScrollView::getViewRect() const {
    Size view = getViewSize();
    return nodeToWorldTransform().applyToRect({0, 0, view.width, view.height});
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) {
    if (!clipping_ || !isVisible()) {
        Node::visit(renderer, parentToWorld, parentAlpha);
        return;
    }
    Size view = getViewSize();
    // The rectangle is in the view's own units, so its transform goes from node to parent and then
    // to world. The push must be matched by the pop after the children are drawn, or the clip
    // would spill over to later nodes.
    renderer.pushClip({0, 0, view.width, view.height}, nodeToParentTransform().then(parentToWorld));
    Node::visit(renderer, parentToWorld, parentAlpha);
    renderer.popClip();
}

bool ScrollView::handleTouch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: {
            Size view = getViewSize();
            // Testing in node space keeps the hit area right when the view is scaled or turned.
            if (!Rect(0, 0, view.width, view.height).contains(convertToNodeSpace(touch.location)))
                return false;
            stopOffsetAnimation();
            dragging_ = true;
            return true;
        }
        case TouchPhase::Moved: {
            if (!dragging_) return false;
            // Both points are converted before subtracting, so the delta is in the view's units:
            // under a world scale of 2, a finger move of 10 scrolls by 5.
            Vec2 delta = convertToNodeSpace(touch.location) - convertToNodeSpace(touch.previousLocation);
            if (direction_ == Direction::Horizontal) delta.y = 0;
            if (direction_ == Direction::Vertical) delta.x = 0;
            applyOffset(getContentOffset() + delta);
            return true;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (!dragging_) return false;
            dragging_ = false;
            Vec2 settled = clampOffset(getContentOffset());
            // The comparison avoids starting an animation that would go nowhere. With bounce on, a
            // release at x = 30 over a wide container settles at 0.
            if (!(settled == getContentOffset())) setContentOffsetInDuration(settled, kBounceDuration);
            return true;
        }
    }
    return false;
}

void ScrollView::onExit() {
    // Leaving the scene mid-drag may mean no end phase arrives; clearing the flag makes later
    // moves be refused until a new touch begins.
    dragging_ = false;
}

void ScrollView::onCleanup() {
    // Cleanup dropped the animation's tick.
    animating_ = false;
}

}  // namespace engine
