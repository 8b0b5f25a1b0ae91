/*
 * Holds the small operations scenes call on their nodes: moving and scaling to absolute values,
 * fitting a picture, clipping particles, purging textures and reading a scene's report. Slides and
 * scalings share one path, easeTo, which keeps a single tagged action of each kind on a node, so a
 * slide and a scaling can run side by side. The purge and the clipping walk the whole node tree
 * below the node they are given.
 */
#include "game/scenes/kit/SceneKit.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/base/DeviceProfile.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/widgets/ScratchLayer.h"

namespace game {

namespace kit {
namespace {

// The ids of the textures the node and its descendants show: sprites, particles, and the images a
// scratch layer keeps beside its children.
void texturesShownBy(const engine::Node& node, std::unordered_set<uint64_t>& ids) {
    auto add = [&ids](const std::shared_ptr<engine::Texture>& t) {
        if (t) ids.insert(t->id());
    };
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) add(sprite->getTexture());
    if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(&node)) add(particles->getTexture());
    if (auto* scratch = dynamic_cast<const ScratchLayer*>(&node)) {
        if (scratch->scratchSprite) add(scratch->scratchSprite->getTexture());
        if (scratch->brushSprite) add(scratch->brushSprite->getTexture());
    }
    for (const engine::NodePtr& child : node.getChildren()) texturesShownBy(*child, ids);
}

}  // namespace

float bannerBand() {
    return AdsPopupManager::sharedManager()->canShowBanner() ? AdsPopupManager::bannerHeight() : 0;
}

bool isAt(const engine::Node& node, engine::Vec2 place, float tolerance) {
    const engine::Vec2 p = node.getPosition();
    return std::abs(p.x - place.x) <= tolerance && std::abs(p.y - place.y) <= tolerance;
}

// Half the height is the right offset for a node anchored at its middle. With the canvas origin at
// 0, a node 200 high and a drop of 30, in gives y = 100 - 30 = 70 and out gives -100 - 30 = -130.
engine::Vec2 bottomEdgePlace(const engine::Node& node, bool in, float drop) {
    const float half = node.getContentSize().height / 2;
    return {G::device.canvasCenter.x, G::device.canvasOrigin.y + (in ? half : -half) - drop};
}

namespace {

// Stops the node's action of that tag; unless the node is already there, gets it there at once
// (no time given) or by the action `make` gives, under that tag. False when it was there.
template <class Set, class Make>
bool easeTo(engine::Node& node, int tag, bool there, double duration, Set set, Make make) {
    // The stop comes before the test: a node caught within tolerance of the place while still
    // sliding elsewhere would otherwise be carried on past it.
    node.stopActionByTag(tag);
    if (there) return false;
    if (duration <= 0) {
        set();
        return true;
    }
    // The tag is what lets the next call find and stop this action; without it two of them would
    // pull at the node together.
    auto action = make();
    action->setTag(tag);
    node.runAction(action);
    return true;
}

}  // namespace

bool slideTo(engine::Node& node, engine::Vec2 place, double duration, float tolerance) {
    return easeTo(
        node, kSlideActionTag, isAt(node, place, tolerance), duration, [&] { node.setPosition(place); },
        [&] { return engine::MoveTo::create(duration, place); });
}

bool scaleTo(engine::Node& node, float scale, double duration, float tolerance) {
    const bool there =
        std::abs(node.getScaleX() - scale) <= tolerance && std::abs(node.getScaleY() - scale) <= tolerance;
    return easeTo(
        node, kScaleActionTag, there, duration, [&] { node.setScale(scale); },
        [&] { return engine::ScaleTo::create(duration, scale); });
}

namespace {

void clipParticles(engine::Node& node, const engine::Rect& rect) {
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(&node)) system->setClipRect(rect);
    for (const engine::NodePtr& child : node.getChildren()) clipParticles(*child, rect);
}

}  // namespace

void showFitted(SpriteLayer& root, const std::string& picture) {
    root.setSprite(picture);
    const engine::Size size = root.getContentSize();
    root.setPosition(G::device.canvasCenter);
    const engine::Size canvas = G::device.canvasSize;
    // The 1 in the list keeps a small picture from being enlarged. A 1000 x 800 picture on a 1000
    // x 600 canvas gives min(1, 1, 0.75) = 0.75.
    const float fit = std::min({1.0f, canvas.width / size.width, canvas.height / size.height});
    if (fit > 0 && fit < 1) root.setScale(fit);
}

void keepParticlesInside(engine::Node& picture) {
    // The rectangle is measured once, now, so call this after the picture has its final place and
    // scale and its particle systems are attached.
    clipParticles(picture, picture.worldRect());
}

void attentionHop(engine::Node& button, float height, double period) {
    // The jump has no net movement, so repeating it never shifts the button.
    button.runAction(engine::RepeatForever::create(engine::JumpBy::create(period, {0, 0}, height, 1)));
}

size_t purgeTextures() {
    std::unordered_set<uint64_t> kept;
    // With no held head the set stays empty, and this test spares no texture.
    if (G::session.madeUpHead) texturesShownBy(*G::session.madeUpHead, kept);
    return engine::TextureCache::shared().removeAllExcept(
        [&kept](const engine::Texture& t) { return kept.count(t.id()) > 0; });
}

std::optional<nlohmann::ordered_json> sceneStateOf(const engine::Scene& scene) {
    const auto& children = scene.getChildren();
    if (children.empty()) return std::nullopt;
    const auto* reporting = dynamic_cast<const Reporting*>(children.front().get());
    if (!reporting) return std::nullopt;
    return reporting->sceneState();
}

void reset() {
    resetWays();
}

}  // namespace kit

}  // namespace game
