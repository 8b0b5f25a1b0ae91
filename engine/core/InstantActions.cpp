/*
 * Each update() ignores its progress value and acts on target_ at every call, doing nothing while
 * that is null; the call actions also skip an empty function.
 */
#include "engine/core/InstantActions.h"

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Node.h"

namespace engine {

void Show::update(double) {
    if (target_) target_->setVisible(true);
}

void Hide::update(double) {
    if (target_) target_->setVisible(false);
}

void Place::update(double) {
    if (target_) target_->setPosition(position_);
}

void CallFunc::update(double) {
    if (target_ && fn_) guarded(fn_);
}

void CallFuncN::update(double) {
    if (!target_ || !fn_) return;
    Node* node = target_;
    guarded([&] { fn_(node); });
}

}  // namespace engine
