#pragma once
// The game's error handler. The engine catches every exception thrown by game code at the boundary
// of the callback that threw it and hands it here; the handler logs one block and the game goes on:
//
//     ----------------------------------------            (40 "-")
//     GAME LOGIC ERROR: <the error's text>
//     call stack:
//       #0 <function> at <file>:<line>                   (one line per frame, innermost first)
//       ...
//     ----------------------------------------
//
// A GameError remembers the call stack where it was raised, and the block shows that one; for any
// other exception the block shows the stack of the handler's caller (the engine's boundary).
// Frames are named from the program's debug information when it has some, else from its symbols.
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ErrorBoundary.h"

namespace game {

namespace G {

inline constexpr const char* kErrorPrefix = "GAME LOGIC ERROR: ";

// An error of the game logic, with the call stack of the place that raised it.
class GameError : public std::runtime_error {
  public:
    explicit GameError(const std::string& message);
    // Return addresses where it was raised, innermost first (describeFrames leaves out its own).
    const std::vector<std::uintptr_t>& frames() const { return *frames_; }

  private:
    std::shared_ptr<const std::vector<std::uintptr_t>> frames_;  // shared: copies stay noexcept
};

// The call stack of the caller, one text line per frame ("#N function at file:line"), innermost
// first, leaving out the frames of the error handler itself.
std::vector<std::string> callStack();
// The same lines for captured return addresses.
std::vector<std::string> describeFrames(const std::vector<std::uintptr_t>& frames);

// Logs the error block for an error's text (and, when given, the error itself).
void errorHandler(const std::string& message, std::exception_ptr error = nullptr);

// Makes errorHandler the engine's one error handler. Returns the previous handler.
engine::ErrorHandler installErrorHandler();

}  // namespace G

}  // namespace game
