/*
 * Makes surfaces through a static factory slot, with the desktop surface as the fallback while it
 * is empty.
 */
#include "game/bridges/surface/DrawableSurface.h"

#include "game/bridges/surface/DrawableSurfaceDesktop.h"

namespace game {

namespace {
DrawableSurface::Factory& factory() {
    static DrawableSurface::Factory f;
    return f;
}
}  // namespace

DrawableSurface::Ptr DrawableSurface::create(int width, int height) {
    if (factory()) return factory()(width, height);
    return DesktopDrawableSurface::create(width, height);
}

DrawableSurface::Factory DrawableSurface::install(Factory f) {
    // After the swap the parameter holds the previous factory, empty if none was installed.
    std::swap(factory(), f);
    return f;
}

}  // namespace game
