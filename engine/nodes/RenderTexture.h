#pragma once
// An offscreen picture of width x height pixels (premultiplied RGBA) that nodes can be drawn into.
//
//   rt->begin();  rt->drawNode(*brush);  rt->end();
//
// Between begin() and end() drawing goes into the picture, one design unit per pixel, (0, 0) at its
// lower-left corner, each node with its own blend pair; drawNode() visits a node as if the picture
// were its parent. begin() uses the renderer drawing the frame (or the one installed as the
// director's hook; a private one when there is none). Drawing is carried out at end().
//
// The render texture is a node whose child sprite shows the picture the right way up, centred on
// the node's position; the sprite's blend pair can be set (getSprite()->setBlendFunc).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Surface.h"

namespace engine {

class RenderTexture : public Node {
  public:
    using Ptr = std::shared_ptr<RenderTexture>;
    // Throws std::invalid_argument for a size that is not positive or over Image::kMaxDimension.
    static Ptr create(int width, int height);
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    int width() const { return surface_.width(); }
    int height() const { return surface_.height(); }

    void begin();
    // begin(), after clearing the picture to a straight colour.
    void beginWithClear(Color4B straight);
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return renderer_ != nullptr; }
    // Sets every pixel to a straight colour (at once; also outside begin/end).
    void clear(Color4B straight);
    // Draws a node into the picture (between begin and end): its own transform places it.
    void drawNode(Node& node);
    // The renderer drawing into the picture (between begin and end), for custom drawing.
    Renderer* renderer() const { return renderer_; }

    const std::shared_ptr<Texture>& getTexture() const { return surface_.texture(); }
    const Sprite::Ptr& getSprite() const { return sprite_; }
    Surface& surface() { return surface_; }

    // A copy of the pixels, rows from the top of the picture.
    Image newImage() const { return surface_.readBack(); }
    // Saves into the writable folder (a plain file name) or to a full path, through saveImage: the
    // file is replaced atomically, so an interrupted save leaves the previous one whole. False with a
    // log line on failure.
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::Png);
    bool saveToFileFullPath(const std::string& path, ImageFormat format = ImageFormat::Png);

  private:
    Surface surface_;
    Sprite::Ptr sprite_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer> own_;
};

}  // namespace engine
