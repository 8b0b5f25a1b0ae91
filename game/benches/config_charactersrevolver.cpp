/*
 * Keeps four boys on a circle where each boy's whole placement follows from one angle. Touch moves
 * and animation steps both go through turn(), which shifts the angles by a drag distance, and
 * place() derives position, scale and drawing order from Circle::lookAt. A release may choose the
 * front boy and then starts the centring, which tick() carries on until finishAnimation() shows
 * the name. Name fades, animations and a choice share isTouchEnabled, so the code that turns it
 * back on checks chosen first. The characters array must be full before the first touch or
 * animation.
 */
#include "game/benches/config_charactersrevolver.h"

#include <cmath>
#include <numbers>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/base/common.h"
#include "game/bridges/utils/Utils.h"

namespace game {

namespace config_charactersrevolver {
namespace {

constexpr const char* kTickKey = "characters-revolver tick";
constexpr const char* kNameTouchKey = "characters-revolver name touch";
constexpr float kMidZ = (kFrontZ + kBackZ) / 2;

// Worked in double, so the sine of 90 degrees comes out as exactly 1 and the radius equals the
// spread.
float sinDegrees(float degrees) {
    return float(std::sin(double(degrees) * std::numbers::pi / 180));
}

}  // namespace

// fmod keeps the sign of its input, hence the correction: 450 gives 90, while -30 stays -30 and
// becomes 330.
float wrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360;
    // A tiny negative angle comes back as 360 after the addition.
    return a >= 360 ? 0 : a;
}

Circle Circle::forDevice(float width) {
    Circle c;
    c.width = width;
    // The landscape frame is short: smaller boys, lower, spread wider. The backdrops' turntables
    // (characters/*.png, characters/landscape/*.png) are drawn under these tracks.
    c.spread =
        G::byOrientation(G::byDeviceClass(150.0f, 170.0f, 200.0f), G::byDeviceClass(270.0f, 300.0f, 300.0f));
    // With a step of 90 degrees the divisor is 1. A kCount of 2 would make the step 180 and the
    // divisor almost 0, so the radius would explode.
    c.radius = c.spread / sinDegrees(kStep);
    c.frontScale = G::byOrientation(G::byDeviceClass(1.0f, 1.1f, 1.1f), G::phoneOrTablet(0.8f, 0.95f));
    c.backScale = G::byOrientation(0.74f, G::phoneOrTablet(0.58f, 0.68f));
    c.frontY = G::byOrientation(G::byDeviceClass(410.0f, 490.0f, 470.0f), G::phoneOrTablet(290.0f, 350.0f));
    // Stored as a rise above the front boy, so a change of frontY moves the whole circle: 410 +
    // 150 = 560.
    c.backY = c.frontY +
              G::byOrientation(G::byDeviceClass(150.0f, 160.0f, 150.0f), G::phoneOrTablet(100.0f, 130.0f));
    return c;
}

// On a carousel 1000 wide, a drag of 250 gives 90 * 250 / 500 = 45 degrees. Drags to the right are
// positive and raise the angle.
float Circle::dragToAngle(float dx) const {
    return kStep * dx / (width / 2);
}

float Circle::angleToDrag(float degrees) const {
    return (width / 2) * degrees / kStep;
}

// Expects an angle in [0, 360), as the test for the back half compares raw degrees. Both halves
// reach the mid values at 90 and 270, so nothing jumps there. Example with front scale 1 and back
// scale 0.74: at 30 degrees the sine is 0.5, the scale 1 + 0.5 * (0.87 - 1) = 0.935 and the order
// 100 - 22.5 = 77.5, floored to 77.
Look Circle::lookAt(float degrees) const {
    const float s = std::abs(sinDegrees(degrees));
    const float midScale = (frontScale + backScale) / 2, midY = (frontY + backY) / 2;
    const bool back = degrees > 90 && degrees < 270;
    const float scale0 = back ? backScale : frontScale, z0 = back ? kBackZ : kFrontZ,
                y0 = back ? backY : frontY;
    Look look;
    look.position = {centreX() + radius * sinDegrees(degrees), y0 + s * (midY - y0)};
    look.scale = scale0 + s * (midScale - scale0);
    look.z = int(std::floor(z0 + s * (kMidZ - z0)));
    return look;
}

// --- the carousel ---

CharactersRevolver::CharactersRevolver(const Circle& c) : circle(c) {}

// Measures the shorter way round: 330 degrees is 30 from the front. The strict comparison keeps
// the earlier boy on a tie. With boys 90 degrees apart the result is at most about 45.
CharactersRevolver::Centred CharactersRevolver::findCenteredCharacter() const {
    Centred best;
    for (const CharacterFigure::Ptr& figure : characters) {
        const float a = figure->revolvingAngle;
        const float distance = std::min(a, 360 - a);
        if (!best.figure || distance < best.distance) best = {figure.get(), distance};
    }
    return best;
}

void CharactersRevolver::place(CharacterFigure& figure) const {
    const Look look = circle.lookAt(figure.revolvingAngle);
    figure.setPosition(look.position);
    figure.setScale(look.scale);
    if (figure.getLocalZOrder() != look.z) figure.setLocalZOrder(look.z);
}

void CharactersRevolver::toggleName(CharacterFigure& figure, bool show) {
    // Set before the fade ends, so the following moves of the same drag do not start the fade
    // again.
    figure.nameShown = show;
    if (engine::Sprite* plate = figure.namePlate.get()) {
        // A fade-out still under way would otherwise go on to its Hide and make a plate vanish
        // that has just been shown.
        plate->stopAllActions();
        if (show) {
            plate->setOpacity(0);
            plate->setVisible(true);
            plate->runAction(engine::FadeIn::create(kNameFadeTime));
        } else {
            plate->runAction(
                engine::Sequence::create(engine::FadeOut::create(kNameFadeTime), engine::Hide::create()));
        }
    }
    // No touches while the plate changes. The touch comes back only if nothing else holds it off by
    // then: an animation that runs (it turns the touch on when it ends) or a choice (never again).
    isTouchEnabled = false;
    scheduleOnce(
        [this] {
            if (!doingAutoCenter && !chosen) isTouchEnabled = true;
        },
        kNameFadeTime, kNameTouchKey);
}

// The drag for 360 degrees is twice the carousel's width. A duration of 2 s gives 120 frames of 3
// degrees each.
void CharactersRevolver::revolve360(double duration) {
    startAnimation(duration, circle.angleToDrag(360), true);
}

void CharactersRevolver::startAnimation(double duration, float offset, bool fullTurn) {
    isTouchEnabled = false;
    revolveAnimationDuration = duration;
    centerOffset = offset;
    doingAutoCenter = true;
    doing360AutoRevolving = fullTurn;
    // Each animation its own frames and step, whatever ran before.
    framesToGo = duration * kFrameRate;
    swipePerFrame = *framesToGo > 0 ? float(offset / *framesToGo) : 0;
}

// Counts calls, not elapsed time, so an animation lasts longer when frames come slower than 60 a
// second.
void CharactersRevolver::tick() {
    if (!doingAutoCenter || !framesToGo) return;
    if (*framesToGo > 0) {
        if (!doing360AutoRevolving) {
            const float a = findCenteredCharacter().figure->revolvingAngle;
            // The boy stays where he is, up to 2 degrees off, without a snap to 0. That is inside
            // the 3 degrees kChoiceTolerance allows, so he can be chosen from there. The next tick
            // sees 0 frames and finishes.
            if (a >= 360 - kStopWindow || a <= kStopWindow) {
                framesToGo = 0;
                return;
            }
        }
        // The single step also stands in for the total drag, so plates fade here just when one
        // frame turns 15 degrees or more. The centring's steps are far smaller.
        turn(swipePerFrame, swipePerFrame);
        *framesToGo -= 1;
    }
    if (*framesToGo <= 0) finishAnimation();
}

void CharactersRevolver::finishAnimation() {
    // Must come before toggleName below, which takes the touch away again for its fade. If the
    // plate already shows, touches are back at once.
    if (!chosen) isTouchEnabled = true;
    doingAutoCenter = false;
    doing360AutoRevolving = false;
    framesToGo.reset();
    CharacterFigure& front = *findCenteredCharacter().figure;
    if (!front.nameShown) toggleName(front, true);
    if (!noNameVoicePlayed)
        engine::AudioEngine::shared().playEffect(kBoys[size_t(front.partner() - 1)].voice, false);
    else
        noNameVoicePlayed = false;
}

void CharactersRevolver::turn(float dx, float totalDrag) {
    const float degrees = circle.dragToAngle(dx);
    // Measured from the start of the touch, not per move, so many small moves add up. Dragging
    // back to the start does not bring a plate back.
    const bool hideNames = std::abs(circle.dragToAngle(totalDrag)) >= kNameHideThreshold;
    for (const CharacterFigure::Ptr& figure : characters) {
        figure->revolvingAngle = wrapAngle(figure->revolvingAngle + degrees);
        place(*figure);
        if (figure->nameShown && hideNames) toggleName(*figure, false);
    }
}

bool CharactersRevolver::onTouchBegan(float x, float y) {
    // The start stays fixed for the plate threshold, while the last point advances with each move
    // to give the step.
    touchStartLocal = touchLastLocal = convertToNodeSpace({x, y});
    SpriteLayer::onTouchBegan(x, y);
    return true;
}

void CharactersRevolver::onTouchMoved(float x, float y) {
    const engine::Vec2 p = convertToNodeSpace({x, y});
    turn(p.x - touchLastLocal.x, p.x - touchStartLocal.x);
    touchLastLocal = p;
    SpriteLayer::onTouchMoved(x, y);
}

void CharactersRevolver::onTouchEnded(float x, float y) {
    const Centred front = findCenteredCharacter();
    CharacterFigure& f = *front.figure;
    // Hit-tested here although no responder list holds him.
    f.isTouchEnabled = true;
    // Comes before startAnimation, so that chosen and noNameVoicePlayed are already set when the
    // centring ends.
    if (!chosen && f.nameShown && front.distance <= kChoiceTolerance && onFrontBoy(f, x, y)) choose(f);

    // Centre on him: a boy right of the front (0 to 90 degrees) turns the carousel left.
    float offset = circle.angleToDrag(front.distance);
    // A boy at 30 degrees needs -30 to reach 0; one at 330 needs +30 to reach 360, which wraps to
    // 0.
    if (f.revolvingAngle > 0 && f.revolvingAngle < 90) offset = -offset;
    startAnimation(kCentringTime, offset, false);
    SpriteLayer::onTouchEnded(x, y);
}

// A point outside his rectangle misses, and one on an opaque pixel hits. A transparent pixel still
// counts as his unless another boy is opaque there, so small gaps in his image do not spoil a tap.
bool CharactersRevolver::onFrontBoy(CharacterFigure& front, float x, float y) const {
    if (!front.touchHit(x, y)) return false;
    if (!Utils::transparentHitTest(&front, front.convertToNodeSpace({x, y}))) return true;
    // Where he is transparent, another boy drawn there is what the player taps.
    for (const CharacterFigure::Ptr& other : characters) {
        if (other.get() == &front) continue;
        const engine::Vec2 p = other->convertToNodeSpace({x, y});
        const engine::Rect box{{0, 0}, other->getContentSize()};
        if (box.contains(p) && !Utils::transparentHitTest(other.get(), p)) return false;
    }
    return true;
}

void CharactersRevolver::choose(CharacterFigure& figure) {
    chosen = true;
    noNameVoicePlayed = true;
    engine::AudioEngine::shared().playEffect(kChoiceSound, false);
    isTouchEnabled = false;
    // Both callbacks hold this bare pointer, so the boy must stay in characters until the
    // confirmation has run.
    CharacterFigure* f = &figure;
    Utils::sharedUtils()->setColorDim(f, true);
    scheduleOnce([f] { Utils::sharedUtils()->setColorDim(f, false); }, kConfirmTime);
    figure.runAction(engine::Sequence::create(engine::ScaleBy::create(kConfirmTime, kConfirmScale),
                                              engine::CallFunc::create([this, f] {
                                                  if (onChosen) onChosen(*f);
                                              })));
}

void CharactersRevolver::onEnter() {
    SpriteLayer::onEnter();
    // Entering twice without leaving must not register a second tick, which would run the
    // animations at double speed.
    if (isScheduled(kTickKey)) return;
    G::log("register characters-revolver tick callback");
    schedule([this](double) { tick(); }, 0, kTickKey);
}

void CharactersRevolver::onExit() {
    if (unschedule(kTickKey)) G::log("unregister characters-revolver tick callback");
    SpriteLayer::onExit();
}

CharactersRevolver::Ptr createCharactersRevolver(CharactersRevolver::ChosenHandler onChosen,
                                                 std::optional<engine::Size> size) {
    const engine::Size s = size.value_or(G::device.canvasSize);
    auto revolver = engine::make<CharactersRevolver>(Circle::forDevice(s.width));
    revolver->setContentSize(s);
    revolver->onChosen = std::move(onChosen);
    for (size_t i = 0; i < kBoys.size(); ++i) {
        CharacterFigure::Ptr figure = CharacterFigure::create();
        figure->setSprite(kBoys[i].image);
        // The first boy starts at 0 degrees, in front; the others follow at 90, 180 and 270.
        figure->revolvingAngle = float(i) * kStep;
        if (auto plate = engine::Sprite::create(kBoys[i].namePlate)) {
            // Needs the width that setSprite gave the boy, so the image has to be set first.
            plate->setPosition(figure->getContentSize().width / 2, kNamePlateY);
            plate->setVisible(false);
            figure->addChild(plate, 1, kNamePlateTag);
            figure->namePlate = plate;
        }
        const Look look = revolver->circle.lookAt(figure->revolvingAngle);
        // The tag is the index plus 1; partner() returns it and finishAnimation subtracts 1 again
        // to find the voice.
        revolver->addChild(figure, look.z, int(i) + 1);
        revolver->place(*figure);
        revolver->characters[i] = figure;
    }
    if (auto hearts = engine::ParticleSystem::create(kHearts)) {
        hearts->setPosition(s.width / 2, s.height / 2);
        // Order 8 lies below kBackZ, the lowest order a boy can get, so the hearts stay behind all
        // of them.
        revolver->addChild(hearts, kHeartsZ, kHeartsTag);
    }
    return revolver;
}

}  // namespace config_charactersrevolver

}  // namespace game
