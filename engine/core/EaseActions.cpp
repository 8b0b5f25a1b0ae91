/*
 * Bends the progress of one inner action: the wrapper takes over its duration, forwards start and
 * stop, and passes it ease(t) on update.
 */
#include "engine/core/EaseActions.h"

#include <stdexcept>

namespace engine {
namespace {

double durationOf(const FiniteActionPtr& inner) {
    if (!inner) throw std::invalid_argument("ease: null action");
    return inner->getDuration();
}

}  // namespace

EaseAction::EaseAction(FiniteActionPtr inner)
    : FiniteTimeAction(durationOf(inner)), inner_(std::move(inner)) {}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

void EaseAction::update(double t) {
    // The ends bypass the curve, so the inner action gets exactly 0 and 1.
    if (target_) inner_->update(t <= 0 ? 0 : t >= 1 ? 1 : ease(t));
}

double EaseBackIn::ease(double t) const {
    const double s = kOvershoot;
    // For positive s this is negative until t reaches s / (s + 1).
    return t * t * ((s + 1) * t - s);
}

double EaseBackOut::ease(double t) const {
    const double s = kOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

}  // namespace engine
