#pragma once
// Where the frame sits inside a window, and how window points map to frame pixels.
//
// The frame keeps its aspect ratio, scaled to the largest size that fits the window's drawable
// area and centred there; the rest is black bars. Three spaces meet here:
//   window points   what SDL reports for the mouse (and fingers, times the window size);
//   output pixels   the renderer's drawable (SDL_GetRendererOutputSize), larger on high-DPI screens;
//   frame pixels    the frame the game draws, y down from its top-left corner.
#include <optional>

#include "engine/core/Geometry.h"

namespace engine {

struct Letterbox {
    int frameWidth = 0, frameHeight = 0;
    // The window's size in points (finger positions are fractions of it).
    int windowWidth = 0, windowHeight = 0;
    // Where the frame is drawn, in output pixels.
    int x = 0, y = 0, width = 0, height = 0;
    // Output pixels per window point on each axis (1 unless the screen is high-DPI).
    float pixelsPerPointX = 1, pixelsPerPointY = 1;

    // The letterbox of a frame in a drawable of output pixels, for a window of the given size in points.
    static Letterbox fit(int frameWidth, int frameHeight, int outputWidth, int outputHeight, int windowWidth,
                         int windowHeight);

    // The frame pixel under a window point, unclamped (it may lie outside the frame).
    Vec2 toFrame(Vec2 windowPoint) const;
    // The frame pixel under a window point when that point lies on the frame: x in [0, frameWidth),
    // y in [0, frameHeight). Absent on the bars, outside the window, or when the frame has no area.
    std::optional<Vec2> frameInside(Vec2 windowPoint) const;
    // The frame pixel under a window point, moved onto the nearest frame pixel when it lies off the frame.
    Vec2 frameClamped(Vec2 windowPoint) const;

    bool empty() const { return width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0; }
};

// The largest zoom (possibly fractional) at which a frame fits inside `fraction` of the usable display
// area. 1 when either size is unknown (zero or negative).
double fitZoom(int frameWidth, int frameHeight, int usableWidth, int usableHeight, double fraction = 0.9);

}  // namespace engine
