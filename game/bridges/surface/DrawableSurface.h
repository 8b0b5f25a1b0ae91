#pragma once
// The drawable surface: a render texture (begin, begin after clearing, end, clear, drawing nodes
// into it) that can also tell which fraction of its pixels counts as transparent.
//
// DrawableSurface is an interface with swappable implementations: DesktopDrawableSurface
// (DrawableSurfaceDesktop.h) on this desktop. DrawableSurface::create() makes one through the
// installed factory; without one installed it makes a desktop one.
//
// Main thread only.
#include <functional>
#include <memory>

#include "engine/nodes/RenderTexture.h"

namespace game {

class DrawableSurface : public engine::RenderTexture {
  public:
    using Ptr = std::shared_ptr<DrawableSurface>;
    using Factory = std::function<Ptr(int width, int height)>;

    static constexpr float kDefaultThreshold = 0.1f;

    // A transparent surface of width x height pixels, made by the installed factory. Throws
    // std::invalid_argument for a size that is not positive or too large.
    static Ptr create(int width, int height);
    // Installs a factory (empty: the desktop one). Returns the previous one.
    static Factory install(Factory factory);

    using RenderTexture::RenderTexture;

    // The fraction (0 to 1) of the pixels whose alpha is at most threshold x 255 (threshold on a
    // 0 to 1 scale, clamped to it). A cleared surface gives 1. Reads the pixels as they are now:
    // drawing begun and not yet ended is not counted.
    virtual float getPercentageTransparent(float threshold = kDefaultThreshold) const = 0;
};

}  // namespace game
