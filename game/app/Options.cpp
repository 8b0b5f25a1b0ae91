/*
 * Turns the program's arguments into an Options value or one error message, and holds the help
 * text and the device tables. parseOptions() splits each argument into name and value, sets plain
 * flags itself and hands the options with a value to apply(), which checks and stores them. The
 * first bad argument ends the parse. Rules that involve several options are checked after the
 * loop, so the order on the command line does not matter to them.
 */
#include "game/app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace game {

namespace app {
namespace {

constexpr const char* kVersion = "0.1.0";

// A number that is all of text; absent otherwise.
std::optional<double> toNumber(std::string_view text) {
    // The text is copied because strtod needs a terminated string, which a string_view does not
    // promise.
    if (text.empty()) return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise be
    // taken for this one.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // The end check refuses trailing characters such as "1.5x", and isfinite refuses "inf" and
    // "nan", which strtod accepts. Exponents pass: "1e2" is 100.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<uint64_t> toCount(std::string_view text) {
    // The largest 64-bit value has 20 digits, so longer text is refused outright, even when it is
    // padded with zeros. Signs and spaces fail the digit test below.
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Unsigned arithmetic wraps, and dividing back exposes it: for 18446744073709551616 the
        // last step has v = 1844674407370955161, next wraps to 0, and 0 / 10 is not v.
        uint64_t next = v * 10 + uint64_t(c - '0');
        if (next / 10 != v) return std::nullopt;  // overflow
        v = next;
    }
    return v;
}

// Empty parts are kept: "audio,,ads" gives three parts, and an empty text gives one empty part.
// The parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// Keep this list in step with apply(). A name missing here is refused as unknown before apply()
// sees it, and a name present only here would be accepted and its value dropped.
bool hasValue(std::string_view name) {
    static const char* const kWithValue[] = {
        "--script", "--platform",     "--device",        "--orientation", "--data-dir",
        "--assets", "--pictures-dir", "--catalogue-url", "--ads",         "--seed",
        "--trace",  "--zoom",         "--parental-gate", "--monkey"};
    for (const char* n : kWithValue)
        if (name == n) return true;
    return false;
}

// Applies one option; returns the error text, empty when fine.
std::string apply(Options& o, std::string_view name, const std::string& value) {
    // Builds messages such as: invalid value 'tv' for --device (expected iphone4, iphone5 or
    // ipad).
    auto bad = [&](const char* expected) {
        return "invalid value '" + value + "' for " + std::string(name) + " (expected " + expected + ")";
    };
    if (name == "--script") {
        if (value.empty()) return bad("a file name or -");
        o.script = value;
    } else if (name == "--platform") {
        if (value == "desktop")
            o.platform = G::TargetPlatform::desktop;
        else if (value == "ios")
            o.platform = G::TargetPlatform::ios;
        else if (value == "android")
            o.platform = G::TargetPlatform::android;
        else
            return bad("desktop, ios or android");
    } else if (name == "--device") {
        if (value == "iphone4")
            o.device = Device::iphone4;
        else if (value == "iphone5")
            o.device = Device::iphone5;
        else if (value == "ipad")
            o.device = Device::ipad;
        else
            return bad("iphone4, iphone5 or ipad");
    } else if (name == "--orientation") {
        if (value == "portrait")
            o.landscape = false;
        else if (value == "landscape")
            o.landscape = true;
        else
            return bad("portrait or landscape");
    } else if (name == "--data-dir" || name == "--pictures-dir" || name == "--assets") {
        // The three folder options share one check; the conditional below picks the field to
        // assign. Whether the folder exists is not looked at here.
        if (value.empty()) return bad("a folder");
        (name == "--data-dir" ? o.dataDir : name == "--assets" ? o.assetsDir : o.picturesDir) = value;
    } else if (name == "--catalogue-url") {
        if (value.empty()) return bad("an address");
        o.catalogueUrl = value;
    } else if (name == "--ads") {
        std::optional<AdMode> mode = AdMode::parse(value);
        if (!mode) return bad("none, preview or show=S[,dismiss=T]");
        o.ads = *mode;
    } else if (name == "--seed") {
        std::optional<uint64_t> seed = toCount(value);
        if (!seed) return bad("a whole number");
        o.seed = *seed;
    } else if (name == "--trace") {
        // Flags are only switched on, so those already set by the base options or an earlier
        // --trace remain. An empty part matches no service, which makes "audio," an error.
        for (std::string_view part : split(value, ',')) {
            if (part == "audio")
                o.trace.audio = true;
            else if (part == "ads")
                o.trace.ads = true;
            else if (part == "bridge")
                o.trace.bridge = true;
            else
                return bad("a list of audio, ads, bridge");
        }
    } else if (name == "--parental-gate") {
        if (value == "on")
            o.parentalGate = true;
        else if (value == "off")
            o.parentalGate = false;
        else
            return bad("on or off");
    } else if (name == "--monkey") {
        std::optional<double> seconds = toNumber(value);
        // The upper limit is one day of game time. The test for an absent number comes first,
        // since the others read its value.
        if (!seconds || *seconds <= 0 || *seconds > 86400)
            return bad("seconds of game time, above 0, at most 86400");
        o.monkeySeconds = *seconds;
    } else if (name == "--zoom") {
        std::optional<double> zoom = toNumber(value);
        // Zero is refused although it is the field's default: there it means fitting the window to
        // the screen, which is had by leaving the option out.
        if (!zoom || *zoom <= 0 || *zoom > 16) return bad("a number above 0, at most 16");
        o.zoom = *zoom;
    }
    // Reached after a value has been stored; the empty string tells the caller to go on.
    return {};
}

}  // namespace

