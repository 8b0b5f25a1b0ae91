#pragma once
// Turns SDL's mouse, finger and window events into one single touch, without a window.
//
// Rules:
// - The left mouse button and SDL finger events both act as the touch; the first to go down owns it
//   until it ends. A second finger, another mouse button, or the mouse while a finger is down (and the
//   other way round) is ignored.
// - Events SDL synthesises from the other kind are ignored, so one tap never counts twice: mouse events
//   with which == SDL_TOUCH_MOUSEID (mouse from touch) and finger events with touchId ==
//   SDL_MOUSE_TOUCHID (touch from mouse).
// - A touch begins only on the frame: a press on the letterbox bars is ignored. Moves and the end of a
//   touch that began on the frame are clamped to the frame's edge.
// - The window losing keyboard focus, being hidden or minimised, and the mouse leaving the window while
//   the mouse owns the touch, end the touch as Cancelled at its last point; the events of that touch
//   that follow (the button release, the finger lift) are ignored.
#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/Touch.h"
#include "engine/platform/Letterbox.h"

namespace engine {

// One touch as the window host reports it. framePixel is in frame pixels, y down from the frame's
// top-left corner, always inside the frame: x in [0, frame width), y in [0, frame height).
struct WindowTouch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 framePixel;
    constexpr bool operator==(const WindowTouch&) const = default;
};

class TouchEventFilter {
  public:
    // The touch an SDL event makes, if any, given where the frame sits in the window.
    std::optional<WindowTouch> translate(const SDL_Event& event, const Letterbox& box);

    bool touchDown() const { return owner_ != Owner::None; }
    // Forgets the touch in progress without reporting it.
    void reset() { owner_ = Owner::None; }

  private:
    enum class Owner { None, Mouse, Finger };

    std::optional<WindowTouch> begin(Owner owner, Vec2 windowPoint, const Letterbox& box);
    std::optional<WindowTouch> move(Vec2 windowPoint, const Letterbox& box);
    std::optional<WindowTouch> end(TouchPhase phase, std::optional<Vec2> windowPoint, const Letterbox& box);
    bool ownsMouse(uint32_t which) const { return owner_ == Owner::Mouse && which == mouseId_; }
    bool ownsFinger(SDL_TouchID touchId, SDL_FingerID fingerId) const {
        return owner_ == Owner::Finger && touchId == touchId_ && fingerId == fingerId_;
    }

    Owner owner_ = Owner::None;
    uint32_t mouseId_ = 0;
    SDL_TouchID touchId_ = 0;
    SDL_FingerID fingerId_ = 0;
    Vec2 last_;  // the last point reported, in frame pixels
};

}  // namespace engine
