// The catalogue server's hostile answers, read back by the engine's own client and decoders.
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>

#include "engine/core/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Json.h"
#include "engine/io/TempFolder.h"
#include "engine/render/Image.h"
#include "tools/catalogue_server/CatalogueServer.h"

namespace {

using catalogue_server::Answer;
using namespace std::chrono_literals;

// Each test runs a real catalogue server on the loopback address, gives it rules that tie paths to
// bad answers, and reads those answers back. get() asks with a plain httplib client and shows what
// went over the wire. download() takes the same path through the engine's HttpClient, whose
// callback arrives by way of the shared MainQueue. The queue and FileUtils are shared by the whole
// process, so SetUp and TearDown set and clear them around each test.
class HostileServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // A body of 1000 equal bytes lets a test check a cut or slowed answer by its length alone.
        tmp.write("site/icon.png", std::string(1000, 'p'));
        catalogue_server::Options o;
        o.root = tmp / "site";
        server.emplace(o);
        ASSERT_TRUE(server->start()) << server->error();
        engine::FileUtils::shared().setWritablePath(tmp / "w");
        engine::MainQueue::shared().clear();
    }
    void TearDown() override {
        // The client stops before the queue is cleared, so that a late callback isn't left behind
        // for the next test.
        client.shutdown();
        engine::MainQueue::shared().clear();
        engine::FileUtils::shared().reset();
    }

    // The result is false when no answer came at all, so tests assert it before they read the
    // status or body.
    httplib::Result get(const std::string& path) {
        httplib::Client http("127.0.0.1", server->port());
        return http.Get(path.c_str());
    }

    // Makes the asynchronous download synchronous: the callback fills got while drain() runs on
    // this thread. It gives up after 200 waits of up to 20 ms, about 4 seconds. Status -1 then
    // tells a missing callback from the status 0 of a failed download.
    engine::HttpResponse download(const std::string& path, const std::string& name) {
        std::optional<engine::HttpResponse> got;
        client.download(server->origin() + path, name, [&](const engine::HttpResponse& r) { got = r; });
        for (int i = 0; i < 200 && !got; ++i) {
            client.waitIdle(20ms);
            engine::MainQueue::shared().drain();
        }
        return got.value_or(engine::HttpResponse{-1, {}, {}, "no callback"});
    }

    // Members are destroyed in reverse order, so the folder outlives the server that serves from
    // it.
    testing_io::TempFolder tmp;
    std::optional<catalogue_server::Server> server;
    engine::HttpClient client;
};

TEST_F(HostileServer, GeneratedBodies) {
    Answer nested, huge, small, colliding;
    nested.nestedDepth = 200'000;
    huge.pngSide = 8192;
    small.pngSide = 16;
    for (const std::string& name : catalogue_server::kCollidingIconNames)
        colliding.catalogueIcons.push_back("/icons/" + name);
    // The rule for /icons/ also answers for paths below it, such as /icons/store.json further
    // down.
    server->setRules(
        {{"/deep.json", nested}, {"/huge.png", huge}, {"/icons/", small}, {"/apps.json", colliding}});

    auto deep = get("/deep.json");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(deep->body, std::string(200'000, '[') + std::string(200'000, ']'));
    EXPECT_EQ(engine::parseJson(deep->body).error, "nested deeper than 64 levels");

    auto png = get("/huge.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_LT(png->body.size(), 100'000u);  // small on the wire, 256 MB once decoded
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png->body.data()), png->body.size());
    // A side of 8192 makes 67,108,864 pixels, 256 times the 512 * 512 given here, so the decoder
    // has to refuse.
    EXPECT_FALSE(engine::decodeImage(bytes, "huge.png", engine::ImageLimits{512 * 512}));

    auto apps = get("/apps.json");
    ASSERT_TRUE(apps);
    auto doc = engine::parseJson(apps->body);
    ASSERT_TRUE(doc) << doc.error;
    ASSERT_EQ((*doc.document)["apps"].size(), 3u);
    EXPECT_EQ((*doc.document)["apps"][1]["icon"], server->origin() + "/icons/bqa460_design_dress001.png");
    // The icons are real pictures whatever their names say.
    auto icon = get("/icons/store.json");
    ASSERT_TRUE(icon);
    auto image = engine::decodeImage(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(icon->body.data()), icon->body.size()),
        "icon");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 16);
}

TEST_F(HostileServer, ABodyCutShortWithoutALengthIsNotADownload) {
    Answer cut;
    cut.cutAfter = 400;
    server->setRules({{"/icon.png", cut}});
    auto r = get("/icon.png");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, std::string(400, 'p'));
    // With no length to compare against, the plain client takes 400 of 1000 bytes as a complete
    // answer.
    EXPECT_FALSE(r->has_header("Content-Length"));

    engine::HttpResponse d = download("/icon.png", "icon.png");
    EXPECT_EQ(d.status, 0);
    EXPECT_NE(d.error.find("no length"), std::string::npos) << d.error;
    // A refused download must leave nothing under the final name, or later code would take the
    // part for the whole.
    EXPECT_FALSE(std::filesystem::exists(tmp / "w/icon.png"));
}

TEST_F(HostileServer, TrickleFailureAndSilence) {
    Answer trickle, failing, silent;
    trickle.bytesPerSecond = 200;  // 20 bytes a tick
    failing.status = 500;
    silent.never = true;
    server->setRules({{"/icon.png", trickle}, {"/apps.json", failing}, {"/silent", silent}});

    httplib::Client http("127.0.0.1", server->port());
    int pieces = 0;
    std::string body;
    auto r = http.Get("/icon.png", [&](const char* data, size_t n) {
        ++pieces;
        body.append(data, n);
        // Returning false makes httplib stop the transfer; the whole file would take 5 seconds at
        // this rate.
        return body.size() < 100;  // five ticks are enough
    });
    EXPECT_EQ(body, std::string(100, 'p'));
    EXPECT_GE(pieces, 2);  // in ticks, not at once

    // Repeated requests show that the failure lasts and isn't used up by the first one.
    for (int i = 0; i < 3; ++i) {
        auto f = get("/apps.json");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->status, 500);
    }

    engine::HttpOptions o;
    // This limit ends the silent request long before download() gives up, so the error comes from
    // the client.
    o.totalTimeout = 200ms;
    client.setOptions(o);
    engine::HttpResponse s = download("/silent", "x.png");
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.error.find("timed out"), std::string::npos) << s.error;
}

}  // namespace
