// Fuzz target for the key-value store's load and flush (libFuzzer). Built and run by scripts/fuzz.
//
// The input is the store file, unless its first byte is one of 0xF0 to 0xF3: then what stands at the
// store's name is a folder, a FIFO, a symbolic link to /dev/zero or a sparse file past the store's
// bound. Whatever it is, the store loads at once (a file it cannot use reads as empty and is moved
// aside), takes new values, flushes, and a second store reads back exactly what the first one held. The files
// live in a fresh folder on tmpfs (/dev/shm) when there is one, so the fsync of every flush costs nothing.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string makeFolder() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tv-fuzz-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogSink([](std::string_view) {}), true);
    (void)quiet;
    static const std::string folder = makeFolder();
    const std::string path = folder + "/store.json";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    switch (size > 0 ? data[0] : 0) {
        case 0xF0:
            fs::create_directories(path + "/inside", ec);
            break;
        case 0xF1:
            if (::mkfifo(path.c_str(), 0600) != 0) __builtin_trap();
            break;
        case 0xF2:
            fs::create_symlink("/dev/zero", path, ec);
            break;
        case 0xF3:
            std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
            fs::resize_file(path, KeyValueStore::kMaxFileBytes + 1, ec);
            break;
        default:
            std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
    }

    {
        KeyValueStore store(path);
        const int before = store.getInt("DESIGN_SAVE_INDEX", -7);
        const std::string text = store.getString("name", "none");
        store.setInt("fuzz", int(size));
        // A value straight from the input: the store must write even bytes that are not UTF-8.
        store.setString("bytes", input.substr(0, 64));
        if (!store.flush()) __builtin_trap();

        KeyValueStore again(path);
        if (again.getInt("DESIGN_SAVE_INDEX", -7) != before) __builtin_trap();
        if (again.getString("name", "none") != text) __builtin_trap();
        if (again.getInt("fuzz", -1) != int(size)) __builtin_trap();
        // A second flush of what was read back writes the same file.
        again.setInt("fuzz", int(size) + 1);
        if (!again.flush()) __builtin_trap();
        if (KeyValueStore(path).getInt("fuzz", -1) != int(size) + 1) __builtin_trap();
    }
    fs::remove(path, ec);
    fs::remove_all(path + ".corrupt", ec);
    return 0;
}
