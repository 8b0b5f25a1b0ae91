#pragma once
// One printf-style function that writes one line to standard output.
// Tests and hosts may redirect the lines through a sink.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes the formatted text followed by a newline (one line per call).
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces where the lines go (nullptr: standard output). Returns the previous sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink setLogSink(LogSink sink);

// printf-style formatting into a std::string.
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
