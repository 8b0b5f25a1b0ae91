#pragma once
// The drawable surface on this desktop. The transparent fraction is one pass over the pixels:
// a pixel word is 0xAARRGGBB, so "alpha <= limit" is "word < (limit + 1) << 24", compared four
// pixels at a time with SSE2 (a plain loop elsewhere). Every pixel is examined.
#include "game/bridges/surface/DrawableSurface.h"

namespace game {

class DesktopDrawableSurface : public DrawableSurface {
  public:
    static Ptr create(int width, int height);
    using DrawableSurface::DrawableSurface;

    float getPercentageTransparent(float threshold = kDefaultThreshold) const override;
};

// The count of pixels of `image` whose alpha is at most `limit` (0 to 255).
size_t countAlphaAtMost(const engine::Image& image, int limit);

}  // namespace game
