#pragma once
// The desktop host: an SDL2 window that shows the game's frame and feeds it the mouse or a finger as
// the single touch.
//
// - The window is the frame size times a zoom; zoom 0 picks the largest zoom (possibly fractional) at
//   which the window fits in 90 % of the display's usable area. The window can be resized; the frame
//   keeps its aspect ratio, centred between black bars. F11 toggles fullscreen.
// - Frames are paced at 60 Hz on a real-time clock (FramePacer). Each frame calls step(dt) with the
//   real time since the previous frame (0 for the first), capped at 0.1 s. When step() returns true
//   the host takes the frame and presents it; otherwise it shows nothing new and sleeps in
//   SDL_WaitEventTimeout until the next frame is due or an event arrives. A resize or expose
//   repaints the last frame without asking the game.
// - Presenting: the frame comes as the engine's Image (0xAARRGGBB words, opaque) with the rectangles
//   that changed since the frame before. By default the host draws into the window's own surface
//   (SDL_GetWindowSurface, whose 32-bit pixels have the frame's word order): only the changed
//   rectangles are scaled, with the compositor's upright bilinear path (Replace), and only they are
//   sent to the screen (SDL_UpdateWindowSurfaceRects); the bars are painted on a full repaint only.
//   A present that finds the window's surface of another size than the frame was scaled for (the
//   window changed size and its event has not come yet) takes up the new surface and sends all of
//   it, never rectangles of the old size.
//   With `sdlRenderer` the host uses an SDL renderer instead (accelerated when one can be made):
//   the changed rectangles are uploaded into a streaming texture of the same word order (no pixel
//   conversion) and the renderer scales the texture into the window.
// - Touches follow TouchEventFilter: one touch at a time, the left mouse button or a finger, SDL's
//   synthesised duplicates ignored, clamped to the frame's edge when dragged onto the bars. Losing
//   focus, and the mouse leaving the window mid-drag, cancel the touch (SDL's mouse auto-capture is
//   switched off so that leaving is reported the same way everywhere). Points are frame pixels with
//   y DOWN from the frame's top-left corner; the director converts them to design units.
// - The mouse wheel over the frame is reported with the frame pixel under the mouse (wheel); Escape
//   and the Back key are reported as back().
// - Minimised (or hidden), the window asks the game to pause (paused(true)), steps no frame and sleeps
//   in SDL_WaitEvent until an event comes, so it uses no processor time; restored, paused(false) and
//   the frames go on (the real time spent minimised is not handed to step()).
// - An explicit zoom is kept within the display the window opens on: no larger than the zoom that
//   fits its usable area. The window shows `icon` (when given) as its icon.
// - The window's class (X11's WM_CLASS, Wayland's app id), by which the desktop finds its desktop
//   file, is `appId` (the program's name when empty); SDL_VIDEO_X11_WMCLASS or
//   SDL_VIDEO_WAYLAND_WMCLASS in the environment win.
// - Closing the window (SDL_QUIT, also sent on Ctrl+C) or requestQuit() ends run(), which calls
//   quit() last.
// - Every callback runs through the engine's error boundary: an exception is reported and the loop
//   goes on (a step() that threw presents nothing).
// - With `sdlRenderer`, the renderer is SDL's accelerated one when it can be made, else its
//   software one; SDL_RENDER_DRIVER=software in the environment forces the latter.
//
// The host initialises SDL's video subsystem in open() and shuts it down in its destructor. With no
// display (or no usable surface or renderer) open() fails with a message in error() and nothing crashes;
// SDL's invisible fallback drivers (offscreen, dummy) count as no display unless SDL_VIDEODRIVER asks for
// them, as the tests do.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Touch.h"
#include "engine/platform/Letterbox.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowHostOptions {
    int frameWidth = 0, frameHeight = 0;  // the frame, in device pixels
    double zoom = 0;                      // window points per frame pixel; 0 fits the screen
    bool fullscreen = false;              // fullscreen on the desktop's resolution
    std::string title = "Tarvennet";
    std::string appId;                  // the window's class; the program's name when empty
    std::shared_ptr<const Image> icon;  // the window's icon; none when null
    double framesPerSecond = 60;        // 0: frames back to back without waiting (tests)
    bool sdlRenderer = false;           // present through an SDL renderer instead of the window surface
};

