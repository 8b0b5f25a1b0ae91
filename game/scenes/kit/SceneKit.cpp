#include "game/scenes/kit/SceneKit.h"

#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/OutfitState.h"
#include "game/bridges/utils/Utils.h"
#include "game/menus/MenuLayer.h"
#include "game/widgets/ScratchLayer.h"

namespace game {

namespace kit {
namespace {

constexpr size_t kDestinations = size_t(Destination::boyDress) + 1;

struct State {
    std::array<Factory, kDestinations> factories;
    std::weak_ptr<engine::Node> leaving;  // the root whose leave was asked for
};

State& state() {
    static State s;
    return s;
}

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

const char* moduleName(Destination d) {
    switch (d) {
        case Destination::home:
            return "scene_home";
        case Destination::map:
            return "scene_map";
        case Destination::spa:
            return "scene_spa";
        case Destination::makeup:
            return "scene_makeup";
        case Destination::dress:
            return "scene_dress";
        case Destination::show:
            return "scene_show";
        case Destination::characters:
            return "scene_characters";
        case Destination::design:
            return "scene_design";
        case Destination::boyDress:
            return "scene_dress_ladybro";
    }
    return "";
}

void registerDestination(Destination destination, Factory factory) {
    state().factories[size_t(destination)] = std::move(factory);
}

scene_loading::SceneFactory factoryOf(Destination destination, int argument) {
    return [destination, argument] {
        const Factory& factory = state().factories[size_t(destination)];
        if (!factory)
            throw G::GameError(std::string("no scene is registered for ") + moduleName(destination));
        return factory(argument);
    };
}

bool leave(Layer& root, const Leave& how) {
    if (!state().leaving.expired() && state().leaving.lock().get() == &root) return false;
    state().leaving = root.shared_from_this();
    if (how.handOver) how.handOver();
    scene_loading::SceneFactory next = factoryOf(how.to, how.argument);
    auto go = [next, way = how.way, mode = how.mode] {
        engine::Director& director = engine::Director::shared();
        if (way == Way::fade)
            director.replaceScene(engine::TransitionFade::create(kFadeTime, next()));
        else
            director.replaceScene(
                scene_loading::create(std::nullopt, std::nullopt, std::nullopt, next, mode));
    };
    if (how.delay > 0)
        root.scheduleOnce(go, how.delay);
    else
        go();
    return true;
}

void ignoreTouchesFor(Layer& root, double seconds) {
    root.enableTouchDispatching(false);
    Layer* r = &root;
    root.scheduleOnce([r] { r->enableTouchDispatching(true); }, seconds);
}

void restartMusic(const char* music) {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.stopMusic(true);
    audio.playMusic(music, true);
}

void musicOnEntry(bool& fromMap, const char* music) {
    if (!fromMap) return;
    restartMusic(music);
    fromMap = false;
}

void confirmReset(Layer& root, double delay, std::function<void()> action) {
    std::weak_ptr<engine::Node> weak = root.shared_from_this();
    Utils::sharedUtils()->startAlertView(
        "Reset", "Are you sure you want to reset and start over?", "Yes", "Cancel",
        [weak, delay, action = std::move(action)](const std::string& answer) {
            if (answer != Utils::kAlertViewYes || !action) return;
            std::shared_ptr<engine::Node> node = weak.lock();
            if (!node) return;
            if (delay > 0)
                node->scheduleOnce(action, delay);
            else
                action();
        });
}

void shiftedScreenshot(MenuLayer& menu, engine::Node& scene, engine::Node& model, engine::Vec2 shift) {
    const engine::Vec2 was = model.getPosition();
    model.setPosition(was + shift);
    engine::RenderTexture::Ptr picture = menu.pictureOf(scene);
    model.setPosition(was);
    menu.presentPicture(std::move(picture));
}

bool isAt(const engine::Node& node, engine::Vec2 place, float tolerance) {
    const engine::Vec2 p = node.getPosition();
    return std::abs(p.x - place.x) <= tolerance && std::abs(p.y - place.y) <= tolerance;
}

engine::Vec2 bottomEdgePlace(const engine::Node& node, bool in, float drop) {
    const float half = node.getContentSize().height / 2;
    return {G::device.canvasCenter.x, G::device.canvasOrigin.y + (in ? half : -half) - drop};
}

bool slideTo(engine::Node& node, engine::Vec2 place, double duration, float tolerance) {
    node.stopActionByTag(kSlideActionTag);
    if (isAt(node, place, tolerance)) return false;
    if (duration <= 0) {
        node.setPosition(place);
        return true;
    }
    auto slide = engine::MoveTo::create(duration, place);
    slide->setTag(kSlideActionTag);
    node.runAction(slide);
    return true;
}

namespace {

void clipParticles(engine::Node& node, const engine::Rect& rect) {
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(&node)) system->setClipRect(rect);
    for (const engine::NodePtr& child : node.getChildren()) clipParticles(*child, rect);
}

}  // namespace

void keepParticlesInside(engine::Node& picture) {
    const engine::Size s = picture.getContentSize();
    clipParticles(picture, picture.nodeToWorldTransform().applyToRect({0, 0, s.width, s.height}));
}

void attentionHop(engine::Node& button, float height, double period) {
    button.runAction(engine::RepeatForever::create(engine::JumpBy::create(period, {0, 0}, height, 1)));
}

size_t purgeTextures() {
    std::unordered_set<uint64_t> kept;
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
    state() = State{};
}

}  // namespace kit

}  // namespace game
