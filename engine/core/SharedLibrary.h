#pragma once
// A library that only some runs use, loaded when it is first needed (dlopen) instead of when the
// program starts: a run that never needs it never maps it, its dependencies or its symbols (SDL2_mixer
// serves only a window's sound, libcurl only a request). The program is not linked with it, so the
// Debian package names it by hand (cmake/Package.cmake).
//
// A library's functions are a table (a struct of function pointers named as the functions) that its
// binder fills, both written from one list macro of the names:
//
//   #define TV_CURL_FUNCTIONS(X) X(curl_easy_init) X(curl_easy_cleanup) ...
//   struct CurlFunctions { TV_CURL_FUNCTIONS(TV_LIBRARY_SLOT) };
//   bool bindCurl(SharedLibrary& library, CurlFunctions& table) { TV_CURL_FUNCTIONS(TV_LIBRARY_BIND) return
//   true; } const CurlFunctions* curl = LibraryTable<CurlFunctions>::load("libcurl.so.4", bindCurl, error);
//
// load() opens the file by its name (the library's soname, found as the dynamic linker finds
// any library) and binds the table the first time it succeeds; the library then stays loaded for the
// rest of the process and every later call gives the same table. A missing file or function gives
// null and why not (the dynamic linker's own message), and a later call tries again. Thread-safe: the
// first use may be on any thread.
//
// A LibraryLoadHold keeps the first loads waiting while it lives, or until release(), and at most
// kLoadHoldBound: a window holds them until its first frame is on the screen, since a library's
// loading on another thread slows what that frame waits for (the pictures' decoding: the loader maps
// and relocates dozens of files meanwhile; and any thread's start, which waits for it).
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

// A table's member for a function of the library, and its binding (in a binder of the form above).
#define TV_LIBRARY_SLOT(name) decltype(&::name) name = nullptr;
#define TV_LIBRARY_BIND(name) \
    if (!library.bind(table.name, #name)) return false;

namespace engine {

inline constexpr std::chrono::seconds kLoadHoldBound{2};

class LibraryLoadHold {
  public:
    LibraryLoadHold();
    ~LibraryLoadHold() { release(); }
    LibraryLoadHold(const LibraryLoadHold&) = delete;
    LibraryLoadHold& operator=(const LibraryLoadHold&) = delete;
    // Lets the loads waiting for this hold go on (once; the destructor does it too).
    void release();
    // Waits while a hold lives, at most kLoadHoldBound from when the wait began.
    static void waitWhileHeld();

  private:
    bool held_ = true;
};

class SharedLibrary {
  public:
    // Opens the file (RTLD_NOW | RTLD_LOCAL); never closed.
    explicit SharedLibrary(const char* file);
    explicit operator bool() const { return handle_ != nullptr; }
    // Why the file or the last function asked for was not found.
    const std::string& error() const { return error_; }

    // Sets `slot` to the library's function of that name; false, with error() set, when it is missing.
    template <typename F>
    bool bind(F*& slot, const char* name) {
        slot = reinterpret_cast<F*>(symbol(name));
        return slot != nullptr;
    }

  private:
    void* symbol(const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

// The process-wide table of one library's functions (see above).
template <typename Table>
class LibraryTable {
  public:
    using Binder = bool (*)(SharedLibrary& library, Table& table);

    // Opens `file` and binds the table the first time that succeeds; the table, or null and why not.
    static const Table* load(const char* file, Binder bind, std::string& error) {
        if (!loaded()) LibraryLoadHold::waitWhileHeld();
        std::lock_guard lock(mutex_);
        SharedLibrary library(file);
        if (library && (loaded_.load(std::memory_order_relaxed) || bind(library, table_))) {
            loaded_.store(true, std::memory_order_release);
            return &table_;
        }
        error = library.error();
        return nullptr;
    }
    // The table once a load has succeeded, else null.
    static const Table* loaded() { return loaded_.load(std::memory_order_acquire) ? &table_ : nullptr; }

  private:
    static inline std::mutex mutex_;
    static inline Table table_{};
    static inline std::atomic<bool> loaded_{false};
};

}  // namespace engine
