#pragma once
// Single-touch delivery. The host injects began, moved, ended and cancelled with a point in world
// space (design units). Nodes of the running scene that enabled touch dispatch
// (Node::setTouchDispatchEnabled) are offered a began in drawing order from the top: the node drawn
// last is asked first. The first whose Node::handleTouch returns true owns the touch and receives
// the rest of it; no other node sees it. Rules:
// - Only visible nodes (whole chain of parents visible) that are running are offered a began.
// - An owner that is removed, stops running or disables dispatch mid-touch gets no further events:
//   they are dropped, not turned into a cancel.
// - A began that arrives while a touch is in progress abandons the old touch (its owner is told
//   nothing more, as when the platform lost the end of it) and is delivered as a new touch.
// - Every delivery runs through engine::guarded and marks the frame dirty.
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// "began", "moved", "ended", "cancelled".
const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;  // counts up with every began
    TouchPhase phase = TouchPhase::Began;
    Vec2 location;          // world space, design units
    Vec2 previousLocation;  // the location of the previous event of this touch
    Vec2 startLocation;     // where it began
};

class TouchDispatcher {
  public:
    // Delivers one event to the tree under root (the running scene). For a began, returns whether
    // a node claimed it; for the others, whether an owner received it.
    bool dispatch(TouchPhase phase, Vec2 location, Node* root);
    // Ends the current touch without telling anyone (scene reset, tests).
    void reset();
    // Offers a wheel turn to the tree under root like a began (topmost first) until a node takes it;
    // true when one did. The touch in progress is not affected.
    bool wheel(Vec2 location, float dy, Node* root);

    bool hasTouch() const { return active_; }
    // The node that owns the current touch, if it still exists.
    std::shared_ptr<Node> owner() const { return owner_.lock(); }
    const Touch& currentTouch() const { return touch_; }

  private:
    bool began(Vec2 location, Node* root);
    bool deliverToOwner(TouchPhase phase, Vec2 location);
    static void collect(Node* node, std::vector<std::shared_ptr<Node>>& out);

    bool active_ = false;
    Touch touch_;
    int nextId_ = 0;
    std::weak_ptr<Node> owner_;
};

}  // namespace engine