// The first display's size in screen points, asked before any window opens (the frame's shape may
// follow the screen's); absent with no display. Starts SDL's video subsystem for the question and
// stops it again.
std::optional<Size> firstDisplaySize();

class WindowHost {
  public:
    // A frame as the game holds it: the engine's image (premultiplied 0xAARRGGBB words, opaque), and
    // the rectangles (frame pixels) that changed since the frame handed over before it; no
    // rectangles: all of it changed. The image stays valid until the next call into the game.
    struct FrameView {
        const Image* image = nullptr;
        std::vector<PixelRect> damage;
    };

    struct Callbacks {
        // Advances the game by dt seconds; true when a new frame should be presented.
        std::function<bool(double dt)> step;
        // The latest frame. Called after step() returned true, and whenever the host lost its copy
        // (a renderer reset). A frame without pixels is not shown.
        std::function<FrameView()> frame;
        // A touch in frame pixels, y down from the frame's top-left corner.
        std::function<void(TouchPhase phase, Vec2 framePixel)> touch;
        // The loop is ending (window closed or requestQuit()); called once, last.
        std::function<void()> quit;
        // After each present: the seconds it took (taking the frame, scaling, sending it to the screen).
        std::function<void(double seconds)> presented;
        // The mouse wheel turned by dy notches (positive: away from the user) over a frame pixel.
        std::function<void(Vec2 framePixel, float dy)> wheel;
        // Escape or the Back key.
        std::function<void()> back;
        // The window was minimised or hidden (true), or shown again (false).
        std::function<void(bool paused)> paused;
    };

    explicit WindowHost(WindowHostOptions options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Initialises SDL video and opens the window and its renderer. False when that fails (no
    // display, bad options); error() then says why. run() opens the window itself if needed.
    bool open();
    // Runs frames and events until the window is closed or requestQuit() is called. False, without
    // running, when the window could not be opened.
    bool run(const Callbacks& callbacks);
    // Ends run() after the current callback; safe from inside any callback.
    void requestQuit() { quitRequested_ = true; }

    const std::string& error() const { return error_; }
    // After open(): the zoom in use, the renderer's name ("surface" for the window surface, else the
    // SDL renderer's: "software", "opengl", ...), the window.
    double zoom() const { return zoom_; }
    std::string rendererName() const;
    SDL_Window* sdlWindow() const;
    Letterbox letterbox() const { return letterbox_; }

    // Draws the last presented frame with its bars again and reads the result back as RGBA bytes
    // (width * 4 per row) in output pixels. Empty when there is no window. For tests and screenshots.
    std::vector<uint8_t> readBack(int& width, int& height);

  private:
    struct Sdl;

    void handleEvent(const SDL_Event& event, const Callbacks& callbacks);
    void updateLetterbox();
    // Asks the game for its frame; `whole` ignores the frame's damage. False when there is none.
    bool takeFrame(const Callbacks& callbacks, bool whole);
    void draw();
    void present(const Callbacks& callbacks, double started);
    void toggleFullscreen();
    void setPaused(bool paused, const Callbacks& callbacks);
    bool createTexture();
    bool attachSurface();
    // Surface presenting: takes up a window surface of another size (the window changed size before
    // its event came) so that nothing is sent for the old size; true when it did.
    bool followSurfaceSize();
    // Surface presenting: scales the frame pixels `frameRect` (whole: everything, bars too) into the
    // window image and returns the window pixels it changed.
    PixelRect scaleIntoWindow(const PixelRect& frameRect);
    void copyToSurface(const PixelRect& rect);
    bool fail(std::string message);

    WindowHostOptions options_;
    std::unique_ptr<Sdl> sdl_;
    std::string error_;
    double zoom_ = 0;
    Letterbox letterbox_;
    std::atomic<bool> quitRequested_ = false;
    bool repaint_ = false;       // the window needs the last frame drawn again
    bool paused_ = false;        // minimised or hidden: no frames
    bool reupload_ = false;      // the texture lost its contents
    bool hasFrame_ = false;      // the texture holds a frame
    bool reportedSize_ = false;  // a wrong-sized frame was reported once already
    // Surface presenting: the frame last taken (valid until the next call into the game), the
    // window's pixels as drawn, and the window pixels to send at the next present.
    const Image* frame_ = nullptr;
    Image window_;
    std::vector<PixelRect> dirty_;
    bool dirtyAll_ = true;
};

}  // namespace engine
