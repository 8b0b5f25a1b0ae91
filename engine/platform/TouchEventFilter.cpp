/*
 * Reduces SDL events to one touch at a time, as a small state machine over owner_. translate()
 * picks the events that count and passes them to begin(), move() or end(); begin() is where an
 * owner is set, and end() clears it. The stored mouse or finger id ties later events to the press
 * that began the touch.
 */
#include "engine/platform/TouchEventFilter.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>
#include <SDL_video.h>

namespace engine {
namespace {

Vec2 fingerPoint(const SDL_TouchFingerEvent& f, const Letterbox& box) {
    // SDL reports fingers as fractions of the window.
    return {f.x * float(box.windowWidth), f.y * float(box.windowHeight)};
}

}  // namespace

std::optional<WindowTouch> TouchEventFilter::translate(const SDL_Event& event, const Letterbox& box) {
    using Phase = TouchPhase;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const auto& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || owner_ != Owner::None) break;
            // Stored before begin() has accepted the press; if it refuses, owner_ stays None and
            // the id is not consulted.
            mouseId_ = b.which;
            return begin(Owner::Mouse, {float(b.x), float(b.y)}, box);
        }
        case SDL_MOUSEMOTION: {
            const auto& m = event.motion;
            // With no button held there is no owner, so plain hovering reports nothing.
            if (m.which == SDL_TOUCH_MOUSEID || !ownsMouse(m.which)) break;
            return move({float(m.x), float(m.y)}, box);
        }
        case SDL_MOUSEBUTTONUP: {
            const auto& b = event.button;
            // Releasing another button during a drag must not end the touch.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || !ownsMouse(b.which)) break;
            return end(Phase::Ended, Vec2{float(b.x), float(b.y)}, box);
        }
        case SDL_FINGERDOWN: {
            const auto& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID || owner_ != Owner::None) break;
            touchId_ = f.touchId;
            fingerId_ = f.fingerId;
            return begin(Owner::Finger, fingerPoint(f, box), box);
        }
        case SDL_FINGERMOTION: {
            const auto& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID || !ownsFinger(f.touchId, f.fingerId)) break;
            return move(fingerPoint(f, box), box);
        }
        case SDL_FINGERUP: {
            const auto& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID || !ownsFinger(f.touchId, f.fingerId)) break;
            return end(Phase::Ended, fingerPoint(f, box), box);
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // These events carry no position, so end() reports the last point it knows.
                    if (owner_ != Owner::None) return end(Phase::Cancelled, std::nullopt, box);
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    // A finger's touch goes on, as this event concerns the mouse pointer.
                    if (owner_ == Owner::Mouse) return end(Phase::Cancelled, std::nullopt, box);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

std::optional<WindowTouch> TouchEventFilter::begin(Owner owner, Vec2 windowPoint, const Letterbox& box) {
    std::optional<Vec2> p = box.frameInside(windowPoint);
    // owner_ is still None here, so the moves and release of a refused press are dropped too, even
    // if it slides onto the frame.
    if (!p) return std::nullopt;
    owner_ = owner;
    last_ = *p;
    return WindowTouch{TouchPhase::Began, last_};
}

std::optional<WindowTouch> TouchEventFilter::move(Vec2 windowPoint, const Letterbox& box) {
    last_ = box.frameClamped(windowPoint);
    return WindowTouch{TouchPhase::Moved, last_};
}

std::optional<WindowTouch> TouchEventFilter::end(TouchPhase phase, std::optional<Vec2> windowPoint,
                                                 const Letterbox& box) {
    if (windowPoint) last_ = box.frameClamped(*windowPoint);
    // Once cleared, the release that follows a cancel fails the ownership test and is not reported
    // as a second end.
    owner_ = Owner::None;
    return WindowTouch{phase, last_};
}

}  // namespace engine
