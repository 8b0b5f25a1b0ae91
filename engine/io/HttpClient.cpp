#include "engine/io/HttpClient.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/CurlLibrary.h"
#include "engine/io/FileUtils.h"

namespace engine {

// State shared by the client, its worker and the results waiting in the main queue.
struct HttpClient::Shared {
    // Main thread only. A result whose id is no longer here (shut down) is dropped.
    std::uint64_t nextId = 1;
    struct Entry {
        HttpCallback done;
        DownloadValidator validate;
    };
    std::unordered_map<std::uint64_t, Entry> callbacks;

    // Guarded by mutex.
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t inFlight = 0;
    // The deadline of each request in flight (send time + its total time-out).
    std::unordered_map<std::uint64_t, std::chrono::steady_clock::time_point> deadlines;
};

namespace {

constexpr const char* kUserAgent = "Tarvennet";
// How long after a request's deadline waitIdle() still waits for the worker to queue its result.
constexpr std::chrono::milliseconds kDeadlineGrace{500};

using Clock = std::chrono::steady_clock;

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Whether the final answer's framing tells where the body ends (chunked, or HTTP/2 and later),
// so that libcurl's success means the whole body came. Content-Length is checked apart.
bool framedBody(const std::string& headers) {
    const std::string h = lowerCase(headers);
    if (!h.starts_with("http/1.")) return true;  // HTTP/2 and HTTP/3 end every body with a frame flag
    for (size_t at = 0; (at = h.find("\r\ntransfer-encoding:", at)) != std::string::npos; ++at) {
        size_t end = h.find("\r\n", at + 2);
        if (h.substr(at, end - at).find("chunked") != std::string::npos) return true;
    }
    return false;
}

// The loaded library's functions: only called once the worker has loaded it (or with its handles).
const CurlFunctions& curl() {
    return *CurlLibrary::loaded();
}

struct Job {
    std::uint64_t id = 0;
    std::string url;
    std::string targetPath;  // file mode when not empty
    bool validated = false;  // file mode: a validator waits on the main thread
    HttpOptions options;
    Clock::time_point deadline;
};

struct EasyDeleter {
    void operator()(CURL* easy) const { curl().curl_easy_cleanup(easy); }
};

// One request while the worker runs it.
struct Transfer {
    Job job;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::shared_ptr<AtomicFile> file;  // shared with the main queue while a validator checks it
    std::string headers;
    std::string body;
    std::size_t received = 0;
    bool overCap = false;
    std::string writeError;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (n > t->job.options.maxBodyBytes - t->received) {
            t->overCap = true;
            return 0;  // anything short of n makes libcurl abort the transfer
        }
        t->received += n;
        if (t->file) {
            if (!t->file->write(std::string_view(data, n))) {
                t->writeError = t->file->error();
                return 0;
            }
        } else {
            t->body.append(data, n);
        }
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        std::string_view line(data, n);
        // Each answer (a redirect, an interim 1xx) starts a new block: keep the final one only.
        if (line.substr(0, 5) == "HTTP/") t->headers.clear();
        t->headers.append(line);
        return n;
    }
};

}  // namespace

