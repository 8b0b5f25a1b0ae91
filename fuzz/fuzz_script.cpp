// Fuzz target for the script driver's parser (libFuzzer). Built and run by scripts/fuzz.
//
// For every input: parseScript either names a bad line (its number within the script, counting
// "\n", "\r\n" and a bare "\r" as line endings, and a message of one short line whatever the words
// it repeats) or gives commands whose numbers are all within the driver's bounds, so that running them
// never casts a value a float or an int cannot hold: points within 100000 design units, waits up to
// 3600 s, drags up to 60 s, frames a whole number from 1 to 1000000; line numbers rise.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/app/ScriptParser.h"

using namespace game;

using app::ScriptCommand;
using Kind = ScriptCommand::Kind;

namespace {

bool point(double v) {
    return std::isfinite(v) && std::abs(v) <= 100000;
}
bool time(double v, double most) {
    return std::isfinite(v) && v >= 0 && v <= most;
}

bool withinBounds(const ScriptCommand& c) {
    const auto& n = c.numbers;
    switch (c.kind) {
        case Kind::Wait:
            return n.size() == 1 && time(n[0], 3600);
        case Kind::Tap:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::TapImage:
            return n.size() == 2 && point(n[0]) && point(n[1]);
        case Kind::Drag:
            return n.size() == 5 && point(n[0]) && point(n[1]) && point(n[2]) && point(n[3]) &&
                   time(n[4], 60);
        case Kind::DragImage:
        case Kind::DragBy:
            return n.size() == 3 && point(n[0]) && point(n[1]) && time(n[2], 60);
        case Kind::DragOnto:
            return n.size() == 1 && time(n[0], 60);
        case Kind::SwipeBench:
            return n.size() == 2 && point(n[0]) && time(n[1], 60);
        case Kind::Frames:
            return n.size() == 1 && n[0] >= 1 && n[0] <= 1e6 && n[0] == std::floor(n[0]);
        default:
            return n.empty();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));

    app::ScriptParse p = app::parseScript(text);
    if (!p.ok()) {
        if (p.errorLine < 1 || size_t(p.errorLine) > lines || p.error.empty()) __builtin_trap();
        if (p.error.size() > 400 || p.error.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos)
            __builtin_trap();
        return 0;
    }
    int last = 0;
    for (const ScriptCommand& c : p.commands) {
        if (c.line <= last || size_t(c.line) > lines) __builtin_trap();
        last = c.line;
        if (!withinBounds(c)) __builtin_trap();
    }
    return 0;
}
