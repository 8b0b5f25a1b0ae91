#pragma once
// The More Games tests' world: a loopback catalogue server over a site folder, the desktop bridge
// (HTTP through the engine's client) with a recording launcher, the writable folder, a headless
// host on the virtual clock, and the log captured as lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/TempFolder.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Image.h"
#include "game/base/AppTestSupport.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/crosspromo/MoreGamesData.h"
#include "tools/catalogue_server/CatalogueServer.h"

using namespace game;

namespace testing_mg {

using namespace std::chrono_literals;

// Every file under a folder, as paths relative to it.
inline std::set<std::string> filesUnder(const std::string& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.insert(std::filesystem::relative(it->path(), folder).string());
    return out;
}

class MoreGamesTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::filesystem::create_directories(tmp / "site");
        std::filesystem::create_directories(tmp / "data");
        engine::FileUtils::shared().setWritablePath(tmp / "data");
        engine::FileUtils::shared().setCachePath(tmp / "cache");
        host = std::make_unique<engine::HeadlessHost>();

        catalogue_server::Options o;
        o.root = tmp / "site";
        o.rewriteOrigin = true;
        server = std::make_unique<catalogue_server::Server>(o);
        ASSERT_TRUE(server->start()) << server->error();

        DesktopUtils::Settings s;
        s.moreGamesURL = server->origin() + "/apps.json?app=test";
        s.launcher = [this](const std::string& url) {
            launched.push_back(url);
            return true;
        };
        Utils::install(std::make_shared<DesktopUtils>(s));
    }

    void TearDown() override {
        engine::HttpClient::shared().shutdown();
        engine::HttpClient::shared().setOptions({});
        server.reset();
        GameTest::TearDown();
    }

    // The catalogue document (origin placeholders become the server's address).
    void serveCatalogue(const std::string& json) { tmp.write("site/apps.json", json); }
    // A small real PNG whose colour depends on the name.
    static std::string iconBytes(const std::string& name) {
        engine::Image image(8, 8);
        image.fill(engine::premultiply(
            {uint8_t(name.size() * 37), uint8_t(name.empty() ? 0 : name[0]), uint8_t(name.back()), 255}));
        std::optional<std::vector<uint8_t>> png = engine::encodePng(image);
        return std::string(png->begin(), png->end());
    }
    void serveIcon(const std::string& name) { tmp.write("site/icons/" + name, iconBytes(name)); }
    // An icon address on the server, as the document writes it.
    static std::string iconURL(const std::string& name) {
        return std::string(catalogue_server::kPlaceholderOrigin) + "/icons/" + name;
    }
    std::string served(const std::string& placeholderURL) const {
        return catalogue_server::rewriteOrigin(placeholderURL, server->origin());
    }
    // Where the icon served as icons/NAME is cached.
    std::string cacheFile(const std::string& name) const {
        return tmp / ("cache/icons/" + MoreGamesData::cacheName(served(iconURL(name))));
    }

    // Steps frames until no request is in flight and the main queue is empty (each answer arrives
    // before the frame that delivers it, as in the headless game).
    void settle() {
        for (int round = 0; round < 10000; ++round) {
            engine::HttpClient& client = engine::HttpClient::shared();
            if (client.inFlight() > 0) {
                ASSERT_TRUE(client.waitIdle(20s));
            }
            host->step(1);
            if (client.inFlight() == 0 && engine::MainQueue::shared().empty()) return;
        }
        FAIL() << "the requests never settled";
    }
    // Virtual seconds, with every answer waited for before each frame.
    void advance(double seconds) {
        const uint64_t frames = host->clock().framesFor(seconds);
        for (uint64_t i = 0; i < frames; ++i) {
            engine::HttpClient& client = engine::HttpClient::shared();
            if (client.inFlight() > 0) {
                ASSERT_TRUE(client.waitIdle(20s));
            }
            host->step(1);
        }
    }

    // The start-up way: the bridge's address with "&format=json", first refresh started.
    std::shared_ptr<MoreGamesData> fetch() {
        std::shared_ptr<MoreGamesData> data = MoreGamesData::createShared();
        settle();
        return data;
    }

    bool logged(const std::string& line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    size_t countLogged(const std::string& line) const {
        return size_t(std::count(log.lines.begin(), log.lines.end(), line));
    }

    testing_io::TempFolder tmp;
    testing_app::LogCapture log;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<catalogue_server::Server> server;
    std::vector<std::string> launched;
};

}  // namespace testing_mg
