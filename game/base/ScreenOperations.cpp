/*
 * Computes a node's rectangle and turns a node into a JPEG file. Saving draws the node on the
 * calling thread, then hands the finished pixels to the file writer. Each way out reports through
 * the same callback.
 */
#include "game/base/ScreenOperations.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "game/base/DeviceProfile.h"

namespace game {

namespace G {

// A 40 x 20 node at (100, 50) gives (80, 40, 40, 20).
engine::Rect nodeRect(const engine::Node& node) {
    engine::Size s = node.getContentSize();
    engine::Vec2 p = node.getPosition();
    return {p.x - s.width / 2, p.y - s.height / 2, s.width, s.height};
}

namespace {

// Puts a node's scale and position back when it goes out of scope.
class PlacementGuard {
  public:
    // Both scales are kept because the single-value setScale() used for drawing overwrites them
    // together. The node is held by reference and must outlive the guard.
    explicit PlacementGuard(engine::Node& node)
        : node_(node), scaleX_(node.getScaleX()), scaleY_(node.getScaleY()), position_(node.getPosition()) {}
    ~PlacementGuard() {
        node_.setScale(scaleX_, scaleY_);
        node_.setPosition(position_);
    }
    PlacementGuard(const PlacementGuard&) = delete;
    PlacementGuard& operator=(const PlacementGuard&) = delete;

  private:
    engine::Node& node_;
    float scaleX_, scaleY_;
    engine::Vec2 position_;
};

}  // namespace

void saveImageFile(engine::Node& node, const std::string& fileName, SavedImage done) {
    // Posts a copy of done, since the caller's own is gone by the time the main loop runs it. It
    // must be used before done is moved into the writer's callback below.
    auto failed = [&done] {
        if (done) engine::MainQueue::shared().post([done] { done(std::nullopt); });
    };
    auto target = engine::FileUtils::shared().writableFile(fileName);
    if (!target) {
        engine::logLine("saveImageFile: refused file name \"%s\"", fileName.c_str());
        return failed();
    }
    // Written as a negated test so that NaN is refused along with zero and negative factors; the
    // divisions below rely on it.
    if (!(device.canvasScaleFactor > 0)) {
        engine::logLine("saveImageFile: no canvas yet");
        return failed();
    }
    // A canvas 1000 wide with factor 0.5 gives 2000 pixels, and the node is then drawn at scale 2.
    int width = static_cast<int>(std::lround(device.canvasSize.width / device.canvasScaleFactor));
    int height = static_cast<int>(std::lround(device.canvasSize.height / device.canvasScaleFactor));

    engine::RenderTexture::Ptr picture;
    try {
        picture = engine::RenderTexture::create(width, height);
    } catch (const std::exception& e) {
        engine::logLine("saveImageFile: cannot make a %d x %d picture: %s", width, height, e.what());
        return failed();
    }
    {
        // The inner block ends the guard's life, so the node is back in place before the saving is
        // queued.
        PlacementGuard guard(node);
        node.setScale(1 / device.canvasScaleFactor);
        node.setPosition({width / 2.0f, height / 2.0f});
        picture->begin();
        picture->drawNode(node);
        picture->end();
    }
    const std::string path = *target;
    engine::AtomicFileWriter::shared().queue(
        path,
        [image = std::make_shared<const engine::Image>(picture->newImage()), path] {
            return engine::saveImage(*image, path, engine::ImageFormat::Jpeg);
        },
        [path, done = std::move(done)](bool ok) {
            if (done) done(ok ? std::optional<std::string>(path) : std::nullopt);
        });
}

}  // namespace G

}  // namespace game
