#pragma once
// Runs every node's actions once per frame. Actions of a node step only while the node is running
// and not paused; they are removed when they finish, when stopped, and when the node is cleaned up
// or destroyed. The lists are never changed underneath a running step: removal during the update
// only marks, and the marked entries are dropped at the end of the frame. Node::runAction and
// friends are the usual way in.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the node (startWithTarget now, first step in the next frame).
    void addAction(ActionPtr action, Node* target);

    void removeAction(const Action* action);
    void removeActionByTag(int tag, Node* target);      // the first one with that tag
    void removeAllActionsByTag(int tag, Node* target);  // every one with that tag
    void removeAllActionsFromTarget(Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t runningActionCount(const Node* target) const;
    size_t totalActionCount() const;

    // Starts a frame: actions added from here on are first stepped in the next frame.
    void beginFrame() { ++frame_; }
    void update(double dt);
    // Drops every action (Director reset).
    void clear();

  private:
    struct Slot;
    struct Target;

    Target* find(const Node* target) const;
    void kill(Target& t, size_t slot, std::vector<ActionPtr>& doomed);
    void prune(Target& t);
    void compact();

    std::vector<std::unique_ptr<Target>> targets_;  // in order of first registration
    std::unordered_map<const Node*, Target*> index_;
    uint64_t frame_ = 1;
    int updating_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