ParseResult parseOptions(std::span<const std::string> args, Options base) {
    // The result starts as the base options, so whatever the command line does not mention keeps
    // the base value. On an error the options hold what was applied up to that point, so callers
    // must look at the error first.
    ParseResult result{std::move(base), {}};
    Options& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg, value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--ads=show=5" gives the name --ads and the value
        // "show=5". Arguments without the leading "--" stay whole, even when they contain '='.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        if (name == "--headless" || name == "--fullscreen" || name == "--mute" || name == "--help" ||
            name == "-h" || name == "--version" || name == "--frame-stats") {
            // These options can only switch something on. "--mute=off" is an error, not a way to
            // undo a base setting.
            if (inlineValue) {
                result.error = name + " takes no value";
                return result;
            }
            if (name == "--headless") o.headless = true;
            if (name == "--fullscreen") o.fullscreen = true;
            if (name == "--mute") o.mute = true;
            if (name == "--frame-stats") o.frameStats = true;
            if (name == "--help" || name == "-h") o.help = true;
            if (name == "--version") o.version = true;
            continue;
        }
        if (!hasValue(name)) {
            // A lone "-" or a plain word is a stray argument, while anything else with a leading
            // dash is an unknown option. For "--foo=3" the message names just --foo.
            result.error = arg.rfind("-", 0) == 0 && arg != "-" ? "unknown option '" + name + "'"
                                                                : "unexpected argument '" + arg + "'";
            return result;
        }
        // "--device=" counts as having a value, an empty one, so the next argument is not consumed
        // and apply() judges the empty text.
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = "option " + name + " needs a value";
                return result;
            }
            // The next argument is taken as it stands, even with a leading dash, which is what
            // lets "--script -" name standard input. Moving i on keeps the loop from reading it
            // again as an option.
            value = args[++i];
        }
        if (std::string error = apply(o, name, value); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
    }
    // A later failing check replaces the message of an earlier one: --script with --monkey and no
    // --headless reports the monkey's message. Asking for help or the version lifts only this
    // first rule. Headless is forced on for the monkey after these checks, so --monkey does not
    // make a script without --headless acceptable.
    if (o.script && !o.headless && !o.help && !o.version) result.error = "--script needs --headless";
    if (o.monkeySeconds && o.script) result.error = "--monkey plays without a script";
    if (o.ads.preview && o.platform != G::TargetPlatform::desktop)
        result.error = "--ads preview is for the desktop platform";
    // The monkey plays on the virtual clock.
    if (o.monkeySeconds) o.headless = true;
    return result;
}

