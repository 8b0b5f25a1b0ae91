#pragma once
// Shared fixture for the engine core tests: a fresh Director per test, errors collected instead of
// logged, and frame stepping on the virtual 1/60 s clock.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace coretest {

inline constexpr double kFrame = 1.0 / 60.0;

// The core only passes the renderer through; the default draw() never touches it, so tests that
// walk the tree hand it a stand-in.
inline engine::Renderer& nullRenderer() {
    alignas(std::max_align_t) static unsigned char storage[64];
    return *reinterpret_cast<engine::Renderer*>(storage);
}

// A node that logs its events as "<name>.<event>".
class Probe : public engine::Node {
  public:
    Probe(std::string name, std::vector<std::string>& log) : log_(log) { setName(std::move(name)); }
    void onEnter() override { log_.push_back(getName() + ".enter"); }
    void onEnterTransitionDidFinish() override { log_.push_back(getName() + ".entered"); }
    void onExitTransitionDidStart() override { log_.push_back(getName() + ".exiting"); }
    void onExit() override { log_.push_back(getName() + ".exit"); }
    void onCleanup() override { log_.push_back(getName() + ".cleanup"); }

  private:
    std::vector<std::string>& log_;
};

class ProbeScene : public engine::Scene {
  public:
    ProbeScene(std::string name, std::vector<std::string>& log) : log_(log) { setName(std::move(name)); }
    void onEnter() override { log_.push_back(getName() + ".enter"); }
    void onEnterTransitionDidFinish() override { log_.push_back(getName() + ".entered"); }
    void onExitTransitionDidStart() override { log_.push_back(getName() + ".exiting"); }
    void onExit() override { log_.push_back(getName() + ".exit"); }
    void onCleanup() override { log_.push_back(getName() + ".cleanup"); }

  private:
    std::vector<std::string>& log_;
};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::reset();
        oldHandler_ = engine::setErrorHandler(
            [this](const std::string& m, std::exception_ptr) { errors.push_back(m); });
    }
    void TearDown() override {
        engine::Director::reset();
        engine::setErrorHandler(std::move(oldHandler_));
    }

    engine::Director& director() { return engine::Director::shared(); }
    // Runs n frame steps of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director().step(kFrame);
    }
    std::shared_ptr<engine::Scene> runScene() {
        auto scene = engine::Scene::create();
        director().runWithScene(scene);
        return scene;
    }

    std::vector<std::string> errors;

  private:
    engine::ErrorHandler oldHandler_;
};

}  // namespace coretest
