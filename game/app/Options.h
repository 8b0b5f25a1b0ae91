#pragma once
// The command line of the game's executable.
//
//   tarvennet [--headless [--script FILE|-]] [--platform desktop|ios|android]
//             [--device iphone4|iphone5|ipad] [--orientation portrait|landscape]
//             [--data-dir DIR] [--pictures-dir DIR] [--assets DIR] [--catalogue-url URL]
//             [--ads none|preview|show=S[,dismiss=T]] [--seed N] [--trace audio,ads,bridge]
//             [--parental-gate on|off] [--monkey SECONDS] [--zoom Z] [--fullscreen] [--mute]
//             [--frame-stats] [--help] [--version]
//
// The options are applied over what the settings file says (SettingsFile.h).
//
// Every option with a value takes it as the next argument or after '=' ("--device=ipad"). An
// option given twice keeps the last value (--trace adds up). Anything else (an unknown option, a
// missing or malformed value, a stray argument, --script without --headless, --monkey with
// --script) is a usage error: the
// parser answers the message, and the program prints it with a hint at --help and exits with
// status 2.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "game/base/DeviceProfile.h"
#include "game/bridges/ads/AdsPopupManagerSimulated.h"

namespace game {

namespace app {

enum class Device { iphone4, iphone5, ipad };

struct Trace {
    bool audio = false;
    bool ads = false;
    bool bridge = false;
};

struct Options {
    bool headless = false;
    std::optional<std::string> script;  // a file, or "-" for standard input
    G::TargetPlatform platform = G::TargetPlatform::desktop;
    Device device = Device::iphone5;
    bool landscape = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> picturesDir;
    std::optional<std::string> assetsDir;
    std::optional<std::string> catalogueUrl;
    AdMode ads;  // the simulated ad service's behaviour (by default nothing ever shows), or the desktop's
                 // preview
    // The game's random choices (the gate's tasks, the voices) and the monkey's. Absent: 0 headless, so
    // that a script repeats exactly; a new one for each window run, so that the gate asks other tasks.
    std::optional<uint64_t> seed;
    Trace trace;
    bool parentalGate = true;  // the grown-ups' gate before every way out of the game
    // The monkey (Monkey.h): random touches for this many seconds of game time; implies --headless.
    std::optional<double> monkeySeconds;
    double zoom = 0;  // 0: the window fits the screen
    bool fullscreen = false;
    bool mute = false;        // start with the sound off
    bool frameStats = false;  // keep every frame's cost, report them (at the end, and to the driver)
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name, applying them over `base` (the settings file's).
ParseResult parseOptions(std::span<const std::string> args, Options base = {});

// The help text (--help) and the version line (--version).
std::string usageText();
std::string versionText();

// The device's frame in pixels: iphone4 640x960, iphone5 640x1136, ipad 1536x2048 in portrait;
// landscape swaps the sides.
engine::Size frameSizeFor(Device device, bool landscape);
const char* deviceName(Device device);

}  // namespace app

}  // namespace game
