/*
 * Checks the pixels the compositor writes: against values worked out by hand, against pixman
 * drawing the same quad, and against the compositor itself with its AVX2 loops, upright path or
 * thread pool switched. A typical test fills a small target and a source image, draws through a
 * Compositor bound to the target and then reads the target directly. Tables of blend and tint
 * cases are crossed with a table of routes, so that they meet the different sampling loops. The
 * raster switches outlast a single test, so tests that change them put the earlier setting back.
 * The compositor's own paths must agree byte for byte, while pixman gets a small tolerance.
 */
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstring>

#include "engine/render/Compositor.h"
#include "engine/render/RenderPool.h"
#include "engine/render/SpanRaster.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace {

using P = Color4B;  // premultiplied components in these tests

// The colour is stored as given, so it has to be premultiplied already, unlike the straight
// colours that fillRect takes.
Image solid(int w, int h, P p) {
    Image img(w, h);
    img.fill(packPixel(p));
    return img;
}

::testing::AssertionResult near(P got, P want, int tol) {
    // The largest difference over the four channels decides. The bytes are promoted to int before
    // subtracting, so a negative difference doesn't wrap.
    int worst = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b),
                          std::abs(got.a - want.a)});
    if (worst <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << "," << int(got.a) << ") want (" << int(want.r) << ","
                                         << int(want.g) << "," << int(want.b) << "," << int(want.a) << ")";
}

