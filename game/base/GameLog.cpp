/*
 * Formats a printf-style message at its full length, without a fixed buffer, and hands it to the
 * engine's log as one string.
 */
#include "game/base/GameLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace game {

namespace G {

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring pass uses up its argument list, so it works on a copy. If measuring fails, an
    // empty line is logged.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<size_t>(n));
        std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    }
    va_end(args);
    engine::logLine("%s", line.c_str());
}

}  // namespace G

}  // namespace game
