/*
 * Paints the checker into an in-memory image as packed pixels, and wraps one default-sized copy in
 * a texture that all callers share.
 */
#include "engine/render/Placeholder.h"

namespace engine {

Image placeholderImage(int width, int height) {
    Image image(width, height);
    const uint32_t magenta = packPixel(kPlaceholderMagenta), dark = packPixel(kPlaceholderDark);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = image.row(y);
        for (int x = 0; x < width; ++x)
            row[x] = (x / kPlaceholderSquare + y / kPlaceholderSquare) % 2 == 0 ? magenta : dark;
    }
    return image;
}

const std::shared_ptr<Texture>& placeholderTexture() {
    // The function-local static is initialised once, even if several threads make the first call
    // together.
    static const std::shared_ptr<Texture> texture =
        Texture::create(placeholderImage(kPlaceholderSize, kPlaceholderSize));
    return texture;
}

}  // namespace engine