class HttpClient::Worker {
  public:
    Worker(std::shared_ptr<Shared> shared, const char* library)
        : shared_(std::move(shared)), library_(library) {
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        CURLM* multi;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            multi = multi_;
        }
        if (multi) curl().curl_multi_wakeup(multi);
        thread_.join();
        if (multi_) curl().curl_multi_cleanup(multi_);
    }

    void submit(Job job) {
        CURLM* multi = nullptr;
        std::string unavailable;
        {
            std::lock_guard lock(mutex_);
            unavailable = unavailable_;
            if (unavailable.empty()) {
                queue_.push_back(std::move(job));
                multi = multi_;
            }
        }
        if (!unavailable.empty()) {
            fail(job, std::move(unavailable));
            return;
        }
        // Before the worker has its handle, it takes the queue when it has.
        if (multi) curl().curl_multi_wakeup(multi);
    }

  private:
    // Loads libcurl and makes the worker's handle, here on the worker's thread, so that the main loop
    // never waits for the library. Without either, the one log line says why and every request
    // fails with it, those queued meanwhile and those to come.
    bool open() {
        std::string why;
        CURLM* multi = nullptr;
        if (!loadCurl(library_, why))
            why = "cannot load libcurl, no request can be made: " + why;
        else if (!(multi = curl().curl_multi_init()))
            why = "cannot start libcurl";
        std::vector<Job> waiting;
        {
            std::lock_guard lock(mutex_);
            if (multi) {
                multi_ = multi;
                return true;
            }
            unavailable_ = why;
            waiting.swap(queue_);
        }
        MainQueue::shared().post([why] { logLine("http: %s", why.c_str()); });
        for (const Job& job : waiting) fail(job, why);
        return false;
    }

    void run() {
        if (!open()) return;
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
        while (true) {
            std::vector<Job> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                fresh.swap(queue_);
            }
            for (auto& job : fresh) start(std::move(job), running);

            int stillRunning = 0;
            curl().curl_multi_perform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl().curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = running.find(msg->easy_handle);
                if (it == running.end()) continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                running.erase(it);
                curl().curl_multi_remove_handle(multi_, t->easy.get());
                finish(*t, msg->data.result);
            }
            curl().curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: cancel what is still running. Temporary files go with their transfers.
        for (auto& [easy, t] : running) curl().curl_multi_remove_handle(multi_, easy);
    }

    void start(Job job, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& running) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->easy.reset(curl().curl_easy_init());
        if (!t->easy) {
            fail(t->job, "cannot create a libcurl handle");
            return;
        }
        if (!t->job.targetPath.empty()) {
            t->file = std::make_shared<AtomicFile>(t->job.targetPath);
            if (!t->file->ok()) {
                fail(t->job, t->file->error());
                return;
            }
        }
        const HttpOptions& o = t->job.options;
        CURL* e = t->easy.get();
        curl().curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
        curl().curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl().curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl().curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
        curl().curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
        // The deadline counts from the request's sending: whatever it waited in the queue is spent.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t->job.deadline - Clock::now());
        curl().curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                                static_cast<long>(std::max<long long>(1, left.count())));
        curl().curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
        curl().curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.lowSpeedTime.count()));
        curl().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl().curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
        curl().curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
        curl().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl().curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl().curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl().curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        if (curl().curl_multi_add_handle(multi_, e) != CURLM_OK) {
            fail(t->job, "cannot start the request");
            return;
        }
        running.emplace(e, std::move(t));
    }

    void finish(Transfer& t, CURLcode result) {
        HttpResponse r;
        std::shared_ptr<AtomicFile> pending;  // a complete download that the validator still checks
        if (result == CURLE_OK) {
            long status = 0;
            curl().curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            r.headers = std::move(t.headers);
            if (std::string cut = r.status == 200 ? incomplete(t, r.headers) : std::string(); !cut.empty()) {
                r = HttpResponse{};
                r.error = std::move(cut);
            }
            if (t.file) {
                if (r.status != 200) {
                    t.file->discard();
                } else if (t.job.validated) {
                    if (t.file->sync()) {
                        pending = t.file;
                    } else {
                        r = HttpResponse{};
                        r.error = t.file->error();
                    }
                } else if (!t.file->commit()) {
                    r = HttpResponse{};
                    r.error = t.file->error();
                }
                if (!pending) t.file->discard();  // a no-op after a commit
            } else if (r.status != 0) {
                r.body = std::move(t.body);
            }
        } else {
            if (t.overCap || result == CURLE_FILESIZE_EXCEEDED) {
                r.error = formatString("body larger than %zu bytes", t.job.options.maxBodyBytes);
            } else if (!t.writeError.empty()) {
                r.error = t.writeError;
            } else {
                r.error = t.errorBuffer[0] ? t.errorBuffer : curl().curl_easy_strerror(result);
            }
            if (t.file) t.file->discard();
        }
        if (t.file) r.body = t.job.targetPath;
        done(t.job.id, std::move(r), std::move(pending));
    }

    // Why a 200 that libcurl took for complete may not be: a body shorter or longer than its
    // Content-Length; in file mode without a validator, also a body whose end only the closing
    // connection marked. Empty when the body counts as whole.
    static std::string incomplete(Transfer& t, const std::string& headers) {
        curl_off_t length = -1;
        curl().curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0) {
            if (static_cast<curl_off_t>(t.received) == length) return {};
            return formatString("body cut short: %zu of %lld bytes", t.received,
                                static_cast<long long>(length));
        }
        if (!t.file || t.job.validated || framedBody(headers)) return {};
        return formatString("no length: a body of %zu bytes ended with the connection and may be cut short",
                            t.received);
    }

    void fail(const Job& job, std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        if (!job.targetPath.empty()) r.body = job.targetPath;
        done(job.id, std::move(r), nullptr);
    }

    void done(std::uint64_t id, HttpResponse r, std::shared_ptr<AtomicFile> pending) {
        deliver(shared_, id, std::move(r), std::move(pending));
        std::lock_guard lock(shared_->mutex);
        shared_->deadlines.erase(id);
        if (shared_->inFlight > 0) --shared_->inFlight;
        if (shared_->inFlight == 0) shared_->idle.notify_all();
    }

    std::shared_ptr<Shared> shared_;
    const char* library_;
    std::mutex mutex_;
    // Guarded by mutex_; the handle is set once, by the worker, and then read by both threads.
    CURLM* multi_ = nullptr;
    std::string unavailable_;  // why no request can be made (no libcurl), once the worker knows
    std::vector<Job> queue_;
    bool stop_ = false;
    std::thread thread_;
};

