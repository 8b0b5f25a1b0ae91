#include "engine/render/Placeholder.h"

namespace engine {

const std::shared_ptr<Texture>& placeholderTexture() {
    static const std::shared_ptr<Texture> texture = [] {
        Image image(kPlaceholderSize, kPlaceholderSize);
        for (int y = 0; y < kPlaceholderSize; ++y)
            for (int x = 0; x < kPlaceholderSize; ++x) {
                const bool magenta = (x / kPlaceholderSquare + y / kPlaceholderSquare) % 2 == 0;
                image.setPixel(x, y, magenta ? kPlaceholderMagenta : kPlaceholderDark);
            }
        return Texture::create(std::move(image));
    }();
    return texture;
}

}  // namespace engine
