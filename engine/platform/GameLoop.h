#pragma once
// Wires the SDL window host to the director: the loop owns the Renderer (installed as the
// director's render hook, following the view), hands each drawn frame to the window with the
// rectangles that changed (the window shows only those anew), and turns the window's touches
// (frame pixels, y down) into design-unit touches for the director.
//
// Presenting: through the window's own surface and the compositor's scaler unless asked otherwise
// (`accelerated` in the options, or TARVENNET_ACCELERATED=1 in the environment: an SDL renderer,
// accelerated when there is one). On machines without a GPU the "accelerated" one is a software
// OpenGL that costs far more CPU for the same picture. Each present's cost goes into
// presentStats() (FrameStats.h), labelled with the running scene's name.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameStats.h"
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
    // Escape or the Back key (the game's back: close a dialog, or the scene's back or home).
    std::function<void()> back;
    // The window was minimised (true) or shown again (false). The director is paused while it is
    // minimised either way; this is for the game's own part (its music and effects).
    std::function<void(bool paused)> paused;
    // After each present (after the first, the first frame is on the screen).
    std::function<void()> presented;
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

    // What each present cost (see WindowHost's Callbacks::presented).
    FrameStats& presentStats() { return presentStats_; }

    // A window point (frame pixels, y down from the top-left) in design units.
    static Vec2 framePixelToDesign(const View& view, Vec2 pixel);

  private:
    GameLoopOptions options_;
    std::unique_ptr<RenderPool> pool_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowHost> window_;
    FrameStats presentStats_;
};

}  // namespace engine
