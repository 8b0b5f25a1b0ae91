#include <gtest/gtest.h>

#include "game/base/AppTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/nodes_support.h"
#include "engine/platform/HeadlessHost.h"
#include "game/bridges/brush/BrushPainterDesktop.h"
#include "game/bridges/surface/DrawableSurface.h"

using namespace game;

using namespace engine;
using namespace nodetest;

namespace {

// A 100 x 100 frame, one pixel per unit; a 64 x 64 surface centred at (50, 50), so world (x, y)
// is surface pixel (x - 18, 82 - y). The source is solid red, the brush an opaque 8 x 8 square.
class BrushPainterTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        useFrame(100, 100, 100, 100);
        host = std::make_unique<HeadlessHost>();
        scene = Scene::create();
        surface = DrawableSurface::create(64, 64);
        surface->setPosition(50, 50);
        scene->addChild(surface);
        host->director().runWithScene(scene);
        source = Sprite::createWithTexture(solidTexture(64, 64, kRed));
        brush = Sprite::createWithTexture(solidTexture(8, 8, kWhite));
        painter = BrushPainter::create(brush);
    }
    void TearDown() override {
        painter->free();
        host.reset();
        GameTest::TearDown();
    }
    uint8_t alphaAt(int px, int py) const { return surface->getTexture()->image().pixel(px, py).a; }
    // The largest and smallest alpha over surface row `py`, columns [x0, x1).
    std::pair<int, int> alphaRange(int py, int x0, int x1) const {
        int lo = 255, hi = 0;
        for (int x = x0; x < x1; ++x)
            lo = std::min<int>(lo, alphaAt(x, py)), hi = std::max<int>(hi, alphaAt(x, py));
        return {lo, hi};
    }

    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<Scene> scene;
    DrawableSurface::Ptr surface;
    Sprite::Ptr source, brush;
    BrushPainter::Ptr painter;
};

TEST_F(BrushPainterTest, BrushBringsInTheSourceAndTheFrameShowsIt) {
    host->step();
    EXPECT_PIXEL(host->lastFrame(), 50, 50, kBlack);
    painter->setType(BrushPainter::Type::Brush, false);
    painter->paint(*source, *surface, {50, 50});
    EXPECT_PIXEL(surface->getTexture()->image(), 32, 32, kRed);
    EXPECT_PIXEL(surface->getTexture()->image(), 32, 40, kClear);  // outside the 8 x 8 footprint
    // Painted behind the graph's back, and still redrawn by the damage-tracked frame.
    EXPECT_EQ(host->step(), 1);
    EXPECT_PIXEL(host->lastFrame(), 50, 50, kRed);
    EXPECT_PIXEL(host->lastFrame(), 50, 40, kBlack);
}

TEST_F(BrushPainterTest, FastDragLeavesNoGapsAndSpacingCarriesAcrossSegments) {
    painter->setType(BrushPainter::Type::Brush, false);
    painter->paint(*source, *surface, {22, 50});
    painter->paint(*source, *surface, {78, 50});  // 56 pixels in one move
    auto [lo, hi] = alphaRange(32, 4, 60);
    EXPECT_EQ(lo, 255);
    // Stamps every 2 pixels (a quarter of the brush): many small segments stamp as evenly as one
    // long one.
    auto* desktop = static_cast<DesktopBrushPainter*>(painter.get());
    uint64_t one = desktop->stampCount();
    painter->free();
    painter = BrushPainter::create(brush);
    desktop = static_cast<DesktopBrushPainter*>(painter.get());
    painter->paint(*source, *surface, {22, 50});
    for (float x = 22.5f; x <= 78; x += 0.5f) painter->paint(*source, *surface, {x, 50});
    EXPECT_NEAR(double(desktop->stampCount()), double(one), 1);
}

TEST_F(BrushPainterTest, PartialOpacityStrokeNeverDarkensItself) {
    // Back and forth over the same line at opacity 128, then round a loop crossing it.
    const Vec2 path[] = {{26, 50}, {74, 50}, {30, 50}, {70, 50}, {50, 70}, {50, 30}, {50, 50}};
    for (bool blend : {true, false}) {
        surface->clear(kClear);
        painter->free();
        painter = BrushPainter::create(brush);
        painter->getBrush()->setOpacity(128);
        painter->setType(BrushPainter::Type::Brush, blend);
        if (blend) painter->saveCanvas(*surface);
        for (Vec2 p : path) painter->paint(*source, *surface, p);
        auto [lo, hi] = alphaRange(32, 10, 54);
        if (blend) {
            EXPECT_EQ(lo, 128);
            EXPECT_EQ(hi, 128);
            EXPECT_PIXEL(surface->getTexture()->image(), 32, 32, (Color4B{128, 0, 0, 128}));
        } else {
            EXPECT_GT(hi, 200) << "without the blend flag overlapping stamps build up";
        }
    }
}

