/*
 * Computes the centred rectangle a frame fills in a drawable and maps window points back through
 * it. fit() builds the box; toFrame() does the mapping, and frameInside() and frameClamped()
 * differ only in what they do with points off the frame.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(int frameWidth, int frameHeight, int outputWidth, int outputHeight, int windowWidth,
                         int windowHeight) {
    Letterbox box;
    box.frameWidth = frameWidth;
    box.frameHeight = frameHeight;
    box.windowWidth = windowWidth;
    box.windowHeight = windowHeight;
    if (windowWidth > 0 && windowHeight > 0 && outputWidth > 0 && outputHeight > 0) {
        box.pixelsPerPointX = float(outputWidth) / float(windowWidth);
        box.pixelsPerPointY = float(outputHeight) / float(windowHeight);
    }
    // Width and height stay 0 here, so empty() holds and toFrame() does not divide by zero.
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;

    // A 640x1136 frame in an 800x600 drawable: min(1.25, 0.528) gives 338x600, placed at x = 231,
    // y = 0.
    double scale = std::min(double(outputWidth) / frameWidth, double(outputHeight) / frameHeight);
    // The side that limits the scale fills the drawable exactly; the other one is rounded and centred.
    box.width = std::clamp(int(std::lround(frameWidth * scale)), 1, outputWidth);
    box.height = std::clamp(int(std::lround(frameHeight * scale)), 1, outputHeight);
    box.x = (outputWidth - box.width) / 2;
    box.y = (outputHeight - box.height) / 2;
    return box;
}

Vec2 Letterbox::toFrame(Vec2 windowPoint) const {
    if (empty()) return {};
    float px = windowPoint.x * pixelsPerPointX, py = windowPoint.y * pixelsPerPointY;
    // Takes off the bar, then undoes the scale: in that 338 wide box at x = 231, output pixel 400
    // gives 169 * 640 / 338 = 320.
    return {(px - float(x)) * float(frameWidth) / float(width),
            (py - float(y)) * float(frameHeight) / float(height)};
}

std::optional<Vec2> Letterbox::frameInside(Vec2 windowPoint) const {
    if (empty()) return std::nullopt;
    Vec2 p = toFrame(windowPoint);
    if (p.x < 0 || p.y < 0 || p.x >= float(frameWidth) || p.y >= float(frameHeight)) return std::nullopt;
    return p;
}

Vec2 Letterbox::frameClamped(Vec2 windowPoint) const {
    if (empty()) return {};
    Vec2 p = toFrame(windowPoint);
    // The largest float below the size keeps a clamped point inside [0, size), like frameInside().
    float maxX = std::nextafter(float(frameWidth), 0.0f), maxY = std::nextafter(float(frameHeight), 0.0f);
    return {std::clamp(p.x, 0.0f, maxX), std::clamp(p.y, 0.0f, maxY)};
}

double fitZoom(int frameWidth, int frameHeight, int usableWidth, int usableHeight, double fraction) {
    if (frameWidth <= 0 || frameHeight <= 0 || usableWidth <= 0 || usableHeight <= 0) return 1.0;
    // For a 640x1136 frame in a usable 1920x1040 at 0.9, the width allows 2.7 and the height 0.82,
    // so 0.82 is returned.
    return std::min(usableWidth * fraction / frameWidth, usableHeight * fraction / frameHeight);
}

}  // namespace engine