// Turns about the origin. To turn about another point, move it to the origin first and away
// afterwards, as the rotated routes do with the block's centre (4, 4).
AffineTransform rotation(float degrees) {
    float r = degrees * float(M_PI) / 180, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// Each way the compositor can take a draw: the source is an 8x8 block drawn with its centre
// at the target's centre (16, 16); the probe reads the target's centre.
struct Route {
    const char* name;
    // Maps source pixels to target pixels. With then(), the left transform is applied first:
    // scaling by 2 and moving by 8 puts the 8 pixel block on 8 to 24, with its centre at 16.
    AffineTransform transform;
    Sampling sampling;
};
// In all of these the block reaches more than three pixels from the probe at (16, 16), so soft
// edges don't influence the probed value. A new route must keep that centre and margin.
const Route kRoutes[] = {
    {"unscaled", AffineTransform::translation(12, 12), Sampling::Nearest},
    {"subpixel translation", AffineTransform::translation(12.4f, 11.7f), Sampling::Bilinear},
    {"scaled nearest", AffineTransform::scaling(2, 2).then(AffineTransform::translation(8, 8)),
     Sampling::Nearest},
    {"scaled bilinear", AffineTransform::scaling(1.5f, 1.5f).then(AffineTransform::translation(10, 10)),
     Sampling::Bilinear},
    {"rotated bilinear",
     AffineTransform::translation(-4, -4).then(rotation(30)).then(AffineTransform::translation(16, 16)),
     Sampling::Bilinear},
    {"rotated nearest",
     AffineTransform::translation(-4, -4).then(rotation(90)).then(AffineTransform::translation(16, 16)),
     Sampling::Nearest},
};

// `want` is the target pixel after drawing src onto dst, with all three premultiplied.
struct BlendCase {
    BlendFunc blend;
    P src, dst, want;
};

// An example for normal blending: source alpha 100 keeps 1 - 100 / 255 = 0.608 of the destination,
// so red is 60 + 100 * 0.608 = 121 and alpha 100 + 61 = 161. The SrcAlpha pairs must not multiply
// by alpha again, as the source is premultiplied already: {60, 40, 20, 100} over nothing stays as
// it is.
const BlendCase kBlendCases[] = {
    // normal drawing of premultiplied pixels, both spellings
    {BlendFunc::normal(), {128, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
    {BlendFunc::normal(), {0, 0, 0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},
    {BlendFunc::normal(), {10, 20, 30, 255}, {200, 200, 200, 255}, {10, 20, 30, 255}},
    {BlendFunc::normal(), {60, 40, 20, 100}, {100, 50, 0, 100}, {121, 70, 20, 161}},
    {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
     {128, 0, 0, 128},
     {0, 0, 255, 255},
     {128, 0, 127, 255}},
    {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
     {60, 40, 20, 100},
     {0, 0, 0, 0},
     {60, 40, 20, 100}},
    // additive, saturating
    {BlendFunc::additive(), {100, 50, 0, 100}, {200, 10, 5, 200}, {255, 60, 5, 255}},
    {BlendFunc::additive(), {0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {{BlendFactor::SrcAlpha, BlendFactor::One}, {100, 50, 0, 100}, {20, 10, 5, 30}, {120, 60, 5, 130}},
    // erase: destination times (1 - source alpha)
    {BlendFunc::erase(), {0, 0, 0, 64}, {200, 100, 50, 255}, {150, 75, 37, 191}},
    {BlendFunc::erase(), {255, 255, 255, 255}, {200, 100, 50, 255}, {0, 0, 0, 0}},
    {BlendFunc::erase(), {0, 0, 0, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}},
    // keep what lies under opaque destination: source times destination alpha
    {BlendFunc::keepUnderOpaque(), {200, 100, 0, 200}, {0, 0, 128, 128}, {100, 50, 0, 100}},
    {BlendFunc::keepUnderOpaque(), {200, 100, 0, 200}, {9, 9, 9, 255}, {200, 100, 0, 200}},
    {BlendFunc::keepUnderOpaque(), {200, 100, 0, 200}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    // replace
    {BlendFunc::replace(), {1, 2, 3, 4}, {200, 100, 50, 255}, {1, 2, 3, 4}},
    {BlendFunc::replace(), {0, 0, 0, 0}, {200, 100, 50, 255}, {0, 0, 0, 0}},
};

}  // namespace

// Crosses all routes with all blend cases, at full opacity and without a tint.
TEST(Compositor, BlendPairsGiveTheirPremultipliedResultsOnEveryRoute) {
    for (const Route& route : kRoutes) {
        for (const BlendCase& bc : kBlendCases) {
            SCOPED_TRACE(std::string(route.name) + " " + describe(bc.blend));
            Image target = solid(32, 32, bc.dst);
            Image source = solid(8, 8, bc.src);
            Compositor comp(target);
            // The empty second member stands for the whole source image.
            comp.draw({&source, {}, route.transform, 1, Color3B::white(), route.sampling, bc.blend});
            EXPECT_TRUE(near(target.pixel(16, 16), bc.want, 1));
            // Every op leaves what the quad does not cover alone.
            EXPECT_EQ(target.pixel(0, 0), bc.dst);
            // Replace and keepUnderOpaque would clear these corners if the area outside the quad
            // were treated as a transparent source.
            EXPECT_EQ(target.pixel(31, 31), bc.dst);
        }
    }
}

TEST(Compositor, OpacityAndTintScaleTheSourceOnEveryRoute) {
    struct Case {
        P src;
        float opacity;
        Color3B tint;
        P want;  // over transparent black
    } cases[] = {
        {{200, 100, 0, 255}, 0.5f, Color3B::white(), {100, 50, 0, 128}},
        {{255, 255, 255, 255}, 1, {255, 0, 0}, {255, 0, 0, 255}},
        {{255, 255, 255, 255}, 1, {128, 128, 128}, {128, 128, 128, 255}},
        {{128, 128, 128, 128}, 1, {0, 255, 0}, {0, 128, 0, 128}},
        {{255, 255, 255, 255}, 0.5f, {255, 0, 255}, {128, 0, 128, 128}},
    };
    for (const Route& route : kRoutes)
        for (const Case& c : cases) {
            SCOPED_TRACE(route.name);
            // A new Image starts as transparent black, so the result is the scaled source itself.
            Image target(32, 32), source = solid(8, 8, c.src);
            Compositor(target).draw({&source, {}, route.transform, c.opacity, c.tint, route.sampling});
            EXPECT_TRUE(near(target.pixel(16, 16), c.want, 2));
        }
}

// A factor pair the compositor can't draw must throw, not fall back to another blend; quads and
// filled rectangles are both held to that.
TEST(Compositor, UnsupportedPairIsAnErrorNamingBothFactors) {
    Image target(4, 4), source(2, 2);
    Compositor comp(target);
    try {
        comp.draw({&source,
                   {},
                   {},
                   1,
                   Color3B::white(),
                   Sampling::Nearest,
                   {BlendFactor::SrcColor, BlendFactor::OneMinusDstAlpha}});
        FAIL() << "no exception";
    } catch (const UnsupportedBlendFunc& e) {
        // The message uses the GL spelling of the factors, in the order source, destination.
        EXPECT_NE(std::string(e.what()).find("(SRC_COLOR, ONE_MINUS_DST_ALPHA)"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(
        comp.fillRect(PixelRect{0, 0, 2, 2}, {1, 1, 1, 255}, 1, {BlendFactor::DstColor, BlendFactor::Zero}),
        UnsupportedBlendFunc);
    EXPECT_EQ(blendFactorFromGL(770), BlendFactor::SrcAlpha);
    // A number that is no GL blend factor gives an empty result and no exception.
    EXPECT_FALSE(blendFactorFromGL(5));
}

TEST(Compositor, RotatedScaledQuadCornersLandOnTheirPixels) {
    // A 20x12 source with a distinct 4x4 block in each corner, drawn scaled 2x, rotated 30°.
    const P red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
        grey{128, 128, 128, 255};
    Image source = solid(20, 12, grey);
    // Paints a 4 x 4 block whose top left texel is (x0, y0).
    auto block = [&](int x0, int y0, P p) {
        for (int y = y0; y < y0 + 4; ++y)
            for (int x = x0; x < x0 + 4; ++x) source.setPixel(x, y, p);
    };
    block(0, 0, red), block(16, 0, green), block(0, 8, blue), block(16, 8, white);
    // The translation comes last, so it is in target pixels and neither scaled nor turned.
    const AffineTransform t =
        AffineTransform::scaling(2, 2).then(rotation(30)).then(AffineTransform::translation(60, 20));
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
        SCOPED_TRACE(sampling == Sampling::Nearest ? "nearest" : "bilinear");
        Image target(120, 100);
        Compositor(target).draw({&source, {}, t, 1, Color3B::white(), sampling});
        struct {
            Vec2 at;  // source point: a corner block's centre, or just outside a corner
            P want;
        } probes[] = {{{2, 2}, red},
                      {{18, 2}, green},
                      {{2, 10}, blue},
                      {{18, 10}, white},
                      {{10, 6}, grey},
                      {{-1.5f, -1.5f}, P{0, 0, 0, 0}},
                      {{21.5f, -1.5f}, P{0, 0, 0, 0}},
                      {{-1.5f, 13.5f}, P{0, 0, 0, 0}},
                      {{21.5f, 13.5f}, P{0, 0, 0, 0}}};
        for (auto& p : probes) {
            // The probe goes through the same transform as the draw, and the cast picks the target
            // pixel that contains the point.
            Vec2 q = t.apply(p.at);
            // No tolerance is needed: the corner probes lie two texels from the edges of their
            // block, beyond the reach of bilinear sampling, and the outer ones 1.5 texels, or 3
            // target pixels, off the quad.
            EXPECT_TRUE(near(target.pixel(int(q.x), int(q.y)), p.want, 0))
                << "source " << p.at.x << "," << p.at.y;
        }
        // Covered area: 40 x 24 target pixels' worth.
        int covered = 0;
        // Pixels at least about half covered count, so the soft edges of bilinear drawing even
        // out.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) covered += target.pixel(x, y).a > 127;
        // 960 pixels are expected, with 5 percent or 48 pixels of leeway for the jagged outline.
        EXPECT_NEAR(covered, 40 * 24, 40 * 24 / 20);
    }
}

TEST(Compositor, ScaledQuadsSampleAsPixmanDoes) {
    // The same axis-aligned draw through the compositor and directly through pixman's scaled Over
    // (the sampling convention both follow) must give the same pixels, within rounding.
    Image source(13, 9);
    // The factors keep the values within a byte (at most 228, 224 and 240), so colour and alpha
    // form smooth ramps and a shifted sample shows as a small, measurable difference.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            source.row(y)[x] = premultiply({uint8_t(x * 19), uint8_t(y * 28), 90, uint8_t(120 + x * 10)});
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear})
        for (float scale : {0.7f, 1.0f, 1.6f, 3.0f}) {
            SCOPED_TRACE(scale);
            const bool bilinear = sampling == Sampling::Bilinear;
            AffineTransform t{scale, 0, 0, scale, 3.37f, 2.61f};  // no sample falls exactly on a texel edge
            Image ours(48, 40), viaPixman(48, 40);
            ours.fill(packPixel(10, 20, 30, 255));
            viaPixman.fill(packPixel(10, 20, 30, 255));
            Compositor(ours).draw({&source, {}, t, 1, Color3B::white(), sampling});

            // Wraps the pixels in place without copying, which needs the Image rows to hold
            // premultiplied 32-bit ARGB.
            pixman_image_t* src =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, 13, 9, source.data(), source.stride());
            pixman_image_t* dst =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, 48, 40, viaPixman.data(), viaPixman.stride());
            pixman_transform_t m;
            pixman_transform_init_identity(&m);
            // pixman's matrix goes from target to source, so it holds the inverse of `t`: u = (x -
            // 3.37) / scale. For a scale of 1.6 that is a step of 0.625 and an offset of about
            // -2.106.
            m.matrix[0][0] = m.matrix[1][1] = pixman_double_to_fixed(1.0 / scale);
            // pixman picks the nearest texel of (u - epsilon); one epsilon more makes it floor(u).
            const pixman_fixed_t nudge = bilinear ? 0 : pixman_fixed_e;
            m.matrix[0][2] = pixman_double_to_fixed(-3.37 / scale) + nudge;
            m.matrix[1][2] = pixman_double_to_fixed(-2.61 / scale) + nudge;
            pixman_image_set_transform(src, &m);
            pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr,
                                    0);
            // Only where the quad (and its soft edge) lies: pixman's repeat-none source is transparent
            // beyond, which Over leaves alone.
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 48, 40);
            // This frees just the pixman wrappers; the pixels belong to the Image objects and are
            // read below.
            pixman_image_unref(src);
            pixman_image_unref(dst);
            int worst = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 48; ++x) {
                    P p = viaPixman.pixel(x, y), q = ours.pixel(x, y);
                    int diff = std::max(
                        {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
                    worst = std::max(worst, diff);
                }
            // The tolerance of two levels covers pixman's 16.16 fixed-point steps and the
            // different rounding of the two blends.
            EXPECT_LE(worst, 2) << (bilinear ? "bilinear" : "nearest");
        }
}

TEST(Compositor, UprightPathGivesTheGeneralLoopsPixels) {
    // Upright draws (scaled, not turned) read their rows through the upright path; with it off the
    // general loop draws them. Both must agree exactly, on the AVX2 and the portable loops alike,
    // clipped or not, at the fringe and under tint, opacity and every op.
    Image source(37, 23);
    // Alpha runs from 40 to 255, so no source texel is fully transparent, while the colours wrap
    // round and give neighbouring texels unlike values.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            source.row(y)[x] = premultiply(
                {uint8_t(x * 7), uint8_t(y * 11), uint8_t(x * y), uint8_t(40 + (x * 13 + y * 7) % 216)});
    // Scales for x and y, then the translation. An empty clip means that none is pushed. The cases
    // range from enlarging to strong shrinking: at 0.08 x 0.1 the 37 x 23 source covers about 3 x
    // 2 pixels.
    struct Case {
        float sx, sy, tx, ty;
        Color3B tint;
        float opacity;
        BlendFunc blend;
        PixelRect clip;
    } cases[] = {
        {2, 2, 0.3f, 1.7f, Color3B::white(), 1, BlendFunc::normal(), {}},
        {2, 1.5f, -3.25f, 7.5f, {90, 255, 160}, 0.7f, BlendFunc::normal(), {3, 9, 41, 37}},  // half steps
        {1.2f, 1.2f, -5.4f, 3.25f, Color3B::white(), 1, BlendFunc::normal(), {7, 5, 31, 40}},
        {0.7f, 0.9f, 10.1f, 2.2f, {200, 90, 255}, 0.6f, BlendFunc::normal(), {}},
        {0.46f, 0.46f, 3.5f, 4.5f, Color3B::white(), 1, BlendFunc::replace(), {}},
        {3.1f, 1.7f, -20.6f, -6.3f, Color3B::white(), 0.8f, BlendFunc::additive(), {}},
        {1.0f, 2.5f, 12.4f, 0.5f, Color3B::white(), 1, BlendFunc::erase(), {}},
        {1.5f, 1.5f, 30, 30, {10, 200, 30}, 1, BlendFunc::keepUnderOpaque(), {40, 33, 29, 21}},
        {0.08f, 0.1f, 50, 50, Color3B::white(), 1, BlendFunc::normal(), {}},
    };
    // Draws all the cases onto one target over the same starting pattern, so several blends act on
    // what earlier cases left behind.
    auto drawAll = [&](Image& target) {
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                target.row(y)[x] = premultiply({uint8_t(x * 3), 90, uint8_t(y * 3), uint8_t(60 + y * 2)});
        for (const Case& c : cases) {
            Compositor comp(target);
            if (!c.clip.empty()) comp.pushClip(c.clip);
            comp.draw({&source,
                       {},
                       {c.sx, 0, 0, c.sy, c.tx, c.ty},
                       c.opacity,
                       c.tint,
                       Sampling::Bilinear,
                       c.blend});
        }
    };
    // The switches return the earlier setting; it is kept here to be restored after the loop.
    const bool wasAvx2 = raster::useAvx2(true);
    for (bool avx2 : {true, false}) {
        SCOPED_TRACE(avx2 ? "avx2" : "portable");
        raster::useAvx2(avx2);
        Image upright(96, 96), general(96, 96);
        drawAll(upright);
        // Turned off for the second picture alone, and restored before the next round so that its
        // first picture takes the upright path again.
        const bool was = raster::useUprightPath(false);
        drawAll(general);
        raster::useUprightPath(was);
        // Compares whole buffers without a tolerance: a difference of one level in one channel
        // fails.
        EXPECT_EQ(std::memcmp(upright.data(), general.data(), upright.bytes()), 0);
    }
    raster::useAvx2(wasAvx2);
}

TEST(Compositor, SourceRectangleDrawsOnlyItsPartWithoutBleeding) {
    // A 4x2 atlas: the left 2x2 red, the right 2x2 blue. Drawing the right one scaled up (and
    // slightly rotated) with bilinear sampling must show no red at its edge.
    Image atlas = solid(4, 2, {255, 0, 0, 255});
    // Makes the right half blue; its first column touches the red texels at x = 1.
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) atlas.setPixel(x, y, {0, 0, 255, 255});
    // Without rotation the draw is upright; one degree is enough to send it through the loop for
    // turned quads.
    for (float degrees : {0.0f, 1.0f}) {
        Image target(24, 24);
        // The part covers 20 x 20 target pixels from (2, 2). Samples within half a texel of its
        // left edge would mix in the red neighbour if reading were limited by the atlas and not by
        // the source rectangle.
        Compositor(target).draw({&atlas,
                                 {2, 0, 2, 2},
                                 AffineTransform::scaling(10, 10)
                                     .then(rotation(degrees))
                                     .then(AffineTransform::translation(2, 2)),
                                 1,
                                 Color3B::white(),
                                 Sampling::Bilinear});
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) EXPECT_EQ(target.pixel(x, y).r, 0) << x << "," << y;
        EXPECT_TRUE(near(target.pixel(11, 11), {0, 0, 255, 255}, 0));
    }
}