TEST_F(BrushPainterTest, BlendedStrokeKeepsWhatWasThereBefore) {
    // A blue surface painted red at half strength: half red over blue, however often it is crossed.
    surface->clear(kBlue);
    painter->getBrush()->setOpacity(128);
    painter->setType(BrushPainter::Type::Brush, true);
    painter->saveCanvas(*surface);
    for (int i = 0; i < 4; ++i) painter->paint(*source, *surface, {i % 2 ? 40.0f : 60.0f, 50});
    EXPECT_PIXEL(surface->getTexture()->image(), 32, 32, (Color4B{128, 0, 127, 255}));
}

TEST_F(BrushPainterTest, EraserWorksToTheDegreeOfTheBrushOpacity) {
    struct Case {
        uint8_t opacity;
        bool blend;
        int strokes;  // times the same point is passed over
        uint8_t wantAlpha;
        bool atMost = false;
    } cases[] = {
        {255, false, 1, 0},   {0, false, 1, 255},
        {128, false, 1, 127}, {128, false, 2, 63, true},  // plain stamps build up
        {128, true, 3, 127},  // a blended stroke erases once, to its strongest stamp
        {229, true, 2, 26},
    };
    for (const auto& c : cases) {
        surface->clear(kWhite);
        painter->free();
        painter = BrushPainter::create(brush);
        painter->getBrush()->setOpacity(c.opacity);
        painter->setType(BrushPainter::Type::Eraser, c.blend);
        if (c.blend) painter->saveCanvas(*surface);
        // Passes over (50, 50) from either side, stamping it the same number of times.
        painter->paint(*source, *surface, {50, 50});
        for (int i = 1; i < c.strokes; ++i) {
            painter->paint(*source, *surface, {50, 58});
            painter->paint(*source, *surface, {50, 50});
        }
        if (c.atMost)
            EXPECT_LE(alphaAt(32, 32), c.wantAlpha) << int(c.opacity) << " x" << c.strokes;
        else
            EXPECT_NEAR(alphaAt(32, 32), c.wantAlpha, 1)
                << int(c.opacity) << " blend " << c.blend << " x" << c.strokes;
        EXPECT_EQ(alphaAt(32, 45), 255);  // outside every footprint
    }
}

TEST_F(BrushPainterTest, ErasingAndPaintingTwoSurfacesKeepTheirOwnSegments) {
    // One painter, every move: paint this surface, erase another at the same point. Each keeps
    // its own previous point, so neither gets gaps.
    auto other = DrawableSurface::create(64, 64);
    other->setPosition(50, 50);
    scene->addChild(other);
    other->clear(kWhite);
    for (float x = 22; x <= 78; x += 14) {
        painter->setType(BrushPainter::Type::Brush, false);
        painter->paint(*source, *surface, {x, 50});
        painter->setType(BrushPainter::Type::Eraser, false);
        painter->paint(*source, *other, {x, 50});
    }
    EXPECT_EQ(alphaRange(32, 4, 60).first, 255);
    int hi = 0;
    for (int x = 4; x < 60; ++x) hi = std::max<int>(hi, other->getTexture()->image().pixel(x, 32).a);
    EXPECT_EQ(hi, 0);
}

TEST_F(BrushPainterTest, ScaledBrushAndFree) {
    brush->setScale(2);
    painter->free();
    painter = BrushPainter::create(brush);
    auto* desktop = static_cast<DesktopBrushPainter*>(painter.get());
    painter->paint(*source, *surface, {50, 50});
    EXPECT_EQ(desktop->stampWidth(), 16);
    EXPECT_EQ(alphaAt(32 + 7, 32), 255);
    EXPECT_EQ(alphaAt(32 + 9, 32), 0);
    painter->free();
    EXPECT_EQ(painter->getBrush(), nullptr);
    surface->clear(kClear);
    painter->paint(*source, *surface, {50, 50});  // does nothing after free
    EXPECT_EQ(alphaAt(32, 32), 0);
    EXPECT_THROW(BrushPainter::create(nullptr), std::invalid_argument);
}

}  // namespace
