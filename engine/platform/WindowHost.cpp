#include "engine/platform/WindowHost.h"

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/SubsystemLock.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/TouchEventFilter.h"
#include "engine/render/Compositor.h"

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
    TouchEventFilter touches;

    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) {
            std::lock_guard lock(subsystemLock());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

WindowHost::WindowHost(WindowHostOptions options) : options_(std::move(options)) {}

WindowHost::~WindowHost() = default;

std::optional<Size> firstDisplaySize() {
    std::lock_guard lock(subsystemLock());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    SDL_Rect bounds{};
    const bool known = SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return std::nullopt;
    return Size{float(bounds.w), float(bounds.h)};
}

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
    int started;
    {
        std::lock_guard lock(subsystemLock());
        // SDL 2 takes the window's class from the environment only (Wayland falls back to X11's).
        if (!options_.appId.empty()) setenv("SDL_VIDEO_X11_WMCLASS", options_.appId.c_str(), 0);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) return fail(formatString("window host: cannot start SDL video: %s", SDL_GetError()));
    sdl->videoStarted = true;
    // With no display SDL falls back to a video driver that shows nothing; a window nobody can see
    // is an error unless that driver was asked for (SDL_VIDEODRIVER=dummy in tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasestr(asked, driver)))
        return fail(formatString("window host: no display to open a window on (SDL found only its %s driver)",
                                 driver));

    // The window opens centred on the first display: a zoom that fits its usable area, and an asked
    // one no larger than that.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    const double fits = fitZoom(fw, fh, usable.w, usable.h);
    zoom_ = options_.zoom > 0 ? std::min(options_.zoom, fits) : fits;
    int w = std::max(1, int(std::lround(fw * zoom_))), h = std::max(1, int(std::lround(fh * zoom_)));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl->window =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl->window)
        return fail(formatString("window host: cannot open a %dx%d window: %s", w, h, SDL_GetError()));
    if (options_.icon && !options_.icon->empty()) {
        // SDL takes straight alpha, and copies the pixels into the window's icon.
        const Image& icon = *options_.icon;
        std::vector<uint32_t> straight(size_t(icon.width()) * size_t(icon.height()));
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const Color4B c = unpremultiply(icon.row(y)[x]);
                straight[size_t(y) * size_t(icon.width()) + size_t(x)] =
                    uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            }
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            straight.data(), icon.width(), icon.height(), 32, icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            SDL_SetWindowIcon(sdl->window, surface);
            SDL_FreeSurface(surface);
        }
    }

    sdl_ = std::move(sdl);
    if (options_.sdlRenderer) {
        // An accelerated renderer when there is one, else SDL's software one.
        sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_ACCELERATED);
        if (!sdl_->renderer) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl_->renderer)
            return fail(formatString("window host: cannot create a renderer: %s", SDL_GetError()));
        if (!createTexture()) return false;
    } else if (!attachSurface()) {
        return false;
    }
    updateLetterbox();
    repaint_ = true;
    return true;
}

bool WindowHost::attachSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface) return fail(formatString("window host: the window has no surface: %s", SDL_GetError()));
    if (surface->w != window_.width() || surface->h != window_.height())
        window_ = Image(surface->w, surface->h);
    dirtyAll_ = true;
    return true;
}

bool WindowHost::followSurfaceSize() {
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface || (surface->w == window_.width() && surface->h == window_.height())) return false;
    if (!attachSurface()) {
        report(error_);
        quitRequested_ = true;
        return false;
    }
    updateLetterbox();
    dirty_.clear();
    return true;
}

