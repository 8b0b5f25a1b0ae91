#pragma once
// Benches start the game as a player would, but never with the player's own settings file or
// caches: this points XDG_CONFIG_HOME and XDG_CACHE_HOME at a scratch folder of this run, which
// the process that made it removes when it exits (forked children share it and leave it alone).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline void useScratchUserFolders() {
    namespace fs = std::filesystem;
    static const pid_t owner = ::getpid();
    static const fs::path root = fs::temp_directory_path() / ("tv_bench_home_" + std::to_string(owner));
    std::error_code ec;
    fs::create_directories(root, ec);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    std::atexit([] {
        if (::getpid() != owner) return;
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
}

}  // namespace bench
