#pragma once
// The drawing side of the scene graph: what nodes draw with.
//
// The Renderer owns the frame (a Surface of the frame size in device pixels) and maps design
// units (world space, y up) to frame pixels (y down) through the view: a world point p lands on
// pixel (vx + p.x * sx, frameHeight - (vy + p.y * sy)), with (vx, vy) the view's viewport origin
// and (sx, sy) its scale.
//
// Nodes call the drawing operations from draw() with their nodeToWorld transform; the Renderer
// turns them into compositor draws on the current target. Targets form a stack: the frame is at
// the bottom; pushTarget() redirects drawing into another image (a render texture) with its own
// world->pixel mapping until popTarget().
//
// Recording: drawing operations are recorded into a display list per target and carried out when
// the target is finished (popTarget(), or the end of a frame). For the frame this allows
// damaged-region drawing: the frame's list is compared with the previous frame's, and only the
// pixels under operations that appeared, disappeared, changed or moved in the drawing order are
// cleared and drawn again, per tile of 64 x 64 pixels the rectangle of the changes within it, with
// the clip set to that rectangle (see renderScene()). A damaged tile is left alone when an unchanged
// operation, above every change there, covers it with opaque pixels now as it did before. In each tile,
// drawing starts at the topmost operation that covers the whole tile with opaque pixels, an operation is
// cut around the opaque pixels of the ones above it (where that pays: a large enough part, a few draws at
// most), and where an unscaled, untinted quad at a whole-pixel offset paints opaque pixels they are
// copied over what lies under them instead of blended. The picture is the same as a
// full redraw, pixel for pixel. Tiles are spread over the threads of a RenderPool when one is given.
//
// Still rasters: a large textured quad that is scaled, turned, tinted or faded (slow to sample) and
// stands still can be rasterised once, exactly as it would be drawn, into an image of its bounds
// within the frame; redrawn tiles then composite that image at an integer offset (the fast unscaled
// path) until the quad changes or goes. A raster costs as much as drawing the whole quad once, so a
// quad earns one only where it pays: in a frame that redraws part of it, once the parts of it
// redrawn directly in earlier frames while it stood still add up to its own size (a background
// under something moving earns one within a few frames; under a small blinking cursor, much later;
// never in the frame it stopped in). The rasters built in one frame hold at most a quarter of the
// frame's pixels, so quads that earn one together are spread over the following frames, and a quad
// larger than that (an iPad-class background drawn 2x) is always drawn directly, only where
// damaged; all rasters together stay within a memory budget (setRasterBudget, kDefaultRasterBudget
// bytes, the same on every device class).
//
// What a draw reads at the time it runs: the texture's pixels. A texture whose pixels change
// behind the scene graph's back (a render texture drawn into, a painted canvas) must be reported
// with Renderer::textureChanged(texture) so that sprites showing it count as changed; a report that
// names the part that changed lets the next frame redraw only where that part shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

namespace engine {

class Node;
class Scene;
class View;
class RenderPool;
class Compositor;

// One textured quad, as a node describes it.
struct TextureDraw {
    std::shared_ptr<Texture> texture;
    // The part of the texture to show, in image pixels from its top-left; empty: the whole image.
    PixelRect source;
    // Where the source lands in node space (y up): its top edge at quad.maxY(). Empty: (0, 0) to
    // the source's size.
    Rect quad;
    AffineTransform nodeToWorld;
    float alpha = 1;                  // 0..1
    Color3B tint = Color3B::white();  // multiplies the colour channels
    BlendFunc blend = BlendFunc::normal();
    std::optional<Sampling> sampling;   // absent: the texture's own
    bool flipX = false, flipY = false;  // mirror the source within the quad
    // The source is stored turned 90 degrees clockwise in the texture (sprite-sheet frames): the
    // source rectangle is the stored one, and it is shown turned back.
    bool rotated = false;
};

class Renderer {
  public:
    // A frame of the view's frame size, mapped through the view.
    explicit Renderer(const View& view);
    // A frame of width x height pixels, one pixel per design unit.
    Renderer(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Takes a new frame size and mapping from the view (a new frame when the size changed).
    void setView(const View& view);
    // setView() when the view's frame size or mapping differ from the ones in use.
    void syncView(const View& view);

    // --- The frame ---
    Surface& frameSurface() { return *frame_; }
    const Image& frame() const { return frame_->image(); }
    int frameWidth() const { return frame_->width(); }
    int frameHeight() const { return frame_->height(); }
    // The world (design units, y up) -> frame pixels (y down) mapping.
    const AffineTransform& frameWorldToPixel() const { return frameMapping_; }
    Color4B clearColor() const { return clearColor_; }
    void setClearColor(Color4B straight);

    // Draws one frame of `scene`: with damage tracking on (the default) only what changed since
    // the previous frame, else everything after clearing the frame.
    void renderScene(Scene& scene);
    // Drawing a scene before it shows (the loading scene's next one): prepare(node) records the
    // node's picture as it stands and draws it into a frame of its own, a band of tile rows per call,
    // and says whether all kPrepareBands are drawn. The next renderNode(node) starts from that
    // picture (drawing any band still missing) and redraws only what changed since it was recorded;
    // it reports the whole frame as damaged. A new view or invalidate() drops it. The textures it shows are
    // held until its last band is drawn.
    static constexpr int kPrepareBands = 4;
    bool prepare(Node& node);
    bool prepared(const Node& node) const;
    // Same for any subtree, drawn with `nodeToWorld` as its parent transform.
    void renderNode(Node& node, const AffineTransform& parentToWorld = {});
    // Installs renderScene as the director's render hook (until the Renderer is destroyed); the
    // frame follows the director's view (syncView before every frame).
    void installAsRenderHook();

    void setDamageTracking(bool on);
    bool damageTracking() const { return damageTracking_; }
    // Forgets the previous frame, so the next one is drawn whole.
    void invalidate();
    // Redraw damaged tiles on the threads of a pool (nullptr: this thread only).
    void setPool(RenderPool* pool) { pool_ = pool; }
    // Within a tile, skip what lies under an op that covers it with opaque pixels (on by default;
    // off gives the plain painter's order, for checking).
    void setOcclusionCulling(bool on);

    // Still rasters (see above) may take up to `bytes` of memory together (0: none are made).
    static constexpr size_t kDefaultRasterBudget = size_t(24) << 20;
    void setRasterBudget(size_t bytes);
    size_t rasterBudget() const { return rasterBudget_; }
    struct RasterStats {
        size_t count = 0;       // rasters held
        size_t bytes = 0;       // their pixel bytes
        size_t builtBytes = 0;  // pixel bytes of the rasters built in the last frame
    };
    RasterStats rasterStats() const;

    // What the last renderScene did: the rectangles redrawn (frame pixels), and their pixel count.
    const std::vector<PixelRect>& lastDamage() const { return lastDamage_; }
    int64_t lastDamagedPixels() const;
    bool lastFrameFull() const { return lastFull_; }

    // --- Drawing, for nodes' draw() ---
    void drawTexture(const TextureDraw& draw);
    // Shorthand: the whole source (or `source`) stretched over (0, 0)-(contentSize) in node space.
    void drawTexture(const std::shared_ptr<Texture>& texture, const PixelRect& source,
                     const AffineTransform& nodeToWorld, Size contentSize, float alpha,
                     Color3B tint = Color3B::white(), BlendFunc blend = BlendFunc::normal(),
                     std::optional<Sampling> sampling = {});
    // A solid rectangle given in node space, colour straight, alpha scales it.
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B straight, float alpha = 1,
                  BlendFunc blend = BlendFunc::normal());
    // Rectangular clips in world coordinates (the bounding box of the transformed rectangle when
    // given with a transform); each push intersects with the clip in force.
    void pushClip(const Rect& worldRect);
    void pushClip(const Rect& rect, const AffineTransform& nodeToWorld) {
        pushClip(nodeToWorld.applyToRect(rect));
    }
    void popClip();
    // Draws what `content` draws only where what `stencil` draws has alpha above `threshold`
    // (0..1). Both callbacks draw through this renderer, in world coordinates.
    void drawStenciled(const std::function<void()>& stencil, const std::function<void()>& content,
                       float threshold);

