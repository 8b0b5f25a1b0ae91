// The kill test of the game's own writers, on the harness of the engine's (KillHarness.h): each
// runs in a child process that writes new versions without pause and is killed with SIGKILL at
// random moments; the file the game keeps must be whole after every kill.
//
//   kill_game_writers [--kills N] [--seed S] [--dir DIR] [--writer NAME]...
//
// Writers, each the way the game writes:
//   store       the game's value in the shared key-value store (DESIGN_SAVE_INDEX, store.json in the
//               writable folder)
//   screenshot  "screenshot.jpg" through G::saveImageFile (the save-picture dialog's)
//   pictures    the photo album: DesktopUtils::saveToPhotosAlbum into its pictures folder, each a
//               new file that must be whole and never change afterwards
//   icons       the More Games icon cache: a download into the icon folder with the icon's validator
//               (MoreGamesData::iconDownloadOptions), from a loopback server, alternating between two
//               icons under one name
// The design studio's rotating slots have their own test, kill_design_slots.
//
// A short run is part of the test suite (ctest: kill.game_writers); run more by hand, e.g.
//   build/default/tests/kill_game_writers --kills 500
#include <sys/prctl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Json.h"
#include "engine/io/KeyValueStore.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/base/DeviceProfile.h"
#include "game/base/OutfitState.h"
#include "game/base/ScreenOperations.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/crosspromo/MoreGamesData.h"
#include "tests/kill/KillHarness.h"
#include "tools/catalogue_server/CatalogueServer.h"

using namespace game;

namespace fs = std::filesystem;
using kill_harness::readAll;
using kill_harness::Writer;

namespace {

constexpr int kWidth = 640, kHeight = 1136;

// A picture that depends on its version everywhere (noise, so it does not compress to nothing).
engine::Image picture(std::uint32_t version, int width, int height) {
    engine::Image image(width, height);
    std::uint32_t x = version * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            image.setPixel(i, y, {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), 255});
        }
    return image;
}

std::string pngBytes(std::uint32_t version, int side) {
    std::optional<std::vector<uint8_t>> png = engine::encodePng(picture(version, side, side));
    return std::string(png->begin(), png->end());
}

bool wholeJpeg(const fs::path& file, int width, int height) {
    std::optional<engine::Image> image = engine::loadImage(file.string());
    return image && image->width() == width && image->height() == height;
}

// What a child sets up once: the writable folder, a phone's canvas and the node services.
void childWorld(const fs::path& dir) {
    static std::unique_ptr<engine::HeadlessHost> host;
    engine::FileUtils::shared().setWritablePath(dir.string());
    engine::FileUtils::shared().setCachePath(dir.string());
    if (host) return;
    G::DeviceReport r;
    r.frameSize = {float(kWidth), float(kHeight)};
    r.visibleSize = r.frameSize;
    G::detectDevice(r);
    G::setDesignResolutionSize(kWidth, kHeight);
    host = std::make_unique<engine::HeadlessHost>();
}

