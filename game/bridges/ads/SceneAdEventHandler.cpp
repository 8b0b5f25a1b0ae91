/*
 * Keeps the handlers in one process-wide list searched by scene address; set and get both go
 * through find, which first prunes the entries of dead scenes.
 */
#include "game/bridges/ads/SceneAdEventHandler.h"

#include <memory>
#include <vector>

#include "engine/core/Scene.h"

namespace game {

namespace SceneAdEventHandler {
namespace {

struct Entry {
    std::weak_ptr<const engine::Node> scene;
    const engine::Scene* address = nullptr;
    Handler handler;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}

// The live entry of the scene, or null; drops the entries of scenes that are gone.
Entry* find(const engine::Scene& scene) {
    std::vector<Entry>& all = entries();
    // Must come before the address search: a new scene allocated where a dead one lay would
    // otherwise match the old entry and inherit its handler.
    std::erase_if(all, [](const Entry& e) { return e.scene.expired(); });
    for (Entry& e : all)
        if (e.address == &scene) return &e;
    return nullptr;
}

}  // namespace

void set(engine::Scene& scene, Handler AD_EVENT_HANDER) {
    Entry* e = find(scene);
    if (!AD_EVENT_HANDER) {
        if (e) std::erase_if(entries(), [&](const Entry& x) { return &x == e; });
        return;
    }
    if (e) {
        e->handler = std::move(AD_EVENT_HANDER);
        return;
    }
    entries().push_back({scene.weak_from_this(), &scene, std::move(AD_EVENT_HANDER)});
}

Handler get(const engine::Scene& scene) {
    Entry* e = find(scene);
    // Returns a copy, so a caller can keep running it even if the handler replaces or removes its
    // own entry.
    return e ? e->handler : Handler();
}

void reset() {
    entries().clear();
}

}  // namespace SceneAdEventHandler

}  // namespace game
