/*
 * Keeps one sprite as a tagged child of a layer and lets the layer follow the finger. Paths, ready
 * sprites and layout records all end in setSprite(SpritePtr), which settles size and placement.
 * Dragging works in the parent's space, where positions live: began stores the grab offset and the
 * place to return to, moved derives the new position, and ended starts the glide back. Each step
 * does its own part before passing the event to Layer.
 */
#include "game/widgets/SpriteLayer.h"

#include "engine/core/Actions.h"
#include "game/base/ErrorHandler.h"
#include "game/widgets/LayoutRecord.h"

namespace game {

SpriteLayer::Ptr SpriteLayer::create() {
    return engine::make<SpriteLayer>();
}

SpriteLayer::Ptr SpriteLayer::create(SpritePtr sprite) {
    Ptr w = create();
    w->setSprite(std::move(sprite));
    return w;
}

SpriteLayer::Ptr SpriteLayer::create(const std::string& path) {
    return create(spriteFrom(path));
}

SpriteLayer::Ptr SpriteLayer::create(float width, float height) {
    Ptr w = create();
    w->setContentSize({width, height});
    return w;
}

SpriteLayer::SpriteLayer() {
    // Placed by its centre.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
}

SpriteLayer::SpritePtr SpriteLayer::spriteFrom(const std::string& path) {
    return engine::Sprite::createOrPlaceholder(path);
}

void SpriteLayer::setSprite(const std::string& path) {
    setSprite(spriteFrom(path));
}

void SpriteLayer::setSprite(SpritePtr sprite) {
    if (!sprite) throw G::GameError("SpriteLayer: setSprite without a sprite");
    // A replacement keeps the widget's size even with autosize on; only the position carries over.
    // The old child goes first, so kSpriteTag stays unique.
    if (SpritePtr old = getSprite()) {
        sprite->setPosition(old->getPosition());
        removeChild(old, true);
    } else {
        // Must come before the size is read below, or the sprite would be centred in the old size.
        if (autosize) setContentSize(sprite->getContentSize());
        const engine::Size size = getContentSize();
        sprite->setPosition(size.width / 2, size.height / 2);
    }
    addChild(sprite, 0, kSpriteTag);
}

SpriteLayer::SpritePtr SpriteLayer::getSprite() const {
    // Null also when the tagged child is not a Sprite.
    return std::dynamic_pointer_cast<engine::Sprite>(getChildByTag(kSpriteTag));
}

void SpriteLayer::attachImage(const LayoutRecord& record) {
    // The image path wins over the frame name; with neither, the widget stays empty.
    if (record.image) {
        setSprite(*record.image);
    } else if (record.spriteFrameName) {
        SpritePtr sprite = engine::Sprite::createWithSpriteFrameName(*record.spriteFrameName);
        if (!sprite) throw G::GameError("SpriteLayer: no sprite frame \"" + *record.spriteFrameName + "\"");
        setSprite(std::move(sprite));
    }
}

engine::Vec2 SpriteLayer::touchPointInParent(float x, float y) const {
    if (engine::Node* parent = getParent()) return parent->convertToNodeSpace({x, y});
    return {x, y};
}

bool SpriteLayer::onTouchBegan(float x, float y) {
    if (moveOnTouch) {
        const engine::Vec2 p = touchPointInParent(x, y);
        // Taken before the jump below, so the glide returns to the place held before the touch.
        if (restoreOnTouchEnded) restorePosition_ = getPosition();
        if (moveOnTouchAutoCenter)
            setPosition(p - engine::Vec2{moveOnTouchCenterOffset.x * getScaleX(),
                                         moveOnTouchCenterOffset.y * getScaleY()});
        else
            grabOffset_ = p - getPosition();
    }
    return Layer::onTouchBegan(x, y);
}

void SpriteLayer::onTouchMoved(float x, float y) {
    if (moveOnTouch) {
        const engine::Vec2 p = touchPointInParent(x, y);
        // With a grab at (110, 95) on a widget at (100, 100), the offset is (10, -5); a finger at
        // (150, 95) then gives (140, 100).
        engine::Vec2 target = moveOnTouchAutoCenter
                                  ? p - engine::Vec2{moveOnTouchCenterOffset.x * getScaleX(),
                                                     moveOnTouchCenterOffset.y * getScaleY()}
                                  : p - grabOffset_;
        if (moveBounds) {
            engine::Vec2 lo{moveBounds->minX(), moveBounds->minY()};
            engine::Vec2 hi{moveBounds->maxX(), moveBounds->maxY()};
            if (engine::Node* parent = getParent()) {
                lo = parent->convertToNodeSpace(lo);
                hi = parent->convertToNodeSpace(hi);
            }
            // The position is the centre, hence half sizes: for a width of 100 and bounds from 0
            // to 320, a target x of 20 becomes 50 and 300 becomes 270.
            const engine::Size size = getContentSize();
            const float hw = size.width / 2, hh = size.height / 2;
            if (target.x - hw < lo.x)
                target.x = lo.x + hw;
            else if (target.x + hw > hi.x)
                target.x = hi.x - hw;
            if (target.y - hh < lo.y)
                target.y = lo.y + hh;
            else if (target.y + hh > hi.y)
                target.y = hi.y - hh;
        }
        setPosition(target);
    }
    Layer::onTouchMoved(x, y);
}

void SpriteLayer::onTouchEnded(float x, float y) {
    if (moveOnTouch && restoreOnTouchEnded) runActionSafe(engine::MoveTo::create(0.2, restorePosition_));
    Layer::onTouchEnded(x, y);
}

LayoutRecord pictureRecord(const std::string& image, float x, float y, int z, int tag, bool visible) {
    return {.class_ = widget<SpriteLayer>,
            .image = image,
            .x = x,
            .y = y,
            .visible = visible,
            .z = z,
            .tag = tag,
            .touch = -1};
}

}  // namespace game
