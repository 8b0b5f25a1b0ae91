/*
 * Turns an exception from game code into a logged block with a call stack. capture collects raw
 * addresses, symbolize turns them into Frame records, and format drops the leading frames that
 * isHandlerFrame recognises and numbers the rest. GameError captures in its constructor, so
 * errorHandler can show where it was raised; for other errors the stack is captured while
 * handling. capture and symbolize exist twice, once on libbacktrace and once on execinfo, and both
 * pairs must keep the same signatures.
 */
#include "game/base/ErrorHandler.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

#if defined(TV_HAVE_LIBBACKTRACE)
#include <backtrace.h>
#else
#include <execinfo.h>
#endif

namespace game {

namespace G {
namespace {

constexpr size_t kMaxFrames = 64;
const char* const kRule40 = "----------------------------------------";

struct Frame {
    std::uintptr_t pc = 0;
    std::string function;  // demangled; empty when unknown
    std::string file;      // empty when unknown
    int line = 0;
};

// A name that can't be demangled, such as the plain C name "main", is returned unchanged; a null
// name gives an empty string. __cxa_demangle allocates its result with malloc, so it is copied and
// then freed.
std::string demangle(const char* name) {
    if (!name) return {};
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : name;
    std::free(out);
    return result;
}

// The frames of this file's own code (the handler, the capture, GameError's constructor) and of the
// standard library's call wrappers lead every captured stack; they say nothing about the error.
bool isHandlerFrame(const Frame& f) {
    std::string_view file = f.file, fn = f.function;
    if (file.ends_with("game/base/ErrorHandler.cpp")) return true;
    if (file.find("/include/c++/") != std::string_view::npos || fn.starts_with("std::")) return true;
    return file.empty() && (fn.starts_with("G::errorHandler") || fn.starts_with("G::callStack") ||
                            fn.starts_with("G::GameError::") || fn.starts_with("G::(anonymous namespace)::"));
}

std::vector<std::string> format(const std::vector<Frame>& frames) {
    // Only the unbroken run at the top is skipped. A std:: frame further down, such as a sort that
    // called game code, stays in the list.
    size_t first = 0;
    while (first < frames.size() && isHandlerFrame(frames[first])) ++first;
    std::vector<std::string> lines;
    for (size_t i = first; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // Stops after main's own line. The test i > first keeps the look back within the frames
        // being printed.
        if (i > first && frames[i - 1].function == "main") break;  // what runs main says nothing
        int n = static_cast<int>(i - first);
        // The text shrinks with what is known: the bare address, then the function alone, then
        // function with file and line.
        if (f.function.empty() && f.file.empty()) {
            lines.push_back(engine::formatString("#%d 0x%lx", n, static_cast<unsigned long>(f.pc)));
        } else if (f.file.empty()) {
            lines.push_back(engine::formatString("#%d %s", n, f.function.c_str()));
        } else {
            lines.push_back(engine::formatString(
                "#%d %s at %s:%d", n, f.function.empty() ? "?" : f.function.c_str(), f.file.c_str(), f.line));
        }
    }
    return lines;
}

#if defined(TV_HAVE_LIBBACKTRACE)

// libbacktrace reports failures through a callback. They are dropped here because callers look at
// the result instead: a null state, an empty list or a frame without names.
void ignoreError(void*, const char*, int) {}

backtrace_state* state() {
    // Created on first use and kept for the whole run, since libbacktrace has no call to free a
    // state. The 1 allows use from several threads.
    static backtrace_state* s = backtrace_create_state(nullptr, 1, ignoreError, nullptr);
    return s;
}

std::vector<std::uintptr_t> capture() {
    std::vector<std::uintptr_t> pcs;
    if (!state()) return pcs;
    // Skips no frames, so capture's own frame is in the list too; format takes it out by its file
    // name. A non-zero return from the callback ends the walk, which happens at the end marker or
    // at kMaxFrames addresses.
    backtrace_simple(
        state(), 0,
        [](void* data, std::uintptr_t pc) -> int {
            auto& out = *static_cast<std::vector<std::uintptr_t>*>(data);
            if (pc == static_cast<std::uintptr_t>(-1)) return 1;  // the end of the stack
            out.push_back(pc);
            return out.size() >= kMaxFrames ? 1 : 0;
        },
        ignoreError, &pcs);
    return pcs;
}

std::vector<Frame> symbolize(const std::vector<std::uintptr_t>& pcs) {
    std::vector<Frame> frames;
    for (std::uintptr_t pc : pcs) {
        // One address can add several frames when functions were inlined into it, so the size
        // before the lookup shows whether anything was added.
        size_t before = frames.size();
        if (state()) {
            // One call per function at this address, inlined ones first.
            backtrace_pcinfo(
                state(), pc,
                [](void* data, std::uintptr_t at, const char* file, int line, const char* function) -> int {
                    auto& out = *static_cast<std::vector<Frame>*>(data);
                    out.push_back({at, demangle(function), file ? file : "", line});
                    return 0;
                },
                ignoreError, &frames);
        }
        // An address that yielded nothing still gets a nameless frame, so it appears in the stack
        // as a number instead of vanishing.
        if (frames.size() == before) frames.push_back({pc, {}, {}, 0});
    }
    return frames;
}

#else

std::vector<std::uintptr_t> capture() {
    void* buffer[kMaxFrames];
    int n = ::backtrace(buffer, static_cast<int>(kMaxFrames));
    std::vector<std::uintptr_t> pcs;
    for (int i = 1; i < n; ++i) pcs.push_back(reinterpret_cast<std::uintptr_t>(buffer[i]));  // not this one
    return pcs;
}

// Names from the dynamic symbol table: "binary(mangled+0x1f) [0x...]".
std::vector<Frame> symbolize(const std::vector<std::uintptr_t>& pcs) {
    std::vector<void*> addresses;
    for (std::uintptr_t pc : pcs) addresses.push_back(reinterpret_cast<void*>(pc));
    char** symbols = ::backtrace_symbols(addresses.data(), static_cast<int>(addresses.size()));
    std::vector<Frame> frames;
    for (size_t i = 0; i < pcs.size(); ++i) {
        Frame f{pcs[i], {}, {}, 0};
        std::string_view text = symbols ? symbols[i] : "";
        // In "app(main+0x1f)" open is 3 and plus is 8, so the four characters from 4 on give
        // "main". With "app(+0x1f)" plus is open + 1, there is no name, and the frame is shown by
        // address.
        size_t open = text.find('('), plus = text.find('+', open);
        if (open != std::string_view::npos && plus != std::string_view::npos && plus > open + 1) {
            f.function = demangle(std::string(text.substr(open + 1, plus - open - 1)).c_str());
        }
        frames.push_back(std::move(f));
    }
    // backtrace_symbols returns the table and its strings in one block, so freeing the table is
    // enough. The names were copied into the frames before this.
    std::free(symbols);
    return frames;
}

#endif

}  // namespace

// Captures where the object is constructed, which is the throw site only if it is built in the
// throw expression. Only addresses are stored; the slower name lookup waits until describeFrames
// is called.
GameError::GameError(const std::string& message)
    : std::runtime_error(message), frames_(std::make_shared<const std::vector<std::uintptr_t>>(capture())) {}

std::vector<std::string> callStack() {
    return format(symbolize(capture()));
}

std::vector<std::string> describeFrames(const std::vector<std::uintptr_t>& frames) {
    return format(symbolize(frames));
}

void errorHandler(const std::string& message, std::exception_ptr error) {
    std::vector<std::string> stack;
    bool raisedHere = false;
    if (error) {
        try {
            // An exception_ptr can't be inspected directly, so the error is thrown again to find
            // its type. The catch (...) keeps it from leaving the handler.
            std::rethrow_exception(error);
        } catch (const GameError& e) {
            stack = describeFrames(e.frames());
            raisedHere = true;
        } catch (...) {
            // Any other error: the stack of the boundary that caught it, below.
        }
    }
    if (!raisedHere) stack = callStack();

    engine::logLine("%s", kRule40);
    // The message is passed as an argument, not as the format, so a percent sign in an error text
    // is printed as it is.
    engine::logLine("%s%s", kErrorPrefix, message.c_str());
    engine::logLine("call stack:");
    for (const std::string& line : stack) engine::logLine("  %s", line.c_str());
    engine::logLine("%s", kRule40);
}

engine::ErrorHandler installErrorHandler() {
    return engine::setErrorHandler(errorHandler);
}

}  // namespace G

}  // namespace game
