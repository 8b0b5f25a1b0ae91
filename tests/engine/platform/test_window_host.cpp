// The window host on SDL's dummy video driver: no display needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ErrorBoundary.h"
#include "engine/platform/TouchEventFilter.h"
#include "engine/platform/WindowHost.h"

namespace engine {

// gtest finds this through argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of WindowTouch and not move into the unnamed one below.
static void PrintTo(const WindowTouch& t, std::ostream* os) {
    // Indexed by the numeric value of the phase, so the order here must follow the enumerators of
    // TouchPhase.
    static const char* names[] = {"Began", "Moved", "Ended", "Cancelled"};
    *os << names[int(t.phase)] << "(" << t.framePixel.x << ", " << t.framePixel.y << ")";
}

namespace {

using Phase = TouchPhase;

// Base of the tests here: it picks the video driver before the test body runs, and offers helpers
// to build options and queue mouse events.
class WindowHostTest : public testing::Test {
  protected:
    // The step count at the moment of minimising. It outlives the call that sets it, because the
    // paused callback writes it in one call and compares it in the next.
    inline static int stepsWhenPaused = 0;
    // Overwrites the variable, since some tests leave the name of a missing driver in it.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    // Handlers set by the tests capture vectors local to the test body, which are gone by now, so
    // the handler must not stay installed.
    void TearDown() override { setErrorHandler(nullptr); }

    // A zoom of 0 asks the host to choose one that fits the display.
    static WindowHostOptions options(int w, int h, double zoom) {
        WindowHostOptions o;
        o.frameWidth = w;
        o.frameHeight = h;
        o.zoom = zoom;
        o.framesPerSecond = 0;  // frames back to back: nothing in these tests waits for the clock
        return o;
    }

    // Queues one mouse event for a later run(). Call it after open(): SDL takes no events until
    // its event subsystem is running.
    static void push(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the fields must be written through the member that belongs to
        // the type. Types other than motion are filled in as left button events.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL_PushEvent gives 1 when the event is queued, 0 when a filter drops it and a negative
        // number on error. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(WindowHostTest, DeliversMouseTouchesAndQuitsWhenClosed) {
    WindowHost host(options(64, 32, 1));
    ASSERT_TRUE(host.open()) << host.error();
    push(SDL_MOUSEBUTTONDOWN, 8, 4);
    push(SDL_MOUSEBUTTONDOWN, 9, 5, SDL_TOUCH_MOUSEID);  // mouse made from a touch: ignored
    push(SDL_MOUSEMOTION, 16, 8);
    push(SDL_MOUSEBUTTONUP, 70, 8);  // off the frame: clamped to the right edge
    // Queued last, so the loop handles the mouse events before it ends.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    std::vector<WindowTouch> touches;
    int quits = 0;
    // Step, frame and presented stay empty; the loop has to run without them.
    WindowHost::Callbacks callbacks;
    callbacks.touch = [&](Phase phase, Vec2 p) { touches.push_back({phase, p}); };
    callbacks.quit = [&] { ++quits; };
    ASSERT_TRUE(host.run(callbacks));

    // The largest float below 64: positions lie in the half-open range from 0 to 64, so x = 70
    // becomes this value while y = 8 stays.
    const float right = std::nextafter(64.0f, 0.0f);
    // Four mouse events give three touches, as the press carrying SDL_TOUCH_MOUSEID leaves no
    // entry.
    EXPECT_EQ(touches, (std::vector<WindowTouch>{
                           {Phase::Began, {8, 4}}, {Phase::Moved, {16, 8}}, {Phase::Ended, {right, 8}}}));
    EXPECT_EQ(quits, 1);
}

// A frame whose left half is red and right half a blue with some green, so that swapped channels show.
struct TwoColourFrame {
    static constexpr int W = 40, H = 20;
    // Handed to the host by pointer, so the object must outlive run().
    Image image{W, H};
    TwoColourFrame() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                image.row(y)[x] = x < W / 2 ? packPixel(255, 0, 0, 255) : packPixel(0, 128, 255, 255);
    }
};

// Expects tightly packed rows from the top, four bytes to a pixel in the order red, green, blue
// and a fourth that is not checked. At width 80 the pixel (10, 60) starts at byte (60 * 80 + 10) *
// 4 = 19240. Two levels of difference are allowed for rounding.
void expectColour(const std::vector<uint8_t>& shot, int width, int x, int y, int r, int g, int b) {
    const uint8_t* p = &shot[(size_t(y) * width + x) * 4];
    EXPECT_NEAR(p[0], r, 2) << "red at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 2) << "green at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 2) << "blue at " << x << "," << y;
}

// Both ways of presenting: the window surface with the compositor's scaler, and an SDL renderer.
class PresenterTest : public WindowHostTest, public testing::WithParamInterface<bool> {
  protected:
    // Hides the static function of the base; it can't be static itself because GetParam() belongs
    // to the running test.
    WindowHostOptions options(int w, int h, double zoom) {
        WindowHostOptions o = WindowHostTest::options(w, h, zoom);
        o.sdlRenderer = GetParam();
        return o;
    }
};
INSTANTIATE_TEST_SUITE_P(WindowHost, PresenterTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             // Becomes part of the test's name, where gtest accepts only letters,
                             // digits and underscores.
                             return p.param ? "sdlRenderer" : "surface";
                         });