bool WindowHost::createTexture() {
    if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
    hasFrame_ = false;
    // ARGB8888 is a packed 32-bit 0xAARRGGBB word: the frame's own pixels, uploaded as they are.
    sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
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
    if (sdl_ && !sdl_->renderer) return "surface";
    if (!sdl_ || SDL_GetRendererInfo(sdl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

SDL_Window* WindowHost::sdlWindow() const {
    return sdl_ ? sdl_->window : nullptr;
}

void WindowHost::updateLetterbox() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    if (!sdl_->renderer)
        ow = window_.width(), oh = window_.height();
    else if (SDL_GetRendererOutputSize(sdl_->renderer, &ow, &oh) != 0)
        ow = ww, oh = wh;
    letterbox_ = Letterbox::fit(options_.frameWidth, options_.frameHeight, ow, oh, ww, wh);
}

bool WindowHost::takeFrame(const Callbacks& callbacks, bool whole) {
    frame_ = nullptr;
    if (!callbacks.frame) return false;
    FrameView view;
    if (!guarded([&] { view = callbacks.frame(); }) || !view.image || view.image->empty()) return false;
    const Image& image = *view.image;
    if (image.width() != options_.frameWidth || image.height() != options_.frameHeight) {
        if (!reportedSize_)
            report(formatString("window host: a frame of %dx%d does not fit the %dx%d window frame",
                                image.width(), image.height(), options_.frameWidth, options_.frameHeight));
        reportedSize_ = true;
        return false;
    }
    if (!sdl_->renderer && repaint_) {
        // The present repaints the whole window from it.
        frame_ = &image;
        hasFrame_ = true;
        return true;
    }
    const PixelRect all{0, 0, image.width(), image.height()};
    // Everything, when asked or when the host holds no earlier frame to patch.
    if (view.damage.empty() || !hasFrame_) whole = true;
    if (whole) view.damage.assign(1, all);
    if (sdl_->renderer) {
        for (const PixelRect& d : view.damage) {
            const PixelRect r = d.intersect(all);
            if (r.empty()) continue;
            const SDL_Rect rect{r.x, r.y, r.width, r.height};
            if (SDL_UpdateTexture(sdl_->texture, &rect, image.row(r.y) + r.x, image.stride()) != 0) {
                report(formatString("window host: cannot upload the frame: %s", SDL_GetError()));
                hasFrame_ = false;
                return false;
            }
        }
    } else {
        frame_ = &image;
        for (const PixelRect& d : view.damage)
            if (const PixelRect r = d.intersect(all); !r.empty()) dirty_.push_back(scaleIntoWindow(r));
    }
    hasFrame_ = true;
    return true;
}

PixelRect WindowHost::scaleIntoWindow(const PixelRect& r) {
    const PixelRect box{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
    const PixelRect target = PixelRect{0, 0, window_.width(), window_.height()}.intersect(box);
    if (!frame_ || target.empty()) return {};
    const double sx = double(box.width) / frame_->width(), sy = double(box.height) / frame_->height();
    // A window pixel samples the frame pixels around its centre: one frame pixel of margin on every
    // side covers every window pixel whose samples a changed frame pixel enters.
    const int x0 = int(std::floor((r.x - 1) * sx)) + box.x, y0 = int(std::floor((r.y - 1) * sy)) + box.y;
    const int x1 = int(std::ceil((r.right() + 1) * sx)) + box.x;
    const int y1 = int(std::ceil((r.bottom() + 1) * sy)) + box.y;
    const PixelRect area = PixelRect{x0, y0, x1 - x0, y1 - y0}.intersect(target);
    if (area.empty()) return {};
    Compositor comp(window_);
    comp.pushClip(area);
    comp.draw({frame_,
               {},
               AffineTransform{float(sx), 0, 0, float(sy), float(box.x), float(box.y)},
               1,
               Color3B::white(),
               Sampling::Bilinear,
               BlendFunc::replace()});
    return area;
}

void WindowHost::copyToSurface(const PixelRect& r) {
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface || r.empty()) return;
    const PixelRect area =
        r.intersect({0, 0, std::min(surface->w, window_.width()), std::min(surface->h, window_.height())});
    if (area.empty()) return;
    const SDL_PixelFormat* f = surface->format;
    auto* dst = static_cast<uint8_t*>(surface->pixels) + size_t(area.y) * size_t(surface->pitch) +
                size_t(area.x) * f->BytesPerPixel;
    const uint32_t* src = window_.row(area.y) + area.x;
    if (f->BytesPerPixel == 4 && f->Rmask == 0xff0000 && f->Gmask == 0xff00 && f->Bmask == 0xff) {
        // The surface's words are the frame's (RGB888 or ARGB8888): rows are copied as they are.
        for (int y = 0; y < area.height; ++y)
            std::memcpy(dst + size_t(y) * size_t(surface->pitch), src + size_t(y) * size_t(window_.width()),
                        size_t(area.width) * 4);
    } else {
        SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, src, window_.stride(), f->format,
                          dst, surface->pitch);
    }
}

void WindowHost::draw() {
    if (!sdl_->renderer) {
        // The bars, then the whole frame; all of the window goes out at the next present.
        window_.fill(packPixel(0, 0, 0, 255));
        dirty_.clear();
        dirtyAll_ = true;
        if (hasFrame_ && frame_ && !letterbox_.empty())
            scaleIntoWindow({0, 0, frame_->width(), frame_->height()});
        return;
    }
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_->renderer);
    if (hasFrame_ && !letterbox_.empty()) {
        SDL_Rect dst{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
        SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &dst);
    }
}

