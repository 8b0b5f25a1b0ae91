/*
 * Drives the director by hand, one virtual clock tick per frame, with touches injected between
 * frames. step(), advance(), tap() and drag() all go through the virtual frame(), so an override
 * changes every one of them.
 */
#include "engine/platform/HeadlessHost.h"

#include "engine/io/AtomicFileWriter.h"

#include "engine/nodes/ColorLayer.h"
#include "engine/render/TexturePreloader.h"

namespace engine {

HeadlessHost::HeadlessHost(double frame) : director_(Director::shared()), clock_(frame) {
    installNodeServices();
    renderer_ = std::make_unique<Renderer>(director_.getView());
    renderer_->installAsRenderHook();
}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::screenshot(const std::string& path) const {
    return saveImage(renderer_->frame(), path, ImageFormat::Png);
}

bool HeadlessHost::frame() {
    // Pictures asked to be decoded ahead before this frame are handed over in it, on every machine.
    TexturePreloader::shared().waitIdle();
    // So are the results of the writes queued before it.
    AtomicFileWriter::shared().waitIdle();
    bool drew = director_.step(clock_.tick());
    if (drew) ++drawn_;
    return drew;
}

int HeadlessHost::step(int frames) {
    int drew = 0;
    for (int i = 0; i < frames; ++i)
        if (frame()) ++drew;
    return drew;
}

int HeadlessHost::advance(double seconds) {
    return step(static_cast<int>(clock_.framesFor(seconds)));
}

bool HeadlessHost::tap(Vec2 p, int holdFrames) {
    bool claimed = touchBegan(p);
    // A hold of zero or fewer frames runs none, and the end is sent even when nothing claimed the
    // touch.
    step(holdFrames);
    touchEnded(p);
    return claimed;
}

bool HeadlessHost::drag(Vec2 from, Vec2 to, int frames, bool release) {
    bool claimed = touchBegan(from);
    for (int i = 1; i <= frames; ++i) {
        step(1);
        float t = static_cast<float>(i) / static_cast<float>(frames);
        // With 4 frames the moves land at 0.25, 0.5 and 0.75 of the way, then on `to` itself, free
        // of rounding. With 0 frames the loop, and so the division, is skipped.
        touchMoved(i == frames ? to : from + (to - from) * t);
    }
    if (release) touchEnded(to);
    return claimed;
}

}  // namespace engine
