#pragma once
// A premultiplied picture ready for the compositor. Textures are shared: a sprite holds its
// texture with a shared_ptr, the cache holds one too, and the picture lives while anyone does.
#include <cstdint>
#include <memory>

#include "engine/render/Image.h"

namespace engine {

// How a texture is sampled when drawn scaled or rotated.
enum class Sampling { Nearest, Bilinear };

class Texture {
  public:
    static std::shared_ptr<Texture> create(Image image) {
        return std::make_shared<Texture>(std::move(image));
    }
    explicit Texture(Image image);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    size_t bytes() const { return image_.bytes(); }
    const Image& image() const { return image_; }
    // The pixels, for whoever draws into this texture (render targets). Do not change the size.
    Image& pixels() { return image_; }

    // Smooth (bilinear, the default) or aliased (nearest) sampling for sprites that show it.
    Sampling sampling() const { return sampling_; }
    void setSampling(Sampling s) { sampling_ = s; }

    // Unique for the life of the process (never reused, unlike an address).
    uint64_t id() const { return id_; }

  private:
    Image image_;
    Sampling sampling_ = Sampling::Bilinear;
    uint64_t id_;
};

}  // namespace engine