TEST_P(PresenterTest, PresentsTheFrameScaledBetweenBarsWithItsColoursInOrder) {
    TwoColourFrame frame;
    WindowHost host(options(TwoColourFrame::W, TwoColourFrame::H, 2));
    ASSERT_TRUE(host.open()) << host.error();
    // The name must be "surface" exactly when the parameter is false, so a silent fall back from
    // one way of presenting to the other fails here.
    EXPECT_EQ(host.rendererName() == "surface", !GetParam());
    // The scale becomes min(80 / 40, 120 / 20) = 2, so the picture is 80 x 40 and leaves 120 - 40
    // = 80 rows, 40 on each side.
    SDL_SetWindowSize(host.sdlWindow(), 80, 120);  // taller than the frame: bars above and below

    int steps = 0, frames = 0, presents = 0;
    WindowHost::Callbacks callbacks;
    // The result tells the host whether there is a new frame to take. Steps 2 and 3 return false,
    // so the frame callback must run once in three steps.
    callbacks.step = [&](double) {
        if (++steps == 3) host.requestQuit();
        return steps == 1;  // one new frame, then nothing changes
    };
    callbacks.frame = [&] {
        ++frames;
        // An empty list of rectangles means that the whole image counts as changed.
        return WindowHost::FrameView{&frame.image, {}};
    };
    callbacks.presented = [&](double seconds) {
        ++presents;
        EXPECT_GE(seconds, 0);
    };
    ASSERT_TRUE(host.run(callbacks));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(frames, 1);  // frames in which nothing changed are not taken again
    // A lower bound, because the same frame may be presented again without being taken anew.
    EXPECT_GE(presents, 1);

    Letterbox box = host.letterbox();
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 40);
    EXPECT_EQ(box.width, 80);
    EXPECT_EQ(box.height, 40);

    int w = 0, h = 0;
    // The read-back covers the whole window, bars included, not just the letterbox.
    std::vector<uint8_t> shot = host.readBack(w, h);
    ASSERT_EQ(w, 80);
    ASSERT_EQ(h, 120);
    // Row 60 is the middle of the picture (rows 40 to 80). Columns 10 and 70 lie well away from
    // the seam at 40, where a scaler may mix the two colours.
    expectColour(shot, w, 10, 60, 255, 0, 0);
    expectColour(shot, w, 70, 60, 0, 128, 255);
    expectColour(shot, w, 40, 10, 0, 0, 0);   // top bar
    expectColour(shot, w, 40, 110, 0, 0, 0);  // bottom bar
}

