/*
 * Takes a scene to its next one, directly or after a confirmation. Destinations are registered as
 * factories; leave() marks the root as leaving, sets the hand-over, and then, at once or after a
 * delay, replaces the scene by a fade or through the loading scene. confirm() puts a question
 * either in the game's own popup or in the platform's alert and runs its action on a yes. The
 * factories and the leaving root sit in one static state, which resetWays() empties.
 */
#include "game/scenes/kit/WayOut.h"

#include <array>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/base/ErrorHandler.h"
#include "game/base/common.h"
#include "game/bridges/utils/Utils.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Popup.h"

namespace game {

namespace kit {
namespace {

// boyDress has to stay the last enumerator: the array is sized by it, and registerDestination and
// factoryOf index it without a range check.
constexpr size_t kDestinations = size_t(Destination::boyDress) + 1;

struct State {
    std::array<Factory, kDestinations> factories;
    // Weak, so the mark neither keeps a left root alive nor passes to a new root that happens to
    // get the same address.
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
    // The table is read when the factory runs, not when it is made, so a destination may be
    // registered in between; a missing one throws only then.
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
    // A second tap during the delay is refused here, so the hand-over and the scene change happen
    // once per root.
    if (isLeaving(root)) return false;
    state().leaving = root.shared_from_this();
    // Set before the delay starts, so the flag is ready by the time the next scene enters and
    // reads it.
    if (how.flag) G::session.handOver.*how.flag = true;
    if (how.handOver) how.handOver();
    scene_loading::SceneFactory next = factoryOf(how.to, how.argument);
    // The closure copies what it needs because `how` may be gone when the delay ends; confirmHome,
    // for one, passes a temporary.
    auto go = [next, way = how.way, mode = how.mode] {
        engine::Director& director = engine::Director::shared();
        // The fade builds the next scene right here, while the loading scene is handed the factory
        // instead.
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

namespace {

using Answer = std::function<void(bool yes)>;

// The game's own confirmation while it is up: its answer, run once, and its close operation.
struct OpenConfirmation {
    Answer answer;
    G::PopupClose close;
    bool over = false;

    void press(bool yes) {
        if (over) return;
        // Marked before the calls below, so a press that arrives from inside either of them, or
        // from the other button, does nothing.
        over = true;
        // The popup closes first, since the answer may replace the scene it stands over.
        if (close) close();
        if (answer) answer(yes);
    }
};

std::weak_ptr<OpenConfirmation>& openConfirmation() {
    static std::weak_ptr<OpenConfirmation> open;
    return open;
}

constexpr const char* kButtonSound = "sfx/common/bottom icon click.mp3";
constexpr int kButtonPriority = 1;
// From the canvas centre: the picture above, the text, the two buttons below, apart.
constexpr float kPictureAbove = 150, kTextAbove = -10, kButtonsBelow = 170, kButtonsApart = 240;

Layer::Ptr buildConfirmation(const Question& question, const std::shared_ptr<OpenConfirmation>& open,
                             G::PopupClose close) {
    // From here on press() can close the popup, whichever way the answer comes.
    open->close = std::move(close);
    SpriteLayer::Ptr backdrop = G::createDimBackdrop();
    const engine::Size canvas = backdrop->getContentSize();
    const engine::Vec2 centre{canvas.width / 2, canvas.height / 2};

    auto picture = engine::Sprite::create(question.picture);
    if (!picture) throw G::GameError(std::string("confirmation: no picture ") + question.picture);
    picture->setPosition(centre + engine::Vec2{0, kPictureAbove});
    backdrop->addChild(picture, 1, confirmation::kPictureTag);

    auto band = engine::Sprite::create(confirmation::kBandImage);
    if (!band) throw G::GameError("confirmation: no text band");
    band->setPosition(centre + engine::Vec2{0, kTextAbove});
    backdrop->addChild(band, 1);
    auto text = engine::Label::create(question.message, G::kGameFont, 26,
                                      {band->getContentSize().width - 40, band->getContentSize().height - 12},
                                      engine::TextAlign::Center, engine::VerticalAlign::Center);
    text->setPosition(centre + engine::Vec2{0, kTextAbove});
    backdrop->addChild(text, 2, confirmation::kTextTag);

    // Yes stands 0.5 * 240 = 120 left of the centre and No 120 right of it, both 170 below.
    for (bool yes : {true, false}) {
        ButtonLayer::Ptr button = ButtonLayer::create(yes ? confirmation::kYesImage : confirmation::kNoImage);
        button->touchSound = kButtonSound;
        button->setPosition(centre + engine::Vec2{(yes ? -0.5f : 0.5f) * kButtonsApart, -kButtonsBelow});
        // The handlers share ownership of the confirmation, which openConfirmation() holds only
        // weakly, so it stays reachable while its buttons exist.
        button->clickHandler = [open, yes](ButtonLayer&) { open->press(yes); };
        backdrop->addChild(button, 2, yes ? confirmation::kYesTag : confirmation::kNoTag);
        backdrop->addToTouchResponders(button, kButtonPriority);
    }
    return backdrop;
}

void showConfirmation(Layer& root, const Question& question, Answer answer) {
    // A confirmation still up is answered with no first, so two never wait for an answer together.
    if (auto was = openConfirmation().lock()) was->press(false);
    auto open = std::make_shared<OpenConfirmation>();
    open->answer = std::move(answer);
    Layer::Ptr shown = G::showPopup(
        [question, open](G::PopupClose close) { return buildConfirmation(question, open, std::move(close)); },
        root);
    // When no popup comes up, the answer is dropped without being run, and no voice plays.
    if (!shown) return;
    openConfirmation() = open;
    engine::AudioEngine::shared().playEffect(question.voice, false);
}

}  // namespace

void confirm(Layer& root, const Question& question, double delay, std::function<void()> action) {
    // The answer can come after the root has gone; the weak pointer then turns it into nothing.
    std::weak_ptr<engine::Node> weak = root.shared_from_this();
    Answer answer = [weak, delay, action = std::move(action)](bool yes) {
        if (!yes || !action) return;
        std::shared_ptr<engine::Node> node = weak.lock();
        if (!node) return;
        // Scheduled on the root rather than run by the popup, which is already closed by then.
        if (delay > 0)
            node->scheduleOnce(action, delay);
        else
            action();
    };
    if (G::device.isDesktopPreview) {
        showConfirmation(root, question, std::move(answer));
        return;
    }
    // A result other than kAlertViewYes counts as a no.
    Utils::sharedUtils()->startAlertView(
        question.title, question.message, "Yes", "Cancel",
        [answer = std::move(answer)](const std::string& result) { answer(result == Utils::kAlertViewYes); });
}

bool answerOpenConfirmation(bool yes) {
    std::shared_ptr<OpenConfirmation> open = openConfirmation().lock();
    if (!open || open->over) return false;
    open->press(yes);
    return true;
}

bool isConfirmationOpen() {
    std::shared_ptr<OpenConfirmation> open = openConfirmation().lock();
    return open && !open->over;
}

void confirmHome(Layer& root) {
    Layer* r = &root;
    // The bare pointer holds because confirm() runs the action only after finding the root alive,
    // or from the root's own schedule.
    confirm(root, kHomeQuestion, kHomeAnswerDelay, [r] { leave(*r, {.to = Destination::home}); });
}

void resetWays() {
    // Destinations must be registered again before the next leave; a confirmation that is open
    // stays open.
    state() = State{};
}

}  // namespace kit

}  // namespace game
