/*
 * Draws one rectangle of a texture, described by two linked shapes: rect_ in image pixels and
 * quad_ in node units, where those pixels land. The texture, rectangle and frame setters update
 * both together with the content size, so draw can copy them into a TextureDraw without working
 * out the layout again. The factories resolve a file or frame name and then go through those same
 * setters, differing in whether a failure gives nullptr or a placeholder.
 */
#include "engine/nodes/Sprite.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Placeholder.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::Ptr Sprite::create() {
    return make<Sprite>();
}

Sprite::Ptr Sprite::create(const std::string& file) {
    std::optional<std::string> path = FileUtils::shared().fullPath(file);
    if (!path) {
        logLine("Sprite: image file not found: %s", file.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture> texture = TextureCache::shared().addImage(*path);
    if (!texture) return nullptr;
    return createWithTexture(std::move(texture));
}

Sprite::Ptr Sprite::createOrPlaceholder(const std::string& file) {
    std::optional<std::string> path = FileUtils::shared().fullPath(file);
    std::shared_ptr<Texture> texture;
    if (!path)
        logLine("Sprite: image file not found: %s; drawing a placeholder", file.c_str());
    else
        texture = TextureCache::shared().addImage(*path);  // a file that does not decode logs its line
    // The pointer is still null whether the path was missing or decoding failed, so one test
    // covers both cases.
    return createWithTexture(texture ? std::move(texture) : placeholderTexture());
}

Sprite::Ptr Sprite::createWithTexture(std::shared_ptr<Texture> texture, PixelRect rect) {
    auto s = make<Sprite>();
    s->setTexture(std::move(texture));
    // This must follow setTexture, which resets the rectangle to the whole image. An empty rect
    // therefore keeps the full texture.
    if (!rect.empty()) s->setTextureRect(rect);
    return s;
}

Sprite::Ptr Sprite::createWithSpriteFrameName(const std::string& name) {
    std::optional<SpriteFrame> frame = SpriteFrameCache::shared().getSpriteFrame(name);
    if (!frame) {
        logLine("Sprite: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(*frame);
}

Sprite::Ptr Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    auto s = make<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // A sprite that showed a turned frame before would otherwise draw the new texture turned. A
    // null texture gives an empty rectangle and a zero content size.
    rotated_ = false;
    rect_ = texture_ ? PixelRect{0, 0, texture_->width(), texture_->height()} : PixelRect{};
    quad_ = Rect(0, 0, float(rect_.width), float(rect_.height));
    setContentSize({float(rect_.width), float(rect_.height)});
    markDirty();
}

void Sprite::setTextureRect(PixelRect rect) {
    rect_ = rect;
    rotated_ = false;
    quad_ = Rect(0, 0, float(rect.width), float(rect.height));
    setContentSize({float(rect.width), float(rect.height)});
    markDirty();
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    texture_ = frame.texture;
    rect_ = frame.rect;
    rotated_ = frame.rotated;
    // Width and height swap back for a turned frame: one stored as 20 x 50 in the sheet is shown
    // as 50 x 20.
    const float w = float(rotated_ ? rect_.height : rect_.width),
                h = float(rotated_ ? rect_.width : rect_.height);
    // Frames added by hand may leave the source size unset; they are then treated as untrimmed.
    Size source = frame.sourceSize.width > 0 ? frame.sourceSize : Size(w, h);
    // Centres the trimmed picture in the source, then shifts it. A 60 x 40 picture in a 100 x 100
    // source with offset (5, -10) starts at x = 20 + 5 = 25 and y = 30 - 10 = 20.
    quad_ = Rect((source.width - w) / 2 + frame.offset.x, (source.height - h) / 2 + frame.offset.y, w, h);
    setContentSize(source);
    markDirty();
}

void Sprite::setFlippedX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    markDirty();
}

void Sprite::setFlippedY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    markDirty();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    // The check precedes the assignment, so if it throws, the sprite keeps its previous blend.
    requireBlendOp(blend);
    blend_ = blend;
    markDirty();
}

void Sprite::setSampling(std::optional<Sampling> sampling) {
    // Passing nullopt removes the override.
    sampling_ = sampling;
    markDirty();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) {
    if (!texture_ || rect_.empty()) return;
    TextureDraw d;
    d.texture = texture_;
    d.source = rect_;
    Rect q = quad_;
    // Flipping mirrors within the content rectangle (a trimmed frame's offset mirrors too).
    const Size cs = getContentSize();
    // A quad spanning x 25 to 85 in a content width of 100 moves to start at 100 - 85 = 15. Only
    // the local copy changes, so repeated draws don't flip it back and forth. This moves the quad;
    // the flip flags passed below carry the mirroring of the picture itself.
    if (flipX_) q.origin.x = cs.width - q.maxX();
    if (flipY_) q.origin.y = cs.height - q.maxY();
    d.quad = q;
    d.nodeToWorld = nodeToWorld;
    d.alpha = alpha;
    d.tint = getDisplayedColor();
    d.blend = blend_;
    d.sampling = sampling_;
    d.flipX = flipX_;
    d.flipY = flipY_;
    d.rotated = rotated_;
    renderer.drawTexture(d);
}

}  // namespace engine
