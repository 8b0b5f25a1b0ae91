#include "game/widgets/ParentalGate.h"

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/common.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Popup.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace {

using namespace parental_gate;

constexpr const char* kHoldKey = "parentalGate.hold";
constexpr const char* kCloseSound = "sfx/common/share close.mp3";
constexpr int kHoldPriority = 10;

// One open gate. The nodes' handlers hold it; it knows the nodes only weakly.
struct Gate {
    std::function<void()> passed;
    G::PopupClose close;
    std::weak_ptr<SpriteLayer> hold;
    std::weak_ptr<engine::ProgressTimer> bar;
    bool over = false;

    void startHold() {
        auto button = hold.lock();
        auto fill = bar.lock();
        if (over || !button || !fill) return;
        fill->stopAllActions();
        fill->setPercentage(0);
        fill->runAction(engine::ProgressTo::create(kHoldTime, 100));
        std::weak_ptr<Gate> self = weakSelf;
        button->scheduleOnce(
            [self] {
                if (auto gate = self.lock()) gate->pass();
            },
            kHoldTime, kHoldKey);
    }

    void stopHold() {
        if (over) return;
        if (auto button = hold.lock()) button->unschedule(std::string_view(kHoldKey));
        if (auto fill = bar.lock()) {
            fill->stopAllActions();
            fill->setPercentage(0);
        }
    }

    void finish() {
        over = true;
        if (auto button = hold.lock()) button->unschedule(std::string_view(kHoldKey));
        if (close) close();
    }

    void pass() {
        if (over) return;
        finish();
        if (passed) passed();
    }

    void leave() {
        if (over) return;
        finish();
    }

    std::weak_ptr<Gate> weakSelf;
};

std::weak_ptr<Gate>& openGate() {
    static std::weak_ptr<Gate> gate;
    return gate;
}

// Whether the world point lies on the node's content.
bool onNode(const engine::Node& node, float x, float y) {
    const engine::Size s = node.getContentSize();
    return engine::Rect(0, 0, s.width, s.height).contains(node.convertToNodeSpace({x, y}));
}

Layer::Ptr buildGate(const std::shared_ptr<Gate>& gate, G::PopupClose close) {
    gate->close = std::move(close);
    SpriteLayer::Ptr backdrop = G::createDimBackdrop();
    const engine::Size canvas = backdrop->getContentSize();

    SpriteLayer::Ptr panel = SpriteLayer::create(kPanelImage);
    panel->setPosition(canvas.width / 2, canvas.height / 2);
    backdrop->addChild(panel, 1, kPanelTag);
    backdrop->addToTouchResponders(panel);
    const engine::Size p = panel->getContentSize();

    // The bar under the button: its frame, and in it the fill, empty until the button is held.
    auto frame = engine::Sprite::create(kBarFrameImage);
    auto fillSprite = engine::Sprite::create(kBarFillImage);
    if (!frame || !fillSprite) throw G::GameError("parental gate: no bar images");
    frame->setPosition(p.width / 2, 70);
    panel->addChild(frame, 1);
    auto fill = engine::ProgressTimer::create(fillSprite);
    fill->setType(engine::ProgressTimer::Type::Bar);
    fill->setMidpoint({0, 0});
    fill->setBarChangeRate({1, 0});
    fill->setPercentage(0);
    fill->setPosition(p.width / 2, 70);
    panel->addChild(fill, 2, kBarTag);
    gate->bar = fill;

    SpriteLayer::Ptr hold = SpriteLayer::create(kHoldImage);
    hold->setPosition(p.width / 2, 175);
    // The handlers hold the gate; it knows the nodes only weakly, so nothing holds itself.
    hold->touchBeganHandler = [gate](Layer&, float, float) -> std::optional<bool> {
        gate->startHold();
        return true;
    };
    hold->touchMovedHandler = [gate](Layer& self, float x, float y) {
        if (!onNode(self, x, y)) gate->stopHold();
    };
    hold->touchEndedHandler = [gate](Layer&, float, float) { gate->stopHold(); };
    panel->addChild(hold, 3, kHoldTag);
    panel->addToTouchResponders(hold, kHoldPriority);
    gate->hold = hold;

    ButtonLayer::Ptr closeButton =
        ButtonLayer::create(std::string("menu/rateus/") + G::brandCode() + "/close.png");
    closeButton->touchSound = kCloseSound;
    const engine::Size cs = closeButton->getContentSize();
    closeButton->setPosition(-20 + cs.width / 2, p.height - cs.height + 20 + cs.height / 2);
    closeButton->clickHandler = [gate](ButtonLayer&) { gate->leave(); };
    panel->addChild(closeButton, 4, kCloseTag);
    panel->addToTouchResponders(closeButton, kHoldPriority);
    return backdrop;
}

}  // namespace

namespace G {

void behindParentalGate(Layer& from, std::function<void()> passed) {
    if (!host.parentalGateOn) {
        if (passed) passed();
        return;
    }
    if (auto open = openGate().lock(); open && !open->over) open->leave();
    auto gate = std::make_shared<Gate>();
    gate->weakSelf = gate;
    gate->passed = std::move(passed);
    Layer::Ptr shown = showPopup([gate](PopupClose close) { return buildGate(gate, std::move(close)); },
                                 outermostLayer(from), false);
    if (!shown) return;
    openGate() = gate;
    engine::AudioEngine::shared().playEffect(parental_gate::kVoice, false);
}

bool passOpenParentalGate() {
    std::shared_ptr<Gate> gate = openGate().lock();
    if (!gate || gate->over) return false;
    gate->pass();
    return true;
}

bool leaveOpenParentalGate() {
    std::shared_ptr<Gate> gate = openGate().lock();
    if (!gate || gate->over) return false;
    gate->leave();
    return true;
}

}  // namespace G

}  // namespace game
