/*
 * Supplies node tests with small generated textures, a colour comparison with tolerance and a
 * one-line setup of frame and design size. Textures are painted into an Image that is then moved
 * into a Texture, so no image files are needed. A test sets the sizes first, runs a host, then
 * checks pixels of its last frame with EXPECT_PIXEL or near().
 */
#pragma once
// Helpers for the node tests: made-up textures and pixel probes on a headless host's frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace nodetest {

using namespace engine;

// `straight` is a colour with unmultiplied alpha; it is premultiplied here before it fills the
// image.
inline std::shared_ptr<Texture> solidTexture(int w, int h, Color4B straight) {
    Image img(w, h);
    img.fill(premultiply(straight));
    return Texture::create(std::move(img));
}

// w x h, four quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
inline std::shared_ptr<Texture> quadrantTexture(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Halves round down, so an odd size gives the extra column or row to the right or
            // bottom: with w = 5, columns 0 and 1 are left, 2 to 4 right.
            bool right = x >= w / 2, bottom = y >= h / 2;
            Color4B c = !bottom ? (right ? Color4B{0, 255, 0, 255} : Color4B{255, 0, 0, 255})
                                : (right ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 255, 255});
            img.setPixel(x, y, c);
        }
    return Texture::create(std::move(img));
}

// A soft round blob: premultiplied, alpha falling off towards the edge.
inline std::shared_ptr<Texture> softTexture(int w, int h, Color4B straight) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres to -1..1 on both axes. With w = 24, column 0 gives 0.5 / 24 * 2 -
            // 1, about -0.96.
            float dx = (x + 0.5f) / float(w) * 2 - 1, dy = (y + 0.5f) / float(h) * 2 - 1;
            float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            Color4B c = straight;
            // The factor 1.6 keeps a solid core: alpha stays full while `a` is at least 0.625,
            // then falls to 0 at the ellipse touching the edges.
            c.a = uint8_t(float(straight.a) * std::min(1.0f, a * 1.6f));
            img.row(y)[x] = premultiply(c);
        }
    return Texture::create(std::move(img));
}

// The tolerance is inclusive and applies to each channel separately, alpha too.
inline bool near(Color4B a, Color4B b, int tol = 8) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// The image and colour are evaluated once, but x and y again in the failure message, so pass them
// without side effects. A braced colour would be split at its commas, hence the named constants
// below.
#define EXPECT_PIXEL(image, x, y, colour)                                                                  \
    do {                                                                                                   \
        ::engine::Color4B got_ = (image).pixel((x), (y)), want_ = (colour);                                \
        EXPECT_TRUE(::nodetest::near(got_, want_))                                                         \
            << "pixel (" << (x) << ", " << (y) << ") is " << int(got_.r) << "," << int(got_.g) << ","      \
            << int(got_.b) << "," << int(got_.a) << " want " << int(want_.r) << "," << int(want_.g) << "," \
            << int(want_.b) << "," << int(want_.a);                                                        \
    } while (0)

// Sets the frame and design sizes (exact fit) before a host is made.
inline void useFrame(float fw, float fh, float dw, float dh,
                     ResolutionPolicy policy = ResolutionPolicy::ExactFit) {
    // A 320 x 240 frame over a 160 x 120 design gives two pixels per unit.
    Director::shared().getView().setFrameSize({fw, fh});
    Director::shared().getView().setDesignResolutionSize({dw, dh}, policy);
}

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

}  // namespace nodetest
