/*
 * Checks how a drawable surface reports the share of its pixels whose alpha is at or below a
 * threshold. One test writes known alpha values straight into the surface's image and compares the
 * result for a table of sizes and thresholds. The other reaches its pixels by drawing and
 * clearing, then installs another factory and checks that create() goes through it.
 */
#include <gtest/gtest.h>

#include "game/base/AppTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/nodes_support.h"
#include "engine/platform/HeadlessHost.h"
#include "game/bridges/surface/DrawableSurfaceDesktop.h"

using namespace game;

using namespace engine;
using namespace nodetest;

namespace {

class DrawableSurfaceTest : public testing_app::GameTest {
  protected:
    void SetUp() override { GameTest::SetUp(); }
    void TearDown() override { GameTest::TearDown(); }
};

// A surface whose first `low` pixels (in row order) have alpha `a`, the rest alpha `b`.
DrawableSurface::Ptr split(int w, int h, int low, uint8_t a, uint8_t b) {
    auto s = DrawableSurface::create(w, h);
    Image& img = s->surface().image();
    // Filling in row order keeps the count exact for widths that do not divide it: 7 x 3 with low
    // = 5 gives the first five pixels of one row alpha a and the other sixteen alpha b, hence 5 /
    // 21.
    for (int i = 0; i < w * h; ++i) img.data()[i] = packPixel(0, 0, 0, i < low ? a : b);
    return s;
}

struct FractionCase {
    const char* name;
    // With low at 0 the whole surface has alpha b and a plays no part.
    int w, h, low;
    uint8_t a, b;
    float threshold;
    float want;
};

TEST_F(DrawableSurfaceTest, FractionOfPixelsAtOrBelowTheThreshold) {
    const FractionCase cases[] = {
        {"cleared", 512, 512, 0, 0, 0, 0.1f, 1},
        {"opaque", 512, 512, 0, 0, 255, 0.1f, 0},
        // 0.1 x 255 = 25.5: alpha 25 counts, 26 does not.
        {"edge of the default", 64, 64, 1024, 25, 26, 0.1f, 0.25f},
        {"threshold 0: only alpha 0", 64, 64, 2048, 0, 1, 0, 0.5f},
        {"threshold 1: everything", 64, 64, 0, 0, 255, 1, 1},
        {"threshold below 0 clamps", 64, 64, 2048, 0, 1, -3, 0.5f},
        // Sizes that leave a tail after the four-pixel blocks, and a large top-bit alpha.
        {"odd size", 7, 3, 5, 10, 200, 0.1f, 5.0f / 21},
        {"one pixel", 1, 1, 1, 25, 0, 0.1f, 1},
        {"half alpha", 9, 9, 40, 127, 128, 0.5f, 40.0f / 81},
        {"more pixels than one run of lane counters", 1100, 1000, 600001, 0, 255, 0.1f, 600001.0f / 1100000},
    };
    for (const auto& c : cases) {
        auto s = split(c.w, c.h, c.low, c.a, c.b);
        EXPECT_FLOAT_EQ(s->getPercentageTransparent(c.threshold), c.want) << c.name;
    }
}

TEST_F(DrawableSurfaceTest, DefaultThresholdAndOrdinaryRenderTextureUse) {
    useFrame(100, 100, 100, 100);
    HeadlessHost host;
    auto s = DrawableSurface::create(40, 40);
    EXPECT_FLOAT_EQ(s->getPercentageTransparent(), 1);
    // Fill the lower half (y up) through begin / drawNode / end: half is transparent.
    auto half = ColorLayer::create(kRed, 40, 20);
    // The layer covers 40 x 20 = 800 of the 1600 pixels; the other 800 keep the alpha 0 they were
    // created with.
    s->begin();
    s->drawNode(*half);
    s->end();
    EXPECT_FLOAT_EQ(s->getPercentageTransparent(), 0.5f);
    s->beginWithClear(kWhite);
    s->end();
    EXPECT_FLOAT_EQ(s->getPercentageTransparent(), 0);
    s->clear(kClear);
    EXPECT_FLOAT_EQ(s->getPercentageTransparent(), 1);

    // A swapped implementation is what create() makes.
    struct Fixed : DesktopDrawableSurface {
        using DesktopDrawableSurface::DesktopDrawableSurface;
        // A new 4 x 4 surface would report 1, so 0.25 can only come from this override.
        float getPercentageTransparent(float) const override { return 0.25f; }
    };
    DrawableSurface::install([](int w, int h) { return make<Fixed>(w, h); });
    EXPECT_FLOAT_EQ(DrawableSurface::create(4, 4)->getPercentageTransparent(), 0.25f);
    // A zero width must still be refused while the replaced factory is installed.
    EXPECT_THROW(DrawableSurface::create(0, 4), std::invalid_argument);
}

}  // namespace
