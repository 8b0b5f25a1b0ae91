/*
 * Makes painters through a replaceable factory kept in a static slot, falling back to the desktop
 * painter while the slot is empty.
 */
#include "game/bridges/brush/BrushPainter.h"

#include <stdexcept>

#include "game/bridges/brush/BrushPainterDesktop.h"

namespace game {

namespace {
BrushPainter::Factory& factory() {
    static BrushPainter::Factory f;
    return f;
}
}  // namespace

BrushPainter::Ptr BrushPainter::create(engine::Sprite::Ptr brush) {
    // Checked ahead of the factory, so an installed one never receives a null brush.
    if (!brush) throw std::invalid_argument("BrushPainter: no brush sprite");
    if (factory()) return factory()(std::move(brush));
    return std::make_shared<DesktopBrushPainter>(std::move(brush));
}

BrushPainter::Factory BrushPainter::install(Factory f) {
    std::swap(factory(), f);
    return f;
}

}  // namespace game
