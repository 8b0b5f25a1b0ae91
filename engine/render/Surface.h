#pragma once
// A drawing target: a premultiplied picture that a Compositor draws into. Its pixels live in
// a Texture, so the same pixels can be shown by a sprite (a render target's sprite) while the
// surface is drawn into, without a copy.
//
// Coordinates are target pixels: origin at the top-left corner, x right, y down; pixel (x, y)
// covers [x, x + 1) x [y, y + 1) and its centre is (x + 0.5, y + 0.5).
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine {

class Surface {
  public:
    // A transparent surface.
    Surface(int width, int height);
    // Draws into the given texture's pixels.
    explicit Surface(std::shared_ptr<Texture> texture);

    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    PixelRect bounds() const { return {0, 0, width(), height()}; }
    Image& image() { return texture_->pixels(); }
    const Image& image() const { return texture_->image(); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Sets every pixel (or those of `rect`) to a straight colour (premultiplied here).
    void clear(Color4B straight = {0, 0, 0, 0});
    void clear(const PixelRect& rect, Color4B straight);
    // A copy of the pixels, rows from the top.
    Image readBack() const { return image().clone(); }

  private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