TEST_P(PresenterTest, OnlyTheChangedRectanglesAreShownAnewAndMatchAWholePresent) {
    constexpr int W = 96, H = 64;
    Image before(W, H), after(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            before.row(y)[x] = packPixel(uint8_t(x * 2), uint8_t(y * 3), uint8_t(x ^ y), 255);
    auto change = [](Image& img, const PixelRect& r, uint32_t pixel) {
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x) img.row(y)[x] = pixel;
    };
    // The two areas are far apart, so the scaler's reach around the first can't touch the second
    // at any of the zooms.
    const PixelRect changed{30, 20, 9, 7}, unreported{70, 40, 6, 6};
    // One zoom shrinks, one is whole and one puts edges between window pixels: at 1.3 the right
    // edge of the changed area, 39, lands on 50.7, so the partly covered column has to be redrawn
    // too.
    for (double zoom : {0.75, 2.0, 1.3}) {
        SCOPED_TRACE(zoom);
        // One present of `before`, then `after` with only `changed` reported (and a change at
        // `unreported` that the window must not pick up).
        after = before.clone();
        change(after, changed, packPixel(250, 250, 0, 255));
        change(after, unreported, packPixel(0, 0, 0, 255));
        // Shows the given frames in turn in a window of its own and returns what the window holds
        // at the end. The images are passed by pointer and must live until it returns.
        auto present = [&](std::vector<std::pair<const Image*, std::vector<PixelRect>>> frames) {
            WindowHost host(options(W, H, zoom));
            EXPECT_TRUE(host.open()) << host.error();
            size_t next = 0;
            WindowHost::Callbacks callbacks;
            // With two frames, steps 1 and 2 report a change and the frame callback moves `next`
            // on; step 3 finds next == 2, asks to quit and reports nothing new.
            callbacks.step = [&](double) {
                if (next == frames.size()) host.requestQuit();
                return next < frames.size();
            };
            callbacks.frame = [&] {
                // The limit keeps the index on the last frame should the callback be called once
                // more.
                const auto& f = frames[std::min(next++, frames.size() - 1)];
                return WindowHost::FrameView{f.first, f.second};
            };
            EXPECT_TRUE(host.run(callbacks));
            int w = 0, h = 0;
            return host.readBack(w, h);
        };
        // Built without the change at `unreported`, so a present that copied more than the
        // reported area differs from it.
        Image expected = before.clone();
        change(expected, changed, packPixel(250, 250, 0, 255));
        const std::vector<uint8_t> patched = present({{&before, {}}, {&after, {changed}}});
        const std::vector<uint8_t> whole = present({{&expected, {}}});
        ASSERT_EQ(patched.size(), whole.size());
        // Compared as a bool, so a mismatch doesn't print both byte vectors.
        EXPECT_TRUE(patched == whole);
    }
}

// The window shrinks after a frame's step and before its present (leaving fullscreen: SDL has the new
// size, its event is still queued). The present sends nothing for the old size: it shows the whole
// frame at the new size, as a whole present there does.
TEST_F(WindowHostTest, APresentAfterTheSurfaceShrankBeforeItsEventShowsTheWholeFrameAtTheNewSize) {
    // The small window keeps the 3:2 shape of the frame, so the picture fills it without bars, at
    // a scale of 60 / 96 = 0.625.
    constexpr int W = 96, H = 64, SmallW = 60, SmallH = 40;
    Image before(W, H), after(W, H);
    before.fill(packPixel(20, 40, 60, 255));
    after.fill(packPixel(20, 40, 60, 255));
    // At zoom 2 this covers window columns 140 to 180 and rows 88 to 120, while the shrunken
    // window has 60 x 40 pixels.
    const PixelRect changed{70, 44, 20, 16};  // beyond the small window's pixels at zoom 2
    for (int y = changed.y; y < changed.bottom(); ++y)
        for (int x = changed.x; x < changed.right(); ++x) after.row(y)[x] = packPixel(250, 200, 0, 255);

    WindowHost host(options(W, H, 2));
    ASSERT_TRUE(host.open()) << host.error();
    int steps = 0, presents = 0, w = 0, h = 0;
    std::vector<uint8_t> shown;
    WindowHost::Callbacks callbacks;
    callbacks.step = [&](double) {
        ++steps;
        // Resizing inside the step puts the change between the loop's event handling and the
        // present of this same frame.
        if (steps == 2) SDL_SetWindowSize(host.sdlWindow(), SmallW, SmallH);
        if (steps == 3) host.requestQuit();
        return steps <= 2;
    };
    callbacks.frame = [&] {
        // The second frame reports just the changed area, so the host has to decide by itself to
        // show everything.
        return steps == 1 ? WindowHost::FrameView{&before, {}} : WindowHost::FrameView{&after, {changed}};
    };
    callbacks.presented = [&](double) {
        // Taken at the second present itself; a later one, after the size event, could cover up a
        // wrong picture.
        if (++presents == 2) shown = host.readBack(w, h);
    };
    ASSERT_TRUE(host.run(callbacks));
    ASSERT_EQ(w, SmallW);
    ASSERT_EQ(h, SmallH);

    // The picture to match: the window has its small size before the loop starts, and `after` is
    // shown whole.
    WindowHost reference(options(W, H, 2));
    ASSERT_TRUE(reference.open()) << reference.error();
    SDL_SetWindowSize(reference.sdlWindow(), SmallW, SmallH);
    WindowHost::Callbacks whole;
    int wholeSteps = 0;
    whole.step = [&](double) {
        if (++wholeSteps == 2) reference.requestQuit();
        return wholeSteps == 1;
    };
    whole.frame = [&] { return WindowHost::FrameView{&after, {}}; };
    ASSERT_TRUE(reference.run(whole));
    int rw = 0, rh = 0;
    EXPECT_TRUE(reference.readBack(rw, rh) == shown);
}

