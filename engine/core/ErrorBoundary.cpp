/*
 * Turns an exception into text and passes both to one process-wide handler, or logs the text when
 * no handler is set.
 */
#include "engine/core/ErrorBoundary.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

ErrorHandler& handler() {
    static ErrorHandler h;
    return h;
}

std::string describe(std::exception_ptr error) {
    try {
        // Rethrowing is how the held exception's type is found; a null pointer throws nothing and
        // falls through to the last return.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s;
    } catch (...) {
        return "unknown error";
    }
    return "unknown error";
}

}  // namespace

ErrorHandler setErrorHandler(ErrorHandler h) {
    ErrorHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

void reportError(std::exception_ptr error) {
    std::string message = describe(error);
    if (!handler()) {
        logLine("error: %s", message.c_str());
        return;
    }
    // A handler that throws must not take the loop down with it.
    try {
        // A failed handler's message still reaches the log, and its own exception is dropped.
        handler()(message, error);
    } catch (...) {
        logLine("error: (error handler failed) %s", message.c_str());
    }
}

}  // namespace engine
