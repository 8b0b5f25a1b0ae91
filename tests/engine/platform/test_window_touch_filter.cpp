/*
 * Runs scripted lists of SDL events through the touch filter and compares the touches that come
 * out with an expected list. play() feeds one row's events in order to one new filter, so a press
 * the filter remembers affects later events of that row, and nothing carries over to the next row.
 * Expected points are in frame pixels, while the mouse helpers take window pixels and the finger
 * helpers take fractions of the window. gtest turns each table row into its own test, named from
 * the row's text.
 */
#include <gtest/gtest.h>

#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/TouchEventFilter.h"

namespace engine {

// gtest finds this by argument-dependent lookup on WindowTouch, so it has to stay in that type's
// namespace. A failed comparison then shows phases and points.
static void PrintTo(const WindowTouch& t, std::ostream* os) {
    // The phase's integer value is the index, so the names must keep the enum's order. A phase
    // added to the enum needs a name here too, or the lookup runs past the array.
    static const char* names[] = {"Began", "Moved", "Ended", "Cancelled"};
    *os << names[int(t.phase)] << "(" << t.framePixel.x << ", " << t.framePixel.y << ")";
}

namespace {

using Phase = TouchPhase;

// The default which of 0 plays a real mouse; rows that imitate the mouse events SDL makes from a
// touch pass SDL_TOUCH_MOUSEID instead.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseDown(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y, which, button);
}
SDL_Event mouseUp(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y, which, button);
}
// The button state of the motion is not filled in, so a drag differs from a hover only by the
// press that came before it.
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Finger positions are fractions of the window.
SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // Both ids are needed to tell fingers apart: one row uses finger 1 on device 1 and finger 1 on
    // device 2.
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    // The fractions used for accepted touches are exact in binary, so results can be compared
    // exactly: 0.375 of the 200 wide window is 75, less the bar of 50 gives frame x 25; 0.125 of
    // the height gives y 25.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event fingerDown(SDL_TouchID t, SDL_FingerID f, float x, float y) {
    return finger(SDL_FINGERDOWN, t, f, x, y);
}
SDL_Event fingerMove(SDL_TouchID t, SDL_FingerID f, float x, float y) {
    return finger(SDL_FINGERMOTION, t, f, x, y);
}
SDL_Event fingerUp(SDL_TouchID t, SDL_FingerID f, float x, float y) {
    return finger(SDL_FINGERUP, t, f, x, y);
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The largest floats below 100 and 200. A point clamped to the far edge stays inside the half-open
// frame, so truncating it gives pixel 99 or 199, not one past the end.
const float kRightEdge = std::nextafter(100.0f, 0.0f), kBottomEdge = std::nextafter(200.0f, 0.0f);

// The text in what is both the failure message and the source of the test's name. An empty touches
// list means the events must deliver nothing.
struct Scenario {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<WindowTouch> touches;
};
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.what;
}

// A 100x200 frame in a 200x200 window: bars 50 wide left and right, frame x = window x - 50.
std::vector<WindowTouch> play(const std::vector<SDL_Event>& events) {
    Letterbox box = Letterbox::fit(100, 200, 200, 200, 200, 200);
    TouchEventFilter filter;
    std::vector<WindowTouch> out;
    // Each event yields at most one touch, and an ignored event adds nothing, so the output can be
    // shorter than the input.
    for (const SDL_Event& e : events)
        if (auto t = filter.translate(e, box)) out.push_back(*t);
    return out;
}

class TouchFilterScenario : public testing::TestWithParam<Scenario> {};

TEST_P(TouchFilterScenario, DeliversOneTouch) {
    const Scenario& s = GetParam();
    EXPECT_EQ(play(s.events), s.touches) << s.what;
}

