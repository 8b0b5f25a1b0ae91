/*
 * Keeps one child sprite per named state, shows the current one and sizes the button to it, and
 * turns touches into clicks. A press plays its sound, changes the look and clicks either then or
 * at the release, depending on doClickHandlerOnTouchEnded. The base class's touch handling runs
 * last in both cases.
 */
#include "game/widgets/ButtonLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "game/base/ErrorHandler.h"
#include "game/bridges/utils/Utils.h"
#include "game/widgets/LayoutRecord.h"

namespace game {

namespace {

SpriteLayer::SpritePtr fromSource(const ButtonLayer::SpriteSource& source) {
    if (const auto* sprite = std::get_if<SpriteLayer::SpritePtr>(&source)) return *sprite;
    return nullptr;
}

}  // namespace

ButtonLayer::Ptr ButtonLayer::create(SpriteSource normal, SpriteSource selected, SpriteSource disabled) {
    Ptr b = engine::make<ButtonLayer>();
    // The normal sprite goes first because setStateSprite places the other states' sprites where
    // it stands.
    const std::pair<SpriteSource*, const char*> states[] = {
        {&normal, "normal"}, {&selected, "selected"}, {&disabled, "disabled"}};
    for (auto [source, name] : states) {
        if (std::holds_alternative<std::monostate>(*source)) continue;
        if (const auto* path = std::get_if<std::string>(source))
            b->setStateSprite(*path, name);
        else
            b->setStateSprite(fromSource(*source), name);
    }
    b->setState("normal");
    return b;
}

// The class value is copied here, so changing it later leaves existing buttons as they are.
ButtonLayer::ButtonLayer() : defaultTouchSound(classValues.defaultTouchSound) {}

// --- states ---

ButtonLayer::SpritePtr ButtonLayer::getStateSprite(const std::string& name) const {
    auto it = stateSprites.find(name);
    return it == stateSprites.end() ? nullptr : it->second;
}

void ButtonLayer::setStateSprite(const std::string& path, const std::string& name) {
    setStateSprite(spriteFrom(path), name);
}

void ButtonLayer::setStateSprite(SpritePtr sprite, const std::string& name) {
    if (!sprite) throw G::GameError("ButtonLayer: setStateSprite without a sprite for \"" + name + "\"");
    const SpritePtr normal = getStateSprite("normal");
    const engine::Size own = sprite->getContentSize();
    // Without a normal sprite yet, an 80 x 40 sprite lands at (40, 20), which puts its lower-left
    // corner on the button's origin if it is anchored at its centre.
    sprite->setPosition(normal ? normal->getPosition() : engine::Vec2{own.width / 2, own.height / 2});
    const SpritePtr old = getStateSprite(name);
    const int z = old ? old->getLocalZOrder() : 0;
    // A first sprite for a state stays hidden until setState picks it, except the normal one.
    const bool visible = old ? old->isVisible() : name == "normal";
    // The normal sprite is also the widget's own sprite, so it goes in through setSprite, and the
    // z-order read above is put back afterwards.
    if (name == "normal") {
        setSprite(sprite);
        reorderChild(sprite.get(), z);
    } else {
        if (old) removeChild(old, true);
        addChild(sprite, z);
    }
    sprite->setVisible(visible);
    stateSprites[name] = std::move(sprite);
}

void ButtonLayer::setState(const std::string& name) {
    const SpritePtr shown = getStateSprite(name);
    if (!shown) return;
    for (const auto& [n, sprite] : stateSprites)
        if (sprite) sprite->setVisible(sprite == shown);
    const engine::Size size = shown->getContentSize();
    // The button's size follows the state: a 90 x 50 sprite makes it 90 x 50 with the sprite
    // centred at (45, 25), so the touch area changes too.
    setContentSize(size);
    shown->setPosition(size.width / 2, size.height / 2);
    state = name;
}

// Layer::layoutOne calls this before it applies the record's size, which can therefore override
// the image's. An image path wins over a frame name; with neither, the button stays without a
// sprite.
void ButtonLayer::attachImage(const LayoutRecord& record) {
    SpritePtr sprite;
    if (record.image) {
        sprite = spriteFrom(*record.image);
    } else if (record.spriteFrameName) {
        sprite = engine::Sprite::createWithSpriteFrameName(*record.spriteFrameName);
        if (!sprite) throw G::GameError("ButtonLayer: no sprite frame \"" + *record.spriteFrameName + "\"");
    }
    if (!sprite) return;
    setStateSprite(std::move(sprite), "normal");
    setState("normal");
}

// --- press and click ---

void ButtonLayer::clickOnBegan() {
    if (clickHandler && !doClickHandlerOnTouchEnded) clickHandler(*this);
}

void ButtonLayer::onTouchAnimation() {
    // Starting a second animation here would read a half-grown scale as the resting one and leave
    // the button enlarged.
    if (animating_) {
        clickOnBegan();
        return;
    }
    animating_ = true;
    const float sx = getScaleX(), sy = getScaleY();
    // A button at scale 0.5 grows to 0.6 and returns to 0.5. The click waits for both steps, so it
    // can come after the finger has lifted.
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1, sx * 1.2f, sy * 1.2f),
                                       engine::ScaleTo::create(0.1, sx, sy), engine::CallFunc::create([this] {
                                           auto keep = shared_from_this();  // the click may remove the button
                                           clickOnBegan();
                                           animating_ = false;
                                       })));
}

bool ButtonLayer::onTouchBegan(float x, float y) {
    const std::optional<std::string>& sound = touchSound ? touchSound : defaultTouchSound;
    if (sound && !sound->empty()) engine::AudioEngine::shared().playEffect(*sound, false);
    if (enableAutoState) setState("selected");
    if (enableOnTouchAnimation)
        onTouchAnimation();
    else
        clickOnBegan();
    if (dimOnPress) Utils::sharedUtils()->setColorDim(this, true);
    return SpriteLayer::onTouchBegan(x, y);
}

void ButtonLayer::onTouchMoved(float x, float y) {
    SpriteLayer::onTouchMoved(x, y);
}

void ButtonLayer::onTouchEnded(float x, float y) {
    if (enableAutoState) setState("normal");
    // The rest is counted from the release and begins before an on-ended click runs; touchHit
    // refuses the button meanwhile.
    if (minClickInterval > 0) {
        isTouchEnabled = false;
        scheduleOnce([this] { isTouchEnabled = true; }, minClickInterval, "minClickInterval");
    }
    if (dimOnPress) Utils::sharedUtils()->setColorDim(this, false);
    // The position is not checked, so a release away from the button clicks as well.
    if (doClickHandlerOnTouchEnded && clickHandler) clickHandler(*this);
    SpriteLayer::onTouchEnded(x, y);
}

}  // namespace game
