/*
 * Formats text and sends each log line to one place: the thread's innermost capture if there is
 * one, else the installed sink, else standard output. The capture pointer is per thread, while the
 * sink is shared by the process.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

// The innermost ThreadLogCapture's lines on this thread, if any.
thread_local std::vector<std::string>* tCaptureLines = nullptr;

LogSink& sink() {
    static LogSink s;
    return s;
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // The text is formatted twice, first to measure and then to write; the first pass uses up its
    // argument list, so it gets a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another zero.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

}  // namespace

void logLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    if (tCaptureLines) {
        tCaptureLines->push_back(std::move(line));
    } else if (sink()) {
        sink()(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

// Captures nest by remembering the outer one, so they must end in reverse order on the thread that
// made them.
ThreadLogCapture::ThreadLogCapture() : outer_(tCaptureLines) {
    tCaptureLines = &lines_;
}

ThreadLogCapture::~ThreadLogCapture() {
    tCaptureLines = outer_;
}

std::vector<std::string> ThreadLogCapture::take() {
    return std::exchange(lines_, {});
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

std::string formatString(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

}  // namespace engine
