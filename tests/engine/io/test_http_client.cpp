#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"

namespace {

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using testing_io::readAll;
using testing_io::TempFolder;
using namespace std::chrono_literals;

constexpr std::size_t kCap = 1024;

// A cpp-httplib server on 127.0.0.1 at an ephemeral port, run on its own thread.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Tarvennet-Test", "yes");
            res.set_content(R"({"apps":[]})", "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap + 1, 'x'), "application/octet-stream");
        });
        server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap, 'x'), "application/octet-stream");
        });
        // No Content-Length: only the client's own count can catch it.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= 4 * kCap) {
                                                     sink.done();
                                                 } else {
                                                     std::string chunk(256, 'y');
                                                     sink.write(chunk.data(), chunk.size());
                                                 }
                                                 return true;
                                             });
        });
        // A body that announces 100 bytes and stops after 10: the connection is dropped.
        server_.Get("/cut-with-length", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset >= 10) return false;
                sink.write("0123456789", 10);
                return true;
            });
        });
        // Chunked, dropped before the last chunk.
        server_.Get("/cut-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 10) return false;
                sink.write("0123456789", 10);
                return true;
            });
        });
        // Chunked and whole.
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 10)
                    sink.done();
                else
                    sink.write("0123456789", 10);
                return true;
            });
        });
        // No length and no chunks: the body ends where the server closes the connection, whole or not.
        // "?cut" stops half-way. (cpp-httplib closes the connection when the provider gives up.)
        server_.Get("/no-length", [](const httplib::Request& req, httplib::Response& res) {
            const size_t size = req.has_param("cut") ? 5 : 10;
            res.set_content_provider("text/plain", [size](size_t offset, httplib::DataSink& sink) {
                return offset < size && sink.write("0123456789", size);
            });
        });
        // One byte a second, of an announced 60.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(60, "text/plain", [this](size_t, size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex_);
                if (changed_.wait_for(lock, std::chrono::seconds(1), [this] { return released_; }))
                    return false;
                return sink.write("x", 1);
            });
        });
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++loopHits;
            res.set_redirect("/loop");
        });
        server_.Get("/to-hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        // Answers only when the test releases it.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++stalled_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;  // the fixture fails on port()
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // bind_to_any_port already listens; wait only so that stop() finds the loop running
        // (stop() before that would be lost and the join would hang).
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        release();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Blocks until the stalling handler has been entered `count` times in all (false if that
    // does not happen within a generous bound, so that a broken client fails instead of hanging).
    bool waitForStalled(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return stalled_ >= count; });
    }

    std::atomic<int> loopHits{0};

  private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int stalled_ = 0;
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        engine::FileUtils::shared().setWritablePath(tmp / "w");
        engine::MainQueue::shared().clear();
    }
    void TearDown() override {
        client.shutdown();
        engine::MainQueue::shared().clear();
        engine::FileUtils::shared().reset();
    }

    static HttpOptions testOptions() {
        HttpOptions o;
        o.maxBodyBytes = kCap;
        o.totalTimeout = 2000ms;  // a bound for a broken test, never reached by a passing one
        return o;
    }

    // Drains the main queue until done() holds: a bounded number of rounds, each waiting on the
    // client's idle condition for a short while.
    template <typename Pred>
    bool drainUntil(Pred done) {
        for (int round = 0; round < 500; ++round) {
            engine::MainQueue::shared().drain();
            if (done()) return true;
            client.waitIdle(20ms);
        }
        return false;
    }

    HttpResponse fetch(const std::string& url) {
        std::optional<HttpResponse> got;
        client.get(url, [&](const HttpResponse& r) { got = r; });
        EXPECT_FALSE(got.has_value());  // never called from inside get()
        EXPECT_TRUE(drainUntil([&] { return got.has_value(); }));
        return got.value_or(HttpResponse{-1, {}, {}, "no callback"});
    }

    HttpResponse download(const std::string& url, const std::string& name,
                          engine::DownloadOptions options = {}) {
        std::optional<HttpResponse> got;
        client.download(
            url, name, [&](const HttpResponse& r) { got = r; }, std::move(options));
        EXPECT_TRUE(drainUntil([&] { return got.has_value(); }));
        return got.value_or(HttpResponse{-1, {}, {}, "no callback"});
    }

    std::vector<std::string> writableFiles() const {
        std::vector<std::string> names;
        std::error_code ec;  // a folder never created holds no files
        for (const auto& e : std::filesystem::directory_iterator(tmp / "w", ec))
            names.push_back(e.path().filename());
        return names;
    }

    LoopbackServer server;
    TempFolder tmp;
    HttpClient client{testOptions()};
};

