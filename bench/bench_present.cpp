// What showing a frame in the window costs, per present: taking the frame, scaling it to the window
// and handing it to SDL, for the two device classes at the zoom that fits a 1920 x 1080 screen
// (90 % of a usable height of 1050 points), and three amounts of change per frame.
//
// Peers:
//   before:      the way frames were shown before: the damaged rectangles converted to RGBA bytes
//                into a copy of the frame, the whole copy uploaded into a streaming texture, and SDL's
//                software renderer clearing the window and scaling the texture into it;
//   surface:     WindowHost's default: only the changed rectangles scaled (the compositor's upright
//                path) into the window's surface and only they sent on;
//   sdlRenderer: WindowHost with an SDL renderer: the changed rectangles uploaded in the frame's own
//                pixel order, SDL's software renderer scaling the whole texture.
//
// SDL runs on its dummy video driver (no display here): its window surface is memory and sending
// rectangles to the screen costs nothing, so the figures leave out what a display server does with
// them (an X server copies the sent rectangles once more). Each figure is the median of 240 presents
// in ms. Run on one processor: taskset -c 3 build/default/bench/bench_present
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/platform/WindowHost.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

constexpr int kPresents = 240;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Case {
    const char* device;
    int w, h;
    double zoom;
};
struct Change {
    const char* name;
    double share;  // of the frame's width and height; 0: sparkles
};

// A frame with every pixel different, and a changing rectangle centred in it; or (share 0) the
// damage of an idle home scene's sparkles: 32 rectangles of 48 x 42 pixels in tiles of 64 x 64 (the
// renderer's runs) spread over its top quarter, about 65,000 pixels.
struct Frames {
    Image image;
    std::vector<PixelRect> rects;
    int frame = 0;
    Frames(int w, int h, double share) : image(w, h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.row(y)[x] = packPixel(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255);
        if (share == 0) {
            const int cols = w / 64, tiles = cols * (h / 4 / 64);
            for (int i = 0; i < 32; ++i) {
                const int t = i * 7 % tiles;
                rects.push_back({t % cols * 64 + 8, t / cols * 64 + 11, 48, 42});
            }
            return;
        }
        const int rw = std::max(1, int(w * share)), rh = std::max(1, int(h * share));
        rects = {{(w - rw) / 2, (h - rh) / 2, rw, rh}};
    }
    void next() {
        ++frame;
        for (const PixelRect& rect : rects)
            for (int y = rect.y; y < rect.bottom(); ++y)
                for (int x = rect.x; x < rect.right(); ++x)
                    image.row(y)[x] = packPixel(uint8_t(x + frame), 90, 30, 255);
    }
};

// The earlier way (see above), reproduced with SDL directly.
double before(const Case& c, double share) {
    Frames f(c.w, c.h, share);
    const int ww = int(std::lround(c.w * c.zoom)), wh = int(std::lround(c.h * c.zoom));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, ww, wh, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, c.w, c.h);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    std::vector<uint8_t> rgba(size_t(c.w) * size_t(c.h) * 4);
    std::vector<double> costs;
    for (int i = 0; i < kPresents; ++i) {
        f.next();
        const double t0 = now();
        for (const PixelRect& r : i == 0 ? std::vector{PixelRect{0, 0, c.w, c.h}} : f.rects)
            for (int y = r.y; y < r.bottom(); ++y) {
                const uint32_t* src = f.image.row(y) + r.x;
                uint8_t* dst = rgba.data() + (size_t(y) * size_t(c.w) + size_t(r.x)) * 4;
                for (int x = 0; x < r.width; ++x, dst += 4) {
                    const uint32_t p = src[x];
                    dst[0] = uint8_t(p >> 16), dst[1] = uint8_t(p >> 8), dst[2] = uint8_t(p),
                    dst[3] = uint8_t(p >> 24);
                }
            }
        SDL_UpdateTexture(texture, nullptr, rgba.data(), c.w * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect dst{0, 0, ww, wh};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        if (i > 0) costs.push_back(now() - t0);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return median(costs);
}

double host(const Case& c, double share, bool sdlRenderer) {
    Frames f(c.w, c.h, share);
    WindowHostOptions o;
    o.frameWidth = c.w;
    o.frameHeight = c.h;
    o.zoom = c.zoom;
    o.framesPerSecond = 0;
    o.sdlRenderer = sdlRenderer;
    WindowHost window(o);
    if (!window.open()) {
        std::fprintf(stderr, "bench_present: %s\n", window.error().c_str());
        std::exit(1);
    }
    std::vector<double> costs;
    int steps = 0;
    WindowHost::Callbacks cb;
    cb.step = [&](double) {
        if (++steps > kPresents) window.requestQuit();
        f.next();
        return true;
    };
    cb.frame = [&] {
        return WindowHost::FrameView{&f.image, steps == 1 ? std::vector<PixelRect>{} : f.rects};
    };
    cb.presented = [&](double seconds) {
        if (steps > 1) costs.push_back(seconds);
    };
    window.run(cb);
    return median(costs);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const Case cases[] = {{"iPhone 5-class 640x1136", 640, 1136, 0.9 * 1050 / 1136},
                          {"iPad-class 1536x2048", 1536, 2048, 0.9 * 1050 / 2048}};
    const Change changes[] = {
        {"whole frame", 1.0}, {"half the frame", 0.7071}, {"a button (12%)", 0.12}, {"sparkles", 0}};
    std::printf("%-26s %-16s %10s %10s %12s %8s %8s\n", "frame at fitted zoom", "changed", "before",
                "surface", "sdlRenderer", "ratio", "ratio2");
    for (const Case& c : cases)
        for (const Change& ch : changes) {
            const double b = before(c, ch.share), s = host(c, ch.share, false), r = host(c, ch.share, true);
            std::printf("%-26s %-16s %8.3fms %8.3fms %10.3fms %7.1fx %7.1fx\n", c.device, ch.name, b * 1e3,
                        s * 1e3, r * 1e3, b / s, b / r);
        }
    std::printf("ratio: before / surface; ratio2: before / sdlRenderer (medians of %d presents)\n",
                kPresents);
    return 0;
}
