#pragma once
// The Director: one per process. It holds the scene stack, the scheduler, the action manager, touch
// delivery and the view's sizes, and runs the frame step the host calls once per frame:
//
//   step(dt): drain the MainQueue; step timers, then actions (not while paused); apply a pending
//             scene change; then, if anything changed since the last drawn frame, call the render
//             hook with the running scene. Returns whether it drew. With frame statistics set
//             (setFrameStats), each step adds its cost to them (FrameStats.h).
//
// Scene changes (replaceScene, pushScene, popScene, popToSceneStackLevel) only record the new stack;
// the change takes effect at the end of the current (or, outside a step, the next) frame step, never
// inside a callback, so any callback may ask for one. runWithScene starts the first scene at once
// when called outside a step.
//
// Change tracking: Director::markDirty() (called by every visible change of a node, by scene changes
// and by delivered touches) bumps a counter; the frame is drawn when the counter moved since the
// last draw. Hosts install the drawing with setRenderHook.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/core/View.h"

namespace engine {

class FrameStats;
class Scene;
class TransitionScene;

class Director {
  public:
    using RenderHook = std::function<void(Scene& scene)>;

    static Director& shared();
    // Ends the scenes (exit and cleanup events), drops every timer, action, queued task and touch,
    // and puts every value back to its start state. For tests and shutdown.
    static void reset();

    // --- Scenes ---
    void runWithScene(std::shared_ptr<Scene> scene);
    void replaceScene(std::shared_ptr<Scene> scene);
    void pushScene(std::shared_ptr<Scene> scene);
    void popScene();
    void popToRootScene() { popToSceneStackLevel(1); }
    // Pops until `level` scenes are left; 0 ends every scene.
    void popToSceneStackLevel(int level);
    void end() { popToSceneStackLevel(0); }

    // The scene that runs now (during a transition, the transition).
    std::shared_ptr<Scene> getRunningScene() const { return running_; }
    // Scenes on the stack, counting pending changes.
    size_t getSceneStackSize() const { return stack_.size(); }
    bool isInTransition() const;

    // --- Time ---
    // Actions and timers stand still while paused; the paused time is not made up afterwards.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    bool step(double dt);
    uint64_t getFrameCount() const { return frames_; }
    // Time the actions and timers have run (paused steps do not count).
    double getTotalTime() const { return time_; }
    bool isInStep() const { return inStep_; }
    // Every step from now on adds its cost, on the real steady clock, to `stats` (nullptr: none),
    // labelled with the running scene's name ("A > B" when the step changed scenes). The caller keeps
    // `stats` alive while it is set; reset() unsets it.
    void setFrameStats(FrameStats* stats) { frameStats_ = stats; }
    FrameStats* frameStats() const { return frameStats_; }

    // --- Drawing ---
    void setRenderHook(RenderHook hook);
    static void markDirty() { ++changes_; }
    static uint64_t getChangeCount() { return changes_; }
    // Something changed since the last drawn frame.
    bool needsDraw() const { return changes_ != drawnChanges_; }

    // --- Parts ---
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touch_; }

    // --- View values (hosts set the frame size and platform; the game the design resolution) ---
    View& getView() { return view_; }
    const View& getView() const { return view_; }
    Size getWinSize() const { return view_.getDesignResolutionSize(); }
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
    Size getFrameSize() const { return view_.getFrameSize(); }
    void setTargetPlatform(TargetPlatform platform) { platform_ = platform; }
    TargetPlatform getTargetPlatform() const { return platform_; }

    // --- Touch input from the host (world space, design units; see Touch.h) ---
    // For a began, whether a node claimed it; for the others, whether an owner received it.
    bool dispatchTouch(TouchPhase phase, Vec2 location);
    // A mouse wheel turn over the point (see Node::handleWheel); false during a transition.
    bool dispatchWheel(Vec2 location, float dy);

  private:
    friend class TransitionScene;
    Director();
    ~Director() = delete;  // lives for the whole process
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void finishTransition(TransitionScene* transition);
    void applySceneChange();
    void endTransition(TransitionScene& transition, const std::shared_ptr<Scene>& next);
    void cleanupRemoved(std::vector<std::shared_ptr<Scene>>& removed);
    bool inStack(const Scene* scene) const;
    void resetState();
    bool runStep(double dt);

    std::vector<std::shared_ptr<Scene>> stack_;    // wanted stack; the back is the scene to run
    std::vector<std::shared_ptr<Scene>> removed_;  // taken off the stack since the last change
    std::shared_ptr<Scene> running_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touch_;
    View view_;
    TargetPlatform platform_ = TargetPlatform::Desktop;
    RenderHook renderHook_;
    FrameStats* frameStats_ = nullptr;
    bool paused_ = false;
    bool inStep_ = false;
    uint64_t frames_ = 0;
    double time_ = 0;
    uint64_t drawnChanges_ = 0;
    inline static uint64_t changes_ = 1;
};

}  // namespace engine
