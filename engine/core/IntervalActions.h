#pragma once
// Actions that take time: move, scale, rotate, jump, fade, progress, delay.
// "To" actions go from the node's state when they start to a given state; "By" actions add a change.
// Moves and jumps stack: each applies its own change on top of whatever else moved the node since
// its previous step, so two of them (a path and a hop) run together.
#include <cstdint>
#include <memory>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class ProgressTarget;

class MoveBy : public FiniteTimeAction {
  public:
    static std::shared_ptr<MoveBy> create(double duration, Vec2 delta) {
        return std::make_shared<MoveBy>(duration, delta);
    }
    MoveBy(double duration, Vec2 delta) : FiniteTimeAction(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    Vec2 delta_;
    Vec2 start_, previous_;
};

class MoveTo : public MoveBy {
  public:
    static std::shared_ptr<MoveTo> create(double duration, Vec2 position) {
        return std::make_shared<MoveTo>(duration, position);
    }
    MoveTo(double duration, Vec2 position) : MoveBy(duration, {}), end_(position) {}
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

// Hops along a parabola: `jumps` hops of `height`, ending `delta` away (Vec2() ends where it began).
class JumpBy : public FiniteTimeAction {
  public:
    static std::shared_ptr<JumpBy> create(double duration, Vec2 delta, float height, int jumps) {
        return std::make_shared<JumpBy>(duration, delta, height, jumps);
    }
    JumpBy(double duration, Vec2 delta, float height, int jumps)
        : FiniteTimeAction(duration), delta_(delta), height_(height), jumps_(jumps) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_, previous_;
};

class JumpTo : public JumpBy {
  public:
    static std::shared_ptr<JumpTo> create(double duration, Vec2 position, float height, int jumps) {
        return std::make_shared<JumpTo>(duration, position, height, jumps);
    }
    JumpTo(double duration, Vec2 position, float height, int jumps)
        : JumpBy(duration, {}, height, jumps), end_(position) {}
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

class ScaleTo : public FiniteTimeAction {
  public:
    static std::shared_ptr<ScaleTo> create(double duration, float scale) {
        return std::make_shared<ScaleTo>(duration, scale, scale);
    }
    static std::shared_ptr<ScaleTo> create(double duration, float scaleX, float scaleY) {
        return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
    }
    ScaleTo(double duration, float scaleX, float scaleY)
        : FiniteTimeAction(duration), endX_(scaleX), endY_(scaleY) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
  public:
    static std::shared_ptr<ScaleBy> create(double duration, float factor) {
        return std::make_shared<ScaleBy>(duration, factor, factor);
    }
    static std::shared_ptr<ScaleBy> create(double duration, float factorX, float factorY) {
        return std::make_shared<ScaleBy>(duration, factorX, factorY);
    }
    ScaleBy(double duration, float factorX, float factorY)
        : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}
    void startWithTarget(Node* target) override;

  private:
    float factorX_, factorY_;
};

// Turns the shorter way to the angle (degrees, clockwise); the start angle is first reduced
// to within one turn.
class RotateTo : public FiniteTimeAction {
  public:
    static std::shared_ptr<RotateTo> create(double duration, float degrees) {
        return std::make_shared<RotateTo>(duration, degrees);
    }
    RotateTo(double duration, float degrees) : FiniteTimeAction(duration), end_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  private:
    float end_;
    float start_ = 0, diff_ = 0;
};

class RotateBy : public FiniteTimeAction {
  public:
    static std::shared_ptr<RotateBy> create(double duration, float degrees) {
        return std::make_shared<RotateBy>(duration, degrees);
    }
    RotateBy(double duration, float degrees) : FiniteTimeAction(duration), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  private:
    float delta_;
    float start_ = 0;
};

// From the node's opacity when it starts to the given one.
class FadeTo : public FiniteTimeAction {
  public:
    static std::shared_ptr<FadeTo> create(double duration, uint8_t opacity) {
        return std::make_shared<FadeTo>(duration, opacity);
    }
    FadeTo(double duration, uint8_t opacity) : FiniteTimeAction(duration), end_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  private:
    uint8_t end_;
    uint8_t start_ = 255;
};

// FadeTo 255 and FadeTo 0.
class FadeIn : public FadeTo {
  public:
    static std::shared_ptr<FadeIn> create(double duration) { return std::make_shared<FadeIn>(duration); }
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static std::shared_ptr<FadeOut> create(double duration) { return std::make_shared<FadeOut>(duration); }
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

// Drives a ProgressTarget's percentage. On a node that is not one it reports an error and does nothing.
class ProgressFromTo : public FiniteTimeAction {
  public:
    static std::shared_ptr<ProgressFromTo> create(double duration, float from, float to) {
        return std::make_shared<ProgressFromTo>(duration, from, to);
    }
    ProgressFromTo(double duration, float from, float to)
        : FiniteTimeAction(duration), from_(from), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    ProgressFromTo(double duration, float to)
        : FiniteTimeAction(duration), from_(0), to_(to), fromCurrent_(true) {}
    float from_, to_;
    bool fromCurrent_ = false;
    ProgressTarget* progress_ = nullptr;
};

// From the current percentage to the given one.
class ProgressTo : public ProgressFromTo {
  public:
    static std::shared_ptr<ProgressTo> create(double duration, float percentage) {
        return std::make_shared<ProgressTo>(duration, percentage);
    }
    ProgressTo(double duration, float percentage) : ProgressFromTo(duration, percentage) {}
};

class DelayTime : public FiniteTimeAction {
  public:
    static std::shared_ptr<DelayTime> create(double duration) {
        return std::make_shared<DelayTime>(duration);
    }
    explicit DelayTime(double duration) : FiniteTimeAction(duration) {}
    void update(double) override {}
};

}  // namespace engine