    // --- Targets ---
    // Redirects drawing into `target` (for example a render texture's pixels) with its own world
    // -> pixel mapping, until popTarget(), which carries out what was drawn into it. `texture`,
    // when given, is reported changed at popTarget().
    void pushTarget(Image& target, const AffineTransform& worldToPixel,
                    std::shared_ptr<Texture> texture = nullptr);
    void popTarget();
    size_t targetDepth() const { return targets_.size(); }
    // The mapping of the current target.
    const AffineTransform& worldToPixel() const;

    // The Renderer whose scene is being drawn now (inside renderScene/renderNode), or the one
    // installed as the director's hook; nullptr when there is none. For nodes that draw outside a
    // visit (render textures begun by the game).
    static Renderer* current();

    // Pixels of `texture` changed outside the renderer: sprites showing it count as changed. With
    // `part` (texture pixels, rows from the top), only that part changed: a sprite that shows the
    // texture and is otherwise drawn as before damages only where it shows that part.
    static void textureChanged(const Texture& texture);
    static void textureChanged(const Texture& texture, const PixelRect& part);
    static uint64_t textureVersion(uint64_t textureId);

    struct Op;  // a recorded drawing operation (Renderer.cpp)

  private:
    struct Target;
    struct Raster;
    struct RasterCache;
    struct Prepared;
    void record(Op op);
    std::vector<Op> recordFrame(Node& node, const AffineTransform& parentToWorld, Image& image);
    // Draws the damaged part of each tile (`marked`, one rectangle per tile; empty: none) from `ops`,
    // with the still rasters given per op; returns the rectangles it drew.
    std::vector<PixelRect> drawTiles(Surface& surface, const std::vector<Op>& ops,
                                     const std::vector<PixelRect>& marked,
                                     const std::vector<const Raster*>& raster);
    // Starts from the picture prepared for `node`, when there is one: false otherwise.
    bool adoptPrepared(Node& node, const AffineTransform& parentToWorld);
    // Raster upkeep for a frame: the still raster each op is drawn from (nullptr: directly), building
    // the ones earned and dropping the ones no longer shown.
    std::vector<const Raster*> keepRasters(const std::vector<Op>& ops, const std::vector<char>& keep,
                                           const std::vector<PixelRect>& marked);
    Target& top();
    void beginTarget(Image& image, const AffineTransform& mapping, std::shared_ptr<Texture> texture);
    void execute(Target& target, bool whole);

    std::unique_ptr<Surface> frame_;
    AffineTransform frameMapping_;
    Color4B clearColor_{0, 0, 0, 255};
    std::vector<std::unique_ptr<Target>> targets_;
    std::vector<Op> previous_;
    bool havePrevious_ = false;
    bool damageTracking_ = true;
    bool installed_ = false;
    RenderPool* pool_ = nullptr;
    bool occlusion_ = true;
    std::vector<PixelRect> lastDamage_;
    bool lastFull_ = true;
    std::unique_ptr<RasterCache> rasters_;
    std::unique_ptr<Prepared> prepared_;
    size_t rasterBudget_ = kDefaultRasterBudget;
};

}  // namespace engine