TEST(Compositor, ClipsNestAndRestrictEveryDraw) {
    Image target(10, 10);
    Compositor comp(target);
    // Covers 2 to 8 in both directions. A further clip can shrink this area but not widen it.
    comp.pushClip(PixelRect{2, 2, 6, 6});
    comp.pushClip(Rect(4.4f, 0.6f, 10, 5));  // rounds to x 4..14, y 1..6; intersects to 4..8 x 2..6
    EXPECT_EQ(comp.clip(), (PixelRect{4, 2, 4, 4}));
    Image source = solid(10, 10, {0, 0, 255, 255});
    comp.draw({&source, {}, rotation(10).then(AffineTransform::translation(1, -1))});
    // Covers the whole target, so inside the clip red and alpha reach 255 wherever the rotated
    // quad lies, and any alpha outside shows that one of the two draws ignored the clip.
    comp.fillRect(PixelRect{0, 0, 10, 10}, {255, 0, 0, 255}, 1, BlendFunc::additive());
    comp.popClip();
    // Popping brings back the outer clip exactly as it was before the second push.
    EXPECT_EQ(comp.clip(), (PixelRect{2, 2, 6, 6}));
    comp.popClip();
    // A pop without a matching push throws instead of being ignored.
    EXPECT_THROW(comp.popClip(), std::logic_error);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 4 && x < 8 && y >= 2 && y < 6;
            EXPECT_EQ(target.pixel(x, y).a, inside ? 255 : 0) << x << "," << y;
            if (inside) {
                EXPECT_EQ(target.pixel(x, y).r, 255);
            }
        }
}

