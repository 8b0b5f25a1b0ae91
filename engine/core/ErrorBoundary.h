#pragma once
// The engine's error boundary: every callback the engine runs on behalf of the game
// (touch handler, call action, tick, delayed call, node event, main-queue task) runs
// through guarded(). An exception is caught there and handed to the one error handler;
// the loop goes on.
#include <exception>
#include <functional>
#include <string>

namespace engine {

// Receives the exception's text (what()) and the exception itself.
using ErrorHandler = std::function<void(const std::string& message, std::exception_ptr error)>;

// Installs the process-wide handler (nullptr: the default, which logs the message). Returns the old one.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Hands an exception to the installed handler.
void reportError(std::exception_ptr error);

// Runs fn; any exception it throws is reported and swallowed here. Returns false when fn threw.
template <typename F>
bool guarded(F&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception());
        return false;
    }
}

}  // namespace engine