// An exception from a callback goes to the error handler and costs only that call: the release
// still arrives after the failed press, and a second step follows the failed first one.
TEST_F(WindowHostTest, ACallbackThatThrowsIsReportedAndTheLoopGoesOn) {
    std::vector<std::string> errors;
    setErrorHandler([&](const std::string& message, std::exception_ptr) { errors.push_back(message); });
    WindowHost host(options(64, 32, 1));
    ASSERT_TRUE(host.open()) << host.error();
    push(SDL_MOUSEBUTTONDOWN, 8, 4);
    push(SDL_MOUSEBUTTONUP, 8, 4);

    int steps = 0;
    std::vector<Phase> phases;
    WindowHost::Callbacks callbacks;
    callbacks.touch = [&](Phase phase, Vec2) {
        phases.push_back(phase);
        if (phase == Phase::Began) throw std::runtime_error("touch failed");
    };
    callbacks.step = [&](double) -> bool {
        // Thrown before requestQuit(), so the loop can end only if it reaches a second step.
        if (++steps == 1) throw std::runtime_error("step failed");
        host.requestQuit();
        return false;
    };
    ASSERT_TRUE(host.run(callbacks));
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Ended}));
    EXPECT_EQ(steps, 2);
    // The order also shows that queued input is delivered before the first step.
    EXPECT_EQ(errors, (std::vector<std::string>{"touch failed", "step failed"}));
}

TEST_F(WindowHostTest, AFrameOfTheWrongSizeIsReportedNotShown) {
    std::vector<std::string> errors;
    setErrorHandler([&](const std::string& message, std::exception_ptr) { errors.push_back(message); });
    WindowHost host(options(64, 32, 1));
    Image small(32, 32);
    int steps = 0;
    WindowHost::Callbacks callbacks;
    callbacks.step = [&](double) {
        if (++steps == 3) host.requestQuit();
        return true;
    };
    callbacks.frame = [&] { return WindowHost::FrameView{&small, {}}; };
    // There is no open() before this, so run() has to open the window itself.
    ASSERT_TRUE(host.run(callbacks)) << host.error();
    ASSERT_EQ(errors.size(), 1u);  // once, not every frame
    EXPECT_NE(errors[0].find("32x32"), std::string::npos) << errors[0];
}

TEST_F(WindowHostTest, FailsWithAMessageWhenThereIsNoDisplay) {
    // Replaces the driver chosen in SetUp(); the next test's SetUp() puts the dummy one back.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    WindowHost host(options(64, 32, 0));
    EXPECT_FALSE(host.open());
    EXPECT_NE(host.error().find("no-such-driver"), std::string::npos) << host.error();
    int steps = 0;
    WindowHost::Callbacks callbacks;
    callbacks.step = [&](double) { return ++steps, false; };
    // run() must report the failure to open as its own and not call step.
    EXPECT_FALSE(host.run(callbacks));
    EXPECT_EQ(steps, 0);

    // The missing driver is still set, so the message about the size has to win over the one about
    // the driver.
    WindowHost empty(options(0, 32, 1));
    EXPECT_FALSE(empty.open());
    EXPECT_NE(empty.error().find("empty"), std::string::npos) << empty.error();
}

