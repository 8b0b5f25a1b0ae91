#pragma once
// The kill harness: each writer runs in a child process that writes new versions of its file(s)
// without pause, and is killed with SIGKILL after a random delay; then what is on disk must be whole
// (one complete version, old or new), every time. At the end the stale temporaries that the kills
// left are swept (sweepStaleTemporaries), and only the writers' own files may remain.
//
// Delays are drawn from a seeded generator and spread over a few times the writer's own write time,
// so most kills land in the middle of a write; what a kill hits still depends on the machine, but a
// correct writer passes every time, so the check never flakes. The first version is written in a
// child too, so that the harness process never starts a thread a forked child would miss (an HTTP
// worker, a render pool): a forked child gets only the forking thread, and would hang on a lock
// another thread held (the allocator's, say). Writers that need a server run it in a process of
// their own.
//
//   PROGRAM [--kills N] [--seed S] [--dir DIR] [--writer NAME]...
//
// Prints one line per writer with the kills, how many left the file whole, how many landed mid-write
// (a temporary was left behind) and how many temporaries the sweep removed; exit status 1 when any
// file was found broken.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Image.h"

namespace kill_harness {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture that carries its version in its first pixel and depends on it everywhere.
inline constexpr int kSide = 192;
inline engine::Image picture(std::uint32_t version) {
    engine::Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.setPixel(x, y,
                           {uint8_t(x + version), uint8_t(y * 3 + version), uint8_t((x ^ y) + version), 255});
    image.setPixel(0, 0, {uint8_t(version), uint8_t(version >> 8), uint8_t(version >> 16), 255});
    return image;
}

// The version of a decoded picture that is exactly one version of picture(); absent otherwise.
inline std::optional<std::uint32_t> pictureVersion(const std::optional<engine::Image>& image) {
    if (!image || image->width() != kSide || image->height() != kSide) return std::nullopt;
    engine::Color4B first = image->pixel(0, 0);
    const std::uint32_t version = first.r | first.g << 8 | first.b << 16;
    engine::Image want = picture(version);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (image->row(y)[x] != want.row(y)[x]) return std::nullopt;
    return version;
}

// Whether a decoded picture is exactly (PNG) or nearly (JPEG) one version of picture().
inline bool isPicture(const std::optional<engine::Image>& image, int tolerance) {
    if (!image || image->width() != kSide || image->height() != kSide) return false;
    if (tolerance > 0) return true;  // JPEG: a clean decode of the whole file is the check
    return pictureVersion(image).has_value();
}

struct Writer {
    const char* name;
    // Writes one version into dir (in the child, over and over; once in a child before the kills).
    std::function<void(const fs::path& dir, std::uint32_t version)> write;
    // Checks what the kill left in dir: an empty string when whole, else what is wrong.
    std::function<std::string(const fs::path& dir)> check;
};

// A check for a folder that a new-file writer fills: every file under a final name decodes with the
// given check once, and keeps its size and time of change after that (so a writer that touched a
// file it had already named is caught without decoding everything again).
inline std::function<std::string(const fs::path&)> newFilesCheck(
    std::string subfolder, std::function<bool(const fs::path& file)> whole) {
    using Stamp = std::pair<std::uintmax_t, fs::file_time_type>;
    return [subfolder = std::move(subfolder), whole = std::move(whole),
            seen = std::make_shared<std::map<std::string, Stamp>>()](const fs::path& dir) -> std::string {
        const fs::path folder = dir / subfolder;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return {};
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (engine::AtomicFile::isTemporaryName(name)) continue;
            const Stamp stamp{e.file_size(), e.last_write_time()};
            auto it = seen->find(name);
            if (it != seen->end()) {
                if (it->second != stamp) return name + " changed after it was written";
                continue;
            }
            if (!whole(e.path())) return name + " is broken";
            seen->emplace(name, stamp);
        }
        return {};
    };
}

inline std::size_t temporariesIn(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (engine::AtomicFile::isTemporaryName(e.path().filename().string())) ++n;
    return n;
}

struct Outcome {
    int kills = 0, whole = 0, midWrite = 0;
    std::size_t swept = 0;
    std::string firstProblem;
};

// Runs fn in a child that ends with _exit (no destructors of the parent's objects run there).
inline bool inChild(const std::function<void()>& fn) {
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        fn();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline Outcome run(const Writer& w, const fs::path& dir, int kills, std::mt19937& random) {
    Outcome out;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The previous file, and how long one write takes here: the delays spread over a few of them.
    const auto start = std::chrono::steady_clock::now();
    if (!inChild([&] { w.write(dir, 1); })) {
        out.firstProblem = "the first write failed";
        return out;
    }
    const auto once = std::chrono::steady_clock::now() - start;
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(once * 4 + std::chrono::milliseconds(2));
    std::uniform_int_distribution<long long> delay(0, span.count());

    for (int k = 0; k < kills; ++k) {
        const std::size_t before = temporariesIn(dir);
        pid_t child = ::fork();
        if (child < 0) {
            out.firstProblem = "fork failed";
            break;
        }
        if (child == 0) {
            for (std::uint32_t v = std::uint32_t(k + 2) << 12;; ++v) w.write(dir, v);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++out.kills;
        if (temporariesIn(dir) > before) ++out.midWrite;
        std::string problem = w.check(dir);
        if (problem.empty())
            ++out.whole;
        else if (out.firstProblem.empty())
            out.firstProblem = "after kill " + std::to_string(k + 1) + ": " + problem;
    }
    out.swept = engine::sweepStaleTemporaries(dir.string(), std::chrono::seconds(0)).files;
    if (temporariesIn(dir) != 0 && out.firstProblem.empty())
        out.firstProblem = "temporaries left after the sweep";
    return out;
}

// The program: options, then each writer (or the ones named) in turn.
inline int main(const char* program, int argc, char** argv, const std::vector<Writer>& writers) {
    int kills = 20;
    unsigned seed = 1;
    fs::path dir =
        fs::temp_directory_path() / (std::string("tv-") + program + "-" + std::to_string(::getpid()));
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "usage: %s [--kills N] [--seed S] [--dir DIR] [--writer NAME]...\n",
                         program);
            return 2;
        }
        const char* value = argv[++i];
        if (arg == "--kills")
            kills = std::atoi(value);
        else if (arg == "--seed")
            seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (arg == "--dir")
            dir = value;
        else if (arg == "--writer")
            only.push_back(value);
        else {
            std::fprintf(stderr, "usage: %s [--kills N] [--seed S] [--dir DIR] [--writer NAME]...\n",
                         program);
            return 2;
        }
    }
    engine::setLogSink([](std::string_view) {});  // a writer killed mid-way has nothing to say

    std::mt19937 random(seed);
    int passed = 0, failed = 0;
    for (const Writer& w : writers) {
        if (!only.empty() && std::find(only.begin(), only.end(), w.name) == only.end()) continue;
        const Outcome o = run(w, dir / w.name, kills, random);
        std::printf("%s: %s: %d kills, %d left it whole, %d mid-write, %zu temporaries swept\n", program,
                    w.name, o.kills, o.whole, o.midWrite, o.swept);
        if (o.firstProblem.empty() && o.whole == kills) {
            ++passed;
        } else {
            ++failed;
            std::printf("%s: %s FAILED: %s\n", program, w.name, o.firstProblem.c_str());
        }
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("%s: %d passed, %d failed\n", program, passed, failed);
    return failed ? 1 : 0;
}

}  // namespace kill_harness
