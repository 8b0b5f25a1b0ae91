#include "game/app/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "engine/core/Log.h"

namespace game {

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// The bounds of a script's numbers.
constexpr double kMaxCoordinate = 100000;  // design units, either way
constexpr double kMaxWaitSeconds = 3600;
constexpr double kMaxDragSeconds = 60;

// How a command's arguments look: 'n' a number, 'w' a word; after '|' they are optional.
struct Syntax {
    const char* name;
    Kind kind;
    const char* args;
    std::vector<double> defaults;  // for the optional numbers, in order
};

const std::vector<Syntax>& syntaxTable() {
    static const std::vector<Syntax> table = {
        {"wait", Kind::Wait, "n", {}},
        {"tap", Kind::Tap, "nn", {}},
        {"down", Kind::Down, "nn", {}},
        {"move", Kind::Move, "nn", {}},
        {"up", Kind::Up, "nn", {}},
        {"cancel", Kind::Cancel, "nn", {}},
        {"drag", Kind::Drag, "nnnn|n", {0.3}},
        {"tap-image", Kind::TapImage, "w|nn", {0, 0}},
        {"drag-image", Kind::DragImage, "wnn|n", {0.3}},
        {"where", Kind::Where, "w", {}},
        {"alert", Kind::Alert, "w", {}},
        {"messagebox", Kind::MessageBox, "w", {}},
        {"ad", Kind::Ad, "w", {}},
        {"gate", Kind::Gate, "w", {}},
        {"back", Kind::Back, "", {}},
        {"wheel", Kind::Wheel, "nnn", {}},
        {"background", Kind::Background, "", {}},
        {"foreground", Kind::Foreground, "", {}},
        {"screenshot", Kind::Screenshot, "w", {}},
        {"state", Kind::State, "", {}},
        {"expect-scene", Kind::ExpectScene, "w", {}},
        {"frames", Kind::Frames, "n", {}},
        {"frame-stats", Kind::FrameStats, "", {}},
        {"quit", Kind::Quit, "", {}},
    };
    return table;
}

std::optional<double> toNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Splits a line into words: blanks separate, double quotes group, '#' outside quotes ends the line.
bool tokenize(std::string_view line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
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
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a quoted word must end at a blank";
                return false;
            }
        } else {
            size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string_view::npos) end = line.size();
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

std::string parseLine(const std::vector<std::string>& words, ScriptCommand& command) {
    const Syntax* syntax = nullptr;
    for (const Syntax& s : syntaxTable())
        if (words[0] == s.name) syntax = &s;
    if (!syntax) return "unknown command '" + words[0] + "'";
    command.kind = syntax->kind;

    std::string_view args = syntax->args;
    size_t bar = args.find('|');
    std::string_view required = args.substr(0, bar);
    std::string_view optional = bar == std::string_view::npos ? std::string_view() : args.substr(bar + 1);
    size_t given = words.size() - 1;
    std::string usage = std::string(syntax->name);
    if (given < required.size() || given > required.size() + optional.size() ||
        (given > required.size() && given != required.size() + optional.size())) {
        size_t want = required.size();
        if (optional.empty())
            return usage + " takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") +
                   ", not " + std::to_string(given);
        return usage + " takes " + std::to_string(want) + " or " + std::to_string(want + optional.size()) +
               " arguments, not " + std::to_string(given);
    }
    std::string all = std::string(required) + std::string(optional);
    for (size_t i = 0; i < given; ++i) {
        const std::string& word = words[i + 1];
        if (all[i] == 'w') {
            command.text = word;
        } else {
            std::optional<double> v = toNumber(word);
            if (!v) return usage + ": '" + word + "' is not a number";
            command.numbers.push_back(*v);
        }
    }
    for (size_t i = given - required.size(); i < optional.size(); ++i) {
        // Optional arguments are all numbers; defaults fill those not given.
        command.numbers.push_back(syntax->defaults[i]);
    }

    const std::vector<double>& n = command.numbers;
    // Points are design units (a canvas is a few thousand wide): anything far past that is a typo,
    // and a float cannot hold every double. Times are bounded so that every frame runs.
    auto points = [&](std::initializer_list<size_t> indices) -> std::string {
        for (size_t i : indices)
            if (std::abs(n[i]) > kMaxCoordinate)
                return usage + ": the coordinate " + engine::formatString("%g", n[i]) +
                       " is out of range (at most " + engine::formatString("%g", kMaxCoordinate) +
                       " either way)";
        return {};
    };
    auto time = [&](size_t i, double most) -> std::string {
        if (n[i] < 0) return usage + ": the time must not be negative";
        if (n[i] > most)
            return usage + ": the time " + engine::formatString("%g", n[i]) + " is out of range (at most " +
                   engine::formatString("%g", most) + " s)";
        return {};
    };
    std::string bad;
    switch (command.kind) {
        case Kind::Wait:
            bad = time(0, kMaxWaitSeconds);
            break;
        case Kind::Tap:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::TapImage:
            bad = points({0, 1});
            break;
        case Kind::Wheel:
            bad = points({0, 1});
            if (bad.empty() && std::fabs(n[2]) > kMaxCoordinate)
                bad = usage + ": the scroll " + engine::formatString("%g", n[2]) + " is out of range";
            break;
        case Kind::Drag:
            bad = points({0, 1, 2, 3});
            if (bad.empty()) bad = time(4, kMaxDragSeconds);
            break;
        case Kind::DragImage:
            bad = points({0, 1});
            if (bad.empty()) bad = time(2, kMaxDragSeconds);
            break;
        case Kind::Alert:
            if (command.text != "yes" && command.text != "no") return "alert takes yes or no";
            break;
        case Kind::MessageBox:
            if (command.text != "ok") return "messagebox takes ok";
            break;
        case Kind::Gate:
            if (command.text != "pass" && command.text != "leave") return "gate takes pass or leave";
            break;
        case Kind::Frames:
            if (n[0] < 1 || n[0] != std::floor(n[0]) || n[0] > 1e6)
                return "frames takes a whole number from 1";
            break;
        default:
            break;
    }
    return bad;
}

}  // namespace

ScriptParse parseScript(std::string_view text) {
    ScriptParse result;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lineNumber;
        std::vector<std::string> words;
        std::string error;
        if (!tokenize(line, words, error)) {
            result.errorLine = lineNumber;
            result.error = std::move(error);
            return result;
        }
        if (!words.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            if (std::string err = parseLine(words, command); !err.empty()) {
                result.errorLine = lineNumber;
                result.error = std::move(err);
                return result;
            }
            result.commands.push_back(std::move(command));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return result;
}

}  // namespace app

}  // namespace game
