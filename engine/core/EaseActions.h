#pragma once
// Easing: runs an action on a curved time line. EaseBackIn first pulls back a little before going;
// EaseBackOut overshoots the end and settles back (overshoot 1.70158, about 10 % of the way).
#include <memory>

#include "engine/core/Action.h"

namespace engine {

class EaseAction : public FiniteTimeAction {
  public:
    explicit EaseAction(FiniteActionPtr inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    bool isComplete() const override { return inner_->isComplete(); }
    // Maps linear progress to eased progress; ease(0) = 0 and ease(1) = 1.
    virtual double ease(double t) const = 0;

  protected:
    FiniteActionPtr inner_;
};

class EaseBackIn : public EaseAction {
  public:
    static constexpr double kOvershoot = 1.70158;
    static std::shared_ptr<EaseBackIn> create(FiniteActionPtr inner) {
        return std::make_shared<EaseBackIn>(std::move(inner));
    }
    using EaseAction::EaseAction;
    double ease(double t) const override;
};

class EaseBackOut : public EaseAction {
  public:
    static constexpr double kOvershoot = 1.70158;
    static std::shared_ptr<EaseBackOut> create(FiniteActionPtr inner) {
        return std::make_shared<EaseBackOut>(std::move(inner));
    }
    using EaseAction::EaseAction;
    double ease(double t) const override;
};

}  // namespace engine