TEST_F(HttpClientTest, OkAnswerWithHeadersAndBody) {
    for (const char* path : {"/hello", "/to-hello"}) {
        SCOPED_TRACE(path);
        HttpResponse r = fetch(server.url(path));
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.body, R"({"apps":[]})");
        EXPECT_EQ(r.headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << r.headers;  // the final answer only
        EXPECT_NE(r.headers.find("Content-Type: application/json\r\n"), std::string::npos);
        EXPECT_NE(r.headers.find("X-Tarvennet-Test: yes\r\n"), std::string::npos);
        EXPECT_EQ(r.headers.find("302"), std::string::npos);
        EXPECT_TRUE(r.headers.ends_with("\r\n\r\n"));
    }
    EXPECT_EQ(fetch(server.url("/exact")).body.size(), kCap);  // exactly the cap is allowed
}

TEST_F(HttpClientTest, NotFoundIsReportedWithItsStatus) {
    HttpResponse r = fetch(server.url("/missing"));
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.body, "no such thing");
    EXPECT_EQ(r.headers.rfind("HTTP/1.1 404", 0), 0u);
}

TEST_F(HttpClientTest, FailuresReportStatusZeroAndWhy) {
    struct Case {
        std::string url;
        std::string errorPart;
    };
    const Case cases[] = {
        {server.url("/big"), "body larger than 1024 bytes"},
        {server.url("/big-chunked"), "body larger than 1024 bytes"},
        {server.url("/loop"), "redirect"},
        {server.url("/to-ftp"), "ftp"},
        {"file:///etc/hostname", "file"},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", "ftp"},
        {"gopher://127.0.0.1/", "gopher"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpResponse r = fetch(c.url);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.headers, "");
    }
    EXPECT_EQ(server.loopHits.load(), 6);  // the first request and five redirects
}

TEST_F(HttpClientTest, TimeOutWhileTheServerStalls) {
    HttpOptions o = testOptions();
    o.totalTimeout = 100ms;
    client.setOptions(o);
    HttpResponse r = fetch(server.url("/stall"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, FileModeSavesOnlyComplete200s) {
    HttpResponse ok = download(server.url("/hello"), "catalogue.json");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, tmp / "w/catalogue.json");
    EXPECT_EQ(readAll(ok.body), R"({"apps":[]})");

    // Failures leave nothing under the target name, and no temporary files either.
    for (const char* path : {"/missing", "/big", "/big-chunked", "/loop"}) {
        SCOPED_TRACE(path);
        HttpResponse r = download(server.url(path), "icon.png");
        EXPECT_NE(r.status, 200);
        EXPECT_EQ(r.body, tmp / "w/icon.png");
        EXPECT_FALSE(std::filesystem::exists(tmp / "w/icon.png"));
    }
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"catalogue.json"});

    // A download's own bound, below the client's: a body within the client's cap is refused past it,
    // with or without its length, and one within it is kept.
    engine::DownloadOptions small;
    small.maxBytes = 10;
    for (const char* path : {"/exact", "/big-chunked"}) {
        SCOPED_TRACE(path);
        HttpResponse r = download(server.url(path), "small.bin", small);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.error, "body larger than 10 bytes");
        EXPECT_EQ(writableFiles(), std::vector<std::string>{"catalogue.json"});
    }
    small.maxBytes = 11;
    EXPECT_EQ(download(server.url("/hello"), "small.bin", small).status, 200);
    EXPECT_TRUE(std::filesystem::remove(tmp / "w/small.bin"));

    // A failed download keeps an older file of that name as it was.
    HttpResponse again = download(server.url("/missing"), "catalogue.json");
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(readAll(tmp / "w/catalogue.json"), R"({"apps":[]})");
}

