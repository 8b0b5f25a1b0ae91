/*
 * Each action records the node's state in startWithTarget() and computes the new state from that
 * record and the progress t in update(). startWithTarget() must therefore run before update(), and
 * starting again takes a fresh record. Moves and jumps also remember the position they last set,
 * so they can tell what others added in between. The updates do nothing without a target.
 */
#include "engine/core/IntervalActions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Node.h"
#include "engine/core/ProgressTarget.h"

namespace engine {
namespace {

float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

}  // namespace

// Moves keep their own start and apply the node's movement by others since their previous step.
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(double t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    // Say the delta is 100 and the last step set x to 50. If another action has since moved the
    // node to 60, start_ shifts by 10, and t = 0.6 gives 70.
    start_ += current - previous_;
    Vec2 p{static_cast<float>(start_.x + delta_.x * t), static_cast<float>(start_.y + delta_.y * t)};
    target_->setPosition(p);
    previous_ = p;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, because it depends on where the node stands at the start.
    delta_ = end_ - target->getPosition();
}

void JumpBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(double t) {
    if (!target_) return;
    // frac is the progress within the current hop. With 2 jumps, t = 0.25 gives 0.5, the top of
    // the first hop, where 4 * 0.5 * 0.5 = 1 times the height. At t = 1 it wraps to 0, so the node
    // lands exactly on the delta.
    double frac = std::fmod(t * jumps_, 1.0);
    double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    double x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 p{static_cast<float>(start_.x + x), static_cast<float>(start_.y + y)};
    target_->setPosition(p);
    previous_ = p;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the end scale given to the constructor, so ScaleTo::update() can be used unchanged.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = end_ - start_;
    // From 350 to 10 the difference is -340, which becomes 20; the node ends at 370, the same
    // direction as 10.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(start_ + diff_ * t));
}

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(start_ + delta_ * t));
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    // An easing may push t outside 0..1. Fading from 0 to 255 at t = 1.1 gives 280.5, which would
    // not fit in the uint8_t without the clamp.
    double v = std::clamp(start_ + (static_cast<double>(end_) - start_) * t, 0.0, 255.0);
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

void ProgressFromTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // On a node of another kind this stays null, which makes update() skip it.
    progress_ = dynamic_cast<ProgressTarget*>(target);
    if (!progress_) {
        reportError(
            std::make_exception_ptr(std::invalid_argument("progress action on a node without a percentage")));
        return;
    }
    if (fromCurrent_) from_ = progress_->getPercentage();
}

void ProgressFromTo::update(double t) {
    if (target_ && progress_) progress_->setPercentage(lerp(from_, to_, t));
}

}  // namespace engine
