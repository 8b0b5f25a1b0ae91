/*
 * Checks how a host report of frame, platform and model becomes class flags, orientation and a
 * design resolution, how the canvas is fitted to the visible area, and how the selectors choose a
 * value from the flags. The tests share the global G::device: detectDevice fills it and
 * setDesignResolutionSize adds the canvas, in that order. The selectors' result types are checked
 * while compiling, their values on each of four device classes. The last test changes device,
 * sound, host and ad state and checks that one reset restores it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdState.h"

using namespace game;

namespace {

using engine::Size;
using G::TargetPlatform;
using testing_app::Device;
using testing_app::Lines;
using testing_app::LogCapture;

// The selectors' result types: plain when every value is given, optional when any may be absent.
static_assert(std::is_same_v<decltype(G::byDeviceClass(1, 2, 3)), int>);
// The result is the common type of the arguments and not the type of the first, so the 2.5 is not
// cut to an int.
static_assert(std::is_same_v<decltype(G::byDeviceClass(1, 2.5, 3)), double>);
// The literals differ in length and so are arrays of different types; the selector has to let them
// decay to const char* to find a common type.
static_assert(std::is_same_v<decltype(G::byDeviceClass("a.png", "bb.png", "c.png")), const char*>);
static_assert(std::is_same_v<decltype(G::byDeviceClass(std::string("a"), "b", "c")), std::string>);
static_assert(std::is_same_v<decltype(G::byDeviceClass(1, 2, std::nullopt)), std::optional<int>>);
// One optional argument is enough to make the result optional, even when the others are plain
// values and the optional's content is known only at run time.
static_assert(std::is_same_v<decltype(G::byDeviceClass(std::optional<std::string>(), "b", "c")),
                             std::optional<std::string>>);
static_assert(std::is_same_v<decltype(G::phoneOrTablet(100, 90)), int>);
static_assert(std::is_same_v<decltype(G::phoneOrTablet(100, std::nullopt)), std::optional<int>>);

class DeviceProfileTest : public testing_app::GameTest {
  protected:
    void TearDown() override { GameTest::TearDown(); }
};

struct DetectCase {
    const char* label;
    TargetPlatform platform;
    const char* model;
    Size frame;
    bool landscape, ipad, iphone, iphone5;
    const char* className;  // what byDeviceClass("iphone4", "iphone5", "ipad") gives
    Size design;
};

constexpr auto desktop = TargetPlatform::desktop;
constexpr auto ios = TargetPlatform::ios;
constexpr auto android = TargetPlatform::android;

// On the desktop the model is ignored: "iPad" with a 768 by 1024 frame matches no known frame and
// gets the iPhone 4 values. On iOS the model decides first, so an iPad with a 1136 frame stays an
// iPad, and an unknown model gets no class flag even at 640 by 1136. The iphone and iphone5 flags
// are checked separately because a row may set one without the other.
const DetectCase kDetectCases[] = {
    // The desktop preview: the class comes from the frame size alone.
    {"desktop 640x960", desktop, "", {640, 960}, false, false, true, false, "iphone4", {640, 960}},
    {"desktop 640x1136", desktop, "", {640, 1136}, false, false, true, true, "iphone5", {640, 1136}},
    {"desktop 1536x2048", desktop, "", {1536, 2048}, false, true, false, false, "ipad", {768, 1024}},
    {"desktop 960x640", desktop, "", {960, 640}, true, false, true, false, "iphone4", {960, 640}},
    {"desktop 1136x640", desktop, "", {1136, 640}, true, false, false, true, "iphone5", {1136, 640}},
    {"desktop 2048x1536", desktop, "", {2048, 1536}, true, true, false, false, "ipad", {1024, 768}},
    {"desktop other frame", desktop, "iPad", {768, 1024}, false, false, false, false, "iphone4", {640, 960}},
    // iOS: the class the platform reports; iPhone 5-class by the long side.
    {"iPhone 4", ios, "iPhone3,1", {640, 960}, false, false, true, false, "iphone4", {640, 960}},
    {"iPhone 5 portrait", ios, "iPhone5,2", {640, 1136}, false, false, true, true, "iphone5", {640, 1136}},
    {"iPhone 5 landscape", ios, "iphone", {1136, 640}, true, false, true, true, "iphone5", {1136, 640}},
    {"iPhone landscape", ios, "iPhone", {960, 640}, true, false, true, false, "iphone4", {960, 640}},
    {"iPod touch", ios, "iPod touch", {640, 1136}, false, false, true, true, "iphone5", {640, 1136}},
    {"iPad", ios, "iPad3,4", {1536, 2048}, false, true, false, false, "ipad", {768, 1024}},
    {"iPad landscape, small", ios, "iPad", {1024, 768}, true, true, false, false, "ipad", {1024, 768}},
    {"iPad with a 1136 frame", ios, "iPad", {640, 1136}, false, true, false, false, "ipad", {768, 1024}},
    {"unknown iOS model", ios, "AppleTV", {640, 1136}, false, false, false, false, "iphone4", {640, 960}},
    // Android: no class flags, iPhone 5-class values whatever the screen.
    {"Android phone", android, "Pixel", {1080, 1920}, false, false, false, false, "iphone5", {640, 1136}},
    {"Android tablet", android, "Tab", {2048, 1536}, true, false, false, false, "iphone5", {1136, 640}},
    {"Android 640x1136", android, "", {640, 1136}, false, false, false, false, "iphone5", {640, 1136}},
};

TEST_F(DeviceProfileTest, DetectsClassOrientationAndDesignResolution) {
    for (const DetectCase& c : kDetectCases) {
        SCOPED_TRACE(c.label);
        // Starts each row from a blank profile, so that a flag set by the row before cannot make
        // this one pass.
        G::device = {};
        G::detectDevice({c.frame, {0, 0}, c.frame, c.platform, c.model});
        EXPECT_EQ(G::device.frameSize, c.frame);
        EXPECT_EQ(G::device.isOrientationLandscape, c.landscape);
        EXPECT_EQ(G::device.isIPAD, c.ipad);
        EXPECT_EQ(G::device.isIPHONE, c.iphone);
        EXPECT_EQ(G::device.isIPHONE5, c.iphone5);
        EXPECT_EQ(G::device.isAndroid, c.platform == android);
        EXPECT_EQ(G::device.isDesktopPreview, c.platform == desktop);
        EXPECT_STREQ(G::byDeviceClass("iphone4", "iphone5", "ipad"), c.className);
        EXPECT_EQ(G::designResolution(), c.design);
    }
}

TEST_F(DeviceProfileTest, VisibleValuesAndCentre) {
    // The centre is the origin plus half the visible size: 0 + 640 / 2 = 320 and 68 + 1000 / 2 =
    // 568. The frame, given in pixels, plays no part in it.
    G::detectDevice({{640, 1000}, {0, 68}, {1280, 2272}, desktop, ""});
    EXPECT_EQ(G::device.visibleSize, Size(640, 1000));
    EXPECT_EQ(G::device.visibleOrigin, engine::Vec2(0, 68));
    EXPECT_EQ(G::device.visibleCenter, engine::Vec2(320, 568));
}

// The selectors on each class; "-" marks an absent result.
struct SelectCase {
    const char* call;
    std::optional<int> iphone4, iphone5, ipad, android;
};

// Maps a label to a real call. The selectors are templates whose result type changes with each
// nullopt, so the calls cannot be table data and are written out here; returning optional<int>
// brings plain and optional results to one type for comparison.
std::optional<int> select(const char* call) {
    using std::nullopt;
    std::string c = call;
    if (c == "(1,2,3)") return G::byDeviceClass(1, 2, 3);
    if (c == "(1,2,-)") return G::byDeviceClass(1, 2, nullopt);
    if (c == "(1,-,3)") return G::byDeviceClass(1, nullopt, 3);
    if (c == "(-,2,3)") return G::byDeviceClass(nullopt, 2, 3);
    if (c == "(1,-,-)") return G::byDeviceClass(1, nullopt, nullopt);
    if (c == "2(10,20)") return G::phoneOrTablet(10, 20);
    if (c == "2(10,-)") return G::phoneOrTablet(10, nullopt);
    if (c == "2(-,20)") return G::phoneOrTablet(nullopt, 20);
    // Without this failure a mistyped label would return nullopt and pass wherever the table
    // expects an absent value.
    ADD_FAILURE() << "no such call " << c;
    return nullopt;
}

TEST_F(DeviceProfileTest, SelectorsFallThroughAbsentValues) {
    const std::optional<int> none;
    // Absent values fall back one way, to the first argument. (1,-,3) gives 1 on an iPhone 5, but
    // (-,2,3) gives nothing on an iPhone 4, and 2(-,20) never hands the tablet value to a phone.
    // Android has no fallback in the three-way selector, yet counts as a phone in the two-way one.
    const SelectCase cases[] = {
        {"(1,2,3)", 1, 2, 3, 2},
        {"(1,2,-)", 1, 2, 1, 2},     // an iPad without its value gets the iPhone 4
                                     // value
        {"(1,-,3)", 1, 1, 3, none},  // Android takes the iPhone 5 value even when it is absent
        {"(-,2,3)", none, 2, 3, 2},
        {"(1,-,-)", 1, 1, 1, none},
        {"2(10,20)", 10, 10, 20, 10},
        {"2(10,-)", 10, 10, 10, 10},
        {"2(-,20)", none, none, 20, none},
    };
    for (Device d : {Device::iphone4, Device::iphone5, Device::ipad, Device::android}) {
        testing_app::runAs(d);
        for (const SelectCase& c : cases) {
            std::optional<int> want = d == Device::iphone4   ? c.iphone4
                                      : d == Device::iphone5 ? c.iphone5
                                      : d == Device::ipad    ? c.ipad
                                                             : c.android;
            EXPECT_EQ(select(c.call), want) << c.call << " on " << testing_app::name(d);
        }
    }
}

TEST_F(DeviceProfileTest, SelectorsKeepTheValueType) {
    testing_app::runAs(Device::ipad);
    EXPECT_EQ(std::string(G::byDeviceClass("a.png", "b.png", "c.png")), "c.png");
    EXPECT_EQ(G::byDeviceClass(std::string("a"), "b", "c"), "c");
    // An optional that is empty at run time is treated like a literal nullopt: the iPad value is
    // missing, so the result is the iPhone 4 value "a", not the nearer "b".
    EXPECT_EQ(G::byDeviceClass(std::optional<std::string>("a"), std::optional<std::string>("b"),
                               std::optional<std::string>()),
              std::optional<std::string>("a"));
    EXPECT_EQ(G::phoneOrTablet(Size(1, 1), Size(2, 2)), Size(2, 2));
}

TEST_F(DeviceProfileTest, TheOrientationSelectorFallsThroughAnAbsentLandscapeValue) {
    testing_app::runAs(Device::iphone5);
    // The flag is set by hand because runAs detects a portrait device; the class stays iPhone 5
    // while the orientation changes.
    G::device.isOrientationLandscape = false;
    EXPECT_EQ(G::byOrientation(1, 2), 1);
    G::device.isOrientationLandscape = true;
    EXPECT_EQ(G::byOrientation(1, 2), 2);
    EXPECT_EQ(G::byOrientation(1, std::optional<int>()), std::optional<int>(1));
    // Both inner selectors run first and give 2 and 5 for an iPhone 5; landscape then picks the
    // second.
    EXPECT_EQ(G::byOrientation(G::byDeviceClass(1, 2, 3), G::byDeviceClass(4, 5, 6)), 5);
}

TEST_F(DeviceProfileTest, CanvasForTallerAndShorterScreens) {
    struct Case {
        const char* label;
        Size visible, frame, design;
        engine::Vec2 origin;
        Size canvas;
        engine::Vec2 centre;
        float scale;
    };
    // In the taller case 1136 - 960 = 176 units are left over, half of them below the canvas, so
    // its origin is 88 and its centre 88 + 480 = 568. The scale is design units per frame pixel:
    // the wide frame has 640 / 1280 = 0.5 across and 960 / 960 = 1 down, and takes 1.
    const Case cases[] = {
        // Taller than the design: the design height, raised by half the difference.
        {"taller", {640, 1136}, {1280, 2272}, {640, 960}, {0, 88}, {640, 960}, {320, 568}, 0.5f},
        // Shorter: the visible height at origin 0.
        {"shorter", {640, 900}, {640, 900}, {640, 960}, {0, 0}, {640, 900}, {320, 450}, 1.0f},
        // The same height: the whole screen.
        {"equal", {768, 1024}, {1536, 2048}, {768, 1024}, {0, 0}, {768, 1024}, {384, 512}, 0.5f},
        // The larger of the two ratios wins.
        {"wide frame", {640, 960}, {1280, 960}, {640, 960}, {0, 0}, {640, 960}, {320, 480}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Detection has to come first: the canvas is worked out from the visible and frame sizes
        // it stores.
        G::detectDevice({c.visible, {0, 0}, c.frame, desktop, ""});
        G::setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_EQ(G::device.designResolutionSize, c.design);
        EXPECT_EQ(G::device.canvasOrigin, c.origin);
        EXPECT_EQ(G::device.canvasSize, c.canvas);
        EXPECT_EQ(G::device.canvasCenter, c.centre);
        EXPECT_FLOAT_EQ(G::device.canvasScaleFactor, c.scale);
    }
}

TEST_F(DeviceProfileTest, ProfileLogLines) {
    const std::string rule(30, '-');
    {
        // The profile is set up before the capture starts, so that the expected lines are those of
        // logDeviceProfile alone. The braces end this capture and give the sink back before the
        // second one begins.
        G::detectDevice({{640, 1136}, {0, 0}, {640, 1136}, desktop, ""});
        G::setDesignResolutionSize(640, 960);
        LogCapture log;
        G::logDeviceProfile();
        EXPECT_EQ(log.lines, (Lines{"", rule, "frame size: 640.00, 1136.00", "visible size: 640.00, 1136.00",
                                    "canvas origin: 0.00, 88.00", "canvas size: 640.00, 960.00",
                                    "canvas scale factor: 1.00", rule, "iOS device: iphone5",
                                    "is orientation landscape: false", ""}));
    }
    {
        // The scale is the larger of 1136 / 1920 = 0.59 and 640 / 1200 = 0.53. The visible height
        // equals the design height, so the canvas origin stays at 0.
        G::detectDevice({{1136, 640}, {0, 0}, {1920, 1200}, android, "Tab"});
        G::setDesignResolutionSize(1136, 640);
        LogCapture log;
        G::logDeviceProfile();
        EXPECT_EQ(log.lines,
                  (Lines{"", rule, "frame size: 1920.00, 1200.00", "visible size: 1136.00, 640.00",
                         "canvas origin: 0.00, 0.00", "canvas size: 1136.00, 640.00",
                         "canvas scale factor: 0.59", rule, "Android device, using iphone5 size graphics",
                         "is orientation landscape: true", ""}));
    }
}

TEST_F(DeviceProfileTest, TheOneResetRestoresEveryStartValue) {
    // Moves values in each group away from their start first; otherwise a reset that skipped a
    // group would still pass. The design resolution is set as well, to give the canvas a size that
    // the reset must clear.
    testing_app::runAs(Device::android);
    G::setDesignResolutionSize(640, 1136);
    G::sound.isSoundMute = true;
    G::sound.defaultMusicVolume = 0.1f;
    G::host.isBackground = true;
    G::host.AppStoreID = "123";
    G::ads.ADLoadingCall = true;
    G::ads.ADLoadingCallFunc = [] {};
    G::host.onApplicationDidEnterBackground = [] {};

    app::resetProcessState();
    EXPECT_EQ(G::device.frameSize, Size());
    EXPECT_EQ(G::device.visibleSize, Size());
    EXPECT_FALSE(G::device.isAndroid || G::device.isIPAD || G::device.isIPHONE || G::device.isIPHONE5 ||
                 G::device.isDesktopPreview || G::device.isOrientationLandscape);
    EXPECT_EQ(G::device.canvasSize, Size());
    EXPECT_EQ(G::device.canvasScaleFactor, 0);
    EXPECT_FALSE(G::sound.isSoundMute);
    // Start values are not all zero: the music volume returns to 0.6, so clearing the sound state
    // to zeros would fail here.
    EXPECT_FLOAT_EQ(G::sound.defaultMusicVolume, 0.6f);
    EXPECT_FLOAT_EQ(G::sound.defaultEffectsVolume, 1.0f);
    EXPECT_FALSE(G::host.isBackground);
    EXPECT_EQ(G::host.AppStoreID, "");
    EXPECT_FALSE(G::ads.ADLoadingCall);
    // An empty callback tests as false, which shows that the lambda set above was dropped and
    // cannot be called after the reset.
    EXPECT_FALSE(G::ads.ADLoadingCallFunc);
    EXPECT_FALSE(G::host.onApplicationDidEnterBackground);
    // With Android still set this would give 2; with no class flag set the selector takes its
    // first value.
    EXPECT_EQ(G::byDeviceClass(1, 2, 3), 1);  // the selectors answer for the default class again
}

}  // namespace
