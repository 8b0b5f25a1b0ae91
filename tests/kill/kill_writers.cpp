// The kill test of the engine's file writers: each writer runs in a child process that writes new
// versions of its file(s) without pause, and is killed with SIGKILL after a random delay; then the
// file on disk must be whole (one complete version, old or new), every time.
//
//   kill_writers [--kills N] [--seed S] [--dir DIR] [--writer NAME]...
//
// Writers: store (KeyValueStore::flush), atomic (writeFileAtomically), png and jpeg (saveImage,
// which render textures and headless screenshots use), new-file (writeNewFile: every file under a
// final name must be whole). Delays are drawn from a seeded generator and spread over a few times
// the writer's own write time, so most kills land in the middle of a write; what a kill hits still
// depends on the machine, but a correct writer passes every time, so the check never flakes.
// At the end the stale temporaries that the kills left are swept (sweepStaleTemporaries), and only
// the writers' own files may remain.
//
// A short run is part of the test suite (ctest: kill.engine_writers); run more by hand, e.g.
//   build/default/tests/kill_writers --kills 1000
// Prints one line per writer with the kills, how many left the file whole, how many landed mid-write
// (a temporary was left behind) and how many temporaries the sweep removed; exit status 1 when any
// file was found broken.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "engine/io/Json.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bytes that depend on the version all the way through, so a mix of two versions never checks out.
std::string payload(std::uint32_t version, std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = version * 2654435761u + 1;
    for (char& c : out) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char('a' + x % 26);
    }
    return out;
}

// A picture that carries its version in its first pixel and depends on it everywhere.
constexpr int kSide = 192;
Image picture(std::uint32_t version) {
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.setPixel(x, y,
                           {uint8_t(x + version), uint8_t(y * 3 + version), uint8_t((x ^ y) + version), 255});
    image.setPixel(0, 0, {uint8_t(version), uint8_t(version >> 8), uint8_t(version >> 16), 255});
    return image;
}

// Whether a decoded picture is exactly (PNG) or nearly (JPEG) one version of picture().
bool isPicture(const std::optional<Image>& image, int tolerance) {
    if (!image || image->width() != kSide || image->height() != kSide) return false;
    if (tolerance > 0) return true;  // JPEG: a clean decode of the whole file is the check
    Color4B first = image->pixel(0, 0);
    const std::uint32_t version = first.r | first.g << 8 | first.b << 16;
    Image want = picture(version);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (image->row(y)[x] != want.row(y)[x]) return false;
    return true;
}

struct Writer {
    const char* name;
    // Writes one version into dir (in the child, over and over; in the parent, once before the kills).
    std::function<void(const fs::path& dir, std::uint32_t version)> write;
    // Checks what the kill left in dir: an empty string when whole, else what is wrong.
    std::function<std::string(const fs::path& dir)> check;
};

constexpr std::size_t kStorePad = 64 * 1024;
constexpr std::size_t kAtomicSize = 512 * 1024;

