#include "game/widgets/ToolLayer.h"

#include <cmath>
#include <numbers>

#include "engine/core/Actions.h"
#include "game/base/ErrorHandler.h"

namespace game {

void ToolLayer::setUp(SpriteSource image, const Options& options) {
    if (std::holds_alternative<std::monostate>(image))
        throw G::GameError("ToolLayer: create without an image");
    // 1. The image is the "normal" state; the tool takes its size.
    if (const auto* path = std::get_if<std::string>(&image))
        setStateSprite(*path, "normal");
    else if (const auto* sprite = std::get_if<SpritePtr>(&image))
        setStateSprite(*sprite, "normal");
    setState("normal");
    // 2. The working point at the centre of that size.
    const engine::Size size = getContentSize();
    toolPointLocal = {size.width / 2, size.height / 2};
    // 3. The options.
    if (options) options(*this);
    // 4. Following the finger, and gliding back (refusing touches) when released.
    if (canPickUp) {
        moveOnTouch = true;
        restoreOnTouchEnded = true;
    }
}

ToolLayer::ToolLayer() {
    // A tool has no press animation, no automatic state and no dimming.
    enableOnTouchAnimation = false;
    enableAutoState = false;
    dimOnPress = false;
}

void ToolLayer::updateToolPoint(float x, float y) {
    const double theta = -double(rotateOnPickUp) * std::numbers::pi / 180.0;
    const double s = std::sin(theta), c = std::cos(theta);
    const engine::Vec2 p = convertToNodeSpace({x, y});
    auto turn = [&](engine::Vec2 v) {
        return std::pair<double, double>{v.x * c - v.y * s, v.x * s + v.y * c};
    };
    const auto [px, py] = turn(p);
    const auto [tx, ty] = turn(toolPointLocal);
    const double dx = (px - tx) * getScaleX(), dy = (py - ty) * getScaleY();
    toolPoint = {float(x - dx), float(y - dy)};
}

void ToolLayer::runActions(const std::vector<Action>& actions, float x, float y) {
    // By index, on a copy of each: an action may add actions (they run from the next event on)
    // without invalidating the one running.
    const size_t n = actions.size();
    for (size_t i = 0; i < n && i < actions.size(); ++i) {
        Action action = actions[i];
        if (action) action(*this, x, y);
    }
}

void ToolLayer::startTurn(engine::FiniteActionPtr action) {
    // A turn still under way (a tool that stays in place, touched again while turning back) stops.
    if (turn_) stopAction(turn_);
    turn_ = runAction(std::move(action));
}

void ToolLayer::toggleShadow(bool visible) {
    if (auto bench = benchParent.lock()) bench->toggleToolShadow(getTag(), visible);
}

bool ToolLayer::onTouchBegan(float x, float y) {
    toggleShadow(false);
    if (spriteStateOnPickUp) setState(*spriteStateOnPickUp);
    if (scaleOnPickUp != 1) setScale(scaleOnPickUp);
    savedZOrder_ = getLocalZOrder();
    setLocalZOrder(TOOL_MAX_ZORDER);
    const bool claimed = ButtonLayer::onTouchBegan(x, y);
    updateToolPoint(x, y);
    runActions(touchBeganActions, x, y);
    startTurn(engine::RotateTo::create(pickUpAnimationDuration, rotateOnPickUp));
    return claimed;
}

void ToolLayer::onTouchMoved(float x, float y) {
    // The actions see the working point of this event and the tool still at its previous place.
    updateToolPoint(x, y);
    runActions(touchMovedActions, x, y);
    ButtonLayer::onTouchMoved(x, y);
}

void ToolLayer::onTouchEnded(float x, float y) {
    if (spriteStateOnPickUp) setState("normal");
    if (scaleOnPickUp != 1 || rotateOnPickUp != 0)
        startTurn(engine::Spawn::create(engine::ScaleTo::create(pickUpAnimationDuration, 1),
                                        engine::RotateTo::create(pickUpAnimationDuration, 0)));
    toggleShadow(true);
    if (savedZOrder_) {
        setLocalZOrder(*savedZOrder_);
        savedZOrder_.reset();
    }
    updateToolPoint(x, y);
    runActions(touchEndedActions, x, y);
    ButtonLayer::onTouchEnded(x, y);
}

}  // namespace game
