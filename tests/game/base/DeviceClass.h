#pragma once
// The device classes the game's tests and benchmarks run as; the view and device profile as
// start-up sets them for one; and a plain screen of a class's design size. No test framework here:
// the scene benchmarks use it too.
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "game/base/DeviceProfile.h"

using namespace game;

namespace testing_app {

enum class Device { iphone4, iphone5, ipad, android };

inline const char* name(Device d) {
    switch (d) {
        case Device::iphone4:
            return "iphone4";
        case Device::iphone5:
            return "iphone5";
        case Device::ipad:
            return "ipad";
        case Device::android:
            return "android";
    }
    return "?";
}

// What the host reports for a portrait device of that class (the desktop preview's frame sizes; a
// tall Android phone), or for the same screen turned to landscape.
inline G::DeviceReport reportOf(Device d, bool landscape = false) {
    G::DeviceReport r;
    switch (d) {
        case Device::iphone4:
            r.frameSize = {640, 960};
            break;
        case Device::iphone5:
            r.frameSize = {640, 1136};
            break;
        case Device::ipad:
            r.frameSize = {1536, 2048};
            break;
        case Device::android:
            r.frameSize = {1080, 1920};
            r.platform = G::TargetPlatform::android;
            break;
    }
    if (landscape) r.frameSize = {r.frameSize.height, r.frameSize.width};
    r.visibleSize = r.frameSize;
    return r;
}

// Detects a portrait device of that class: the profile only (the view and the canvas stay).
inline void runAs(Device d) {
    G::detectDevice(reportOf(d));
}

// The view and the device profile as start-up sets them for what the host reports (its frame,
// platform and model): the profile from the frame, the view's frame and design resolution (the
// design width kept), the profile again with the visible area in design units, then the canvas.
// A director reset puts the view back to its default: set it again after one.
inline void useView(G::DeviceReport report) {
    report.visibleSize = report.frameSize;
    report.visibleOrigin = {};
    G::detectDevice(report);
    engine::View& view = engine::Director::shared().getView();
    view.setFrameSize(report.frameSize);
    const engine::Size design = G::designResolution();
    view.setDesignResolutionSize(design, engine::ResolutionPolicy::FixedWidth);
    report.visibleSize = view.getVisibleSize();
    report.visibleOrigin = view.getVisibleOrigin();
    G::detectDevice(report);
    G::setDesignResolutionSize(design.width, design.height);
}
inline void useView(Device d, bool landscape = false) {
    useView(reportOf(d, landscape));
}

// The design resolution of an iPhone 4-, iPhone 5- or iPad-class device, portrait or landscape.
inline engine::Size designSizeOf(Device d, bool landscape = false) {
    const engine::Size p = d == Device::ipad      ? engine::Size{768, 1024}
                           : d == Device::iphone5 ? engine::Size{640, 1136}
                                                  : engine::Size{640, 960};
    return landscape ? engine::Size{p.height, p.width} : p;
}

// A screen of the class's design size, for widget tests: one design unit a pixel, the canvas the
// whole screen, the class and orientation flags of the profile set rather than detected (iPhone 4,
// iPhone 5 and iPad classes).
inline void useDesignScreen(Device d, bool landscape = false) {
    const engine::Size size = designSizeOf(d, landscape);
    engine::View& view = engine::Director::shared().getView();
    view.setFrameSize(size);
    view.setDesignResolutionSize(size, engine::ResolutionPolicy::ExactFit);
    G::device.isIPAD = d == Device::ipad;
    G::device.isIPHONE = !G::device.isIPAD;
    G::device.isIPHONE5 = d == Device::iphone5;
    G::device.isOrientationLandscape = landscape;
    G::device.designResolutionSize = G::device.visibleSize = G::device.canvasSize = size;
    G::device.canvasOrigin = {};
    G::device.canvasCenter = {size.width / 2, size.height / 2};
    G::device.canvasScaleFactor = 1;
}

}  // namespace testing_app