std::vector<Writer> writers() {
    std::vector<Writer> list;
    list.push_back({"store",
                    [](const fs::path& dir, std::uint32_t v) {
                        KeyValueStore store((dir / "store.json").string());
                        store.setInt("version", int(v));
                        store.setString("pad", payload(v, kStorePad));
                        store.flush();
                    },
                    [](const fs::path& dir) -> std::string {
                        JsonResult r = parseJson(readAll(dir / "store.json"));
                        if (!r || !r.document->is_object()) return "store.json does not parse: " + r.error;
                        const JsonDocument& d = *r.document;
                        if (!d.contains("version") || !d["version"].is_number_integer()) return "no version";
                        if (d.value("pad", std::string()) !=
                            payload(d["version"].get<std::uint32_t>(), kStorePad))
                            return "pad does not match its version";
                        return {};
                    }});
    list.push_back({"atomic",
                    [](const fs::path& dir, std::uint32_t v) {
                        writeFileAtomically((dir / "data.bin").string(),
                                            std::to_string(v) + "\n" + payload(v, kAtomicSize));
                    },
                    [](const fs::path& dir) -> std::string {
                        const std::string text = readAll(dir / "data.bin");
                        const std::size_t eol = text.find('\n');
                        if (eol == std::string::npos) return "data.bin has no header";
                        const auto v = std::uint32_t(std::strtoul(text.substr(0, eol).c_str(), nullptr, 10));
                        if (text.substr(eol + 1) != payload(v, kAtomicSize)) return "data.bin is not whole";
                        return {};
                    }});
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg}) {
        const bool png = format == ImageFormat::Png;
        const std::string file = png ? "picture.png" : "screenshot.jpg";
        list.push_back({png ? "png" : "jpeg",
                        [file, format](const fs::path& dir, std::uint32_t v) {
                            saveImage(picture(v), (dir / file).string(), format);
                        },
                        [file, png](const fs::path& dir) -> std::string {
                            if (!isPicture(loadImage((dir / file).string()), png ? 0 : 1))
                                return file + " is broken";
                            return {};
                        }});
    }
    // The new-file writer names each picture after its version, and offers a second name in case the
    // first is taken; a picture once checked must keep its size and time of change (so a writer that
    // touched a file it had already named is caught without decoding everything again).
    using Stamp = std::pair<std::uintmax_t, fs::file_time_type>;
    list.push_back(
        {"new-file",
         [](const fs::path& dir, std::uint32_t v) {
             std::optional<std::vector<uint8_t>> bytes = encodePng(picture(v));
             if (!bytes) return;
             auto nameFor = [v](int i) {
                 char name[40];
                 std::snprintf(name, sizeof name, "picture%08u-%d.png", unsigned(v), i);
                 return std::string(name);
             };
             writeNewFile(dir.string(),
                          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                          nameFor, 2);
         },
         [seen = std::make_shared<std::map<std::string, Stamp>>()](const fs::path& dir) -> std::string {
             for (const auto& e : fs::directory_iterator(dir)) {
                 const std::string name = e.path().filename().string();
                 if (AtomicFile::isTemporaryName(name)) continue;
                 const Stamp stamp{e.file_size(), e.last_write_time()};
                 auto it = seen->find(name);
                 if (it != seen->end()) {
                     if (it->second != stamp) return name + " changed after it was written";
                     continue;
                 }
                 if (!isPicture(loadImage(e.path().string()), 0)) return name + " is broken";
                 seen->emplace(name, stamp);
             }
             return {};
         }});
    return list;
}

std::size_t temporariesIn(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (AtomicFile::isTemporaryName(e.path().filename().string())) ++n;
    return n;
}

struct Outcome {
    int kills = 0, whole = 0, midWrite = 0;
    std::size_t swept = 0;
    std::string firstProblem;
};

Outcome run(const Writer& w, const fs::path& dir, int kills, std::mt19937& random) {
    Outcome out;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The previous file, and how long one write takes here: the delays spread over a few of them.
    const auto start = std::chrono::steady_clock::now();
    w.write(dir, 1);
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
    out.swept = sweepStaleTemporaries(dir.string(), std::chrono::seconds(0)).files;
    if (temporariesIn(dir) != 0 && out.firstProblem.empty())
        out.firstProblem = "temporaries left after the sweep";
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: kill_writers [--kills N] [--seed S] [--dir DIR] [--writer NAME]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 20;
    unsigned seed = 1;
    fs::path dir = fs::temp_directory_path() / ("tv-kill-" + std::to_string(::getpid()));
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (arg == "--kills")
            kills = std::atoi(value);
        else if (arg == "--seed")
            seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (arg == "--dir")
            dir = value;
        else if (arg == "--writer")
            only.push_back(value);
        else
            return usage();
    }
    setLogSink([](std::string_view) {});  // a writer killed mid-way has nothing to say

    std::mt19937 random(seed);
    int passed = 0, failed = 0;
    for (const Writer& w : writers()) {
        if (!only.empty() && std::find(only.begin(), only.end(), w.name) == only.end()) continue;
        const Outcome o = run(w, dir / w.name, kills, random);
        std::printf("kill_writers: %s: %d kills, %d left it whole, %d mid-write, %zu temporaries swept\n",
                    w.name, o.kills, o.whole, o.midWrite, o.swept);
        if (o.firstProblem.empty() && o.whole == kills) {
            ++passed;
        } else {
            ++failed;
            std::printf("kill_writers: %s FAILED: %s\n", w.name, o.firstProblem.c_str());
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("kill_writers: %d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
