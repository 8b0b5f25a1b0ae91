/*
 * Opens shared libraries with dlopen, looks functions up in them, and counts the live load holds
 * so that a load can wait until none is left or the bound has passed.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>

namespace engine {

namespace {
std::mutex holdMutex;
std::condition_variable holdsGone;
int holds = 0;
}  // namespace

LibraryLoadHold::LibraryLoadHold() {
    std::lock_guard lock(holdMutex);
    ++holds;
}

void LibraryLoadHold::release() {
    {
        std::lock_guard lock(holdMutex);
        // The destructor calls release() as well, so held_ keeps one hold from being subtracted
        // twice.
        if (!held_) return;
        held_ = false;
        --holds;
    }
    holdsGone.notify_all();
}

void LibraryLoadHold::waitWhileHeld() {
    std::unique_lock lock(holdMutex);
    holdsGone.wait_for(lock, kLoadHoldBound, [] { return holds == 0; });
}

SharedLibrary::SharedLibrary(const char* file) {
    handle_ = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = why ? why : std::string(file) + ": cannot be loaded";
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();
    // With the old error cleared, dlerror() after a null result speaks of this lookup.
    void* found = ::dlsym(handle_, name);
    if (!found) {
        const char* why = ::dlerror();
        error_ = why ? why : std::string("no function ") + name;
    }
    return found;
}

}  // namespace engine
