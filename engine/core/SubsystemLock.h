#pragma once
// The one lock around starting and stopping SDL's subsystems (SDL_InitSubSystem, SDL_QuitSubSystem):
// SDL keeps their reference counts, and the event queue both of them start, without a lock of its
// own, and the audio device may open on a thread of its own while the window opens on the main
// thread. Hold it only around those calls (they are quick; opening a device is not one of them).
#include <mutex>

namespace engine {

std::mutex& subsystemLock();

}  // namespace engine
