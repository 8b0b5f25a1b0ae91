/*
 * Drawing is bracketed by begin(), which pushes the surface as a target on a renderer, and end(),
 * which pops it; the pop runs the recorded operations and reports the texture as changed.
 * renderer_ is set only in between and doubles as the state flag, so calls out of order throw
 * std::logic_error.
 */
#include "engine/nodes/RenderTexture.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
// Runs in the initialiser list, so a bad size throws before the surface is built.
int checked(int v) {
    if (v <= 0 || v > Image::kMaxDimension) throw std::invalid_argument("RenderTexture: bad size");
    return v;
}
}  // namespace

RenderTexture::Ptr RenderTexture::create(int width, int height) {
    return make<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height) : surface_(checked(width), checked(height)) {
    sprite_ = Sprite::createWithTexture(surface_.texture());
    addChild(sprite_);
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() {
    if (renderer_) throw std::logic_error("RenderTexture: begin inside begin");
    renderer_ = Renderer::current();
    if (!renderer_) {
        // Its own frame can be 1 x 1 because drawing goes to the pushed target; it is kept for
        // later begin() calls.
        if (!own_) own_ = std::make_unique<Renderer>(1, 1);
        renderer_ = own_.get();
    }
    // One unit per pixel, y up from the bottom row.
    renderer_->pushTarget(surface_.image(), {1, 0, 0, -1, 0, float(height())}, surface_.texture());
}

void RenderTexture::beginWithClear(Color4B straight) {
    clear(straight);
    begin();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    auto c = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    beginWithClear(Color4B{c(r), c(g), c(b), c(a)});
}

void RenderTexture::end() {
    if (!renderer_) throw std::logic_error("RenderTexture: end without begin");
    Renderer* r = renderer_;
    // Reset before the pop, so an exception there still leaves the object ready for another
    // begin().
    renderer_ = nullptr;
    r->popTarget();
}

void RenderTexture::clear(Color4B straight) {
    surface_.clear(straight);
    // Raises the texture's version; without it, damage tracking would match the sprite's quad with
    // the previous frame and leave the old pixels on screen.
    Renderer::textureChanged(*surface_.texture());
}

void RenderTexture::drawNode(Node& node) {
    if (!renderer_) throw std::logic_error("RenderTexture: drawNode outside begin/end");
    // Identity and full alpha leave out the transforms and opacity of the node's ancestors.
    node.visit(*renderer_, AffineTransform::identity(), 1.0f);
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format) {
    std::optional<std::string> path = FileUtils::shared().writableFile(fileName);
    if (!path) {
        logLine("RenderTexture: not a plain file name: %s", fileName.c_str());
        return false;
    }
    return saveToFileFullPath(*path, format);
}

bool RenderTexture::saveToFileFullPath(const std::string& path, ImageFormat format) {
    return saveImage(surface_.image(), path, format);
}

}  // namespace engine
