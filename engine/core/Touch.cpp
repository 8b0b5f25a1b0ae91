/*
 * Routes one touch at a time through the node tree. A began collects candidates as strong
 * references, offers them the touch in turn and remembers the claimer weakly; later phases go
 * straight to that owner without another walk. Handlers may change the tree or call back into the
 * dispatcher, so candidates are rechecked before each offer and the touch state is settled before,
 * or verified after, a handler runs.
 */
#include "engine/core/Touch.h"

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Node.h"

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

namespace {

bool shownInTree(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

bool TouchDispatcher::dispatch(TouchPhase phase, Vec2 location, Node* root) {
    if (phase == TouchPhase::Began) return began(location, root);
    return deliverToOwner(phase, location);
}

void TouchDispatcher::reset() {
    active_ = false;
    owner_.reset();
}

// Topmost first: the reverse of drawing order (children with z >= 0 last to first, the node, then
// the children with z < 0). Invisible subtrees are skipped.
void TouchDispatcher::collect(Node* node, std::vector<std::shared_ptr<Node>>& out) {
    if (!node->isVisible()) return;
    const std::vector<Node*>& kids = node->getSortedChildren();
    // Relies on negative z coming first in the sorted list. With z values -1, 0, 2 firstFront is
    // 1, so the order collected is 2, 0, the node itself, -1.
    size_t firstFront = 0;
    while (firstFront < kids.size() && kids[firstFront]->getLocalZOrder() < 0) ++firstFront;
    for (size_t i = kids.size(); i-- > firstFront;) collect(kids[i], out);
    if (node->isTouchDispatchEnabled()) out.push_back(node->shared_from_this());
    for (size_t i = firstFront; i-- > 0;) collect(kids[i], out);
}

bool TouchDispatcher::began(Vec2 location, Node* root) {
    reset();
    touch_ = Touch{++nextId_, TouchPhase::Began, location, location, location};
    if (!root) return false;
    active_ = true;
    std::vector<std::shared_ptr<Node>> candidates;
    collect(root, candidates);
    const int id = touch_.id;
    for (auto& node : candidates) {
        // An earlier handler may have changed the tree.
        if (!node->isRunning() || !node->isTouchDispatchEnabled() || !shownInTree(node.get())) continue;
        Touch event = touch_;
        bool claimed = false;
        Node::markDirty();
        guarded([&] { claimed = node->handleTouch(event); });
        // A nested began has raised the id, so owner_ and active_ now describe the newer touch and
        // this loop must not write to them.
        if (touch_.id != id) return false;  // a handler injected a new touch
        if (claimed) {
            owner_ = node;
            return true;
        }
    }
    active_ = false;
    return false;
}

bool TouchDispatcher::wheel(Vec2 location, float dy, Node* root) {
    if (!root) return false;
    std::vector<std::shared_ptr<Node>> candidates;
    collect(root, candidates);
    for (auto& node : candidates) {
        if (!node->isRunning() || !node->isTouchDispatchEnabled() || !shownInTree(node.get())) continue;
        bool taken = false;
        Node::markDirty();
        guarded([&] { taken = node->handleWheel(location, dy); });
        if (taken) return true;
    }
    return false;
}

bool TouchDispatcher::deliverToOwner(TouchPhase phase, Vec2 location) {
    if (!active_) return false;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    touch_.phase = phase;
    Touch event = touch_;
    std::shared_ptr<Node> node = owner_.lock();
    // Cleared before the handler runs, so a began injected from inside it is not wiped afterwards;
    // event and node are local copies that survive the reset.
    if (phase != TouchPhase::Moved) reset();
    // Visibility is not checked here: an owner hidden mid-touch still gets its events. After a
    // failed move active_ stays true but owner_ is empty, so the node gets nothing more of this
    // touch even if it resumes running.
    if (!node || !node->isRunning() || !node->isTouchDispatchEnabled()) {
        owner_.reset();  // dropped for good
        return false;
    }
    Node::markDirty();
    guarded([&] { node->handleTouch(event); });
    return true;
}

}  // namespace engine
