// The kill test of the engine's file writers (the harness: KillHarness.h): each writer runs in a
// child process that writes new versions of its file(s) without pause, and is killed with SIGKILL
// after a random delay; then the file on disk must be whole, every time.
//
//   kill_writers [--kills N] [--seed S] [--dir DIR] [--writer NAME]...
//
// Writers: store (KeyValueStore::flush), atomic (writeFileAtomically), png and jpeg (saveImage,
// which render textures and headless screenshots use), new-file (writeNewFile: every file under a
// final name must be whole). The game's writers have kill_game_writers.
//
// A short run is part of the test suite (ctest: kill.engine_writers); run more by hand, e.g.
//   build/default/tests/kill_writers --kills 1000
#include <cstdio>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Image.h"
#include "tests/kill/KillHarness.h"

namespace fs = std::filesystem;
using namespace engine;
using kill_harness::isPicture;
using kill_harness::picture;
using kill_harness::readAll;
using kill_harness::Writer;

namespace {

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
    // first is taken.
    list.push_back({"new-file",
                    [](const fs::path& dir, std::uint32_t v) {
                        std::optional<std::vector<uint8_t>> bytes = encodePng(picture(v));
                        if (!bytes) return;
                        auto nameFor = [v](int i) {
                            char name[40];
                            std::snprintf(name, sizeof name, "picture%08u-%d.png", unsigned(v), i);
                            return std::string(name);
                        };
                        writeNewFile(
                            dir.string(),
                            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                            nameFor, 2);
                    },
                    kill_harness::newFilesCheck(
                        "", [](const fs::path& file) { return isPicture(loadImage(file.string()), 0); })});
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    return kill_harness::main("kill_writers", argc, argv, writers());
}
