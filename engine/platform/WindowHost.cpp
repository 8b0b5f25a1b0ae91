#include "engine/platform/WindowHost.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void report(const std::string& message) {
    reportError(std::make_exception_ptr(std::runtime_error(message)));
}

}  // namespace

// The SDL objects, released in reverse order of creation.
struct WindowHost::Sdl {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

WindowHost::WindowHost(WindowHostOptions options) : options_(std::move(options)) {}

WindowHost::~WindowHost() = default;

bool WindowHost::fail(std::string message) {
    error_ = std::move(message);
    sdl_.reset();
    return false;
}

bool WindowHost::open() {
    if (sdl_) return true;
    error_.clear();
    const int fw = options_.frameWidth, fh = options_.frameHeight;
    if (fw <= 0 || fh <= 0) return fail(formatString("window host: the frame size %dx%d is empty", fw, fh));

    // Fingers are translated here; SDL must not turn them into mouse events or the other way round.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without capture, a drag leaving the window reports the mouse leaving, which cancels the touch;
    // with it, SDL would report the mouse leaving and coming back in the middle of the drag.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // When the software renderer is used, let it put its pixels straight into the window. SDL would
    // otherwise send them through a second, GL-backed renderer, which on a machine without a GPU is
    // Mesa's CPU rasteriser: at 640x1136 it tripled the CPU time of a present and made it slower.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    auto sdl = std::make_unique<Sdl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(formatString("window host: cannot start SDL video: %s", SDL_GetError()));
    sdl->videoStarted = true;
    // With no display SDL falls back to a video driver that shows nothing; a window nobody can see
    // is an error unless that driver was asked for (SDL_VIDEODRIVER=dummy in tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasestr(asked, driver)))
        return fail(formatString("window host: no display to open a window on (SDL found only its %s driver)",
                                 driver));

    zoom_ = options_.zoom;
    if (zoom_ <= 0) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
        zoom_ = fitZoom(fw, fh, usable.w, usable.h);
    }
    int w = std::max(1, int(std::lround(fw * zoom_))), h = std::max(1, int(std::lround(fh * zoom_)));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl->window =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl->window)
        return fail(formatString("window host: cannot open a %dx%d window: %s", w, h, SDL_GetError()));

    // Our machines have no GPU: an accelerated renderer when there is one, else SDL's software one.
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl->renderer) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl->renderer)
        return fail(formatString("window host: cannot create a renderer: %s", SDL_GetError()));

    sdl_ = std::move(sdl);
    if (!createTexture()) return false;
    updateLetterbox();
    repaint_ = true;
    return true;
}

bool WindowHost::createTexture() {
    if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
    hasFrame_ = false;
    // ABGR8888 is a packed 32-bit format whose bytes on a little-endian machine are R, G, B, A.
    sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                      options_.frameWidth, options_.frameHeight);
    if (!sdl_->texture)
        return fail(formatString("window host: cannot create a %dx%d texture: %s", options_.frameWidth,
                                 options_.frameHeight, SDL_GetError()));
    // The frame is opaque: copy it, do not blend it.
    SDL_SetTextureBlendMode(sdl_->texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(sdl_->texture, SDL_ScaleModeLinear);
    return true;
}

std::string WindowHost::rendererName() const {
    SDL_RendererInfo info{};
    if (!sdl_ || SDL_GetRendererInfo(sdl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

SDL_Window* WindowHost::sdlWindow() const {
    return sdl_ ? sdl_->window : nullptr;
}

void WindowHost::updateLetterbox() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    if (SDL_GetRendererOutputSize(sdl_->renderer, &ow, &oh) != 0) ow = ww, oh = wh;
    letterbox_ = Letterbox::fit(options_.frameWidth, options_.frameHeight, ow, oh, ww, wh);
}

bool WindowHost::upload(const Callbacks& callbacks) {
    if (!callbacks.frame) return false;
    FrameView view;
    if (!guarded([&] { view = callbacks.frame(); }) || !view.pixels) return false;
    if (view.width != options_.frameWidth || view.height != options_.frameHeight ||
        view.stride < view.width * 4) {
        if (!reportedSize_)
            report(formatString(
                "window host: a frame of %dx%d (stride %d) does not fit the %dx%d window frame", view.width,
                view.height, view.stride, options_.frameWidth, options_.frameHeight));
        reportedSize_ = true;
        return false;
    }
    if (SDL_UpdateTexture(sdl_->texture, nullptr, view.pixels, view.stride) != 0) {
        report(formatString("window host: cannot upload the frame: %s", SDL_GetError()));
        return false;
    }
    hasFrame_ = true;
    return true;
}

void WindowHost::draw() {
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_->renderer);
    if (hasFrame_ && !letterbox_.empty()) {
        SDL_Rect dst{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
        SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &dst);
    }
}

void WindowHost::present() {
    draw();
    SDL_RenderPresent(sdl_->renderer);
    repaint_ = false;
}

std::vector<uint8_t> WindowHost::readBack(int& width, int& height) {
    width = height = 0;
    if (!sdl_) return {};
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    draw();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0)
        return {};
    width = w;
    height = h;
    return pixels;
}

void WindowHost::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowHost::handleEvent(const SDL_Event& event, const Callbacks& callbacks) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                updateLetterbox();
                repaint_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                repaint_ = true;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) toggleFullscreen();
            break;
        case SDL_RENDER_TARGETS_RESET:
            reupload_ = repaint_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone: make ours again and refill it with the game's latest frame.
            if (!createTexture()) {
                report(error_);
                quitRequested_ = true;
                return;
            }
            reupload_ = repaint_ = true;
            break;
        default:
            break;
    }
    if (std::optional<WindowTouch> touch = touches_.translate(event, letterbox_)) {
        if (callbacks.touch) guarded([&] { callbacks.touch(touch->phase, touch->framePixel); });
    }
}

bool WindowHost::run(const Callbacks& callbacks) {
    if (!open()) return false;
    touches_.reset();
    FramePacer pacer(options_.framesPerSecond > 0 ? 1.0 / options_.framesPerSecond : 0.0);
    pacer.start(secondsNow());

    SDL_Event event;
    while (!quitRequested_) {
        while (!quitRequested_ && SDL_PollEvent(&event)) handleEvent(event, callbacks);
        if (quitRequested_) break;

        double now = secondsNow();
        bool fresh = false;
        if (pacer.due(now)) {
            double dt = pacer.tick(now);
            bool changed = false;
            if (callbacks.step) guarded([&] { changed = callbacks.step(dt); });
            if (quitRequested_) break;
            if (changed || reupload_) fresh = upload(callbacks);
            reupload_ = false;
        }
        if (fresh || repaint_) present();

        // Sleep until the next frame is due, waking early for an event.
        double wait = pacer.nextFrame() - secondsNow();
        if (wait > 0 && SDL_WaitEventTimeout(&event, int(std::ceil(wait * 1000.0))))
            handleEvent(event, callbacks);
    }
    if (callbacks.quit) guarded([&] { callbacks.quit(); });
    quitRequested_ = false;
    return true;
}

}  // namespace engine
