#pragma once
// Actions: timed changes of a node (move, fade, ...) run by the ActionManager once per frame.
//
// Time model. A FiniteTimeAction of duration d counts the time it is stepped with (a double, so long
// runs do not drift) and finishes on the first frame at which that time reaches d (within
// kTimeEpsilon); it then gets update(1). Composite actions (Sequence, Repeat, ...) drive their
// children through update(t) from their own elapsed time, so a remainder carries into the next
// child or repeat. An action run at any moment is first stepped in the frame step that begins
// after it was run.
//
// An action instance runs on one node at a time. Actions hold their node by plain pointer: the node
// stops its actions when it is cleaned up or destroyed.
#include <memory>

namespace engine {

class Node;

class Action {
  public:
    static constexpr int kInvalidTag = -1;

    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The node it acts on while it runs; null before it starts and after it stopped.
    Node* getTarget() const { return target_; }

    // Binds the action to its node and records the start state. Node::runAction calls it.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Ends the action (finished or cut short); afterwards it no longer touches its node. The manager
    // calls it; to end a running action from outside, use Node::stopAction.
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;

  protected:
    Action() = default;
    // The node runs and is not paused. Composite actions stop advancing when a child's callback
    // takes their node out of the running tree or pauses it; they go on when it steps again.
    bool targetActive() const;
    Node* target_ = nullptr;

  private:
    int tag_ = kInvalidTag;
};

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
  public:
    double getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return finished_ && isComplete(); }
    // Whether a composite got through all its parts; false while a callback inside it took the node
    // out of the running tree before the rest ran (the rest then runs on a later step).
    virtual bool isComplete() const { return true; }

    // Puts the node in the state at progress t: 0 at the start, 1 at the end (easing may go a little
    // past either end).
    virtual void update(double t) = 0;

  protected:
    explicit FiniteTimeAction(double duration) : duration_(duration > 0 ? duration : 0) {}
    double duration_;

  private:
    double elapsed_ = 0;
    bool finished_ = false;
};

// An action that happens at once (duration 0).
class ActionInstant : public FiniteTimeAction {
  protected:
    ActionInstant() : FiniteTimeAction(0) {}
};

using ActionPtr = std::shared_ptr<Action>;
using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;

}  // namespace engine
