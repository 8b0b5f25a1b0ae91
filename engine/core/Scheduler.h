#pragma once
// Timers owned by nodes: repeating ticks (every frame, or at an interval), one-shot delayed calls and
// next-frame calls. A timer only counts time while its node is running (in the running scene) and
// not paused, and it ends with the node's cleanup or destruction. The Director steps the one
// Scheduler once per frame; Node::schedule* are the usual way in.
//
// Timing: a timer starts counting in the first frame step that begins after it was scheduled (one
// scheduled by a callback during a frame counts from the next frame). A delay or interval is reached
// on the first frame at which the time counted reaches it; a repeating interval keeps its phase
// (fires at interval, 2 * interval, ...). Every-frame ticks get the frame's dt; interval ticks get
// the interval. Each call runs through engine::guarded: an exception goes to the error handler and
// the timer stays scheduled.
//
// Ownership: the scheduler stores the node by plain pointer and the node removes its timers when it
// dies, so no cycle comes from here. A callback must not hold a strong reference to its own node
// (capture `this`, a raw pointer or a weak_ptr), or the node keeps itself alive.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

using TimerId = uint64_t;
using TickFunction = std::function<void(float dt)>;

class Scheduler {
  public:
    static constexpr unsigned kForever = 0;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval 0: every frame. firstDelay: time to the first call (the interval for a plain
    // repeating tick). times: number of calls, kForever for no end. A non-empty key replaces the
    // node's timer of the same key.
    TimerId schedule(Node* target, TickFunction fn, double interval, double firstDelay, unsigned times,
                     std::string key = {});

    bool unschedule(Node* target, TimerId id);
    bool unschedule(Node* target, std::string_view key);
    void unscheduleAll(Node* target);

    bool isScheduled(const Node* target, std::string_view key) const;
    size_t timerCount(const Node* target) const;
    size_t totalTimerCount() const;

    // Starts a frame: timers added from here on count from the next frame.
    void beginFrame() { ++frame_; }
    void update(double dt);
    // Drops every timer (Director reset).
    void clear();

  private:
    struct Timer;
    struct Target;

    Target* find(const Node* target) const;
    void kill(Target& t, Timer& timer);
    void compact();

    std::vector<std::unique_ptr<Target>> targets_;  // in order of first registration
    std::unordered_map<const Node*, Target*> index_;
    uint64_t frame_ = 1;
    TimerId nextId_ = 1;
    int updating_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
