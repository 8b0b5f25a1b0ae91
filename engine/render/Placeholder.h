#pragma once
// The picture drawn in place of an image that is missing or cannot be decoded: a 64 x 64 checker of
// magenta and black squares (8 x 8 pixels each, magenta at the top-left), opaque, so that a broken
// asset shows plainly on screen instead of leaving a hole. One texture for the whole process, made on
// first use; it must not be drawn into.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

inline constexpr int kPlaceholderSize = 64;
inline constexpr int kPlaceholderSquare = 8;
inline constexpr Color4B kPlaceholderMagenta{255, 0, 255, 255};
inline constexpr Color4B kPlaceholderDark{0, 0, 0, 255};

const std::shared_ptr<Texture>& placeholderTexture();

}  // namespace engine