// Serves two different icons of 256 x 256, as a catalogue's server would. The
// server runs in a process of its own: this one must have no thread when it forks a writer (a child
// would inherit a lock held by a thread it does not have, an allocator's say, and hang).
struct IconSite {
    IconSite() {
        fs::create_directories(root / "icons");
        for (int i = 0; i < 2; ++i) {
            icons[i] = pngBytes(std::uint32_t(i + 1), 256);
            std::ofstream(root / ("icons/" + std::to_string(i) + ".png"), std::ios::binary) << icons[i];
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        server = ::fork();
        if (server == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // gone with the harness, however it ends
            ::close(fds[0]);
            catalogue_server::Options o;
            o.root = root.string();
            catalogue_server::Server http(o);
            int port = http.start() ? http.port() : -1;
            if (::write(fds[1], &port, sizeof port) != sizeof port) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        int port = -1;
        if (server > 0 && ::read(fds[0], &port, sizeof port) == sizeof port && port > 0)
            origin = "http://127.0.0.1:" + std::to_string(port);
        else
            std::fprintf(stderr, "kill_game_writers: no icon server\n");
        ::close(fds[0]);
    }
    ~IconSite() {
        if (server > 0) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root = fs::temp_directory_path() / ("tv-kill-site-" + std::to_string(::getpid()));
    std::string icons[2];
    pid_t server = -1;
    std::string origin;
};

std::vector<Writer> writers(const IconSite& site) {
    std::vector<Writer> list;
    list.push_back({"store",
                    [](const fs::path& dir, std::uint32_t v) {
                        childWorld(dir);
                        engine::KeyValueStore& store = engine::KeyValueStore::shared();
                        store.setInt(OutfitState::DESIGN_SAVE_INDEX, int(v % 3) + 1);
                        store.flush();
                    },
                    [](const fs::path& dir) -> std::string {
                        engine::JsonResult r = engine::parseJson(readAll(dir / "store.json"));
                        if (!r || !r.document->is_object()) return "store.json does not parse: " + r.error;
                        const engine::JsonDocument& d = *r.document;
                        auto it = d.find(OutfitState::DESIGN_SAVE_INDEX);
                        if (it == d.end() || !it->is_number_integer() || *it < 1 || *it > 3)
                            return "no save slot in store.json";
                        return {};
                    }});
    list.push_back({"screenshot",
                    [](const fs::path& dir, std::uint32_t v) {
                        childWorld(dir);
                        auto texture = engine::TextureCache::shared().addImage("shot", picture(v, 320, 568));
                        auto node = engine::Sprite::createWithTexture(texture);
                        node->setScale(2);
                        G::saveImageFile(*node, "screenshot.jpg", nullptr);
                        engine::AtomicFileWriter::shared().finish();
                    },
                    [](const fs::path& dir) -> std::string {
                        if (!wholeJpeg(dir / "screenshot.jpg", kWidth, kHeight))
                            return "screenshot.jpg is broken";
                        return {};
                    }});
    list.push_back(
        {"pictures",
         [](const fs::path& dir, std::uint32_t v) {
             childWorld(dir);
             static std::unique_ptr<DesktopUtils> utils;
             static std::string source;
             if (!utils) {
                 DesktopUtils::Settings s;
                 s.picturesDir = (dir / "album").string();
                 utils = std::make_unique<DesktopUtils>(s);
                 // This child's picture, kept beside the album.
                 source = (dir / ("photo-" + std::to_string(::getpid()) + ".jpg")).string();
                 std::optional<std::vector<uint8_t>> jpeg =
                     engine::encodeJpeg(picture(v, kWidth / 2, kHeight / 2));
                 engine::writeFileAtomically(
                     source, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
             }
             utils->saveToPhotosAlbum(source, nullptr);
             engine::AtomicFileWriter::shared().finish();
         },
         kill_harness::newFilesCheck(
             "album", [](const fs::path& file) { return wholeJpeg(file, kWidth / 2, kHeight / 2); })});
    const std::string origin = site.origin;
    list.push_back({"icons",
                    [origin](const fs::path& dir, std::uint32_t v) {
                        childWorld(dir);
                        engine::HttpClient& http = engine::HttpClient::shared();
                        http.download(
                            origin + "/icons/" + std::to_string(v % 2) + ".png", "icon.png",
                            [](const engine::HttpResponse&) {}, MoreGamesData::iconDownloadOptions());
                        http.waitIdle();
                        engine::MainQueue::shared().drain();
                    },
                    [&site](const fs::path& dir) -> std::string {
                        const fs::path icon = dir / MoreGamesData::kIconFolder / "icon.png";
                        if (!fs::exists(icon)) return "icon.png is gone";
                        const std::string bytes = readAll(icon);
                        if (bytes != site.icons[0] && bytes != site.icons[1])
                            return "icon.png is not one whole icon (" + std::to_string(bytes.size()) +
                                   " bytes)";
                        return {};
                    }});
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    IconSite site;
    return kill_harness::main("kill_game_writers", argc, argv, writers(site));
}