TEST_F(HttpClientTest, FileModeRefusesNamesOutsideTheWritableFolder) {
    for (const char* name : {"../escape.json", "/tmp/abs.json", "sub/x.json", "", ".."}) {
        SCOPED_TRACE(name);
        HttpResponse r = download(server.url("/hello"), name);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.error.find("refused file name"), std::string::npos);
        EXPECT_EQ(r.body, "");
    }
    for (const char* folder : {"..", "a/b", "/tmp"}) {
        SCOPED_TRACE(folder);
        HttpResponse r = download(server.url("/hello"), "x.json", {folder, nullptr});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.error.find("refused file name"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(tmp / "escape.json"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "x.json"));
    EXPECT_TRUE(writableFiles().empty());
}

TEST_F(HttpClientTest, ADownloadIsCommittedOnlyWhenWholeAndAccepted) {
    // The validator of these cases: the body must be the ten digits.
    const engine::DownloadValidator tenDigits = [](const std::string& tempPath) {
        EXPECT_TRUE(engine::AtomicFile::isTemporaryName(std::filesystem::path(tempPath).filename().string()));
        return readAll(tempPath) == "0123456789" ? std::string() : "not the ten digits";
    };
    struct Case {
        const char* path;
        bool validated;
        bool saved;
        const char* errorPart;
    };
    const Case cases[] = {
        {"/hello", false, true, ""},
        {"/chunked", false, true, ""},
        {"/chunked", true, true, ""},
        {"/no-length", true, true, ""},  // no length, and the validator vouches for it
        {"/cut-with-length", false, false, "transfer closed"},
        {"/cut-chunked", false, false, "transfer closed"},
        // Cut short with no length: libcurl sees a complete answer; only the validator can tell.
        {"/no-length?cut", true, false, "refused by the validator: not the ten digits"},
        {"/no-length?cut", false, false, "no length"},
        {"/no-length", false, false, "no length"},  // whole, but nothing says so
        {"/hello", true, false, "refused by the validator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.validated ? " validated" : ""));
        tmp.write("w/icons/icon.png", "older icon");
        HttpResponse r =
            download(server.url(c.path), "icon.png", {"icons", c.validated ? tenDigits : nullptr});
        EXPECT_EQ(r.body, tmp / "w/icons/icon.png");
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        if (c.saved) {
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.error, "");
            EXPECT_NE(readAll(r.body), "older icon");
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(readAll(r.body), "older icon");
        }
        // Never a temporary left beside it.
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp / "w/icons")) ++files, (void)e;
        EXPECT_EQ(files, 1);
    }
    EXPECT_EQ(writableFiles(), std::vector<std::string>{"icons"});

    // A validator that throws refuses the file; the error goes to the error boundary.
    std::vector<std::string> reported;
    auto old =
        engine::setErrorHandler([&](const std::string& m, std::exception_ptr) { reported.push_back(m); });
    HttpResponse r =
        download(server.url("/chunked"), "thrown.png",
                 {"icons", [](const std::string&) -> std::string { throw std::runtime_error("boom"); }});
    engine::setErrorHandler(std::move(old));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(reported, std::vector<std::string>{"boom"});
    EXPECT_FALSE(std::filesystem::exists(tmp / "w/icons/thrown.png"));
}

TEST_F(HttpClientTest, SlowAndSilentServersMeetTheSpeedFloor) {
    HttpOptions o = testOptions();
    o.totalTimeout = 20'000ms;  // far off: the floor must act first
    o.lowSpeedBytesPerSecond = 100;
    o.lowSpeedTime = 1s;
    client.setOptions(o);
    for (const char* path : {"/trickle", "/stall"}) {
        SCOPED_TRACE(path);
        const auto start = std::chrono::steady_clock::now();
        HttpResponse r = fetch(server.url(path));
        EXPECT_EQ(r.status, 0);
        // libcurl's own words reach the caller.
        EXPECT_NE(r.error.find("Operation too slow"), std::string::npos) << r.error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    }
}

