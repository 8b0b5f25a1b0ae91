#pragma once
// One printf-style function that writes one line to standard output.
// Tests and hosts may redirect the lines through a sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes the formatted text followed by a newline (one line per call).
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces where the lines go (nullptr: standard output). Returns the previous sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink setLogSink(LogSink sink);

// While one lives on a thread, the lines that thread logs are collected here instead of written:
// work done on a worker thread (image decoding) keeps its lines and hands them to the main thread,
// which writes them with logLine in an order that does not depend on the threads' timing.
class ThreadLogCapture {
  public:
    ThreadLogCapture();
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture&) = delete;
    ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;
    // The lines collected so far (and forgets them).
    std::vector<std::string> take();

  private:
    std::vector<std::string> lines_;
    std::vector<std::string>* outer_;
};

// printf-style formatting into a std::string.
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
