#include "game/app/ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Json.h"

namespace game {

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// The bounds of a script's numbers.
constexpr double kMaxCoordinate = 100000;  // design units, either way
constexpr double kMaxWaitSeconds = 3600;
constexpr double kMaxDragSeconds = 60;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Why a command's numbers are out of its bounds, or empty; given the numbers and the command's name.
using Check = std::string (*)(const std::vector<double>& n, const std::string& usage);

// How a command's arguments look: 'n' a number, 'w' a word; after '|' they are optional.
struct Syntax {
    const char* name;
    Kind kind;
    const char* args;
    std::vector<double> defaults = {};    // for the optional numbers, in order
    std::vector<std::string> words = {};  // what the word may be; empty: anything
    Check check = nullptr;
};

// Points are design units (a canvas is a few thousand wide): anything far past that is a typo,
// and a float cannot hold every double. Times are bounded so that every frame runs.
std::string pointsOutOfRange(const std::vector<double>& n, const std::string& usage, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::abs(n[i]) > kMaxCoordinate)
            return usage + ": the coordinate " + engine::formatString("%g", n[i]) +
                   " is out of range (at most " + engine::formatString("%g", kMaxCoordinate) + " either way)";
    return {};
}

std::string timeOutOfRange(double t, double most, const std::string& usage) {
    if (t < 0) return usage + ": the time must not be negative";
    if (t > most)
        return usage + ": the time " + engine::formatString("%g", t) + " is out of range (at most " +
               engine::formatString("%g", most) + " s)";
    return {};
}

std::string checkWait(const std::vector<double>& n, const std::string& usage) {
    return timeOutOfRange(n[0], kMaxWaitSeconds, usage);
}

std::string checkPoint(const std::vector<double>& n, const std::string& usage) {
    return pointsOutOfRange(n, usage, 2);
}

std::string checkDrag(const std::vector<double>& n, const std::string& usage) {
    std::string bad = pointsOutOfRange(n, usage, 4);
    return bad.empty() ? timeOutOfRange(n[4], kMaxDragSeconds, usage) : bad;
}

std::string checkDragImage(const std::vector<double>& n, const std::string& usage) {
    std::string bad = pointsOutOfRange(n, usage, 2);
    return bad.empty() ? timeOutOfRange(n[2], kMaxDragSeconds, usage) : bad;
}

std::string checkSwipe(const std::vector<double>& n, const std::string& usage) {
    std::string bad = pointsOutOfRange(n, usage, 1);
    return bad.empty() ? timeOutOfRange(n[1], kMaxDragSeconds, usage) : bad;
}

std::string checkDragTime(const std::vector<double>& n, const std::string& usage) {
    return timeOutOfRange(n[0], kMaxDragSeconds, usage);
}

std::string checkWheel(const std::vector<double>& n, const std::string& usage) {
    std::string bad = pointsOutOfRange(n, usage, 2);
    if (bad.empty() && std::fabs(n[2]) > kMaxCoordinate)
        bad = usage + ": the scroll " + engine::formatString("%g", n[2]) + " is out of range";
    return bad;
}

std::string checkFrames(const std::vector<double>& n, const std::string&) {
    if (n[0] < 1 || n[0] != std::floor(n[0]) || n[0] > 1e6) return "frames takes a whole number from 1";
    return {};
}

const std::vector<Syntax>& syntaxTable() {
    static const std::vector<Syntax> table = {
        {"wait", Kind::Wait, "n", {}, {}, checkWait},
        {"tap", Kind::Tap, "nn", {}, {}, checkPoint},
        {"down", Kind::Down, "nn", {}, {}, checkPoint},
        {"move", Kind::Move, "nn", {}, {}, checkPoint},
        {"up", Kind::Up, "nn", {}, {}, checkPoint},
        {"cancel", Kind::Cancel, "nn", {}, {}, checkPoint},
        {"drag", Kind::Drag, "nnnn|n", {0.3}, {}, checkDrag},
        {"tap-image", Kind::TapImage, "w|nn", {0, 0}, {}, checkPoint},
        {"drag-image", Kind::DragImage, "wnn|n", {0.3}, {}, checkDragImage},
        {"drag-onto", Kind::DragOnto, "ww|n", {0.3}, {}, checkDragTime},
        {"drag-by", Kind::DragBy, "wnn|n", {0.3}, {}, checkDragImage},
        {"swipe-bench", Kind::SwipeBench, "n|n", {0.3}, {}, checkSwipe},
        {"where", Kind::Where, "w"},
        {"alert", Kind::Alert, "w", {}, {"yes", "no"}},
        {"messagebox", Kind::MessageBox, "w", {}, {"ok"}},
        {"ad",
         Kind::Ad,
         "w",
         {},
         {"interstitialDidShow", "interstitialDidDismiss", "newsblastDidShow", "newsblastDidClickOK",
          "newsblastDidClickCancel", "willPresentModalViewForBanner", "didDismissModalViewForBanner"}},
        {"gate", Kind::Gate, "w", {}, {"pass", "leave"}},
        {"back", Kind::Back, ""},
        {"wheel", Kind::Wheel, "nnn", {}, {}, checkWheel},
        {"background", Kind::Background, ""},
        {"foreground", Kind::Foreground, ""},
        {"screenshot", Kind::Screenshot, "w"},
        {"state", Kind::State, ""},
        {"expect-scene", Kind::ExpectScene, "w"},
        {"expect-targets", Kind::ExpectTargets, ""},
        {"expect-inside", Kind::ExpectInside, "w"},
        {"frames", Kind::Frames, "n", {}, {}, checkFrames},
        {"frame-stats", Kind::FrameStats, ""},
        {"quit", Kind::Quit, ""},
    };
    return table;
}

