#include "engine/core/Director.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/FrameStats.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"

namespace engine {

Director& Director::shared() {
    // Never destroyed: nodes alive at exit still reach it from their destructors.
    static Director* director = new Director;
    return *director;
}

Director::Director() = default;

void Director::reset() {
    shared().resetState();
}

void Director::resetState() {
    // End what runs, with its events, so hooks and timers see a normal exit.
    if (running_) {
        if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
            for (Scene* s : {t->getOutScene(), t->getInScene()}) {
                if (s && s->isRunning()) {
                    s->sendExitTransitionDidStart();
                    s->sendExit();
                }
                if (s) s->cleanup();
            }
            t->in_.reset();
            t->out_.reset();
        }
        running_->sendExitTransitionDidStart();
        running_->sendExit();
        running_->cleanup();
    }
    std::vector<const Scene*> done{running_.get()};
    for (auto* list : {&stack_, &removed_}) {
        for (auto& s : *list) {
            if (std::find(done.begin(), done.end(), s.get()) != done.end()) continue;
            done.push_back(s.get());
            s->cleanup();
        }
    }
    std::vector<std::shared_ptr<Scene>> stack, removed;
    stack.swap(stack_);
    removed.swap(removed_);
    std::shared_ptr<Scene> running = std::move(running_);
    running_.reset();
    scheduler_.clear();
    actions_.clear();
    touch_.reset();
    MainQueue::shared().clear();
    view_ = View();
    platform_ = TargetPlatform::Desktop;
    renderHook_ = nullptr;
    frameStats_ = nullptr;
    paused_ = false;
    inStep_ = false;
    frames_ = 0;
    time_ = 0;
    changes_ = 1;
    drawnChanges_ = 0;
    // The old scenes are released here; their nodes' destructors find a clean Director.
}

// --- Scenes ---

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) throw std::invalid_argument("runWithScene: no scene");
    if (running_ || !stack_.empty()) {
        replaceScene(std::move(scene));
        return;
    }
    stack_.push_back(std::move(scene));
    if (!inStep_) applySceneChange();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene) throw std::invalid_argument("replaceScene: no scene");
    if (stack_.empty()) {
        stack_.push_back(std::move(scene));
        return;
    }
    removed_.push_back(std::move(stack_.back()));
    stack_.back() = std::move(scene);
}

void Director::pushScene(std::shared_ptr<Scene> scene) {
    if (!scene) throw std::invalid_argument("pushScene: no scene");
    stack_.push_back(std::move(scene));
}

void Director::popScene() {
    if (stack_.empty()) return;
    removed_.push_back(std::move(stack_.back()));
    stack_.pop_back();
}

void Director::popToSceneStackLevel(int level) {
    size_t keep = level > 0 ? static_cast<size_t>(level) : 0;
    while (stack_.size() > keep) popScene();
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
}

bool Director::inStack(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const auto& s) { return s.get() == scene; });
}

void Director::finishTransition(TransitionScene* transition) {
    if (stack_.empty() || stack_.back().get() != transition) return;  // already replaced
    removed_.push_back(stack_.back());
    stack_.back() = transition->in_;
}

// Scenes taken off the stack get their cleanup once they no longer run (the outgoing scene of a
// transition still runs: the transition cleans it up when it ends).
void Director::cleanupRemoved(std::vector<std::shared_ptr<Scene>>& removed) {
    std::vector<const Scene*> done;
    for (auto& s : removed) {
        if (!s || s->isRunning() || s == running_ || inStack(s.get())) continue;
        if (std::find(done.begin(), done.end(), s.get()) != done.end()) continue;
        if (dynamic_cast<TransitionScene*>(s.get())) continue;  // ended through endTransition
        done.push_back(s.get());
        s->cleanup();
    }
}

// A running transition ends: normally because its time is up and `next` is its incoming scene; if
// anything else replaced it, the incoming scene leaves as well.
void Director::endTransition(TransitionScene& t, const std::shared_ptr<Scene>& next) {
    std::shared_ptr<Scene> in = std::move(t.in_), out = std::move(t.out_);
    if (out) out->sendExit();
    t.sendExitTransitionDidStart();
    t.sendExit();
    t.cleanup();
    if (in == next) {
        running_ = in;
        in->sendEnterTransitionDidFinish();
    } else {
        in->sendExitTransitionDidStart();
        in->sendExit();
        if (!inStack(in.get())) in->cleanup();
        running_.reset();
    }
    if (out && !inStack(out.get())) out->cleanup();
}

void Director::applySceneChange() {
    std::shared_ptr<Scene> next = stack_.empty() ? nullptr : stack_.back();
    std::vector<std::shared_ptr<Scene>> removed;
    removed.swap(removed_);
    if (next == running_) {
        cleanupRemoved(removed);
        return;
    }
    markDirty();
    std::shared_ptr<Scene> old = running_;
    if (auto* t = dynamic_cast<TransitionScene*>(old.get())) {
        endTransition(*t, next);
        if (running_ == next) {
            cleanupRemoved(removed);
            return;
        }
        old.reset();
    }
    if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
        running_ = next;
        t->out_ = old;
        t->sendEnter();
        if (old) old->sendExitTransitionDidStart();
        t->in_->sendEnter();
        cleanupRemoved(removed);
        return;
    }
    if (old) {
        old->sendExitTransitionDidStart();
        old->sendExit();
    }
    running_ = next;
    cleanupRemoved(removed);
    if (next) {
        next->sendEnter();
        next->sendEnterTransitionDidFinish();
    }
    // removed releases the old scenes here.
}

// --- Frame ---

bool Director::step(double dt) {
    if (!frameStats_) return runStep(dt);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Scene* before = running_.get();
    const std::string beforeName = before ? before->getName() : std::string();
    const bool drew = runStep(dt);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The stats may have been unset (or reset) by something the step ran.
    if (FrameStats* stats = frameStats_) {
        const std::string& now = running_ ? running_->getName() : beforeName;
        if (running_.get() == before)
            stats->add(seconds, now, drew);
        else
            stats->add(seconds, beforeName + " > " + now, drew);
    }
    return drew;
}

bool Director::runStep(double dt) {
    inStep_ = true;
    ++frames_;
    scheduler_.beginFrame();
    actions_.beginFrame();
    MainQueue::shared().drain();
    if (!paused_) {
        time_ += dt;
        scheduler_.update(dt);
        actions_.update(dt);
    }
    const Scene* before = running_.get();
    applySceneChange();
    inStep_ = false;
    // A step that brought in another scene has run its entering (often a few milliseconds of building);
    // its first picture is drawn in the next step, so that neither frame holds both.
    if (running_.get() != before) return false;
    if (!renderHook_ || !running_ || !needsDraw()) return false;
    std::shared_ptr<Scene> scene = running_;
    guarded([&] { renderHook_(*scene); });
    drawnChanges_ = changes_;
    return true;
}

void Director::setRenderHook(RenderHook hook) {
    renderHook_ = std::move(hook);
    markDirty();
}

// --- Touch ---

bool Director::dispatchWheel(Vec2 location, float dy) {
    if (!running_ || isInTransition()) return false;
    return touch_.wheel(location, dy, running_.get());
}

bool Director::dispatchTouch(TouchPhase phase, Vec2 location) {
    if (phase == TouchPhase::Began && (!running_ || isInTransition())) {
        touch_.reset();
        return false;
    }
    return touch_.dispatch(phase, location, running_.get());
}

}  // namespace engine
