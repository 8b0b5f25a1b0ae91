#include "game/app/TouchTargets.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/menus/MenuLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/Popup.h"
#include "game/widgets/ScrollLayer.h"

namespace game::app {

namespace {

bool shownInTree(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The layer's responders that are still its own (a responder moved elsewhere stays listed until
// the list is pruned).
std::vector<std::shared_ptr<Layer>> respondersOf(const Layer& layer) {
    std::vector<std::shared_ptr<Layer>> out;
    for (const auto& weak : layer.touchResponders)
        if (auto r = weak.lock(); r && r->touchDispatcher.lock().get() == &layer) out.push_back(std::move(r));
    return out;
}

// What passes a touch on to widgets of its own: its responders, or a list's items.
std::vector<std::shared_ptr<Layer>> passesTo(const Layer& layer) {
    if (auto* scroll = dynamic_cast<const ScrollLayer*>(&layer); scroll && scroll->container)
        return respondersOf(*scroll->container);
    return respondersOf(layer);
}

// The world rectangle that takes the layer's touches (Layer::touchHit's rectangle).
engine::Rect touchRect(const Layer& layer) {
    const engine::Size size = layer.getContentSize();
    const float w = size.width * layer.touchHitScaleX, h = size.height * layer.touchHitScaleY;
    const engine::Rect local{(size.width - w) / 2 + layer.touchHitOffset.x,
                             (size.height - h) / 2 + layer.touchHitOffset.y, w, h};
    return layer.nodeToWorldTransform().applyToRect(local);
}

// The share of r's area that lies in the frame.
float insideShare(const engine::Rect& r, const engine::Rect& frame) {
    const float w = std::min(r.maxX(), frame.maxX()) - std::max(r.minX(), frame.minX());
    const float h = std::min(r.maxY(), frame.maxY()) - std::max(r.minY(), frame.minY());
    const float area = r.size.width * r.size.height;
    return area > 0 && w > 0 && h > 0 ? w * h / area : 0;
}

engine::Vec2 centreOf(const engine::Rect& r) {
    return {r.midX(), r.midY()};
}

// Collects the controls of the layer; true when one of its responders is a dialog that is up, which
// takes every touch: what lies under it is not on show.
bool collect(const Layer& layer, const engine::Rect& frame, std::optional<engine::Rect> window,
             std::vector<TouchTarget>& out) {
    if (auto* scroll = dynamic_cast<const ScrollLayer*>(&layer); scroll && scroll->scrollView)
        window = scroll->scrollView->worldRect();
    for (const std::shared_ptr<Layer>& r : passesTo(layer)) {
        if (!r->isTouchEnabled || !shownInTree(*r)) continue;
        bool passesOn = false;
        for (const std::shared_ptr<Layer>& inner : passesTo(*r))
            if (inner->isTouchEnabled && shownInTree(*inner)) passesOn = true;
        if (passesOn) {
            if (collect(*r, frame, window, out) || G::isOpenPopup(*r)) return true;
            continue;
        }
        const engine::Rect touch = touchRect(*r);
        if (touch.size.width >= frame.size.width / 2 || touch.size.height >= frame.size.height / 2) continue;
        const engine::Vec2 centre = centreOf(touch);
        if (!frame.contains(centre) || (window && !window->contains(centre))) continue;
        out.push_back({r.get(), reportName(*r), touch, r->worldRect(), window});
    }
    return false;
}

// The nodes of the scene that take touches, topmost drawn first.
void touchNodes(engine::Node& node, std::vector<engine::Node*>& out) {
    if (!node.isVisible()) return;
    const std::vector<engine::Node*>& children = node.getSortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) touchNodes(*children[i], out);
    if (node.isTouchDispatchEnabled() && node.isRunning()) out.push_back(&node);
    for (; i < children.size(); ++i) touchNodes(*children[i], out);
}

std::vector<engine::Node*> touchNodesTopFirst(engine::Scene& scene) {
    std::vector<engine::Node*> nodes;
    touchNodes(scene, nodes);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

// The widgets that would take part in a touch beginning at p in the layer; whether the layer
// claims it. A layer with a began handler of its own claims what it hits (the handler is not run).
bool receivers(const Layer& layer, engine::Vec2 p, std::vector<const Layer*>& out) {
    if (auto* scroll = dynamic_cast<const ScrollLayer*>(&layer)) {
        if (scroll->container)
            for (const std::shared_ptr<Layer>& item : respondersOf(*scroll->container))
                if (item->touchHit(p.x, p.y)) {
                    out.push_back(item.get());
                    break;
                }
        return true;
    }
    for (const std::shared_ptr<Layer>& r : respondersOf(layer)) {
        if (!r->touchHit(p.x, p.y)) continue;
        out.push_back(r.get());
        const bool claim = receivers(*r, p, out);
        if (r->swallowTouch) return claim;
    }
    return true;
}

// The widgets that a tap at p reaches, and the one that takes it first.
std::vector<const Layer*> tapAt(engine::Scene& scene, engine::Vec2 p, const engine::Node*& takenBy) {
    std::vector<const Layer*> reached;
    takenBy = nullptr;
    for (engine::Node* node : touchNodesTopFirst(scene)) {
        auto* layer = dynamic_cast<Layer*>(node);
        if (!layer) {
            // An engine node taking touches of its own: it claims what falls in its rectangle.
            if (node->worldRect().contains(p)) {
                takenBy = node;
                return reached;
            }
            continue;
        }
        const size_t before = reached.size();
        if (receivers(*layer, p, reached)) {
            takenBy = reached.size() > before ? static_cast<const engine::Node*>(reached.back()) : layer;
            return reached;
        }
    }
    return reached;
}

std::string describe(const engine::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.minX(), r.minY(), r.size.width,
                  r.size.height);
    return text;
}

std::string kindOf(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

const engine::Sprite* frontSprite(const engine::Node& node) {
    const std::vector<engine::Node*>& children = node.getSortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isVisible())
            if (const engine::Sprite* s = frontSprite(**it)) return s;
    auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    return sprite && sprite->getTexture() ? sprite : nullptr;
}

}  // namespace

std::string reportName(const engine::Node& node) {
    if (const engine::Sprite* sprite = frontSprite(node)) {
        std::string key = engine::TextureCache::shared().keyOf(*sprite->getTexture());
        size_t strip = 0;
        for (std::string path : engine::FileUtils::shared().searchPaths()) {
            if (!path.empty() && path.back() != '/') path += '/';
            if (key.starts_with(path)) strip = std::max(strip, path.size());
        }
        if (!key.empty()) return key.substr(strip);
    }
    return kindOf(node);
}

std::vector<TouchTarget> touchTargets(engine::Scene& scene, const engine::Rect& frame) {
    std::vector<TouchTarget> out;
    for (engine::Node* node : touchNodesTopFirst(scene))
        if (auto* layer = dynamic_cast<Layer*>(node))
            if (collect(*layer, frame, std::nullopt, out)) break;
    return out;
}

std::optional<engine::Vec2> benchSwipeStart(engine::Scene& scene, const engine::Rect& frame, float dx) {
    const std::vector<TouchTarget> targets = touchTargets(scene, frame);
    std::optional<engine::Rect> widest;
    for (const TouchTarget& t : targets)
        if (t.window && (!widest || t.window->size.width > widest->size.width)) widest = t.window;
    if (!widest) return std::nullopt;
    const float x0 = std::max(widest->minX(), frame.minX()), x1 = std::min(widest->maxX(), frame.maxX());
    const float y0 = std::max(widest->minY(), frame.minY()), y1 = std::min(widest->maxY(), frame.maxY());
    constexpr int kSteps = 20;
    for (int i = 1; i < kSteps; ++i) {
        const float fx = dx < 0 ? 1 - float(i) / kSteps : float(i) / kSteps;
        for (float fy : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f}) {
            const engine::Vec2 p{x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy};
            if (std::none_of(targets.begin(), targets.end(),
                             [p](const TouchTarget& t) { return t.touch.contains(p); }))
                return p;
        }
    }
    return std::nullopt;
}