TEST_F(WindowHostTest, OpensFullscreenAndF11Toggles) {
    WindowHostOptions o = options(64, 32, 1);
    o.fullscreen = true;
    WindowHost host(o);
    ASSERT_TRUE(host.open()) << host.error();
    // SDL's desktop fullscreen flag contains this bit too, so the test holds for either kind of
    // fullscreen.
    EXPECT_TRUE(SDL_GetWindowFlags(host.sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ASSERT_TRUE(host.run({}));
    EXPECT_FALSE(SDL_GetWindowFlags(host.sdlWindow()) & SDL_WINDOW_FULLSCREEN);
}

// The display's size can be asked before a window opens (the frame's shape may follow it), and a
// window opens as before afterwards; with no display there is no answer.
TEST_F(WindowHostTest, TheFirstDisplaysSizeIsKnownBeforeAWindowOpens) {
    const std::optional<Size> display = firstDisplaySize();
    ASSERT_TRUE(display);
    EXPECT_GT(display->width, 0);
    EXPECT_GT(display->height, 0);
    {
        // The block ends the host's life before the driver name changes, so that the last query
        // has to start SDL's video by itself.
        WindowHost host(options(64, 32, 1));
        EXPECT_TRUE(host.open()) << host.error();
    }
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(firstDisplaySize());
}

TEST_F(WindowHostTest, FitsTheWindowToTheScreenByDefault) {
    WindowHost host(options(640, 1136, 0));
    ASSERT_TRUE(host.open()) << host.error();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(host.sdlWindow(), &w, &h);
    // For a usable area of 1024 x 768 the height would be 768 * 0.9 = 691.2, the zoom about 0.608
    // and the width about 389. The tolerance of one pixel is for rounding to whole window pixels.
    EXPECT_NEAR(h, usable.h * 0.9, 1.0);  // a portrait frame: the height limits
    EXPECT_NEAR(double(w) / h, 640.0 / 1136.0, 0.01);
    // The zoom itself is not rounded to the window's size, hence the tight tolerance.
    EXPECT_NEAR(host.zoom(), usable.h * 0.9 / 1136, 1e-9);
}

// An asked zoom is kept within the display: never larger than the one that fits it.
TEST_F(WindowHostTest, AnAskedZoomStaysWithinTheDisplay) {
    WindowHost fitted(options(640, 1136, 0));
    ASSERT_TRUE(fitted.open()) << fitted.error();
    const double fits = fitted.zoom();
    // Zoom 16 would need a window 10240 pixels wide, so it comes down to the fitting zoom.
    WindowHost big(options(640, 1136, 16));
    ASSERT_TRUE(big.open()) << big.error();
    EXPECT_DOUBLE_EQ(big.zoom(), fits);
    WindowHost small(options(64, 32, 1));
    ASSERT_TRUE(small.open()) << small.error();
    EXPECT_DOUBLE_EQ(small.zoom(), 1);
}

// Escape and Back are the game's back; the wheel comes with the frame pixel under the mouse;
// minimised, no frame is stepped until the window is restored, and the game hears both.
TEST_F(WindowHostTest, BackWheelAndMinimising) {
    WindowHost host(options(64, 32, 1));
    ASSERT_TRUE(host.open()) << host.error();
    std::vector<std::string> log;
    int steps = 0;
    WindowHost::Callbacks callbacks;
    callbacks.step = [&](double) {
        ++steps;
        return false;
    };
    callbacks.back = [&] { log.push_back("back"); };
    callbacks.wheel = [&](Vec2, float dy) { log.push_back("wheel " + std::to_string(int(dy))); };
    // Drives the rest of the test from inside the loop: the pause queues the restore, and the
    // resume queues the quit.
    callbacks.paused = [&](bool paused) {
        log.push_back(paused ? "paused" : "resumed");
        if (paused) {
            // While minimised: a few wake-ups, and no frame steps, then the restore and the end.
            const int before = steps;
            // These wake a loop that waits for events but must not step it; a step here would show
            // as a different count on resuming.
            for (int i = 0; i < 3; ++i) {
                SDL_Event user{};
                user.type = SDL_USEREVENT;
                SDL_PushEvent(&user);
            }
            SDL_Event restored{};
            restored.type = SDL_WINDOWEVENT;
            restored.window.event = SDL_WINDOWEVENT_RESTORED;
            SDL_PushEvent(&restored);
            stepsWhenPaused = before;
        } else {
            EXPECT_EQ(steps, stepsWhenPaused) << "no frame while minimised";
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = k;
        SDL_PushEvent(&key);
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Both the whole and the precise amount are set, so the result is 2 whichever of them is read.
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    SDL_PushEvent(&wheel);
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&minimised);
    ASSERT_TRUE(host.run(callbacks));
    EXPECT_EQ(log, (std::vector<std::string>{"back", "back", "wheel 2", "paused", "resumed"}));
}

}  // namespace
}  // namespace engine