TEST(Compositor, FilledRectanglesCoverPixelCentresInside) {
    Image target = solid(20, 20, {9, 9, 9, 255});
    Compositor comp(target);
    // 8x8 square rotated 45° about (10, 10): a diamond with half-diagonal 5.66.
    AffineTransform t =
        AffineTransform::translation(-4, -4).then(rotation(45)).then(AffineTransform::translation(10, 10));
    // Replace with a transparent colour cuts a hole, so covered pixels turn to zero and the others
    // keep the background. A pixel is covered when its centre lies inside.
    comp.fillRect(Rect(0, 0, 8, 8), t, {0, 0, 0, 0}, 1, BlendFunc::replace());
    EXPECT_EQ(target.pixel(10, 10), (P{0, 0, 0, 0}));
    // The distance |10.5 - 10| + |5.5 - 10| = 5 is below 5.66. For the next pixel it is 4.5 + 4.5
    // = 9, and for (10, 3) it is 0.5 + 6.5 = 7.
    EXPECT_EQ(target.pixel(10, 5), (P{0, 0, 0, 0}));     // centre (10.5, 5.5) inside
    EXPECT_EQ(target.pixel(14, 14), (P{9, 9, 9, 255}));  // centre (14.5, 14.5) outside the diamond
    EXPECT_EQ(target.pixel(10, 3), (P{9, 9, 9, 255}));
    // Half-transparent straight red at opacity 0.5 over the top rows.
    comp.fillRect(Rect(0, 0, 20, 2.4f), {}, {255, 0, 0, 128}, 0.5f);
    // The colour is straight, so its effective alpha is 128 / 255 * 0.5 = 0.251. Red becomes 255 *
    // 0.251 + 9 * 0.749 = 71 and the others 9 * 0.749 = 7.
    EXPECT_TRUE(near(target.pixel(0, 1), {71, 7, 7, 255}, 1));
    EXPECT_EQ(target.pixel(0, 2), (P{9, 9, 9, 255}));  // centre 2.5 is below 2.4
}

