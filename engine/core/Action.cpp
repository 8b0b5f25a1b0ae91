/*
 * Checks whether an action's node is active and turns stepped time into progress for update().
 */
#include "engine/core/Action.h"

#include "engine/core/Clock.h"
#include "engine/core/Node.h"

namespace engine {

bool Action::targetActive() const {
    return target_ && target_->isRunning() && !target_->isPaused();
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    finished_ = false;
}

void FiniteTimeAction::step(double dt) {
    elapsed_ += dt;
    if (finished_) {
        if (!isComplete()) update(1);
        return;
    }
    double t = 1;
    // Duration 0 takes this branch on its first step, so the division below never sees zero.
    if (elapsed_ + kTimeEpsilon >= duration_)
        finished_ = true;
    else
        t = elapsed_ / duration_;
    update(t);
}

}  // namespace engine