// A raw string, so its line breaks and spacing are printed exactly as typed. The options are
// listed by hand and have to follow changes to the parser and its defaults.
std::string usageText() {
    return R"(Usage: tarvennet [OPTIONS]
Runs the game in a window, or without one (--headless), playing a driver script.

  --headless                 no window: a virtual clock of 1/60 s frames, offscreen frames
  --script FILE              with --headless: run the script FILE (- reads standard input)
  --platform P               desktop (default), ios or android: which device start-up emulates
  --device D                 iphone4 (640x960), iphone5 (640x1136, default) or ipad (1536x2048)
  --orientation O            portrait (default) or landscape
  --data-dir DIR             the writable folder (default: $XDG_DATA_HOME/tarvennet)
  --pictures-dir DIR         where saved pictures go (default: the XDG pictures folder/Tarvennet)
  --assets DIR               the resource folder holding assets/iPhone (default: the build's res/)
  --catalogue-url URL        the More Games catalogue address (or $TARVENNET_CATALOGUE_URL)
  --ads MODE                 simulated ads on ios/android: none (default) or show=S[,dismiss=T];
                             on the desktop (no ads): preview shows the banner's placeholder
  --seed N                   seed for the game's random choices (default 0 headless, a new one for
                             each window run), and the monkey's
  --monkey S                 headless: random touches over every scene for S seconds of game time
                             (taps, drags, holds, background and foreground, dialog and gate
                             answers), then a report of the scenes reached, error blocks and memory
  --trace LIST               log every call of these services: audio,ads,bridge
  --parental-gate on|off     the grown-ups' gate before links and the store (default on)
  --zoom Z                   window points per frame pixel (default: fit the screen)
  --fullscreen               start fullscreen (F11 toggles)
  --mute                     start with the sound off (the sound button turns it on)
  --frame-stats              measure every frame; report the count, median, 99th percentile, the
                             frames over 16.7 ms (60 Hz) and over 8.3 ms (120 Hz) and the slowest
                             frames with their scenes at the end (and to frame-stats)
  --help                     this text
  --version                  the version

Script commands, one per line ('#' starts a comment; names with spaces go in double quotes):
  wait S | tap X Y | down X Y | move X Y | up X Y | cancel X Y | drag X1 Y1 X2 Y2 [S]
  tap-image NAME [DX DY] | drag-image NAME X Y [S] | where NAME | alert yes|no | messagebox ok
  ad EVENT | gate pass|leave | back | wheel X Y DY | background | foreground | screenshot FILE | state
  expect-scene NAME | expect-targets | expect-inside NAME | frames N | frame-stats | quit
Points are world points in design units, y up.

Settings kept for every run: $XDG_CONFIG_HOME/tarvennet/settings.conf (default ~/.config), a key
file with the group [Settings] and the keys mute, fullscreen (true|false), orientation
(portrait|landscape), parental-gate (on|off) and pictures-folder (a folder); the options above
override it.

Exit status: 0 when the script ran through, 1 when an expectation failed, 2 for a usage error
or a bad script line. The monkey: 0, or 1 when the game logged an error block.
)";
}

std::string versionText() {
    return std::string("tarvennet ") + kVersion;
}

engine::Size frameSizeFor(Device device, bool landscape) {
    engine::Size portrait;
    // There is no default case, so compilers that check enum switches can warn when a Device is
    // added without a size.
    switch (device) {
        case Device::iphone4:
            portrait = {640, 960};
            break;
        case Device::iphone5:
            portrait = {640, 1136};
            break;
        case Device::ipad:
            portrait = {1536, 2048};
            break;
    }
    // Swapping the sides turns the ipad's 1536x2048 into 2048x1536.
    return landscape ? engine::Size(portrait.height, portrait.width) : portrait;
}

// Gives the same spelling that --device accepts, so the result can be passed back as an option.
// The strings are literals and need no freeing.
const char* deviceName(Device device) {
    switch (device) {
        case Device::iphone4:
            return "iphone4";
        case Device::iphone5:
            return "iphone5";
        case Device::ipad:
            return "ipad";
    }
    // Reached only by a value outside the enum, so callers get a printable string even then.
    return "?";
}

}  // namespace app

}  // namespace game
