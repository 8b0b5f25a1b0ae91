#pragma once
// ScratchLayer: a scratch-off surface. A drawable surface the size of one image (the scratch image)
// on which strokes either erase what is drawn (scratch out) or bring the image in under the brush
// (scratch in), and which tells which fraction of it is transparent.
//
//   auto layer = ScratchLayer::create();
//   layer->scratchOut = false;
//   layer->scratchSprite = image;   // kept by the layer (not a child) until replaced or cleared
//   layer->brushSprite = brush;
//   layer->setupScratch(true);      // surface made once; true also sets the brush up
//   layer->reset();
//
// The layer is placed by its centre. It stamps by itself at its own touch events (when it is a
// touch responder); the tools paint on it through the brush painter (game/app/BrushPainter.h)
// using the same scratchSprite and renderTexture, and ask getPercentageTransparent at the end of
// a stroke.
//
// Stamps and resets need a surface (setupScratch) and the brush set through resetBrush (directly or
// by setupScratch(true)): calling them earlier throws std::logic_error, which the engine hands to
// the error handler at the callback's boundary.
//
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "game/bridges/surface/DrawableSurface.h"
#include "game/widgets/Layer.h"

namespace game {

class ScratchLayer : public Layer {
  public:
    using Ptr = std::shared_ptr<ScratchLayer>;

    // An empty layer (no surface, no images).
    static Ptr create();
    ScratchLayer();
    ~ScratchLayer() override;

    // --- members ---
    bool scratchOut = true;              // true: strokes erase; false: strokes paint the scratch image in
    engine::Sprite::Ptr scratchSprite;   // the scratch image (not a child)
    engine::Sprite::Ptr brushSprite;     // the brush whose shape and alpha make each stamp
    engine::Size brushSize;              // the brush's content size times its scale (resetBrush)
    DrawableSurface::Ptr renderTexture;  // what the layer shows (setupScratch)
    engine::RenderTexture::Ptr brushTexture;  // scratch in: where one stamp is prepared
    engine::Vec2 scratchPoint;                // layer coordinates: where the next stamp goes
    bool scratchBegan = false;                // a stroke is in progress

    // The layer takes the scratch image's size; the surface is made (centred in the layer, as a
    // child) the first time only, and keeps that size. Throws std::logic_error without a scratch
    // image.
    void setupScratch(bool alsoResetBrush = false);
    // The brush and its size; its blend pair by the mode; in scratch in a new brush target of the
    // brush's size (the previous one is freed). Throws std::invalid_argument for a null brush.
    void resetBrush(engine::Sprite::Ptr brush);
    // Scratch out: the whole image showing; scratch in: nothing showing.
    void reset();
    // The surface's transparent fraction (0 to 1).
    float getPercentageTransparent(float threshold = DrawableSurface::kDefaultThreshold);
    // One stamp at scratchPoint.
    void doScratch();

    // --- operations ---
    // A stamp at each began and moved, then Layer's; ended (and cancelled) ends the stroke.
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    // Log the tick registration; onExit also frees the brush target.
    void onEnter() override;
    void onExit() override;

  private:
    void requireSurface(const char* what) const;
    // An unscaled, unturned brush whose picture is exactly the target's size: the stamp is then
    // prepared in the target by one loop (cutUnderBrush) instead of the clear and two draws.
    bool unscaledBrush(int bw, int bh) const;
    void cutUnderBrush(const engine::Image& image, const engine::PixelRect& wanted,
                       const engine::PixelRect& cut);
    engine::Sprite::Ptr piece_;  // scratch in: the piece of the image under the brush
};

}  // namespace game