namespace {

// Runs a complete download's validator, then commits or drops its temporary file. Returns why the
// download failed, or an empty string when it now has its name.
std::string settle(AtomicFile& file, const DownloadValidator& validate) {
    std::string why;
    if (!guarded([&] { why = validate ? validate(file.tempPath()) : std::string(); }))
        why = "the check threw";
    if (!why.empty()) {
        file.discard();
        return "refused by the validator: " + why;
    }
    return file.commit() ? std::string() : file.error();
}

}  // namespace

void HttpClient::deliver(const std::shared_ptr<Shared>& shared, std::uint64_t id, HttpResponse response,
                         std::shared_ptr<AtomicFile> pending) {
    MainQueue::shared().post(
        [shared, id, response = std::move(response), pending = std::move(pending)]() mutable {
            auto it = shared->callbacks.find(id);
            if (it == shared->callbacks.end()) return;  // shut down since (the temporary goes with `pending`)
            Shared::Entry entry = std::move(it->second);
            shared->callbacks.erase(it);
            if (pending) {
                if (std::string failed = settle(*pending, entry.validate); !failed.empty()) {
                    HttpResponse refused;
                    refused.body = std::move(response.body);  // the target's path
                    refused.error = std::move(failed);
                    response = std::move(refused);
                }
            }
            if (entry.done) entry.done(response);
        });
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(HttpOptions options, std::string library)
    : options_(options), library_(std::move(library)), shared_(std::make_shared<Shared>()) {
    // The worker posts into the main queue until it is joined: make sure the queue is built
    // first, so that it outlives a client that is destroyed at exit.
    MainQueue::shared();
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::get(std::string url, HttpCallback done) {
    send(std::move(url), {}, nullptr, std::move(done));
}

void HttpClient::download(std::string url, std::string fileName, HttpCallback done, DownloadOptions options) {
    std::optional<std::string> target;
    if (FileUtils::isPlainFileName(fileName)) {
        FileUtils& files = FileUtils::shared();
        std::optional<std::string> folder;
        if (options.folder.empty())
            folder = options.cache ? files.cachePath() : files.writablePath();
        else
            folder = options.cache ? files.cacheSubfolder(options.folder)
                                   : files.writableSubfolder(options.folder);
        if (folder) target = *folder + fileName;
    }
    if (!target) {
        std::string shown = options.folder.empty() ? fileName : options.folder + "/" + fileName;
        postRefusal({}, "refused file name \"" + shown + "\"", std::move(done));
        return;
    }
    send(std::move(url), std::move(*target), std::move(options.validate), std::move(done), options.maxBytes);
}

void HttpClient::send(std::string url, std::string targetPath, DownloadValidator validate, HttpCallback done,
                      std::size_t maxBytes) {
    std::uint64_t id = shared_->nextId++;
    const bool validated = static_cast<bool>(validate);
    shared_->callbacks.emplace(id, Shared::Entry{std::move(done), std::move(validate)});
    const Clock::time_point deadline = Clock::now() + options_.totalTimeout;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->inFlight;
        shared_->deadlines[id] = deadline;
    }
    if (!worker_) worker_ = std::make_unique<Worker>(shared_, library_.c_str());
    HttpOptions options = options_;
    if (maxBytes > 0) options.maxBodyBytes = std::min(options.maxBodyBytes, maxBytes);
    worker_->submit(Job{id, std::move(url), std::move(targetPath), validated, options, deadline});
}

void HttpClient::postRefusal(std::string body, std::string error, HttpCallback done) {
    std::uint64_t id = shared_->nextId++;
    shared_->callbacks.emplace(id, Shared::Entry{std::move(done), nullptr});
    HttpResponse r;
    r.body = std::move(body);
    r.error = std::move(error);
    deliver(shared_, id, std::move(r), nullptr);
}

void HttpClient::shutdown() {
    worker_.reset();  // cancels the transfers in flight and joins the worker
    shared_->callbacks.clear();
    std::lock_guard lock(shared_->mutex);
    shared_->inFlight = 0;
    shared_->deadlines.clear();
    shared_->idle.notify_all();
}

bool HttpClient::waitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    return shared_->idle.wait_for(lock, limit, [&] { return shared_->inFlight == 0; });
}

bool HttpClient::waitIdle() {
    std::unique_lock lock(shared_->mutex);
    Clock::time_point latest = Clock::now();
    for (const auto& [id, deadline] : shared_->deadlines) latest = std::max(latest, deadline);
    return shared_->idle.wait_until(lock, latest + kDeadlineGrace, [&] { return shared_->inFlight == 0; });
}

std::size_t HttpClient::inFlight() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->inFlight;
}

}  // namespace engine
