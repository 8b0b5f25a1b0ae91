#include "game/scenes/kit/WayOut.h"

#include <array>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "game/base/ErrorHandler.h"
#include "game/bridges/utils/Utils.h"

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

bool isLeaving(const Layer& root) {
    const std::shared_ptr<engine::Node> leaving = state().leaving.lock();
    return leaving && leaving.get() == &root;
}

bool leave(Layer& root, const Leave& how) {
    if (isLeaving(root)) return false;
    state().leaving = root.shared_from_this();
    if (how.flag) G::session.handOver.*how.flag = true;
    if (how.handOver) how.handOver();
    scene_loading::SceneFactory next = factoryOf(how.to, how.argument);
    auto go = [next, way = how.way, mode = how.mode] {
        engine::Director& director = engine::Director::shared();
        if (way == Way::fade)
            director.replaceScene(engine::TransitionFade::create(kFadeTime, next()));
        else
            director.replaceScene(scene_loading::create({.next = next, .mode = mode}));
    };
    if (how.delay > 0)
        root.scheduleOnce(go, how.delay);
    else
        go();
    return true;
}

void confirm(Layer& root, const Question& question, double delay, std::function<void()> action) {
    std::weak_ptr<engine::Node> weak = root.shared_from_this();
    Utils::sharedUtils()->startAlertView(
        question.title, question.message, "Yes", "Cancel",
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

void confirmHome(Layer& root) {
    Layer* r = &root;
    confirm(root, kHomeQuestion, kHomeAnswerDelay, [r] { leave(*r, {.to = Destination::home}); });
}

void resetWays() {
    state() = State{};
}

}  // namespace kit

}  // namespace game
