#pragma once
// HTTP GET on a worker thread (libcurl), with the result handed back to the main loop.
//
// get(url, done) fetches a body as text; download(url, fileName, done) saves the body as fileName
// in FileUtils' writable folder. Every callback runs on the main loop thread, from
// engine::MainQueue::shared().drain() (the next frame after the answer came in), never from inside
// get() or download(), and never on the worker.
//
// Safe defaults on every request: http and https only (redirects included), at most 5 redirects,
// connect and total time-outs, an abort when the transfer stalls, certificate checks on, a cap on
// the body size (checked while the body arrives, so bodies of unknown length are capped too), no
// cookies and nothing that identifies the device. In file mode the body is written to a temporary
// file beside the target and renamed over the target only when the answer is a complete 200, so a
// failed or non-200 download leaves nothing under the target name (and an older file there stays).
//
// shutdown() cancels every request in flight, joins the worker and drops every result not yet
// delivered: no callback of a request sent before it runs afterwards. The client can be used again
// after it (a new worker starts with the next request). The destructor shuts down.
//
// Requests are made on the main thread (get, download, shutdown, setOptions are not thread-safe).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedTime is aborted.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{15};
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
    // Empty when an answer arrived in full; otherwise what went wrong (libcurl's message or ours).
    std::string error;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
  public:
    // The process-wide client (its worker starts with the first request).
    static HttpClient& shared();

    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to the requests sent afterwards.
    void setOptions(const HttpOptions& options) { options_ = options; }
    const HttpOptions& options() const { return options_; }

    void get(std::string url, HttpCallback done);
    // fileName must be a plain file name (FileUtils::isPlainFileName); otherwise no request is
    // made and done gets status 0.
    void download(std::string url, std::string fileName, HttpCallback done);

    void shutdown();

    // Blocks until every request sent so far has its result waiting in the main queue, or until
    // limit has passed. True when nothing is left in flight. For hosts that step a virtual clock
    // and want each result at a fixed frame, and for tests.
    bool waitIdle(std::chrono::milliseconds limit);
    // Requests sent whose results are not yet in the main queue.
    std::size_t inFlight() const;

  private:
    struct Shared;
    class Worker;

    // Hands one result to the main loop, where its callback is looked up (and removed).
    static void deliver(const std::shared_ptr<Shared>& shared, std::uint64_t id, HttpResponse response);
    void send(std::string url, std::string targetPath, HttpCallback done);
    // Posts a result that never reached the worker (a refused file name).
    void postRefusal(std::string body, std::string error, HttpCallback done);

    HttpOptions options_;
    std::shared_ptr<Shared> shared_;  // results waiting for the main loop find their callback here
    std::unique_ptr<Worker> worker_;  // absent until the first request, and after shutdown
};

}  // namespace engine
