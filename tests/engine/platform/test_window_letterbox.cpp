/*
 * Checks how window points map to frame pixels when a frame is scaled to fit and centred between
 * bars. Letterbox::fit() takes three sizes: the frame, the output in pixels and the window in the
 * units of its points, where the last two differ on a high-DPI screen. A table of cases runs
 * through one parameterised test, and separate tests cover rounding, clamping to the frame's edge
 * and the choice of a zoom for the screen.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "engine/platform/Letterbox.h"

namespace engine {
namespace {

struct MappingCase {
    const char* what;
    int frameW, frameH, outputW, outputH, windowW, windowH;
    Vec2 windowPoint;
    std::optional<Vec2> frame;  // absent: off the frame
};
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.what;
}

// The far edges do not belong to the frame, so clamping stops at the largest float below them.
const float kRightEdge100 = std::nextafter(100.0f, 0.0f);
const float kBottomEdge200 = std::nextafter(200.0f, 0.0f);

// "3_bars_left_and_right" from case 3, "bars left and right: ...".
std::string testName(size_t index, const char* what) {
    // The index keeps names unique where cases share the text before the colon. GoogleTest allows
    // only letters, digits and underscores, so the rest becomes "_".
    std::string name = std::to_string(index) + "_";
    for (const char* c = what; *c && *c != ':'; ++c) name += std::isalnum((unsigned char)*c) ? *c : '_';
    return name;
}

class LetterboxMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(LetterboxMapping, MapsWindowPointsToFramePixels) {
    const MappingCase& c = GetParam();
    Letterbox box = Letterbox::fit(c.frameW, c.frameH, c.outputW, c.outputH, c.windowW, c.windowH);
    std::optional<Vec2> got = box.frameInside(c.windowPoint);
    // Must stop the test on a mismatch, since the lines below read both values.
    ASSERT_EQ(got.has_value(), c.frame.has_value()) << c.what;
    if (got) {
        EXPECT_NEAR(got->x, c.frame->x, 1e-3) << c.what;
        EXPECT_NEAR(got->y, c.frame->y, 1e-3) << c.what;
    }
}

// The high-DPI case with bars, worked through: the scale is 400 / 200 = 2, so the picture is 200
// px wide with bars of 100 px. Window x 75 is output pixel 150, and (150 - 100) / 2 = 25.
INSTANTIATE_TEST_SUITE_P(
    Table, LetterboxMapping,
    testing::Values(
        MappingCase{"zoom 1, no bars", 100, 200, 100, 200, 100, 200, {10, 20}, Vec2{10, 20}},
        MappingCase{"zoom 1, last pixel", 100, 200, 100, 200, 100, 200, {99.5f, 199.5f}, Vec2{99.5f, 199.5f}},
        MappingCase{"zoom 1, right edge is off", 100, 200, 100, 200, 100, 200, {100, 0}, std::nullopt},
        MappingCase{"zoom 2", 100, 50, 200, 100, 200, 100, {199, 99}, Vec2{99.5f, 49.5f}},
        MappingCase{"bars left and right: frame origin", 100, 200, 200, 200, 200, 200, {50, 0}, Vec2{0, 0}},
        MappingCase{"bars left and right: centre", 100, 200, 200, 200, 200, 200, {100, 100}, Vec2{50, 100}},
        MappingCase{"bars left and right: left bar", 100, 200, 200, 200, 200, 200, {49, 10}, std::nullopt},
        MappingCase{"bars left and right: right bar", 100, 200, 200, 200, 200, 200, {150, 100}, std::nullopt},
        MappingCase{"bars above and below: top row", 200, 100, 200, 200, 200, 200, {10, 50}, Vec2{10, 0}},
        MappingCase{"bars above and below: top bar", 200, 100, 200, 200, 200, 200, {10, 49}, std::nullopt},
        MappingCase{
            "bars above and below: bottom bar", 200, 100, 200, 200, 200, 200, {10, 150}, std::nullopt},
        MappingCase{"scaled up with bars", 100, 100, 400, 200, 400, 200, {150, 100}, Vec2{25, 50}},
        MappingCase{"high-DPI, no bars", 100, 200, 200, 400, 100, 200, {10, 20}, Vec2{10, 20}},
        MappingCase{"high-DPI with bars", 100, 200, 400, 400, 200, 200, {75, 100}, Vec2{25, 100}},
        MappingCase{"fractional zoom, centre", 640, 1136, 389, 691, 389, 691, {194.5f, 345}, Vec2{320, 568}},
        MappingCase{"outside the window", 100, 200, 100, 200, 100, 200, {-1, 10}, std::nullopt},
        MappingCase{"minimised window", 100, 200, 0, 0, 0, 0, {0, 0}, std::nullopt}),
    [](const testing::TestParamInfo<MappingCase>& info) { return testName(info.index, info.param.what); });

TEST(Letterbox, CentresTheFrameAndRoundsTheFreeSide) {
    // 640x1136 at the fitted zoom of a 389x691 window: the width limits, the height rounds to 690.
    Letterbox box = Letterbox::fit(640, 1136, 389, 691, 389, 691);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.width, 389);
    // 1136 * 389 / 640 = 690.475, which rounds to 690. Half of the one spare row rounds down, so y
    // stays 0.
    EXPECT_EQ(box.height, 690);
    EXPECT_EQ(box.y, 0);

    Letterbox wide = Letterbox::fit(100, 200, 301, 200, 301, 200);
    EXPECT_EQ(wide.width, 100);
    // 201 columns are free; the odd one goes to the right bar.
    EXPECT_EQ(wide.x, 100);
}

TEST(Letterbox, ClampsPointsOntoTheFrame) {
    Letterbox box = Letterbox::fit(100, 200, 200, 200, 200, 200);  // bars of 50 left and right
    // A point in a bar moves to the nearest edge of the frame, and each axis is clamped on its
    // own.
    EXPECT_EQ(box.frameClamped({0, 100}), (Vec2{0, 100}));
    EXPECT_EQ(box.frameClamped({199, -30}), (Vec2{kRightEdge100, 0}));
    EXPECT_EQ(box.frameClamped({260, 250}), (Vec2{kRightEdge100, kBottomEdge200}));
    EXPECT_EQ(box.frameClamped({75, 40}), (Vec2{25, 40}));
}

TEST(FitZoom, FitsNinetyPercentOfTheUsableArea) {
    // 945 is 90% of 1050. The width would allow 1728 / 640 = 2.7, so the smaller ratio, from the
    // height, wins.
    EXPECT_NEAR(fitZoom(640, 1136, 1920, 1050), 945.0 / 1136, 1e-9);   // portrait phone: height limits
    EXPECT_NEAR(fitZoom(2048, 1536, 1920, 1050), 945.0 / 1536, 1e-9);  // tablet: shrinks below 1
    EXPECT_NEAR(fitZoom(1136, 640, 3840, 2160), 1944.0 / 640, 1e-9);   // large screen: grows above 1
    EXPECT_EQ(fitZoom(640, 1136, 0, 0), 1.0);                          // display unknown
}

}  // namespace
}  // namespace engine
