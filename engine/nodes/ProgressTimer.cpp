/*
 * Each setter clamps its input, stores it and marks the node dirty, while the geometry is worked
 * out afresh on every draw. draw() asks shownFraction() for the visible part, turns it into whole
 * texels of the sprite's texture rectangle, then derives the target quad back from those texels.
 * Colour, opacity, flips and blend factors are read from the sprite at draw time, but its content
 * size is taken only in setSprite().
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"

namespace engine {
namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Product of two channels on the 0-255 scale, rounded to nearest by the +127: 128 * 128 gives
// 16511 / 255 = 64, and 255 leaves the other value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127) / 255);
}

// The shown span [lo, hi] of one axis, normalised.
void span(float midpoint, float rate, float fraction, float& lo, float& hi) {
    float half = (rate * fraction + (1 - rate)) / 2;
    lo = midpoint - half;
    hi = midpoint + half;
    // An overhang moves to the other side, so the span keeps its length. Midpoint 0, rate 1 and
    // fraction 0.25 give [-0.125, 0.125], which becomes [0, 0.25]. hi must be adjusted before lo
    // is overwritten.
    if (lo < 0) hi -= lo, lo = 0;
    if (hi > 1) lo -= hi - 1, hi = 1;
    lo = clamp01(lo), hi = clamp01(hi);
}

}  // namespace

std::shared_ptr<ProgressTimer> ProgressTimer::create(std::shared_ptr<Sprite> sprite) {
    return make<ProgressTimer>(std::move(sprite));
}

ProgressTimer::ProgressTimer(std::shared_ptr<Sprite> sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(std::move(sprite));
}

void ProgressTimer::setSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    setContentSize(sprite_ ? sprite_->getContentSize() : Size{});
    markDirty();
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint = {clamp01(midpoint.x), clamp01(midpoint.y)};
    if (midpoint == midpoint_) return;
    midpoint_ = midpoint;
    markDirty();
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    rate = {clamp01(rate.x), clamp01(rate.y)};
    if (rate == rate_) return;
    rate_ = rate;
    markDirty();
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN needs its own case: clamp would pass it through, and since NaN never equals itself the
    // check below would never stop it.
    percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
    if (percentage == percentage_) return;
    percentage_ = percentage;
    markDirty();
}

Rect ProgressTimer::shownFraction() const {
    float fraction = percentage_ / 100;
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, fraction, x0, x1);
    span(midpoint_.y, rate_.y, fraction, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const std::shared_ptr<Texture>& texture = sprite_->getTexture();
    PixelRect rect = sprite_->getTextureRect();
    if (rect.empty()) rect = {0, 0, texture->width(), texture->height()};
    const Rect shown = shownFraction();
    const bool flipX = sprite_->isFlippedX(), flipY = sprite_->isFlippedY();

    // Whole texels of the texture rectangle: columns from the left, rows from the top.
    float u0 = flipX ? 1 - shown.maxX() : shown.minX(), u1 = flipX ? 1 - shown.minX() : shown.maxX();
    // Rows count downwards while the shown part counts upwards, so it is the unflipped case that
    // needs the 1 - y.
    float v0 = flipY ? shown.minY() : 1 - shown.maxY(), v1 = flipY ? shown.maxY() : 1 - shown.minY();
    auto texel = [](float f, int length) {
        return static_cast<int>(std::lround(f * static_cast<float>(length)));
    };
    int c0 = texel(u0, rect.width), c1 = texel(u1, rect.width);
    int r0 = texel(v0, rect.height), r1 = texel(v1, rect.height);
    // Besides skipping work, this keeps an empty source from reaching drawTexture(), which takes
    // one to mean the whole texture.
    if (c1 <= c0 || r1 <= r0) return;

    // The same texels as a part of the content rectangle (y up).
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    // Computed from the rounded columns, not from the shown fraction, so texels keep their scale:
    // 25% from the left of 10 columns rounds to 3, and the quad is 0.3 wide.
    float x0 = flipX ? 1 - c1 / w : c0 / w, x1 = flipX ? 1 - c0 / w : c1 / w;
    float y0 = flipY ? r0 / h : 1 - r1 / h, y1 = flipY ? r1 / h : 1 - r0 / h;
    const Size size = getContentSize();

    TextureDraw quad;
    quad.texture = texture;
    quad.source = {rect.x + c0, rect.y + r0, c1 - c0, r1 - r0};
    quad.quad = {x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height};
    quad.nodeToWorld = nodeToWorld;
    quad.alpha = alpha * static_cast<float>(sprite_->getOpacity()) / 255.0f;
    Color3B mine = getDisplayedColor(), theirs = sprite_->getColor();
    quad.tint = {multiply(mine.r, theirs.r), multiply(mine.g, theirs.g), multiply(mine.b, theirs.b)};
    quad.blend = sprite_->getBlendFunc();
    quad.flipX = flipX;
    quad.flipY = flipY;
    renderer.drawTexture(quad);
}

}  // namespace engine
