#pragma once
// The picture drawn in place of an image that is missing or cannot be decoded: a checker of magenta
// and black squares (8 x 8 pixels each, magenta at the top-left), opaque, so that a broken asset
// shows plainly on screen instead of leaving a hole. placeholderTexture() is one 64 x 64 texture for
// the whole process, made on first use (it must not be drawn into); placeholderImage() is the checker
// at another size, for a picture whose size is known (a texture whose decode failed).
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

inline constexpr int kPlaceholderSize = 64;
inline constexpr int kPlaceholderSquare = 8;
inline constexpr Color4B kPlaceholderMagenta{255, 0, 255, 255};
inline constexpr Color4B kPlaceholderDark{0, 0, 0, 255};

const std::shared_ptr<Texture>& placeholderTexture();
Image placeholderImage(int width, int height);

}  // namespace engine
