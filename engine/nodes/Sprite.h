#pragma once
// A node that shows a texture, or a rectangle of one.
//
// Content size: the shown rectangle's size (for a trimmed sprite-sheet frame, its untrimmed source
// size). The texture fills the content rectangle from (0, 0) to the content size in node space, the
// top row of the image at the top (y up). Flipping mirrors the picture inside the content rectangle
// without moving it. The anchor is the centre by default. The blend pair is per sprite; the texture lives
// while the sprite holds it.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Node {
  public:
    using Ptr = std::shared_ptr<Sprite>;
    // An empty sprite (no texture, draws nothing).
    static Ptr create();
    // From an image file, found through FileUtils' search paths and kept in the texture cache.
    // nullptr (with one log line) when the file cannot be found or decoded.
    static Ptr create(const std::string& file);
    // The same, except that a file that cannot be found or decoded gives a sprite of the placeholder
    // texture (render/Placeholder.h, 64 x 64 magenta and black), so the scene goes on with something
    // visible where the picture belongs. Exactly one log line either way: "Sprite: image file not
    // found: NAME; drawing a placeholder", or the decoder's line naming the file and the reason.
    // Never nullptr. Opt-in: callers that test create()'s nullptr keep that behaviour.
    static Ptr createOrPlaceholder(const std::string& file);
    // The whole texture, or `rect` of it (image pixels from the top-left).
    static Ptr createWithTexture(std::shared_ptr<Texture> texture, PixelRect rect = {});
    // A frame registered in SpriteFrameCache::shared(); nullptr (with a log line) when unknown.
    static Ptr createWithSpriteFrameName(const std::string& name);
    static Ptr createWithSpriteFrame(const SpriteFrame& frame);

    Sprite();

    void setTexture(std::shared_ptr<Texture> texture);  // shows the whole texture
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // Shows `rect` of the texture; the content size becomes the rectangle's size.
    void setTextureRect(PixelRect rect);
    const PixelRect& getTextureRect() const { return rect_; }
    void setSpriteFrame(const SpriteFrame& frame);

    void setFlippedX(bool flip);
    void setFlippedY(bool flip);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }
    // Overrides the texture's sampling for this sprite.
    void setSampling(std::optional<Sampling> sampling);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) override;

  private:
    std::shared_ptr<Texture> texture_;
    PixelRect rect_;
    bool rotated_ = false;
    Rect quad_;  // where the rectangle lands in the content (trimmed frames)
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::normal();
    std::optional<Sampling> sampling_;
};

}  // namespace engine
