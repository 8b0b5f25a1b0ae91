#include "engine/platform/GameLoop.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/render/RenderPool.h"

namespace engine {

GameLoop::GameLoop(GameLoopOptions options) : options_(std::move(options)) {
    Director& d = Director::shared();
    if (options_.window.frameWidth > 0 && options_.window.frameHeight > 0)
        d.getView().setFrameSize({float(options_.window.frameWidth), float(options_.window.frameHeight)});
    options_.window.frameWidth = int(d.getView().getFrameSize().width);
    options_.window.frameHeight = int(d.getView().getFrameSize().height);
    const char* env = std::getenv("TARVENNET_ACCELERATED");
    const bool accelerated = options_.accelerated || (env && std::strcmp(env, "1") == 0);
    if (!accelerated) {
        // Both are read by SDL when the window and its renderer are made; an explicit setting wins.
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    }
    installNodeServices();
    if (options_.renderThreads > 0) pool_ = std::make_unique<RenderPool>(options_.renderThreads);
    renderer_ = std::make_unique<Renderer>(d.getView());
    renderer_->setPool(pool_.get());
    renderer_->installAsRenderHook();
    window_ = std::make_unique<WindowHost>(options_.window);
}

GameLoop::~GameLoop() {
    window_.reset();
    renderer_.reset();
}

Vec2 GameLoop::framePixelToDesign(const View& view, Vec2 pixel) {
    return view.frameToDesign({pixel.x, view.getFrameSize().height - pixel.y});
}

void GameLoop::toRgba(const Image& frame, const PixelRect& rect, uint8_t* rgba) {
    const PixelRect r = rect.intersect({0, 0, frame.width(), frame.height()});
    for (int y = r.y; y < r.bottom(); ++y) {
        const uint32_t* src = frame.row(y) + r.x;
        uint8_t* dst = rgba + (size_t(y) * size_t(frame.width()) + size_t(r.x)) * 4;
        for (int x = 0; x < r.width; ++x, dst += 4) {
            const uint32_t p = src[x];
            dst[0] = uint8_t(p >> 16), dst[1] = uint8_t(p >> 8), dst[2] = uint8_t(p),
            dst[3] = uint8_t(p >> 24);
        }
    }
}

bool GameLoop::run() {
    Director& d = Director::shared();
    bool whole = true;  // the RGBA copy must be made whole (first frame, new size)
    WindowHost::Callbacks cb;
    cb.step = [&](double dt) {
        const bool drew = d.step(dt);
        if (!drew) return false;
        const Image& f = renderer_->frame();
        const size_t bytes = size_t(f.width()) * size_t(f.height()) * 4;
        if (rgba_.size() != bytes) rgba_.assign(bytes, 0), whole = true;
        if (whole || renderer_->lastFrameFull()) {
            toRgba(f, {0, 0, f.width(), f.height()}, rgba_.data());
        } else {
            for (const PixelRect& r : renderer_->lastDamage()) toRgba(f, r, rgba_.data());
        }
        whole = false;
        return true;
    };
    cb.frame = [&]() {
        const Image& f = renderer_->frame();
        WindowHost::FrameView v;
        if (rgba_.size() != size_t(f.width()) * size_t(f.height()) * 4) return v;
        v.pixels = rgba_.data();
        v.width = f.width();
        v.height = f.height();
        v.stride = f.width() * 4;
        return v;
    };
    cb.touch = [&](TouchPhase phase, Vec2 pixel) {
        d.dispatchTouch(phase, framePixelToDesign(d.getView(), pixel));
    };
    cb.quit = [] {};
    return window_->run(cb);
}

}  // namespace engine