const Syntax* findSyntax(const std::string& name) {
    for (const Syntax& s : syntaxTable())
        if (name == s.name) return &s;
    return nullptr;
}

std::optional<double> toNumber(const std::string& s) {
    // A quoted empty word gets this far. Without this test strtod would consume nothing, end would
    // equal the end of the string, and the word would pass as 0.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Refuses values out of range, words with something left over such as "12px", and the "inf"
    // and "nan" that strtod accepts.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return out;
}

// Splits a line into words: blanks separate, double quotes group, '#' outside quotes ends the line.
bool tokenize(std::string_view line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "unclosed double quote";
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                error = "a quoted word must end at a blank";
                return false;
            }
        } else {
            size_t end = line.find_first_of(" \t#", i);
            if (end == std::string_view::npos) end = line.size();
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Whether the number of arguments fits the syntax; else the usage message.
std::string countError(const Syntax& syntax, std::string_view required, std::string_view optional,
                       size_t given) {
    if (given == required.size() || given == required.size() + optional.size()) return {};
    const size_t want = required.size();
    const std::string usage = syntax.name;
    if (optional.empty())
        return usage + " takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") + ", not " +
               std::to_string(given);
    return usage + " takes " + std::to_string(want) + " or " + std::to_string(want + optional.size()) +
           " arguments, not " + std::to_string(given);
}

// Reads the arguments into the command: its word, its numbers and the defaults of those not given.
std::string readArguments(const Syntax& syntax, const std::vector<std::string>& words,
                          ScriptCommand& command) {
    std::string_view args = syntax.args;
    const size_t bar = args.find('|');
    const std::string_view required = args.substr(0, bar);
    const std::string_view optional =
        bar == std::string_view::npos ? std::string_view() : args.substr(bar + 1);
    const size_t given = words.size() - 1;
    if (std::string bad = countError(syntax, required, optional, given); !bad.empty()) return bad;

    const std::string all = std::string(required) + std::string(optional);
    for (size_t i = 0; i < given; ++i) {
        const std::string& word = words[i + 1];
        if (all[i] == 'w') {
            (i == 0 ? command.text : command.target) = word;
        } else if (std::optional<double> v = toNumber(word)) {
            command.numbers.push_back(*v);
        } else {
            return std::string(syntax.name) + ": " + quotedWord(word) + " is not a number";
        }
    }
    // Optional arguments are all numbers; defaults fill those not given.
    for (size_t i = given - required.size(); i < optional.size(); ++i)
        command.numbers.push_back(syntax.defaults[i]);

    if (!syntax.words.empty() &&
        std::find(syntax.words.begin(), syntax.words.end(), command.text) == syntax.words.end())
        return std::string(syntax.name) + " takes " + alternatives(syntax.words);
    return {};
}

std::string parseLine(const std::vector<std::string>& words, ScriptCommand& command) {
    const Syntax* syntax = findSyntax(words[0]);
    if (!syntax) return "unknown command " + quotedWord(words[0]);
    command.kind = syntax->kind;
    if (std::string bad = readArguments(*syntax, words, command); !bad.empty()) return bad;
    return syntax->check ? syntax->check(command.numbers, syntax->name) : std::string();
}

// The line starting at start, and where the next one starts (npos after the last): a line ends at
// "\n", "\r\n" or "\r".
std::pair<std::string_view, size_t> lineAt(std::string_view text, size_t start) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return {text.substr(start), std::string_view::npos};
    const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    return {text.substr(start, end - start), next};
}

}  // namespace

std::string quotedWord(std::string_view word) {
    return "'" + engine::cappedSummary(word, 60) + "'";
}

ScriptParse parseScript(std::string_view text) {
    ScriptParse result;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    for (size_t start = 0; start != std::string_view::npos;) {
        const auto [line, next] = lineAt(text, start);
        start = next;
        ++lineNumber;
        std::vector<std::string> words;
        std::string error;
        ScriptCommand command;
        command.line = lineNumber;
        if (tokenize(line, words, error) && !words.empty()) error = parseLine(words, command);
        if (!error.empty()) {
            result.errorLine = lineNumber;
            result.error = std::move(error);
            return result;
        }
        if (!words.empty()) result.commands.push_back(std::move(command));
    }
    return result;
}

bool readScriptFile(const std::string& name, std::string& text, std::string& error) {
    if (name == "-") {
        text.clear();
        char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
            text.append(buffer, n);
            if (text.size() > kMaxScriptBytes) {
                error = engine::formatString("the script on standard input is larger than %zu bytes",
                                             kMaxScriptBytes);
                return false;
            }
        }
        if (!std::ferror(stdin)) return true;
        error = "cannot read the script from standard input";
        return false;
    }
    engine::FileContents file = engine::FileUtils::readFile(name, kMaxScriptBytes);
    if (!file) {
        error = "cannot read the script " + quotedWord(name) + ": " + file.error;
        return false;
    }
    text = std::move(*file.bytes);
    return true;
}

}  // namespace app

}  // namespace game
