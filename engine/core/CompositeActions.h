#pragma once
// Actions made of actions: Sequence (one after another), Spawn (together), Repeat (n times) and
// RepeatForever. They drive their children from their own elapsed time, so the time left over when
// a child ends carries into the next child or round: there is no drift over long runs.
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class Sequence : public FiniteTimeAction {
  public:
    static std::shared_ptr<Sequence> create(std::vector<FiniteActionPtr> actions) {
        return std::make_shared<Sequence>(std::move(actions));
    }
    template <typename... A>
    requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteActionPtr> &&
                                  ...)) static std::shared_ptr<Sequence> create(A&&... actions) {
        return create(std::vector<FiniteActionPtr>{std::forward<A>(actions)...});
    }
    explicit Sequence(std::vector<FiniteActionPtr> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    bool isComplete() const override;

  private:
    std::vector<FiniteActionPtr> actions_;
    std::vector<double> starts_;  // start time of each child
    int current_ = -1;            // the child started last
    bool currentDone_ = false;
};

class Spawn : public FiniteTimeAction {
  public:
    static std::shared_ptr<Spawn> create(std::vector<FiniteActionPtr> actions) {
        return std::make_shared<Spawn>(std::move(actions));
    }
    template <typename... A>
    requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteActionPtr> &&
                                  ...)) static std::shared_ptr<Spawn> create(A&&... actions) {
        return create(std::vector<FiniteActionPtr>{std::forward<A>(actions)...});
    }
    explicit Spawn(std::vector<FiniteActionPtr> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    bool isComplete() const override;

  private:
    std::vector<FiniteActionPtr> actions_;
    std::vector<char> done_;
};

class Repeat : public FiniteTimeAction {
  public:
    static std::shared_ptr<Repeat> create(FiniteActionPtr action, unsigned times) {
        return std::make_shared<Repeat>(std::move(action), times);
    }
    Repeat(FiniteActionPtr action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    bool isComplete() const override { return done_ >= times_; }
    unsigned getRoundsDone() const { return done_; }

  private:
    FiniteActionPtr inner_;
    unsigned times_;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

// Runs its action again each time it ends; never done (stop it, or its node's cleanup ends it).
class RepeatForever : public Action {
  public:
    static std::shared_ptr<RepeatForever> create(FiniteActionPtr action) {
        return std::make_shared<RepeatForever>(std::move(action));
    }
    explicit RepeatForever(FiniteActionPtr action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    FiniteActionPtr inner_;
};

}  // namespace engine
