#include "engine/core/ActionManager.h"

#include <stdexcept>

#include "engine/core/Node.h"

namespace engine {

struct ActionManager::Slot {
    ActionPtr action;
    uint64_t addedFrame = 0;
    bool removed = false;
};

struct ActionManager::Target {
    Node* node = nullptr;  // null once it has no live action left
    std::vector<Slot> slots;
    size_t live = 0;
};

namespace {

bool active(const Node* n) {
    return n->isRunning() && !n->isPaused();
}

}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Target* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(ActionPtr action, Node* target) {
    if (!action) throw std::invalid_argument("runAction: no action");
    if (!target) throw std::invalid_argument("runAction: no target node");
    if (action->getTarget()) throw std::logic_error("runAction: the action is already running");
    Target* t = find(target);
    if (!t) {
        targets_.push_back(std::make_unique<Target>());
        t = targets_.back().get();
        t->node = target;
        index_[target] = t;
    }
    action->startWithTarget(target);
    t->slots.push_back({std::move(action), frame_, false});
    ++t->live;
}

// Marks one slot removed and stops its action. The action object goes to `doomed`, or stays in the
// slot during update() (it may be the one stepping), until the end of the frame.
void ActionManager::kill(Target& t, size_t slot, std::vector<ActionPtr>& doomed) {
    Slot& s = t.slots[slot];
    if (s.removed) return;
    s.removed = true;
    --t.live;
    dirty_ = true;
    ActionPtr action = s.action;
    if (updating_ == 0) doomed.push_back(std::move(s.action));
    if (t.live == 0) {
        index_.erase(t.node);
        t.node = nullptr;
    }
    action->stop();
}

void ActionManager::removeAction(const Action* action) {
    if (!action) return;
    // A running action knows its node; one that is not running has nothing to remove.
    Target* t = find(action->getTarget());
    if (!t) return;
    for (size_t i = 0; i < t->slots.size(); ++i) {
        if (!t->slots[i].removed && t->slots[i].action.get() == action) {
            std::vector<ActionPtr> doomed;
            kill(*t, i, doomed);
            prune(*t);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Target* t = find(target);
    if (!t) return;
    std::vector<ActionPtr> doomed;
    for (size_t i = 0; i < t->slots.size(); ++i) {
        if (!t->slots[i].removed && t->slots[i].action->getTag() == tag) {
            kill(*t, i, doomed);
            break;
        }
    }
    prune(*t);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Target* t = find(target);
    if (!t) return;
    std::vector<ActionPtr> doomed;
    for (size_t i = 0; i < t->slots.size() && t->live > 0; ++i)
        if (!t->slots[i].removed && t->slots[i].action->getTag() == tag) kill(*t, i, doomed);
    prune(*t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Target* t = find(target);
    if (!t) return;
    std::vector<ActionPtr> doomed;
    for (size_t i = 0; i < t->slots.size() && t->live > 0; ++i) kill(*t, i, doomed);
    prune(*t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Target* t = find(target);
    if (!t) return nullptr;
    for (auto& s : t->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::runningActionCount(const Node* target) const {
    Target* t = find(target);
    return t ? t->live : 0;
}

size_t ActionManager::totalActionCount() const {
    size_t n = 0;
    for (auto& t : targets_) n += t->live;
    return n;
}

void ActionManager::update(double dt) {
    ++updating_;
    // Only targets and actions present at the start of the frame are stepped, by index: what
    // callbacks add is appended and waits for the next frame.
    const size_t targetCount = targets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Target* t = targets_[i].get();
        if (t->live == 0 || !active(t->node)) continue;
        // A call action may drop the node's last owner; keep it alive until its actions are done.
        std::shared_ptr<Node> keep = t->node->weak_from_this().lock();
        const size_t slotCount = t->slots.size();
        for (size_t j = 0; j < slotCount && t->live > 0; ++j) {
            if (t->slots[j].removed || t->slots[j].addedFrame == frame_) continue;
            if (!active(t->node)) break;
            ActionPtr action = t->slots[j].action;  // the slot vector may grow while it steps
            action->step(dt);
            if (!t->slots[j].removed && action->isDone()) {
                std::vector<ActionPtr> unused;
                kill(*t, j, unused);
            }
        }
    }
    --updating_;
    if (updating_ == 0 && dirty_) compact();
}

// Outside update(), drops a target's removed slots at once (the target itself goes at the next
// frame's compaction once empty).
void ActionManager::prune(Target& t) {
    if (updating_ > 0) return;
    std::erase_if(t.slots, [](const Slot& s) { return s.removed; });
}

void ActionManager::compact() {
    dirty_ = false;
    std::vector<ActionPtr> deadActions;
    std::vector<std::unique_ptr<Target>> deadTargets;
    std::vector<std::unique_ptr<Target>> kept;
    kept.reserve(targets_.size());
    for (auto& t : targets_) {
        for (auto& s : t->slots)
            if (s.removed && s.action) deadActions.push_back(std::move(s.action));
        std::erase_if(t->slots, [](const Slot& s) { return s.removed; });
        if (t->node == nullptr)
            deadTargets.push_back(std::move(t));
        else
            kept.push_back(std::move(t));
    }
    targets_.swap(kept);
    // The dead are released on return, after the lists are consistent again.
}

void ActionManager::clear() {
    std::vector<ActionPtr> doomed;
    for (auto& t : targets_)
        for (size_t i = 0; i < t->slots.size() && t->live > 0; ++i) kill(*t, i, doomed);
    index_.clear();
    if (updating_ == 0) {
        std::vector<std::unique_ptr<Target>> old;
        old.swap(targets_);
        dirty_ = false;
    }
}

}  // namespace engine