TEST(Compositor, MaskedDrawingAndThreshold) {
    Image mask(4, 1);
    // The fourth mask pixel is not set and stays transparent.
    mask.row(0)[0] = premultiply({0, 0, 0, 10});
    mask.row(0)[1] = premultiply({0, 0, 0, 128});
    mask.row(0)[2] = premultiply({0, 0, 0, 200});
    // Works in place and leaves alpha at 0 or 255. The limit is 0.5 * 255 = 127.5.
    thresholdAlpha(mask, 0.5f);
    EXPECT_EQ(mask.pixel(0, 0).a, 0);
    EXPECT_EQ(mask.pixel(1, 0).a, 255);  // 128 > 127.5
    EXPECT_EQ(mask.pixel(3, 0).a, 0);
    Image content = solid(4, 1, {0, 255, 0, 255}), target(6, 1);
    // Content and mask are placed together with their left edge at x = 1, so target pixel x shows
    // content and mask pixel x - 1: mask pixels 1 and 2 let x = 2 and 3 through.
    Compositor(target).drawMasked(content, mask, 1, 0);
    EXPECT_EQ(target.pixel(1, 0).a, 0);
    EXPECT_EQ(target.pixel(2, 0), (P{0, 255, 0, 255}));
    EXPECT_EQ(target.pixel(3, 0), (P{0, 255, 0, 255}));
    EXPECT_EQ(target.pixel(4, 0).a, 0);
}

