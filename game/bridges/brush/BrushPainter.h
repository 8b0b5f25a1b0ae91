#pragma once
// The brush painter: paints strokes of a brush sprite into a drawable surface, either bringing in
// the pixels of a source image (brush type) or making the surface transparent (eraser type).
//
//   auto painter = BrushPainter::create(brush);
//   painter->setType(BrushPainter::Type::Brush, true);
//   painter->saveCanvas(*surface);                    // at the start of the stroke
//   painter->getBrush()->setOpacity(153);             // strength of the next stamps
//   painter->paint(*image, *surface, touchPoint);     // at every move
//   painter->free();                                  // at the end of the stroke
//
// BrushPainter is an interface with swappable implementations: DesktopBrushPainter
// (BrushPainterDesktop.h) on this desktop. BrushPainter::create() makes one through the installed
// factory; without one installed it makes a desktop one.
//
// Main thread only.
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/nodes/Sprite.h"
#include "game/bridges/surface/DrawableSurface.h"

namespace game {

class BrushPainter {
  public:
    using Ptr = std::shared_ptr<BrushPainter>;
    using Factory = std::function<Ptr(engine::Sprite::Ptr brush)>;

    enum class Type {
        Brush,   // stamps copy the source image's pixels under the footprint into the surface
        Eraser,  // stamps make the surface transparent under the footprint, to the brush's opacity
    };

    // A painter whose stamp has the brush's shape (its texture's alpha at its content size times
    // its scale). Throws std::invalid_argument for a null brush.
    static Ptr create(engine::Sprite::Ptr brush);
    // Installs a factory (empty: the desktop one). Returns the previous one.
    static Factory install(Factory factory);

    virtual ~BrushPainter() = default;

    // The brush sprite; its opacity (0 to 255) sets the strength of the next stamps. Null after free().
    virtual const engine::Sprite::Ptr& getBrush() const = 0;
    // The type of the next stamps; blend selects partial-opacity compositing against the surface as
    // it was at the start of the stroke (see saveCanvas), so a stroke never builds up over itself.
    virtual void setType(Type type, bool blend) = 0;
    // Keeps a copy of the surface as it is now: the start of a stroke.
    virtual void saveCanvas(DrawableSurface& surface) = 0;
    // One stroke segment, from the previous point painted into this surface with this type (none at
    // the first call: one stamp) to `point` (world coordinates), in the current type and opacity.
    // `source` is the image the brush type brings in; it has the surface's size and placement.
    virtual void paint(const engine::Sprite& source, DrawableSurface& surface, engine::Vec2 point) = 0;
    // Frees what the painter keeps (saved copies, the brush); later paints do nothing.
    virtual void free() = 0;
};

}  // namespace game
