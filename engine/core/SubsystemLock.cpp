/*
 * Hands out one process-wide mutex, constructed thread-safely on first use.
 */
#include "engine/core/SubsystemLock.h"

namespace engine {

std::mutex& subsystemLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace engine
