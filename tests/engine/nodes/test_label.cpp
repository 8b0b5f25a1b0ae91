/*
 * Checks where a label's text lands in a rendered frame and which changes make it rasterise again.
 * Layout is judged by the bounding box of bright pixels, so it does not depend on exact glyph
 * shapes.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/platform/HeadlessHost.h"
#include "nodes_support.h"

using namespace engine;
using namespace nodetest;

namespace {

// Resets the shared director on both sides of a test, so no scene or view setting carries over.
class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
};

// Starts inside out, with minimums huge and maximums at -1, so the first ink pixel sets all four
// edges; a count of 0 means the edges hold nothing useful.
struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
};

// Looks at the red channel only, so the text needs red in it and the background must be dark. The
// threshold of 40 drops the faintest antialiased pixels.
InkBox inkOf(const Image& f) {
    InkBox b;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.pixel(x, y).r > 40) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x),
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

TEST_F(LabelTest, WrappedTextPutsInkInsideItsBoxAndAlignsIt) {
    useFrame(300, 200, 300, 200);
    HeadlessHost host;
    auto scene = Scene::create();
    // Box 160 x 100 centred at (150, 100): frame columns 70..230, rows 50..150.
    auto label = Label::create("A few words that need wrapping here", "Marker Felt", 20, {160, 100},
                               TextAlign::Center, VerticalAlign::Bottom);
    label->setTextColor({255, 0, 0, 255});
    label->setPosition(150, 100);
    scene->addChild(label);
    host.director().runWithScene(scene);
    host.step();
    InkBox ink = inkOf(host.lastFrame());
    // Stops here if hardly anything was drawn, since the box checks mean little without ink.
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.x0, 70);
    EXPECT_LE(ink.x1, 230);
    EXPECT_GE(ink.y0, 50);
    EXPECT_LE(ink.y1, 150);
    EXPECT_GT(ink.y1 - ink.y0, 30) << "wrapped onto several lines";
    // Frame rows grow downwards, so bottom alignment shows as a large y1, close to row 150.
    EXPECT_GT(ink.y1, 130) << "aligned to the bottom of the box";
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 150, 20) << "centred";
    // Red text: the ink is red.
    EXPECT_EQ(host.lastFrame().pixel((ink.x0 + ink.x1) / 2, ink.y1).b, 0);
}

TEST_F(LabelTest, RasterisesOnlyWhenTextOrStyleChange) {
    auto label = Label::create("Score", "Helvetica", 24);
    const int first = label->rasterCount();
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 20);
    // Setting the same string, moving, fading and tinting must all reuse the existing raster.
    label->setString("Score");
    label->setPosition(10, 10);
    label->setOpacity(100);
    label->setColor({0, 255, 0});
    EXPECT_EQ(label->rasterCount(), first);
    label->setString("Score: 100");
    EXPECT_EQ(label->rasterCount(), first + 1);
    EXPECT_GT(label->getContentSize().width, size.width);
    // An empty string leaves the label with no texture at all, so code that uses getTexture() must
    // allow for null.
    label->setString("");
    EXPECT_FALSE(label->getTexture());
}

}  // namespace
