#pragma once
// HTTP GET on a worker thread (libcurl), with the result handed back to the main loop. The worker
// starts with the first request and loads libcurl there (core/SharedLibrary.h): a run that makes no
// request never loads it. Without it, one log line ("http: cannot load libcurl, ...") says so and every
// request fails with that reason (status 0).
//
// get(url, done) fetches a body as text; download(url, fileName, done, options) saves the body as
// fileName in FileUtils' writable folder, or in a subfolder of it (options.folder). Every callback
// runs on the main loop thread, from engine::MainQueue::shared().drain() (the next frame after the
// answer came in), never from inside get() or download(), and never on the worker.
//
// Safe defaults on every request: http and https only (redirects included), at most 5 redirects,
// connect and total time-outs, a floor on the transfer speed, certificate checks on, a cap on the body
// size (checked while the body arrives, so bodies of unknown length are capped too), no cookies and
// nothing that identifies the device.
//
// Bounds: each request has a deadline, its totalTimeout counted from get() or download(); libcurl
// aborts it there at the latest, and its result (a time-out) is queued then. A transfer that stays
// below lowSpeedBytesPerSecond for lowSpeedTime (a silent server, one that trickles a byte a second)
// is aborted sooner. waitIdle() without a limit therefore never waits past the latest deadline of the
// requests in flight.
//
// File mode commits a download only when it is complete: a 200 whose body has exactly the announced
// Content-Length, or arrived in chunked (or HTTP/2) framing that ended properly. A body with neither
// (the server just closed the connection) may have been cut short, so it counts as complete only when
// the caller's validator accepts it; without one it is refused. The body goes to a temporary file
// beside the target (AtomicFile), is checked (options.validate, on the main thread, just before the
// callback) and only then renamed over the target, so a failed, cut-short, refused or non-200
// download leaves nothing under the target name (and an older file there stays).
//
// shutdown() cancels every request in flight, joins the worker and drops every result not yet
// delivered: no callback of a request sent before it runs afterwards. The client can be used again
// after it (a new worker starts with the next request). The destructor shuts down.
//
// Requests are made on the main thread (get, download, shutdown, setOptions, waitIdle are not
// thread-safe).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AtomicFile;

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    // The request's own bound: its deadline, counted from the get() or download() call.
    std::chrono::milliseconds totalTimeout{30'000};
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedTime is aborted ("Operation too
    // slow"); waiting for an answer that does not come counts as 0 bytes a second.
    long lowSpeedBytesPerSecond = 512;
    std::chrono::seconds lowSpeedTime{10};
    std::size_t maxBodyBytes = 8u * 1024 * 1024;
    long maxRedirects = 5;
};

struct HttpResponse {
    // The HTTP status of the final answer (after redirects), or 0 when the request failed
    // (no answer, refused address or file name, time-out, body over the cap, file not saved,
    // too many redirects); error then says why. So status 200 always means success.
    int status = 0;
    // The final answer's header block as received: status line and header lines, each ending with
    // "\r\n", and the empty line. Empty when status is 0.
    std::string headers;
    // get(): the body text (empty when status is 0).
    // download(): the target's full path whenever the file name was accepted; the file exists
    // there (with the new body) only when status is 200.
    std::string body;
    // Empty when an answer arrived in full; otherwise what went wrong: libcurl's own message
    // ("Operation too slow. Less than 512 bytes/sec transferred the last 10 seconds", "Failed to
    // connect to ...") or ours ("body cut short: ...", "refused by the validator: ..."), for log lines.
    std::string error;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// Checks a finished download before it takes its name: gets the full path of the temporary file that
// holds the whole body and returns why it is refused, or an empty string to accept it (for an icon:
// that it decodes within its pixel budget). Runs on the main thread; an exception counts as a refusal.
using DownloadValidator = std::function<std::string(const std::string& tempPath)>;

struct DownloadOptions {
    // A subfolder of the writable folder to save into (FileUtils::writableSubfolder: a plain name,
    // created when missing); empty: the writable folder itself. With `cache`, of the cache folder.
    std::string folder;
    // Optional. Without it a body of unknown length is refused (it may have been cut short).
    DownloadValidator validate;
    // The most this download may bring, when less than the client's maxBodyBytes (0: that): a larger
    // body is refused as soon as it shows (its Content-Length, or its bytes as they arrive).
    std::size_t maxBytes = 0;
    // `folder` is in the cache folder (FileUtils::cacheSubfolder; empty: the cache folder itself).
    bool cache = false;
};

class HttpClient {
  public:
    // The process-wide client (its worker starts with the first request).
    static HttpClient& shared();

    // libcurl's soname: the worker loads it when the first request is made.
    static constexpr const char* kCurlLibrary = "libcurl.so.4";

    // `library`: where libcurl is loaded from (its soname, or a path).
    explicit HttpClient(HttpOptions options = {}, std::string library = kCurlLibrary);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to the requests sent afterwards.
    void setOptions(const HttpOptions& options) { options_ = options; }
    const HttpOptions& options() const { return options_; }

    void get(std::string url, HttpCallback done);
    // fileName (and options.folder, when given) must be a plain file name
    // (FileUtils::isPlainFileName); otherwise no request is made and done gets status 0.
    void download(std::string url, std::string fileName, HttpCallback done, DownloadOptions options = {});

    void shutdown();

    // Blocks until every request sent so far has its result waiting in the main queue, or until
    // limit has passed. True when nothing is left in flight. For hosts that step a virtual clock
    // and want each result at a fixed frame, and for tests.
    bool waitIdle(std::chrono::milliseconds limit);
    // The same, bounded by the requests themselves: never longer than the latest deadline of the
    // requests in flight (plus a moment for the worker to queue the result). A headless driver calls
    // it before each frame: a stalled request costs its own bound once, not a wait on every frame.
    bool waitIdle();
    // Requests sent whose results are not yet in the main queue.
    std::size_t inFlight() const;

  private:
    struct Shared;
    class Worker;

    // Hands one result to the main loop, where its callback is looked up (and removed). A complete
    // download that a validator checks comes with its temporary file, committed or dropped there.
    static void deliver(const std::shared_ptr<Shared>& shared, std::uint64_t id, HttpResponse response,
                        std::shared_ptr<AtomicFile> pending);
    void send(std::string url, std::string targetPath, DownloadValidator validate, HttpCallback done,
              std::size_t maxBytes = 0);
    // Posts a result that never reached the worker (a refused file name).
    void postRefusal(std::string body, std::string error, HttpCallback done);

    HttpOptions options_;
    std::string library_;
    std::shared_ptr<Shared> shared_;  // results waiting for the main loop find their callback here
    std::unique_ptr<Worker> worker_;  // absent until the first request, and after shutdown
};

}  // namespace engine