// Rows that go on after a touch ends check that the filter has let go of it, as where a press at
// window x 90 after a focus loss begins a new touch at 40. In the bar row, x 20 is frame x -30, so
// the press starts nothing and the later move to 60, though inside the frame, must not start one
// either. In the clamping row, (300, 250) is frame (250, 250), which is cut to both far edges.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchFilterScenario,
    testing::Values(
        Scenario{"mouse press, drag, release",
                 {mouseDown(60, 10), mouseMove(70, 20), mouseUp(75, 30)},
                 {{Phase::Began, {10, 10}}, {Phase::Moved, {20, 20}}, {Phase::Ended, {25, 30}}}},
        Scenario{"hover and a stray release are not touches", {mouseMove(60, 10), mouseUp(60, 10)}, {}},
        Scenario{"mouse synthesised from a touch is ignored",
                 {mouseDown(60, 10, SDL_TOUCH_MOUSEID), mouseMove(70, 20, SDL_TOUCH_MOUSEID),
                  mouseUp(70, 20, SDL_TOUCH_MOUSEID)},
                 {}},
        Scenario{"touch synthesised from the mouse is ignored",
                 {fingerDown(SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f), fingerUp(SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)},
                 {}},
        Scenario{"a finger tap and its mouse twin count once",
                 {fingerDown(1, 7, 0.375f, 0.125f), mouseDown(75, 25, SDL_TOUCH_MOUSEID),
                  fingerUp(1, 7, 0.375f, 0.125f), mouseUp(75, 25, SDL_TOUCH_MOUSEID)},
                 {{Phase::Began, {25, 25}}, {Phase::Ended, {25, 25}}}},
        Scenario{"a second finger is ignored, and free again afterwards",
                 {fingerDown(1, 1, 0.375f, 0.125f), fingerDown(1, 2, 0.5f, 0.5f),
                  fingerMove(1, 2, 0.5f, 0.25f), fingerUp(1, 2, 0.5f, 0.25f), fingerMove(1, 1, 0.5f, 0.125f),
                  fingerUp(1, 1, 0.5f, 0.125f), fingerDown(1, 2, 0.5f, 0.5f)},
                 {{Phase::Began, {25, 25}},
                  {Phase::Moved, {50, 25}},
                  {Phase::Ended, {50, 25}},
                  {Phase::Began, {50, 100}}}},
        Scenario{
            "a finger on another touch device is a second finger",
            {fingerDown(1, 1, 0.375f, 0.125f), fingerUp(2, 1, 0.5f, 0.5f), fingerUp(1, 1, 0.375f, 0.125f)},
            {{Phase::Began, {25, 25}}, {Phase::Ended, {25, 25}}}},
        Scenario{"the mouse is ignored while a finger is down, and the other way round",
                 {fingerDown(1, 1, 0.375f, 0.125f), mouseDown(60, 10), mouseUp(60, 10),
                  fingerUp(1, 1, 0.375f, 0.125f), mouseDown(60, 10), fingerDown(1, 1, 0.5f, 0.5f),
                  fingerUp(1, 1, 0.5f, 0.5f), mouseUp(60, 10)},
                 {{Phase::Began, {25, 25}},
                  {Phase::Ended, {25, 25}},
                  {Phase::Began, {10, 10}},
                  {Phase::Ended, {10, 10}}}},
        Scenario{
            "other mouse buttons are not touches",
            {mouseDown(60, 10, 0, SDL_BUTTON_RIGHT), mouseUp(60, 10, 0, SDL_BUTTON_RIGHT), mouseDown(60, 10),
             mouseDown(70, 10, 0, SDL_BUTTON_RIGHT), mouseUp(70, 10, 0, SDL_BUTTON_RIGHT), mouseUp(60, 10)},
            {{Phase::Began, {10, 10}}, {Phase::Ended, {10, 10}}}},
        Scenario{"a press on a bar is ignored, with all that follows it",
                 {mouseDown(20, 10), mouseMove(60, 10), mouseUp(60, 10), fingerDown(1, 1, 0.9f, 0.5f),
                  fingerUp(1, 1, 0.5f, 0.5f)},
                 {}},
        Scenario{"a drag off the frame is clamped to its edge",
                 {mouseDown(60, 10), mouseMove(10, -5), mouseMove(300, 100), mouseUp(300, 250)},
                 {{Phase::Began, {10, 10}},
                  {Phase::Moved, {0, 0}},
                  {Phase::Moved, {kRightEdge, 100}},
                  {Phase::Ended, {kRightEdge, kBottomEdge}}}},
        Scenario{"focus loss cancels at the last point; the late release is ignored",
                 {mouseDown(60, 10), mouseMove(70, 20), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                  mouseMove(80, 20), mouseUp(80, 20), mouseDown(90, 40)},
                 {{Phase::Began, {10, 10}},
                  {Phase::Moved, {20, 20}},
                  {Phase::Cancelled, {20, 20}},
                  {Phase::Began, {40, 40}}}},
        Scenario{"the mouse leaving cancels a mouse touch",
                 {mouseDown(60, 10), windowEvent(SDL_WINDOWEVENT_LEAVE), mouseUp(60, 10)},
                 {{Phase::Began, {10, 10}}, {Phase::Cancelled, {10, 10}}}},
        Scenario{"the mouse leaving does not cancel a finger",
                 {fingerDown(1, 1, 0.375f, 0.125f), windowEvent(SDL_WINDOWEVENT_LEAVE),
                  fingerUp(1, 1, 0.375f, 0.125f)},
                 {{Phase::Began, {25, 25}}, {Phase::Ended, {25, 25}}}},
        Scenario{"minimising cancels a finger",
                 {fingerDown(1, 1, 0.375f, 0.125f), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                  fingerUp(1, 1, 0.375f, 0.125f)},
                 {{Phase::Began, {25, 25}}, {Phase::Cancelled, {25, 25}}}},
        Scenario{"focus loss without a touch is nothing", {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {}}),
    [](const testing::TestParamInfo<Scenario>& info) {
        // The index keeps names unique even if two texts are the same up to the cut below.
        std::string name = std::to_string(info.index) + "_";
        // gtest allows only letters, digits and underscores, so the text is cut at the first comma
        // or semicolon and other characters become underscores: row 0 is named 0_mouse_press.
        for (const char* c = info.param.what; *c && *c != ';' && *c != ','; ++c)
            name += std::isalnum((unsigned char)*c) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace engine
