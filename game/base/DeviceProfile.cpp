/*
 * Fills the shared device record in two steps and answers from it. detectDevice copies the host's
 * sizes and settles the orientation before the device class, because the class tests read it.
 * designResolution picks its size from those flags, and setDesignResolutionSize works out the
 * canvas from the stored visible and frame sizes. Both therefore need detectDevice to have run
 * first.
 */
#include "game/base/DeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/Log.h"

namespace game {

namespace G {
namespace {

// Only text is folded to lower case, so prefix must be passed in lower case: "iPad4,1" matches
// "ipad", but nothing would match "iPad".
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the cast.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

const char* const kRule30 = "------------------------------";

}  // namespace

void detectDevice(const DeviceReport& report) {
    device.visibleSize = report.visibleSize;
    device.visibleOrigin = report.visibleOrigin;
    device.visibleCenter = {device.visibleOrigin.x + device.visibleSize.width / 2,
                            device.visibleOrigin.y + device.visibleSize.height / 2};
    device.frameSize = report.frameSize;
    // width / height > 1, without dividing by a zero height.
    device.isOrientationLandscape =
        device.frameSize.width > device.frameSize.height && device.frameSize.width > 0;
    device.isAndroid = report.platform == TargetPlatform::android;
    device.isDesktopPreview = report.platform == TargetPlatform::desktop;

    const float w = device.frameSize.width, h = device.frameSize.height;
    switch (report.platform) {
        // The desktop has no model name, so the class comes from exact frame sizes. Any other size
        // leaves the three flags false, and byDeviceClass then gives its iPhone 4 value. A
        // portrait frame of 640x1136 sets both isIPHONE and isIPHONE5; byDeviceClass tests
        // isIPHONE5 before it falls back to the iPhone 4 value.
        case TargetPlatform::desktop:
            if (device.isOrientationLandscape) {
                device.isIPAD = w == 2048;
                device.isIPHONE = w == 960;
                device.isIPHONE5 = w == 1136 && h == 640;
            } else {
                device.isIPAD = w == 1536;
                device.isIPHONE = w == 640;
                device.isIPHONE5 = w == 640 && h == 1136;
            }
            break;
        case TargetPlatform::ios: {
            const std::string& model = report.deviceModel;
            device.isIPAD = startsWithNoCase(model, "ipad");
            device.isIPHONE = startsWithNoCase(model, "iphone") || startsWithNoCase(model, "ipod");
            // Compares the long side, which is the width in landscape and the height in portrait.
            device.isIPHONE5 = device.isIPHONE && (device.isOrientationLandscape ? w : h) == 1136;
            break;
        }
        case TargetPlatform::android:
            // The selectors test isAndroid themselves, so no class flag is needed here. Clearing
            // them removes what an earlier call may have set.
            device.isIPAD = device.isIPHONE = device.isIPHONE5 = false;
            break;
    }
}

engine::Size designResolution() {
    if (device.isOrientationLandscape) {
        return byDeviceClass(engine::Size(960, 640), engine::Size(1136, 640), engine::Size(1024, 768));
    }
    return byDeviceClass(engine::Size(640, 960), engine::Size(640, 1136), engine::Size(768, 1024));
}

void setDesignResolutionSize(float w, float h) {
    device.designResolutionSize = {w, h};
    // For a visible size of 640x1136 and h = 960 the canvas starts at y = (1136 - 960) / 2 = 88
    // and is 960 high. For a visible height of 900 the difference is negative, so the origin stays
    // at 0 and the height is cut to 900.
    device.canvasOrigin = {0, std::max(0.0f, (device.visibleSize.height - h) / 2)};
    device.canvasSize = {device.visibleSize.width, std::min(device.visibleSize.height, h)};
    device.canvasCenter = {device.canvasOrigin.x + device.canvasSize.width / 2,
                           device.canvasOrigin.y + device.canvasSize.height / 2};
    // A zero frame (no view yet) leaves its term out instead of dividing by zero.
    float byWidth = device.frameSize.width > 0 ? device.canvasSize.width / device.frameSize.width : 0;
    float byHeight = device.frameSize.height > 0 ? device.canvasSize.height / device.frameSize.height : 0;
    device.canvasScaleFactor = std::max(byWidth, byHeight);
}

std::string brandCode() {
    return device.isAndroid ? "TAZ" : "DOV";
}

void logDeviceProfile() {
    engine::logLine("%s", "");
    engine::logLine("%s", kRule30);
    engine::logLine("frame size: %.2f, %.2f", device.frameSize.width, device.frameSize.height);
    engine::logLine("visible size: %.2f, %.2f", device.visibleSize.width, device.visibleSize.height);
    engine::logLine("canvas origin: %.2f, %.2f", device.canvasOrigin.x, device.canvasOrigin.y);
    engine::logLine("canvas size: %.2f, %.2f", device.canvasSize.width, device.canvasSize.height);
    engine::logLine("canvas scale factor: %.2f", device.canvasScaleFactor);
    engine::logLine("%s", kRule30);
    // On Android this is always "iphone5", since byDeviceClass ignores the screen there.
    const char* className = byDeviceClass("iphone4", "iphone5", "ipad");
    if (device.isAndroid) {
        engine::logLine("Android device, using %s size graphics", className);
    } else {
        engine::logLine("iOS device: %s", className);
    }
    engine::logLine("is orientation landscape: %s", device.isOrientationLandscape ? "true" : "false");
    engine::logLine("%s", "");
}

}  // namespace G

}  // namespace game
