/*
 * Drives a scene change from a timer on the transition node: each tick adds dt, reports progress
 * to the subclass and, once the duration is reached, has the Director finish. The fade derives
 * both the shown scene and its coverage from that progress, so the scenes swap exactly when
 * coverage peaks.
 */
#include "engine/core/Transition.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"

namespace engine {

TransitionScene::TransitionScene(double duration, std::shared_ptr<Scene> in)
    : in_(std::move(in)), duration_(std::max(duration, 0.0)) {
    if (!in_) throw std::invalid_argument("transition: no incoming scene");
    // The transition's own clock; the timer belongs to this node, so plain `this` is safe.
    schedule([this](float dt) { tick(dt); });
}

double TransitionScene::getProgress() const {
    // Avoids dividing by zero; the finish itself still waits for the first tick.
    if (duration_ <= 0) return 1;
    return std::clamp(elapsed_ / duration_, 0.0, 1.0);
}

void TransitionScene::tick(double dt) {
    if (finishRequested_) return;
    elapsed_ += dt;
    markDirty();
    onProgress(getProgress());
    // The epsilon lets a sum of frame times that rounds just short of the duration finish now, not
    // a frame later.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Set before the call, so any further tick returns at once and the finish is requested
        // once.
        finishRequested_ = true;
        Director::shared().finishTransition(this);
    }
}

namespace {

TransitionFade::OverlayFactory& overlayFactory() {
    static TransitionFade::OverlayFactory factory;
    return factory;
}

}  // namespace

void TransitionFade::setOverlayFactory(OverlayFactory factory) {
    overlayFactory() = std::move(factory);
}

TransitionFade::TransitionFade(double duration, std::shared_ptr<Scene> scene, Color3B color)
    : TransitionScene(duration, std::move(scene)), fadeColor_(color) {
    if (overlayFactory()) {
        overlay_ = overlayFactory()(color, Director::shared().getWinSize());
        if (overlay_) overlay_->setOpacity(0);
    }
}

Scene* TransitionFade::getShownScene() const {
    return getProgress() < 0.5 ? getOutScene() : getInScene();
}

float TransitionFade::getCoverage() const {
    double p = getProgress();
    // Rises then falls: progress 0.25 gives 0.5, 0.5 gives 1, 0.75 gives 0.5 again.
    return static_cast<float>(p < 0.5 ? 2 * p : 2 - 2 * p);
}

void TransitionFade::onProgress(double) {
    if (overlay_) overlay_->setOpacity(static_cast<uint8_t>(std::lround(255.0f * getCoverage())));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) {
    Scene* shown = getShownScene();
    if (overlay_) {
        if (shown) shown->visit(renderer, parentToWorld, parentAlpha);
        overlay_->visit(renderer, parentToWorld, parentAlpha);
    } else if (shown) {
        shown->visit(renderer, parentToWorld, parentAlpha * (1.0f - getCoverage()));
    }
}

}  // namespace engine
