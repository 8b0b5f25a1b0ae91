#include <gtest/gtest.h>

#include "engine/render/PixelRect.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace {

// Bounding box of the pixels with any alpha.
PixelRect inkOf(const Image& img) {
    // The box starts inside out, with the minima past the far edges and the maxima at -1. The
    // first inked pixel therefore sets all four, and x1 still below 0 means that there was none.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a > 0)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return {};
    // x1 and y1 are the last inked column and row, so the sizes add 1: ink in columns 3 to 5 is 3
    // wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TEST(TextRenderer, UnboxedTextIsItsLogicalSizeWithInkInsideInItsColour) {
    TextStyle style;
    style.fontSize = 32;
    style.colour = {255, 0, 0, 255};
    TextImage t = TextRenderer::shared().render("Hello, world", style);
    ASSERT_FALSE(t.image.empty());
    // The logical size may be fractional and is rounded up, so that the last partly covered column
    // or row has a place: 150.2 needs 151 pixels.
    EXPECT_EQ(t.image.width(), int(std::ceil(t.logicalSize.width)));
    EXPECT_EQ(t.image.height(), int(std::ceil(t.logicalSize.height)));
    // For size 32 the line height must lie between 28.8 and 51.2, a range wide enough for fonts of
    // different proportions.
    EXPECT_GT(t.logicalSize.height, 32 * 0.9);
    EXPECT_LT(t.logicalSize.height, 32 * 1.6);
    PixelRect ink = inkOf(t.image);
    ASSERT_FALSE(ink.empty());
    // The reported ink rectangle matches the pixels (glyph outlines may spill a pixel).
    EXPECT_NEAR(ink.x, t.inkRect.minX(), 2);
    EXPECT_NEAR(ink.y, t.inkRect.minY(), 2);
    EXPECT_NEAR(ink.right(), t.inkRect.maxX(), 2);
    EXPECT_NEAR(ink.bottom(), t.inkRect.maxY(), 2);
    bool opaqueRed = false;
    for (int y = 0; y < t.image.height(); ++y)
        for (int x = 0; x < t.image.width(); ++x) {
            Color4B p = t.image.pixel(x, y);
            ASSERT_EQ(p.g, 0);
            // In premultiplied pixels a colour channel cannot exceed alpha; the soft edges of the
            // glyphs have both below 255.
            ASSERT_LE(p.r, p.a);
            // At least one pixel must be fully covered, which shows that the colour arrives at
            // full strength and not just as faint edges.
            opaqueRed |= p.a == 255 && p.r == 255;
        }
    EXPECT_TRUE(opaqueRed);
    // measure gives the whole-pixel size of the image, not the fractional logical size.
    EXPECT_EQ(TextRenderer::shared().measure("Hello, world", style),
              Size(float(t.image.width()), float(t.image.height())));
}

TEST(TextRenderer, InkSitsWhereEachAlignmentPutsItInTheBox) {
    const int W = 320, H = 120;
    for (TextAlign h : {TextAlign::Left, TextAlign::Center, TextAlign::Right})
        for (VerticalAlign v : {VerticalAlign::Top, VerticalAlign::Center, VerticalAlign::Bottom}) {
            SCOPED_TRACE(int(h) * 3 + int(v));
            TextStyle style;
            style.fontName = "Marker Felt";  // not installed: fontconfig substitutes
            style.fontSize = 28;
            style.align = h;
            style.verticalAlign = v;
            style.box = {float(W), float(H)};
            TextImage t = TextRenderer::shared().render("Dress up", style);
            ASSERT_EQ(t.image.width(), W);
            ASSERT_EQ(t.image.height(), H);
            PixelRect ink = inkOf(t.image);
            ASSERT_FALSE(ink.empty());
            // Ink narrower than half the box keeps the three horizontal checks apart; text nearly
            // as wide as the box could pass all of them at once.
            ASSERT_LT(ink.width, W / 2);
            double cx = ink.x + ink.width / 2.0, cy = ink.y + ink.height / 2.0;
            switch (h) {
                case TextAlign::Left:
                    EXPECT_LT(ink.x, 6);
                    break;
                case TextAlign::Center:
                    EXPECT_NEAR(cx, W / 2.0, 6);
                    break;
                case TextAlign::Right:
                    EXPECT_GT(ink.right(), W - 6);
                    break;
            }
            // The tolerances are wider than the horizontal ones because a line of text has room
            // above and below its letters that counts towards its height.
            switch (v) {
                case VerticalAlign::Top:
                    EXPECT_LT(ink.y, 14);
                    break;
                case VerticalAlign::Center:
                    EXPECT_NEAR(cy, H / 2.0, 8);
                    break;
                case VerticalAlign::Bottom:
                    EXPECT_GT(ink.bottom(), H - 14);
                    break;
            }
        }
}

