/*
 * Fills a texture's pixels in place: each clear premultiplies the colour once and overwrites the
 * old pixels with it, without blending.
 */
#include "engine/render/Surface.h"

#include <stdexcept>

namespace engine {

Surface::Surface(int width, int height) : texture_(Texture::create(Image(width, height))) {}

Surface::Surface(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
    if (!texture_) throw std::invalid_argument("Surface: no texture");
}

void Surface::clear(Color4B straight) {
    image().fill(premultiply(straight));
}

// Clipping to the bounds first keeps the row and column indices inside the image.
void Surface::clear(const PixelRect& rect, Color4B straight) {
    PixelRect r = rect.intersect(bounds());
    if (r.empty()) return;
    uint32_t p = premultiply(straight);
    for (int y = r.y; y < r.bottom(); ++y) {
        uint32_t* row = image().row(y);
        for (int x = r.x; x < r.right(); ++x) row[x] = p;
    }
}

}  // namespace engine
