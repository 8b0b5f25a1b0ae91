/*
 * Connects the director, the renderer and the window through a set of callbacks. The constructor
 * settles the frame size and builds renderer and window; run() then fills in the callbacks and
 * hands control to the window until it returns. A step that draws adds its changed rectangles to a
 * shared list, which the next frame callback passes on and empties. Input travels the other way,
 * converted to design units before it reaches the director.
 */
#include "engine/platform/GameLoop.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/render/RenderPool.h"

namespace engine {

GameLoop::GameLoop(GameLoopOptions options) : options_(std::move(options)) {
    Director& d = Director::shared();
    if (options_.window.frameWidth > 0 && options_.window.frameHeight > 0)
        d.getView().setFrameSize({float(options_.window.frameWidth), float(options_.window.frameHeight)});
    // Read back even when just set, so the window and the view work from the same whole-pixel
    // size.
    options_.window.frameWidth = int(d.getView().getFrameSize().width);
    options_.window.frameHeight = int(d.getView().getFrameSize().height);
    const char* env = std::getenv("TARVENNET_ACCELERATED");
    // Only the exact value "1" counts, and the variable can turn acceleration on but not override
    // an option that is already true.
    const bool accelerated = options_.accelerated || (env && std::strcmp(env, "1") == 0);
    options_.window.sdlRenderer = accelerated;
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
    // Flips y before the view's own conversion: in a frame 640 high, pixel y 100 goes in as 540.
    return view.frameToDesign({pixel.x, view.getFrameSize().height - pixel.y});
}

bool GameLoop::run() {
    Director& d = Director::shared();
    // What changed since the frame the window took last; empty with `whole`: everything.
    std::vector<PixelRect> damage;
    // Starts true so that the first frame handed over is shown whole.
    bool whole = true;
    WindowHost::Callbacks cb;
    cb.step = [&](double dt) {
        const bool drew = d.step(dt);
        if (!drew) return false;
        if (renderer_->lastFrameFull()) {
            whole = true;
            damage.clear();
        } else if (!whole) {
            // Appended rather than replaced, because several steps may draw before the window
            // takes a frame.
            damage.insert(damage.end(), renderer_->lastDamage().begin(), renderer_->lastDamage().end());
        }
        return true;
    };
    cb.frame = [&]() {
        WindowHost::FrameView v;
        v.image = &renderer_->frame();
        // After a full redraw the list stays empty, which stands for everything.
        if (!whole) v.damage = std::move(damage);
        damage.clear();
        whole = false;
        return v;
    };
    cb.presented = [&](double seconds) {
        const std::shared_ptr<Scene> scene = d.getRunningScene();
        presentStats_.add(seconds, scene ? std::string_view(scene->getName()) : std::string_view());
        if (options_.presented) options_.presented();
    };
    cb.touch = [&](TouchPhase phase, Vec2 pixel) {
        d.dispatchTouch(phase, framePixelToDesign(d.getView(), pixel));
    };
    cb.wheel = [&](Vec2 pixel, float dy) { d.dispatchWheel(framePixelToDesign(d.getView(), pixel), dy); };
    cb.back = [this] {
        if (options_.back) options_.back();
    };
    // Minimised, the director pauses, unless it was paused already (an ad over the game): then it
    // stays as it was on restoring.
    bool pausedByUs = false;
    cb.paused = [&, this](bool paused) {
        if (paused && !d.isPaused()) {
            d.pause();
            pausedByUs = true;
        } else if (!paused && pausedByUs) {
            d.resume();
            pausedByUs = false;
        }
        if (options_.paused) options_.paused(paused);
    };
    cb.quit = [] {};
    return window_->run(cb);
}

}  // namespace engine