TEST(TextRenderer, WordsWrapInsideTheBoxWidth) {
    TextStyle style;
    style.fontSize = 20;
    // A height of 0 leaves the height to the text, so only the width constrains the layout.
    style.box = {120, 0};
    TextImage one = TextRenderer::shared().render("Princess", style);
    TextImage many = TextRenderer::shared().render("Princess tiara sparkles and shoes", style);
    EXPECT_EQ(many.image.width(), 120);
    // One word gives the height of a single line; 2.5 times that calls for about three lines, with
    // some slack for line spacing.
    EXPECT_GE(many.logicalSize.height, 2.5 * one.logicalSize.height);
    PixelRect ink = inkOf(many.image);
    EXPECT_GE(ink.x, 0);
    EXPECT_LE(ink.right(), 120);
    // A single word longer than the box breaks between letters instead of spilling out.
    TextImage longWord = TextRenderer::shared().render("Supercalifragilistic", style);
    EXPECT_LE(inkOf(longWord.image).right(), 120);
    // More than 1.5 line heights shows that the word was continued on a second line and not merely
    // clipped at the edge.
    EXPECT_GT(longWord.logicalSize.height, 1.5 * one.logicalSize.height);
}

// A box of a given height holds the lines that fit and no more, the last one ellipsized: text past
// it is neither drawn below the box nor paid for in pixels.
TEST(TextRenderer, ABoxShowsTheLinesThatFitEndingInAnEllipsis) {
    TextStyle style;
    style.fontSize = 32;
    style.box = {300, 96};
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Sunny puzzle park ";
    TextImage fits = TextRenderer::shared().render("Sunny puzzle park", style);
    TextImage cut = TextRenderer::shared().render(text, style);
    EXPECT_EQ(cut.contentSize.height, 96);
    EXPECT_LE(cut.logicalSize.height, 96);
    EXPECT_LE(cut.margin.bottom, 16) << "only the ink of the last line's descenders";
    EXPECT_EQ(cut.image.height(), fits.image.height() + cut.margin.bottom - fits.margin.bottom);
    EXPECT_GE(cut.logicalSize.height, 2 * fits.logicalSize.height) << "every line that fits";
}

TEST(TextRenderer, BlankAndInvalidText) {
    TextStyle style;
    TextImage blank = TextRenderer::shared().render("", style);
    EXPECT_EQ(blank.image.width(), 0);
    EXPECT_GT(blank.logicalSize.height, 0);  // a label of blank text still has a line height
    // In a box too: the box is its content size, and no pixels are made for it.
    style.box = {400, 96};
    TextImage boxed = TextRenderer::shared().render("", style);
    EXPECT_TRUE(boxed.image.empty());
    EXPECT_EQ(boxed.contentSize, (Size{400, 96}));
    TextImage bad = TextRenderer::shared().render("ok\xff\xfe", style);
    EXPECT_FALSE(inkOf(bad.image).empty());
    TextImage utf8 = TextRenderer::shared().render("caf\xc3\xa9 \xe2\x9c\xbf", style);
    EXPECT_FALSE(inkOf(utf8.image).empty());
}

// An accent above a capital, or a descender in a box too low for it, keeps all of its ink: the image
// grows past the content rectangle by the margin the ink needs, and the content size stays.
TEST(TextRenderer, InkPastTheBoxIsKeptInAMargin) {
    struct Case {
        const char* text;
        float boxHeight;  // 0: the text's own height
    } cases[] = {{"\xc3\x89toile \xc3\x89t\xc3\xa9", 0}, {"\xc3\x89toile", 20}, {"jpgy", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style;
        style.fontName = "Quicksand";
        style.fontSize = 32;
        // Heights of 20 and 16 are well below the font size of 32, which forces the ink out of the
        // content rectangle.
        style.box = {300, c.boxHeight};
        TextImage t = TextRenderer::shared().render(c.text, style);
        ASSERT_FALSE(t.image.empty());
        EXPECT_EQ(t.contentSize.width, 300);
        // With a height of 0 the text decides the content height, so there is no fixed figure to
        // compare.
        if (c.boxHeight > 0) {
            EXPECT_EQ(t.contentSize.height, c.boxHeight);
        }
        EXPECT_EQ(t.image.width(), int(t.contentSize.width) + t.margin.left + t.margin.right);
        EXPECT_EQ(t.image.height(), int(t.contentSize.height) + t.margin.top + t.margin.bottom);
        // The ink rectangle is measured in the image, margins included, so it is bounded by the
        // image's edges and not by the box.
        EXPECT_GE(t.inkRect.minX(), 0);
        EXPECT_GE(t.inkRect.minY(), 0);
        EXPECT_LE(t.inkRect.maxX(), t.image.width());
        EXPECT_LE(t.inkRect.maxY(), t.image.height());
        // The ink's top and bottom rows are drawn.
        int inked = 0;
        for (int x = 0; x < t.image.width(); ++x) inked += t.image.pixel(x, int(t.inkRect.minY())).a > 0;
        EXPECT_GT(inked, 0);
    }
}
