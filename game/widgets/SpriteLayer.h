#pragma once
// SpriteLayer: a Layer that shows one sprite and can follow the finger while touched. It is placed
// by its centre: its position is the centre of its content size. Its sprite is the child of tag
// kSpriteTag at z-order 0 (no other child may use that tag).
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/nodes/Sprite.h"
#include "game/widgets/Layer.h"
#include "game/widgets/LayoutRecord.h"

namespace game {

class SpriteLayer : public Layer {
  public:
    using Ptr = std::shared_ptr<SpriteLayer>;
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    static constexpr int kSpriteTag = 10086;

    // Empty, the size of a plain layer (the whole screen) until a sprite is set.
    static Ptr create();
    // Showing that sprite, or one made from the image path (an image that is missing or broken shows
    // the engine's placeholder, with one log line, and the scene goes on).
    static Ptr create(SpritePtr sprite);
    static Ptr create(const std::string& path);
    static Ptr create(const char* path) { return create(std::string(path)); }
    // Empty, of that content size.
    static Ptr create(float width, float height);
    SpriteLayer();

    // --- members ---
    bool autosize = true;                    // the widget takes its first sprite's size
    bool moveOnTouch = false;                // follows the finger while touched
    bool moveOnTouchAutoCenter = false;      // on began, jumps so the finger holds moveOnTouchCenterOffset
    engine::Vec2 moveOnTouchCenterOffset;    // from its centre, unscaled widget units
    bool restoreOnTouchEnded = false;        // on ended, glides back (0.2 s, a safe action)
    std::optional<engine::Rect> moveBounds;  // world coordinates: the content box stays inside

    // Replaces the sprite: the new one takes the old one's place and the widget keeps its size; the
    // first sprite (with autosize) gives the widget its size and goes to its centre.
    void setSprite(SpritePtr sprite);
    void setSprite(const std::string& path);
    void setSprite(const char* path) { setSprite(std::string(path)); }
    // The sprite, or null.
    SpritePtr getSprite() const;

    // Following the finger, then Layer's handlers.
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;

  protected:
    void attachImage(const LayoutRecord& record) override;
    // A sprite from an image path; the placeholder (and one log line) when the image is missing or
    // broken, so that one lost picture never stops a scene from being built.
    static SpritePtr spriteFrom(const std::string& path);

  private:
    engine::Vec2 touchPointInParent(float x, float y) const;

    engine::Vec2 restorePosition_;
    engine::Vec2 grabOffset_;
};

// The layout record of a picture that takes no touches: a SpriteLayer showing image with its
// lower-left corner at (x, y).
LayoutRecord pictureRecord(const std::string& image, float x, float y, int z, int tag, bool visible);

}  // namespace game
