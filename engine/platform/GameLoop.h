#pragma once
// Wires the SDL window host to the director: the loop owns the Renderer (installed as the
// director's render hook, following the view), converts each drawn frame for the window, and turns
// the window's touches (frame pixels, y down) into design-unit touches for the director.
//
// The window's SDL renderer: SDL's software renderer unless asked otherwise (`accelerated` in
// the options, or TARVENNET_ACCELERATED=1 in the environment): on machines without a GPU the
// "accelerated" one is a software OpenGL that costs far more CPU for the same picture.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/View.h"
#include "engine/nodes/Renderer.h"
#include "engine/platform/WindowHost.h"

namespace engine {

class RenderPool;

struct GameLoopOptions {
    WindowHostOptions window;  // a zero frame size takes the director's view frame size
    bool accelerated = false;
    // Worker threads for splitting large redraws into bands (0: none).
    int renderThreads = 0;
};

class GameLoop {
  public:
    explicit GameLoop(GameLoopOptions options);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Opens the window and runs until it is closed; false (with window().error()) when it could
    // not be opened.
    bool run();

    Renderer& renderer() { return *renderer_; }
    WindowHost& window() { return *window_; }

    // A window point (frame pixels, y down from the top-left) in design units.
    static Vec2 framePixelToDesign(const View& view, Vec2 pixel);
    // Premultiplied 0xAARRGGBB words to R, G, B, A bytes, for the rows and columns of `rect`.
    static void toRgba(const Image& frame, const PixelRect& rect, uint8_t* rgba);

  private:
    GameLoopOptions options_;
    std::unique_ptr<RenderPool> pool_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowHost> window_;
    std::vector<uint8_t> rgba_;
};

}  // namespace engine