TEST(Compositor, BandsAcrossThreadsGiveTheSamePicture) {
    Image source(200, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            source.row(y)[x] = premultiply({uint8_t(x), uint8_t(y), 77, uint8_t(x + y)});
    // Declared before the compositors that hold a pointer to it, so it outlives them.
    RenderPool pool(3, 1024);  // small pictures spread too
    for (BlendFunc blend : {BlendFunc::normal(), BlendFunc::replace()}) {
        Image one(400, 400), many(400, 400);
        one.fill(packPixel(10, 10, 10, 200));
        many.fill(packPixel(10, 10, 10, 200));
        AffineTransform t = AffineTransform::scaling(1.2f, 1.2f)
                                .then(rotation(20))
                                .then(AffineTransform::translation(150, 20));
        // The turned quad is partly transparent, so with normal blending a row drawn by two bands,
        // or by none, changes the result.
        QuadDraw q{&source, {}, t, 0.8f, {200, 255, 100}, Sampling::Bilinear, blend};
        Compositor(one).draw(q);
        Compositor banded(many);
        banded.setPool(&pool);
        banded.draw(q);
        // A plain unscaled copy goes through the bands as well. The second draw must follow the
        // first on both targets, because it blends over it.
        banded.draw(
            {&source, {}, AffineTransform::translation(5, 5), 1, Color3B::white(), Sampling::Nearest, blend});
        Compositor(one).draw(
            {&source, {}, AffineTransform::translation(5, 5), 1, Color3B::white(), Sampling::Nearest, blend});
        EXPECT_EQ(std::memcmp(one.data(), many.data(), one.bytes()), 0);
    }
}

// Source and target share their pixels here, and the copy moves them one to the right over
// themselves.
TEST(Compositor, DrawingASurfaceIntoItselfReadsTheOldPixels) {
    Surface surface(4, 1);
    surface.image().setPixel(0, 0, {255, 0, 0, 255});
    // The old row is red, clear, clear, clear, so the new one must start clear, red, clear.
    // Reading pixels already written would carry the red on to the right.
    Compositor(surface).draw({&surface.image(),
                              {0, 0, 3, 1},
                              AffineTransform::translation(1, 0),
                              1,
                              Color3B::white(),
                              Sampling::Nearest,
                              BlendFunc::replace()});
    EXPECT_EQ(surface.image().pixel(1, 0), (P{255, 0, 0, 255}));
    EXPECT_EQ(surface.image().pixel(2, 0), (P{0, 0, 0, 0}));
}

TEST(Compositor, PortableLoopsGiveTheSamePixelsAsTheAvx2Ones) {
    Image source(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            source.row(y)[x] = premultiply(
                {uint8_t(x * 7), uint8_t(y * 11), uint8_t(x * y), uint8_t(40 + (x * 13 + y * 7) % 216)});
    // The cases mix turned, shifted, scaled and mirrored draws with both samplings. The mirrored
    // one flips x about 0 first, so the 37 wide source lands on columns 33 to 70.
    struct Case {
        AffineTransform t;
        Color3B tint;
        float opacity;
        Sampling sampling;
        BlendFunc blend;
    } cases[] = {
        {AffineTransform::scaling(1.3f, 1.1f).then(rotation(33)).then(AffineTransform::translation(30, -4)),
         {200, 90, 255},
         0.7f,
         Sampling::Bilinear,
         BlendFunc::normal()},
        {AffineTransform::translation(5.3f, 7.8f), Color3B::white(), 1, Sampling::Bilinear,
         BlendFunc::erase()},
        {AffineTransform::translation(-3.6f, 40.2f),
         {10, 200, 30},
         1,
         Sampling::Bilinear,
         BlendFunc::keepUnderOpaque()},
        {AffineTransform::scaling(2.2f, 1.7f).then(AffineTransform::translation(1.5f, 2.5f)),
         Color3B::white(), 0.5f, Sampling::Bilinear, BlendFunc::additive()},
        {rotation(-70).then(AffineTransform::translation(20, 60)), Color3B::white(), 1, Sampling::Nearest,
         BlendFunc::replace()},
        {AffineTransform::scaling(-1, 1).then(AffineTransform::translation(70, 3)),
         {128, 128, 128},
         1,
         Sampling::Nearest,
         BlendFunc::additive()},
    };
    // Both targets start from the same pattern, whose alpha climbs from 0 in the top row to 255 in
    // the bottom one, so blends that read destination alpha meet its full range.
    Image withAvx2(80, 70), portable(80, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 80; ++x)
            withAvx2.row(y)[x] = portable.row(y)[x] =
                premultiply({uint8_t(x * 3), 90, uint8_t(y * 3), uint8_t(y * 255 / 69)});
    const bool was = raster::useAvx2(true);
    // The cases pile up on one target in the same order for both settings.
    for (const Case& c : cases)
        Compositor(withAvx2).draw({&source, {}, c.t, c.opacity, c.tint, c.sampling, c.blend});
    raster::useAvx2(false);
    for (const Case& c : cases)
        Compositor(portable).draw({&source, {}, c.t, c.opacity, c.tint, c.sampling, c.blend});
    // Restored before the comparison, so later tests run with the setting they would have had.
    raster::useAvx2(was);
    EXPECT_EQ(std::memcmp(withAvx2.data(), portable.data(), withAvx2.bytes()), 0);
}

// Nothing is checked about the pixels: the draws just have to return without crashing or throwing.
// The transforms contain NaN, are singular or nearly so, shrink the quad to nothing, or put it far
// beyond the target.
TEST(Compositor, DegenerateAndFarAwayDrawsAreHarmless) {
    // 1e12 doesn't fit an int, and converting such a float to int is undefined in C++, as it is
    // for NaN, so coordinates need limiting before they become pixels.
    const float nan = std::nanf(""), huge = 1e12f;
    Image source = solid(16, 16, {255, 255, 255, 255});
    const AffineTransform cases[] = {
        {nan, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, nan, 3},
        {0, 0, 0, 0, 5, 5},
        {1e-7f, 0, 0, 1e-7f, 5, 5},
        {1, 0, 0, 1, huge, 5},
        {1, 0, 0, 1, -huge, -huge},
        {1e6f, 0, 0, 1e6f, -3e6f, -3e6f},
        {1e-5f, 1e3f, -1e3f, 1e-5f, 10, 10},
        {1, 1, 1, 1.0000001f, 4, 4},
        {3e4f, 0, 0, 1, -3e5f, 0},
        {0.5f, 0, 0, 0.5f, 30000, 2},
    };
    for (const AffineTransform& t : cases)
        for (BlendFunc blend : {BlendFunc::normal(), BlendFunc::replace(), BlendFunc::erase()})
            for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
                // Made anew for each combination, so no draw depends on the result of another
                // combination.
                Image target = solid(32, 32, {1, 2, 3, 4});
                Compositor comp(target);
                comp.draw({&source, {}, t, 1, Color3B::white(), sampling, blend});
                comp.draw({&source, {}, t, 0.5f, {9, 9, 9}, sampling, blend});
                comp.fillRect(Rect(0, 0, 16, 16), t, {200, 0, 0, 255}, 1, blend);
                // The size is extreme as well as the transform, so their products grow far beyond
                // the target.
                comp.fillRect(Rect(0, 0, huge, huge), t, {200, 0, 0, 255}, 1, blend);
            }
    TextStyle style;
    style.fontSize = nan;
    style.box = {nan, huge};
    // A font size that is not a number and a box 1e12 high must still give an image within the
    // height limit.
    EXPECT_LE(TextRenderer::shared().render("x", style).image.height(), Image::kMaxDimension);
}
