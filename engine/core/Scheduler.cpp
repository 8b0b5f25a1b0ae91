#include "engine/core/Scheduler.h"

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Node.h"

namespace engine {

struct Scheduler::Timer {
    TimerId id = 0;
    std::string key;
    TickFunction fn;
    double interval = 0;  // 0: every frame
    double nextAt = 0;    // counted time of the next call
    double time = 0;      // time counted so far
    unsigned remaining = kForever;
    uint64_t addedFrame = 0;
    bool dead = false;
};

struct Scheduler::Target {
    Node* node = nullptr;  // null once it has no live timer left
    std::vector<std::unique_ptr<Timer>> timers;
    size_t live = 0;
};

namespace {

bool active(const Node* n) {
    return n->isRunning() && !n->isPaused();
}

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Target* Scheduler::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

TimerId Scheduler::schedule(Node* target, TickFunction fn, double interval, double firstDelay, unsigned times,
                            std::string key) {
    if (!target) throw std::invalid_argument("schedule: no target node");
    if (!fn) throw std::invalid_argument("schedule: empty callback");
    if (!key.empty()) unschedule(target, key);
    Target* t = find(target);
    if (!t) {
        targets_.push_back(std::make_unique<Target>());
        t = targets_.back().get();
        t->node = target;
        index_[target] = t;
    }
    auto timer = std::make_unique<Timer>();
    timer->id = nextId_++;
    timer->key = std::move(key);
    timer->fn = std::move(fn);
    timer->interval = interval > kTimeEpsilon ? interval : 0;
    timer->nextAt = firstDelay > 0 ? firstDelay : 0;
    timer->remaining = times;
    timer->addedFrame = frame_;
    TimerId id = timer->id;
    t->timers.push_back(std::move(timer));
    ++t->live;
    return id;
}

// Marks a timer dead. Outside update() it is taken out at once; during update() it stays in place
// (its callback may be the one running) until the end of the frame.
void Scheduler::kill(Target& t, Timer& timer) {
    if (timer.dead) return;
    timer.dead = true;
    --t.live;
    std::unique_ptr<Timer> doomed;
    if (updating_ == 0) {
        for (auto& p : t.timers) {
            if (p.get() == &timer) {
                doomed = std::move(p);
                break;
            }
        }
        std::erase(t.timers, nullptr);
    }
    dirty_ = true;
    if (t.live == 0) {
        index_.erase(t.node);
        t.node = nullptr;
    }
    // doomed (and whatever its callback captured) is released here, after the lists are consistent.
}

bool Scheduler::unschedule(Node* target, TimerId id) {
    Target* t = find(target);
    if (!t) return false;
    for (size_t i = 0; i < t->timers.size(); ++i) {
        Timer& timer = *t->timers[i];
        if (!timer.dead && timer.id == id) {
            kill(*t, timer);
            return true;
        }
    }
    return false;
}

bool Scheduler::unschedule(Node* target, std::string_view key) {
    if (key.empty()) return false;
    Target* t = find(target);
    if (!t) return false;
    for (size_t i = 0; i < t->timers.size(); ++i) {
        Timer& timer = *t->timers[i];
        if (!timer.dead && timer.key == key) {
            kill(*t, timer);
            return true;
        }
    }
    return false;
}

void Scheduler::unscheduleAll(Node* target) {
    Target* t = find(target);
    if (!t) return;
    std::vector<std::unique_ptr<Timer>> doomed;
    for (auto& timer : t->timers) timer->dead = true;
    if (updating_ == 0) doomed.swap(t->timers);
    t->live = 0;
    index_.erase(target);
    t->node = nullptr;
    dirty_ = true;
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    Target* t = find(target);
    if (!t) return false;
    for (auto& timer : t->timers)
        if (!timer->dead && timer->key == key) return true;
    return false;
}

size_t Scheduler::timerCount(const Node* target) const {
    Target* t = find(target);
    return t ? t->live : 0;
}

size_t Scheduler::totalTimerCount() const {
    size_t n = 0;
    for (auto& t : targets_) n += t->live;
    return n;
}

void Scheduler::update(double dt) {
    ++updating_;
    // Targets and timers added by callbacks are appended; this frame looks only at those present
    // at its start, by index, so nothing moves underneath.
    const size_t targetCount = targets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Target* t = targets_[i].get();
        if (t->live == 0 || !active(t->node)) continue;
        // A callback may drop the node's last owner; keep it alive until its timers are done.
        std::shared_ptr<Node> keep = t->node->weak_from_this().lock();
        const size_t timerCount = t->timers.size();
        for (size_t j = 0; j < timerCount && t->live > 0; ++j) {
            Timer* timer = t->timers[j].get();
            if (timer->dead || timer->addedFrame == frame_) continue;
            if (!active(t->node)) break;
            timer->time += dt;
            while (!timer->dead && timer->time + kTimeEpsilon >= timer->nextAt) {
                if (timer->remaining == 1)
                    kill(*t, *timer);
                else if (timer->remaining > 1)
                    --timer->remaining;
                float arg = static_cast<float>(timer->interval > 0 ? timer->interval : dt);
                guarded([&] { timer->fn(arg); });
                if (timer->interval <= 0) {
                    timer->nextAt = timer->time;  // again next frame
                    break;
                }
                timer->nextAt += timer->interval;
                if (t->live == 0 || !active(t->node)) break;
            }
        }
    }
    --updating_;
    if (updating_ == 0 && dirty_) compact();
}

void Scheduler::compact() {
    dirty_ = false;
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<Target>> deadTargets;
    std::vector<std::unique_ptr<Target>> kept;
    kept.reserve(targets_.size());
    for (auto& t : targets_) {
        for (auto& timer : t->timers)
            if (timer->dead) deadTimers.push_back(std::move(timer));
        std::erase(t->timers, nullptr);
        if (t->node == nullptr)
            deadTargets.push_back(std::move(t));
        else
            kept.push_back(std::move(t));
    }
    targets_.swap(kept);
    // The dead are destroyed on return, after the lists are consistent again: a destructor that
    // reaches back into the scheduler sees a valid state.
}

void Scheduler::clear() {
    if (updating_ > 0) {
        for (auto& t : targets_) {
            for (auto& timer : t->timers) timer->dead = true;
            t->live = 0;
            t->node = nullptr;
        }
        index_.clear();
        dirty_ = true;
        return;
    }
    std::vector<std::unique_ptr<Target>> doomed;
    doomed.swap(targets_);
    index_.clear();
    dirty_ = false;
}

}  // namespace engine
