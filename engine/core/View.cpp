/*
 * Turns the frame size, requested design size and policy into scales, a centred viewport and a
 * visible rectangle. Each setter recomputes everything through update(), and the two mapping
 * functions just apply the stored result.
 */
#include "engine/core/View.h"

#include <algorithm>

namespace engine {

View::View() {
    update();
}

void View::setFrameSize(Size pixels) {
    frame_ = pixels;
    update();
}

void View::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
    requested_ = design;
    policy_ = policy;
    update();
}

void View::update() {
    // Starts from the requested size each time, because the fixed policies overwrite one side of
    // design_ and a later resize must not build on that.
    design_ = requested_;
    // An empty size would divide by zero; scale 1 also keeps frameToDesign() well defined.
    if (frame_.width <= 0 || frame_.height <= 0 || design_.width <= 0 || design_.height <= 0) {
        scaleX_ = scaleY_ = 1;
        viewport_ = {0, 0, design_.width, design_.height};
        visibleSize_ = design_;
        visibleOrigin_ = {};
        return;
    }
    float sx = frame_.width / design_.width, sy = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            design_.width = frame_.width / sx;
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            design_.height = frame_.height / sy;
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    Size port{design_.width * sx, design_.height * sy};
    // A 960x640 design in a 1920x1080 frame under NoBorder scales by 2: the port is 1920x1280, its
    // y origin -100, the visible size 960x540 and the visible origin y 50.
    viewport_ = {(frame_.width - port.width) / 2, (frame_.height - port.height) / 2, port.width, port.height};
    if (policy_ == ResolutionPolicy::NoBorder) {
        visibleSize_ = {frame_.width / sx, frame_.height / sy};
        visibleOrigin_ = {(design_.width - visibleSize_.width) / 2,
                          (design_.height - visibleSize_.height) / 2};
    } else {
        visibleSize_ = design_;
        visibleOrigin_ = {};
    }
}

Vec2 View::designToFrame(Vec2 p) const {
    return {viewport_.origin.x + p.x * scaleX_, viewport_.origin.y + p.y * scaleY_};
}

Vec2 View::frameToDesign(Vec2 p) const {
    return {(p.x - viewport_.origin.x) / scaleX_, (p.y - viewport_.origin.y) / scaleY_};
}

}  // namespace engine
