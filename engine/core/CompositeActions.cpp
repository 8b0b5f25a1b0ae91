/*
 * Plays child actions on a composite's own timeline. The finite composites turn their progress
 * back into seconds and give the child, or each child, its own progress from 0 to 1. A child at
 * its end gets update(1) and is stopped only once isComplete agrees; until then it stays current
 * and is updated again. Any child call may stop the composite itself, so the target is tested
 * again afterwards, and a child is marked finished before its stop runs, so that a nested stop
 * skips it.
 */
#include "engine/core/CompositeActions.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Clock.h"

namespace engine {
namespace {

const std::vector<FiniteActionPtr>& checked(const std::vector<FiniteActionPtr>& actions, const char* what) {
    for (auto& a : actions)
        if (!a) throw std::invalid_argument(std::string(what) + ": null action");
    return actions;
}

// Runs while the base class is initialised, before the constructor moves the vector into its
// member; a null child throws before it is read.
double sum(const std::vector<FiniteActionPtr>& actions) {
    double d = 0;
    for (auto& a : checked(actions, "Sequence")) d += a->getDuration();
    return d;
}

double longest(const std::vector<FiniteActionPtr>& actions) {
    double d = 0;
    for (auto& a : checked(actions, "Spawn")) d = std::max(d, a->getDuration());
    return d;
}

const FiniteActionPtr& checked(const FiniteActionPtr& action, const char* what) {
    if (!action) throw std::invalid_argument(std::string(what) + ": null action");
    return action;
}

// The time reached at progress t of a composite of the given duration (t >= 1: exactly the end).
double timeAt(double t, double duration) {
    // The end returns the duration itself, free of rounding; an eased progress outside 0 to 1 is
    // clamped.
    return t >= 1 ? duration : std::clamp(t, 0.0, 1.0) * duration;
}

}  // namespace

// --- Sequence ---

Sequence::Sequence(std::vector<FiniteActionPtr> actions)
    : FiniteTimeAction(sum(actions)), actions_(std::move(actions)) {
    // Durations 1, 2 and 0.5 give starts 0, 1 and 3.
    double at = 0;
    for (auto& a : actions_) {
        starts_.push_back(at);
        at += a->getDuration();
    }
}

// No child starts here; update starts each one after the previous one has stopped.
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = -1;
    currentDone_ = false;
}

void Sequence::stop() {
    if (current_ >= 0 && !currentDone_) {
        currentDone_ = true;
        actions_[current_]->stop();
    }
    FiniteTimeAction::stop();
}

// With durations 1 and 2, t = 0.5 means 1.5 s: the first child is finished at 1 s, then the second
// starts and gets (1.5 - 1) / 2 = 0.25. One large step can pass through several children this way.
void Sequence::update(double t) {
    const bool end = t >= 1;
    const double now = timeAt(t, duration_);
    // Each pass either finishes the current child and moves on, or leaves it part-way and returns.
    // A child may stop this sequence (a call action stopping its node's actions): target_ goes null.
    while (target_) {
        if (current_ < 0 || currentDone_) {
            size_t next = static_cast<size_t>(current_ + 1);
            if (next >= actions_.size()) return;
            // At the end this test is skipped, so every remaining child still starts and gets its
            // update(1).
            if (!end && now + kTimeEpsilon < starts_[next]) return;
            current_ = static_cast<int>(next);
            currentDone_ = false;
            actions_[next]->startWithTarget(target_);
        }
        FiniteTimeAction& child = *actions_[current_];
        const double start = starts_[current_], d = child.getDuration();
        if (end || now + kTimeEpsilon >= start + d) {
            child.update(1);
            if (!target_ || !child.isComplete()) return;  // stopped, or the child resumes later
            currentDone_ = true;
            child.stop();
            if (!targetActive()) return;
            continue;
        }
        // A zero-length child that has just started takes the branch above, which keeps it from
        // this division.
        child.update((now - start) / d);
        return;
    }
}

bool Sequence::isComplete() const {
    return actions_.empty() || (current_ == static_cast<int>(actions_.size()) - 1 && currentDone_);
}

// --- Spawn ---

Spawn::Spawn(std::vector<FiniteActionPtr> actions)
    : FiniteTimeAction(longest(actions)), actions_(std::move(actions)), done_(actions_.size(), 0) {}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    std::fill(done_.begin(), done_.end(), 0);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!done_[i]) {
            done_[i] = 1;
            actions_[i]->stop();
        }
    }
    FiniteTimeAction::stop();
}

// With durations 1 and 2, t = 0.75 means 1.5 s: the first child is finished and stopped, the
// second gets 0.75.
void Spawn::update(double t) {
    const bool end = t >= 1;
    const double now = timeAt(t, duration_);
    for (size_t i = 0; i < actions_.size() && targetActive(); ++i) {
        if (done_[i]) continue;
        FiniteTimeAction& child = *actions_[i];
        const double d = child.getDuration();
        if (end || now + kTimeEpsilon >= d) {
            child.update(1);
            // stop() has already stopped the unfinished children, this one included, so it must
            // not be stopped again.
            if (!target_) return;
            if (child.isComplete()) {
                done_[i] = 1;
                child.stop();
            }
        } else {
            child.update(now / d);
        }
    }
}

bool Spawn::isComplete() const {
    return std::all_of(done_.begin(), done_.end(), [](char d) { return d != 0; });
}

// --- Repeat ---

Repeat::Repeat(FiniteActionPtr action, unsigned times)
    : FiniteTimeAction(checked(action, "Repeat")->getDuration() * times),
      inner_(std::move(action)),
      times_(times) {}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    FiniteTimeAction::stop();
}

// Three rounds of 0.5 s last 1.5 s; at t = 0.5, now is 0.75, so round one finishes and round two
// gets (0.75 - 0.5) / 0.5 = 0.5.
void Repeat::update(double t) {
    const bool end = t >= 1;
    const double now = timeAt(t, duration_);
    const double d = inner_->getDuration();
    // Rounds start at whole multiples of d, so each round's progress comes from the total time.
    while (target_ && done_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        if (end || now + kTimeEpsilon >= (done_ + 1) * d) {
            inner_->update(1);
            // innerRunning_ stays set for an incomplete round, so the next update resumes it
            // instead of starting it again.
            if (!target_ || !inner_->isComplete()) return;
            innerRunning_ = false;
            ++done_;
            inner_->stop();
            if (!targetActive()) return;
            continue;
        }
        inner_->update((now - done_ * d) / d);
        return;
    }
}

// --- RepeatForever ---

RepeatForever::RepeatForever(FiniteActionPtr action) : inner_(checked(action, "RepeatForever")) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    if (inner_->isDone()) {
        // The last round ended while the node left the running tree: start the next one now.
        dt += std::max(0.0, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
    }
    inner_->step(dt);
    // A 0.1 s action stepped by 0.25 s leaves 0.15, then 0.05, so two rounds end and the third is
    // under way.
    while (targetActive() && inner_->isDone()) {
        // The time past the end of this round starts the next one.
        double over = std::max(0.0, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        // Such an action uses up no time, so without this exit the loop might not end.
        if (inner_->getDuration() <= 0) break;  // an instant action runs once per frame
        inner_->step(over);
    }
}

}  // namespace engine
