#include "game/base/DeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/Log.h"

namespace game {

namespace G {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

const char* const kRule30 = "------------------------------";

}  // namespace

void detectDevice(const DeviceReport& report) {
    visibleSize = report.visibleSize;
    visibleOrigin = report.visibleOrigin;
    visibleCenter = {visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2};
    frameSize = report.frameSize;
    // width / height > 1, without dividing by a zero height.
    isOrientationLandscape = frameSize.width > frameSize.height && frameSize.width > 0;
    isAndroid = report.platform == TargetPlatform::android;
    isDesktopPreview = report.platform == TargetPlatform::desktop;

    const float w = frameSize.width, h = frameSize.height;
    switch (report.platform) {
        case TargetPlatform::desktop:
            if (isOrientationLandscape) {
                isIPAD = w == 2048;
                isIPHONE = w == 960;
                isIPHONE5 = w == 1136 && h == 640;
            } else {
                isIPAD = w == 1536;
                isIPHONE = w == 640;
                isIPHONE5 = w == 640 && h == 1136;
            }
            break;
        case TargetPlatform::ios: {
            const std::string& model = report.deviceModel;
            isIPAD = startsWithNoCase(model, "ipad");
            isIPHONE = startsWithNoCase(model, "iphone") || startsWithNoCase(model, "ipod");
            isIPHONE5 = isIPHONE && (isOrientationLandscape ? w : h) == 1136;
            break;
        }
        case TargetPlatform::android:
            isIPAD = isIPHONE = isIPHONE5 = false;
            break;
    }
}

engine::Size designResolution() {
    if (isOrientationLandscape) {
        return byDeviceClass(engine::Size(960, 640), engine::Size(1136, 640), engine::Size(1024, 768));
    }
    return byDeviceClass(engine::Size(640, 960), engine::Size(640, 1136), engine::Size(768, 1024));
}

void setDesignResolutionSize(float w, float h) {
    designResolutionSize = {w, h};
    canvasOrigin = {0, std::max(0.0f, (visibleSize.height - h) / 2)};
    canvasSize = {visibleSize.width, std::min(visibleSize.height, h)};
    canvasCenter = {canvasOrigin.x + canvasSize.width / 2, canvasOrigin.y + canvasSize.height / 2};
    // A zero frame (no view yet) leaves its term out instead of dividing by zero.
    float byWidth = frameSize.width > 0 ? canvasSize.width / frameSize.width : 0;
    float byHeight = frameSize.height > 0 ? canvasSize.height / frameSize.height : 0;
    canvasScaleFactor = std::max(byWidth, byHeight);
}

std::string brandCode() {
    return isAndroid ? "TAZ" : "DOV";
}

void logDeviceProfile() {
    engine::logLine("%s", "");
    engine::logLine("%s", kRule30);
    engine::logLine("frame size: %.2f, %.2f", frameSize.width, frameSize.height);
    engine::logLine("visible size: %.2f, %.2f", visibleSize.width, visibleSize.height);
    engine::logLine("canvas origin: %.2f, %.2f", canvasOrigin.x, canvasOrigin.y);
    engine::logLine("canvas size: %.2f, %.2f", canvasSize.width, canvasSize.height);
    engine::logLine("canvas scale factor: %.2f", canvasScaleFactor);
    engine::logLine("%s", kRule30);
    const char* className = byDeviceClass("iphone4", "iphone5", "ipad");
    if (isAndroid) {
        engine::logLine("Android device, using %s size graphics", className);
    } else {
        engine::logLine("iOS device: %s", className);
    }
    engine::logLine("is orientation landscape: %s", isOrientationLandscape ? "true" : "false");
    engine::logLine("%s", "");
}

void resetDeviceProfile() {
    visibleSize = {};
    visibleOrigin = {};
    visibleCenter = {};
    frameSize = {};
    isOrientationLandscape = false;
    isAndroid = false;
    isIPAD = isIPHONE = isIPHONE5 = false;
    isDesktopPreview = false;
    designResolutionSize = {};
    canvasOrigin = {};
    canvasSize = {};
    canvasCenter = {};
    canvasScaleFactor = 0;
}

}  // namespace G

}  // namespace game
