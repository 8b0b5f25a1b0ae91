// The command line: every option's values, the usage errors, and the exit status they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/AppMain.h"
#include "game/app/Options.h"

using namespace game;

namespace {

using Args = std::vector<std::string>;

// Hands argument vectors to parseOptions and checks the ParseResult that comes back: either ok()
// holds and options are filled in, or error carries a message. The accepted spellings, the
// repeated options and the refused values are tried on the parser directly, without starting a
// game. The last test goes through runGame instead, because the exit status and the choice between
// stdout and stderr only show there. Tests stop at a failed ok() before reading options, so a
// parse failure is reported once with its message.
TEST(Options, DefaultsWithoutArguments) {
    app::ParseResult r = app::parseOptions(Args{});
    ASSERT_TRUE(r.ok()) << r.error;
    const app::Options& o = r.options;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.script);
    EXPECT_EQ(o.platform, G::TargetPlatform::desktop);
    EXPECT_EQ(o.device, app::Device::iphone5);
    EXPECT_FALSE(o.landscape);
    EXPECT_FALSE(o.ads.shows);
    // 0 stands for no zoom given. The command line cannot ask for it, since "--zoom 0" is among
    // the usage errors below.
    EXPECT_EQ(o.zoom, 0);
    EXPECT_FALSE(o.mute);
    EXPECT_FALSE(o.seed) << "chosen by the run: 0 headless, a new one in a window";
}

// Mixes the two spellings, a value in the next argument and a value after "=", so both paths
// through the parser are taken. The script value "-" must be accepted as a value although it
// starts like an option.
TEST(Options, EveryOptionTakesItsValue) {
    app::ParseResult r = app::parseOptions(Args{"--headless",
                                                "--script",
                                                "-",
                                                "--platform",
                                                "android",
                                                "--device=ipad",
                                                "--orientation",
                                                "landscape",
                                                "--data-dir",
                                                "d",
                                                "--pictures-dir",
                                                "p",
                                                "--assets",
                                                "a",
                                                "--catalogue-url",
                                                "http://127.0.0.1:9/x",
                                                "--ads",
                                                "show=1.5,dismiss=2",
                                                "--seed",
                                                "42",
                                                "--trace",
                                                "audio",
                                                "--trace=ads,bridge",
                                                "--zoom",
                                                "0.5",
                                                "--fullscreen",
                                                "--mute",
                                                "--frame-stats"});
    ASSERT_TRUE(r.ok()) << r.error;
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.platform, G::TargetPlatform::android);
    EXPECT_EQ(o.device, app::Device::ipad);
    EXPECT_TRUE(o.landscape);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.picturesDir, "p");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.catalogueUrl, "http://127.0.0.1:9/x");
    EXPECT_TRUE(o.ads.shows);
    // One argument carries both numbers: "show=1.5,dismiss=2" is split at the comma, then at each
    // "=", and giving it also turns shows on.
    EXPECT_DOUBLE_EQ(o.ads.show, 1.5);
    EXPECT_DOUBLE_EQ(o.ads.dismiss, 2);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.trace.audio && o.trace.ads && o.trace.bridge);  // --trace adds up
    EXPECT_DOUBLE_EQ(o.zoom, 0.5);
    EXPECT_TRUE(o.frameStats);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
}

// --headless is not passed here, so the parser itself has to set it when it sees --monkey. 90.5 is
// exact in binary, which makes a plain equality check enough.
TEST(Options, TheMonkeyPlaysHeadless) {
    app::ParseResult r = app::parseOptions(Args{"--monkey", "90.5", "--seed", "3"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.monkeySeconds, 90.5);
    EXPECT_TRUE(r.options.headless);
}

// A repeated option is no error: iphone4 is parsed first, then replaced by ipad. This differs from
// --trace, whose values accumulate.
TEST(Options, LastValueWins) {
    app::ParseResult r = app::parseOptions(Args{"--device", "iphone4", "--device", "ipad", "--platform=ios"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.options.device, app::Device::ipad);
    EXPECT_EQ(r.options.platform, G::TargetPlatform::ios);
}

TEST(Options, UsageErrorsSayWhatIsWrong) {
    // says is a fragment looked for anywhere in the error, so the wording around it may change
    // without breaking the table.
    struct Case {
        Args args;
        const char* says;
    };
    // Some rows guard number parsing: -3 must not wrap to a huge unsigned seed,
    // 99999999999999999999 is above the 64-bit limit of 18446744073709551615, and "2x" has a tail
    // after a valid number. Others separate a missing value ("--device" at the end) from an empty
    // one ("--data-dir="). The --script rows break rules between options, though each option is
    // well formed.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--device"}, "--device needs a value"},
        {{"--device", "nokia"}, "invalid value 'nokia' for --device"},
        {{"--platform", "windows"}, "for --platform"},
        {{"--orientation", "up"}, "for --orientation"},
        {{"--ads", "sometimes"}, "for --ads"},
        {{"--ads", "show=-1"}, "for --ads"},
        {{"--ads", "show=1,dismiss="}, "for --ads"},
        {{"--ads", "show=1,dismiss=1,x=2"}, "for --ads"},
        {{"--seed", "-3"}, "for --seed"},
        {{"--seed", "99999999999999999999"}, "for --seed"},
        {{"--trace", "audio,video"}, "for --trace"},
        {{"--zoom", "0"}, "for --zoom"},
        {{"--zoom", "2x"}, "for --zoom"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frame-stats=on"}, "--frame-stats takes no value"},
        {{"--script", "s.txt"}, "--script needs --headless"},
        {{"--data-dir="}, "for --data-dir"},
        {{"--monkey", "0"}, "for --monkey"},
        {{"--monkey", "1e9"}, "for --monkey"},
        {{"--monkey", "60", "--headless", "--script", "s.txt"}, "--monkey plays without a script"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::parseOptions(c.args);
        // Keep at least one argument in each row: an empty list parses without error, and the
        // failure message would then index past its end.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.says), std::string::npos)
            << "error: " << r.error << "; expected: " << c.says;
    }
}

TEST(Options, FrameSizes) {
    EXPECT_EQ(app::frameSizeFor(app::Device::iphone4, false), engine::Size(640, 960));
    EXPECT_EQ(app::frameSizeFor(app::Device::iphone5, false), engine::Size(640, 1136));
    EXPECT_EQ(app::frameSizeFor(app::Device::ipad, false), engine::Size(1536, 2048));
    // Landscape swaps the sides of the portrait size: 640 x 1136 becomes 1136 x 640.
    EXPECT_EQ(app::frameSizeFor(app::Device::iphone5, true), engine::Size(1136, 640));
}

// Status 2 covers bad options as well as a script or assets folder that cannot be used; --help and
// --version give 0 and print to stdout. GoogleTest allows one capture per stream at a time, so
// each capture is collected before the next begins.
TEST(Options, ProgramExitStatus) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runGame(Args{"--device", "nokia"}), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("invalid value 'nokia' for --device"), std::string::npos) << err;
    EXPECT_NE(err.find("--help"), std::string::npos) << err;

    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runGame(Args{"--headless", "--script", "/nonexistent/script.txt"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read the script"), std::string::npos);

    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runGame(Args{"--headless", "--assets", "/nonexistent/res"}), 2);
    // The text is dropped on purpose; the call is still needed to end the capture.
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStdout();
    EXPECT_EQ(app::runGame(Args{"--help"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--orientation"), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::runGame(Args{"--version"}), 0);
    // rfind with start 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("tarvennet ", 0), 0u);
}

}  // namespace
