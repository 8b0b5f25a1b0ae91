#pragma once
// Actions that happen at once: show, hide, place, call.
#include <functional>
#include <memory>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class Show : public ActionInstant {
  public:
    static std::shared_ptr<Show> create() { return std::make_shared<Show>(); }
    void update(double t) override;
};

class Hide : public ActionInstant {
  public:
    static std::shared_ptr<Hide> create() { return std::make_shared<Hide>(); }
    void update(double t) override;
};

class Place : public ActionInstant {
  public:
    static std::shared_ptr<Place> create(Vec2 position) { return std::make_shared<Place>(position); }
    explicit Place(Vec2 position) : position_(position) {}
    void update(double t) override;

  private:
    Vec2 position_;
};

// Runs a function through engine::guarded. The function may remove the node, stop its actions or
// replace the scene. It must not capture the node's own shared_ptr (the node owns the action):
// capture a raw or weak pointer, or use CallFuncN, which passes the node.
class CallFunc : public ActionInstant {
  public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn) {
        return std::make_shared<CallFunc>(std::move(fn));
    }
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void update(double t) override;

  private:
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
  public:
    static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> fn) {
        return std::make_shared<CallFuncN>(std::move(fn));
    }
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void update(double t) override;

  private:
    std::function<void(Node*)> fn_;
};

}  // namespace engine
