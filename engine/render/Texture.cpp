#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
}

Texture::Texture(Image image) : image_(std::move(image)), id_(nextId++) {}

}  // namespace engine
