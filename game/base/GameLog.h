#pragma once

namespace game {
// The game's log function: printf-style, one line on the console per call (through the engine's
// log, so that hosts and tests can redirect it).
namespace G {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace G

}  // namespace game
