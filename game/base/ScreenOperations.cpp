#include "game/base/ScreenOperations.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "game/base/DeviceProfile.h"

namespace game {

namespace G {

engine::Rect nodeRect(const engine::Node& node) {
    engine::Size s = node.getContentSize();
    engine::Vec2 p = node.getPosition();
    return {p.x - s.width / 2, p.y - s.height / 2, s.width, s.height};
}

namespace {

// Puts a node's scale and position back when it goes out of scope.
class PlacementGuard {
  public:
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

std::optional<std::string> saveImageFile(engine::Node& node, const std::string& fileName) {
    auto target = engine::FileUtils::shared().writableFile(fileName);
    if (!target) {
        engine::logLine("saveImageFile: refused file name \"%s\"", fileName.c_str());
        return std::nullopt;
    }
    if (!(device.canvasScaleFactor > 0)) {
        engine::logLine("saveImageFile: no canvas yet");
        return std::nullopt;
    }
    int width = static_cast<int>(std::lround(device.canvasSize.width / device.canvasScaleFactor));
    int height = static_cast<int>(std::lround(device.canvasSize.height / device.canvasScaleFactor));

    engine::RenderTexture::Ptr picture;
    try {
        picture = engine::RenderTexture::create(width, height);
    } catch (const std::exception& e) {
        engine::logLine("saveImageFile: cannot make a %d x %d picture: %s", width, height, e.what());
        return std::nullopt;
    }
    {
        PlacementGuard guard(node);
        node.setScale(1 / device.canvasScaleFactor);
        node.setPosition({width / 2.0f, height / 2.0f});
        picture->begin();
        picture->drawNode(node);
        picture->end();
    }
    if (!picture->saveToFile(fileName, engine::ImageFormat::Jpeg)) return std::nullopt;
    return engine::FileUtils::shared().writablePath() + fileName;
}

}  // namespace G

}  // namespace game