void WindowHost::present(const Callbacks& callbacks, double started) {
    if (sdl_->renderer) {
        draw();
        SDL_RenderPresent(sdl_->renderer);
    } else {
        if (followSurfaceSize()) {
            // The frame taken was scaled for the old size: all of the new one is drawn and sent.
            if (!frame_) takeFrame(callbacks, true);
            repaint_ = true;
        }
        if (!sdl_) return;  // no surface for the new size: the loop ends
        if (repaint_) draw();
        if (dirtyAll_) {
            copyToSurface({0, 0, window_.width(), window_.height()});
            SDL_UpdateWindowSurface(sdl_->window);
        } else if (!dirty_.empty()) {
            std::vector<SDL_Rect> rects;
            for (const PixelRect& d : dirty_) {
                const PixelRect r = d.intersect({0, 0, window_.width(), window_.height()});
                if (r.empty()) continue;
                copyToSurface(r);
                rects.push_back({r.x, r.y, r.width, r.height});
            }
            if (!rects.empty()) SDL_UpdateWindowSurfaceRects(sdl_->window, rects.data(), int(rects.size()));
        }
        dirty_.clear();
        dirtyAll_ = false;
        frame_ = nullptr;
    }
    repaint_ = false;
    if (callbacks.presented) guarded([&] { callbacks.presented(secondsNow() - started); });
}

std::vector<uint8_t> WindowHost::readBack(int& width, int& height) {
    width = height = 0;
    if (!sdl_) return {};
    if (!sdl_->renderer) {
        // What the window shows: the window image, as R, G, B, A bytes.
        std::vector<uint8_t> pixels(window_.bytes());
        for (int y = 0; y < window_.height(); ++y)
            for (int x = 0; x < window_.width(); ++x) {
                const uint32_t p = window_.row(y)[x];
                uint8_t* d = &pixels[(size_t(y) * size_t(window_.width()) + size_t(x)) * 4];
                d[0] = uint8_t(p >> 16), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p), d[3] = uint8_t(p >> 24);
            }
        width = window_.width();
        height = window_.height();
        return pixels;
    }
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

void WindowHost::setPaused(bool paused, const Callbacks& callbacks) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) sdl_->touches.reset();
    repaint_ = !paused;
    if (callbacks.paused) guarded([&] { callbacks.paused(paused); });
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
                if (!sdl_->renderer && !attachSurface()) {
                    report(error_);
                    quitRequested_ = true;
                    return;
                }
                updateLetterbox();
                repaint_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                repaint_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                       event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                setPaused(true, callbacks);
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                       event.window.event == SDL_WINDOWEVENT_SHOWN ||
                       event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                setPaused(false, callbacks);
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) toggleFullscreen();
            if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                !event.key.repeat && callbacks.back)
                guarded([&] { callbacks.back(); });
            break;
        case SDL_MOUSEWHEEL:
            if (callbacks.wheel && event.wheel.which != SDL_TOUCH_MOUSEID) {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                float dy = event.wheel.preciseY;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                const std::optional<Vec2> pixel = letterbox_.frameInside({float(mx), float(my)});
                if (pixel && dy != 0) guarded([&] { callbacks.wheel(*pixel, dy); });
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            reupload_ = repaint_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone: make ours again and refill it with the game's latest frame.
            if (!sdl_->renderer) break;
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
    if (std::optional<WindowTouch> touch = sdl_->touches.translate(event, letterbox_)) {
        if (callbacks.touch) guarded([&] { callbacks.touch(touch->phase, touch->framePixel); });
    }
}

bool WindowHost::run(const Callbacks& callbacks) {
    if (!open()) return false;
    sdl_->touches.reset();
    FramePacer pacer(options_.framesPerSecond > 0 ? 1.0 / options_.framesPerSecond : 0.0);
    pacer.start(secondsNow());

    SDL_Event event;
    while (!quitRequested_) {
        while (!quitRequested_ && SDL_PollEvent(&event)) handleEvent(event, callbacks);
        if (quitRequested_) break;
        if (paused_) {
            // Nothing to show and nothing to step: sleep until the window comes back (or closes).
            if (SDL_WaitEvent(&event)) handleEvent(event, callbacks);
            if (!paused_) pacer.start(secondsNow());
            continue;
        }

        double now = secondsNow();
        bool fresh = false;
        double presentStart = now;
        if (pacer.due(now)) {
            double dt = pacer.tick(now);
            bool changed = false;
            if (callbacks.step) guarded([&] { changed = callbacks.step(dt); });
            if (quitRequested_) break;
            presentStart = secondsNow();
            if (changed || reupload_) fresh = takeFrame(callbacks, reupload_);
            reupload_ = false;
        }
        if (repaint_ && !sdl_->renderer && !fresh) {
            // The window surface keeps no frame of its own to scale again: ask for it.
            presentStart = secondsNow();
            takeFrame(callbacks, true);
        }
        if (fresh || repaint_) present(callbacks, presentStart);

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