// Whether the node is a button of a menu bar that is open: it stands over the scene while the child
// uses it, and what it covers is back within reach once it closes.
bool inOpenMenu(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (auto* menu = dynamic_cast<const MenuLayer*>(node)) return menu->isExpanded;
    return false;
}

std::vector<std::string> auditTouchTargets(engine::Scene& scene, const engine::Rect& frame, float minSide) {
    std::vector<std::string> findings;
    for (const TouchTarget& t : touchTargets(scene, frame)) {
        const std::string what = t.name + " at " + describe(t.touch);
        if (t.touch.size.width < minSide - 0.5f || t.touch.size.height < minSide - 0.5f)
            findings.push_back(what + ": smaller than " + std::to_string(int(minSide + 0.5f)) +
                               " points on a side");
        if (!t.window && insideShare(t.drawn, frame) < 0.75f)
            findings.push_back(what + ": a quarter of it or more lies outside the frame " + describe(frame));
        const engine::Node* takenBy = nullptr;
        const std::vector<const Layer*> reached = tapAt(scene, centreOf(t.touch), takenBy);
        if (std::find(reached.begin(), reached.end(), t.widget) == reached.end() && !inOpenMenu(takenBy))
            findings.push_back(what + ": a tap at its centre goes to " +
                               (takenBy ? reportName(*takenBy) : std::string("nothing")));
    }
    return findings;
}

}  // namespace game::app
