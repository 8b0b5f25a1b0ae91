#pragma once
// Runs the Director without a window: a virtual clock of whole frames (1/60 s by default) and
// injected touches, so a run gives the same result every time. Tests use it directly; the script
// driver builds on it. Touch points are in world space (design units).
//
// Frames are rendered for real: the host owns a Renderer (installed as the director's render hook,
// following the view's frame size) and keeps the last drawn frame for screenshots.
//
// Background work that could make a run depend on the machine's speed is waited for before each
// frame: decodes asked of TexturePreloader are all handed over in the next frame.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/nodes/Renderer.h"
#include "engine/render/Image.h"

namespace engine {

class HeadlessHost {
  public:
    explicit HeadlessHost(double frame = VirtualClock::kFrame);
    virtual ~HeadlessHost();

    Director& director() { return director_; }
    VirtualClock& clock() { return clock_; }
    const VirtualClock& clock() const { return clock_; }

    Renderer& renderer() { return *renderer_; }
    // The last drawn frame (frame pixels, rows from the top).
    const Image& lastFrame() const { return renderer_->frame(); }
    // Writes the last frame as PNG through saveImage (atomic: an interrupted screenshot leaves the
    // previous file whole); false with a log line on failure.
    bool screenshot(const std::string& path) const;

    // Runs `frames` frame steps; returns how many of them drew.
    int step(int frames = 1);
    // Runs the frames covering `seconds` of virtual time (rounded to whole frames).
    int advance(double seconds);

    // Frames run and virtual time since this host started.
    uint64_t frameCount() const { return clock_.frames(); }
    double time() const { return clock_.now(); }
    // Frames that drew since this host started.
    uint64_t framesDrawn() const { return drawn_; }

    // Single events. began returns whether a node claimed the touch; the others whether its owner
    // received the event.
    bool touch(TouchPhase phase, Vec2 p) { return director_.dispatchTouch(phase, p); }
    // A mouse wheel turn of dy notches over p; whether a node took it.
    bool wheel(Vec2 p, float dy) { return director_.dispatchWheel(p, dy); }
    bool touchBegan(Vec2 p) { return touch(TouchPhase::Began, p); }
    bool touchMoved(Vec2 p) { return touch(TouchPhase::Moved, p); }
    bool touchEnded(Vec2 p) { return touch(TouchPhase::Ended, p); }
    bool touchCancelled(Vec2 p) { return touch(TouchPhase::Cancelled, p); }

    // Began at p, `holdFrames` frames, ended at p. Returns whether the began was claimed.
    bool tap(Vec2 p, int holdFrames = 1);
    // Began at `from`, then one frame and one moved per step along the straight line, the last
    // moved at `to`, then ended there (unless `release` is false). Returns whether the began was claimed.
    bool drag(Vec2 from, Vec2 to, int frames, bool release = true);

  protected:
    // One frame: tick the clock and step the director. Returns whether it drew.
    virtual bool frame();

  private:
    Director& director_;
    VirtualClock clock_;
    uint64_t drawn_ = 0;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