TEST_F(HttpClientTest, WaitIdleIsBoundedByTheRequestsOwnDeadline) {
    HttpOptions o = testOptions();
    o.totalTimeout = 300ms;
    o.lowSpeedBytesPerSecond = 0;  // no floor: only the deadline ends it
    client.setOptions(o);
    std::optional<HttpResponse> got;
    client.get(server.url("/stall"), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(server.waitForStalled(1));
    // Returns when the deadline has ended the request, with its result queued for the next drain.
    EXPECT_TRUE(client.waitIdle());
    EXPECT_EQ(client.inFlight(), 0u);
    engine::MainQueue::shared().drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 0);
    EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
    EXPECT_TRUE(client.waitIdle());  // nothing in flight: at once
}

TEST_F(HttpClientTest, AStalledRequestDoesNotHoldUpOthers) {
    std::optional<HttpResponse> slow, fast;
    client.get(server.url("/stall"), [&](const HttpResponse& r) { slow = r; });
    ASSERT_TRUE(server.waitForStalled(1));
    client.get(server.url("/hello"), [&](const HttpResponse& r) { fast = r; });
    ASSERT_TRUE(drainUntil([&] { return fast.has_value(); }));
    EXPECT_EQ(fast->status, 200);
    EXPECT_FALSE(slow.has_value());
    server.release();
    ASSERT_TRUE(drainUntil([&] { return slow.has_value(); }));
    EXPECT_EQ(slow->body, "late");
}

TEST_F(HttpClientTest, NoCallbackRunsAfterShutdown) {
    int calls = 0;
    // One result already waiting in the main queue, one request stuck in flight.
    client.get(server.url("/hello"), [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(client.waitIdle(2000ms));
    client.download(server.url("/stall"), "stalled.txt", [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(server.waitForStalled(1));
    EXPECT_EQ(client.inFlight(), 1u);

    client.shutdown();
    EXPECT_EQ(client.inFlight(), 0u);
    server.release();
    for (int i = 0; i < 3; ++i) engine::MainQueue::shared().drain();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists(tmp / "w/stalled.txt"));
    EXPECT_TRUE(writableFiles().empty());  // the cancelled download's temporary file is gone

    // The client takes requests again after a shutdown.
    EXPECT_EQ(fetch(server.url("/hello")).status, 200);
}

}  // namespace

// The worker loads libcurl with the first request; without it the one log line says why, and every
// request fails with that reason: those sent before the worker knew and those sent after.
TEST(HttpClientWithoutLibcurl, EveryRequestFailsWithTheOneLine) {
    TempFolder tmp;
    engine::FileUtils::shared().setWritablePath(tmp / "w");
    engine::MainQueue::shared().clear();
    std::vector<std::string> log;
    engine::LogSink old = engine::setLogSink([&](std::string_view line) { log.emplace_back(line); });
    HttpClient client(HttpOptions{}, "libtv-no-such-curl.so.4");
    std::vector<HttpResponse> got;
    const auto keep = [&](const HttpResponse& r) { got.push_back(r); };
    client.get("http://127.0.0.1:1/a", keep);
    client.download("http://127.0.0.1:1/b", "b.png", keep);
    EXPECT_TRUE(client.waitIdle(5s));
    client.get("http://127.0.0.1:1/c", keep);
    EXPECT_TRUE(client.waitIdle(5s));
    engine::MainQueue::shared().drain();
    engine::setLogSink(std::move(old));

    const std::string why = "cannot load libcurl, no request can be made: libtv-no-such-curl.so.4: ";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("http: " + why, 0), 0u) << log[0];
    ASSERT_EQ(got.size(), 3u);
    for (const HttpResponse& r : got) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.error.rfind(why, 0), 0u) << r.error;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp / "w/b.png"));
    engine::FileUtils::shared().reset();
}
