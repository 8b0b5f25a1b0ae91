#include "engine/io/HttpClient.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"

namespace engine {

// State shared by the client, its worker and the results waiting in the main queue.
struct HttpClient::Shared {
    // Main thread only. A result whose id is no longer here (shut down) is dropped.
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, HttpCallback> callbacks;

    // Guarded by mutex.
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t inFlight = 0;
};

namespace {

constexpr const char* kUserAgent = "Tarvennet";

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Job {
    std::uint64_t id = 0;
    std::string url;
    std::string targetPath;  // file mode when not empty
    HttpOptions options;
};

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// One request while the worker runs it.
struct Transfer {
    Job job;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::optional<AtomicFile> file;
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
    explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
        globalInit();
        multi_ = curl_multi_init();
        if (multi_) thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        if (!multi_) return;
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void submit(Job job) {
        if (!multi_) {
            fail(job, "cannot start libcurl");
            return;
        }
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        curl_multi_wakeup(multi_);
    }

  private:
    void run() {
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
            curl_multi_perform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = running.find(msg->easy_handle);
                if (it == running.end()) continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                running.erase(it);
                curl_multi_remove_handle(multi_, t->easy.get());
                finish(*t, msg->data.result);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: cancel what is still running. Temporary files go with their transfers.
        for (auto& [easy, t] : running) curl_multi_remove_handle(multi_, easy);
    }

    void start(Job job, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& running) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->easy.reset(curl_easy_init());
        if (!t->easy) {
            fail(t->job, "cannot create a libcurl handle");
            return;
        }
        if (!t->job.targetPath.empty()) {
            t->file.emplace(t->job.targetPath);
            if (!t->file->ok()) {
                fail(t->job, t->file->error());
                return;
            }
        }
        const HttpOptions& o = t->job.options;
        CURL* e = t->easy.get();
        curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.lowSpeedTime.count()));
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            fail(t->job, "cannot start the request");
            return;
        }
        running.emplace(e, std::move(t));
    }

    void finish(Transfer& t, CURLcode result) {
        HttpResponse r;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            r.headers = std::move(t.headers);
            if (t.file) {
                if (r.status == 200 && !t.file->commit()) {
                    r = HttpResponse{};
                    r.error = t.file->error();
                } else {
                    t.file->discard();  // a no-op after a commit
                }
            } else {
                r.body = std::move(t.body);
            }
        } else {
            if (t.overCap || result == CURLE_FILESIZE_EXCEEDED) {
                r.error = formatString("body larger than %zu bytes", t.job.options.maxBodyBytes);
            } else if (!t.writeError.empty()) {
                r.error = t.writeError;
            } else {
                r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
            }
            if (t.file) t.file->discard();
        }
        if (t.file) r.body = t.job.targetPath;
        done(t.job.id, std::move(r));
    }

    void fail(const Job& job, std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        if (!job.targetPath.empty()) r.body = job.targetPath;
        done(job.id, std::move(r));
    }

    void done(std::uint64_t id, HttpResponse r) {
        deliver(shared_, id, std::move(r));
        std::lock_guard lock(shared_->mutex);
        if (shared_->inFlight > 0) --shared_->inFlight;
        if (shared_->inFlight == 0) shared_->idle.notify_all();
    }

    std::shared_ptr<Shared> shared_;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<Job> queue_;
    bool stop_ = false;
    std::thread thread_;
};

void HttpClient::deliver(const std::shared_ptr<Shared>& shared, std::uint64_t id, HttpResponse response) {
    MainQueue::shared().post([shared, id, response = std::move(response)] {
        auto it = shared->callbacks.find(id);
        if (it == shared->callbacks.end()) return;  // shut down since
        HttpCallback callback = std::move(it->second);
        shared->callbacks.erase(it);
        if (callback) callback(response);
    });
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(HttpOptions options) : options_(options), shared_(std::make_shared<Shared>()) {
    // The worker posts into the main queue until it is joined: make sure the queue is built
    // first, so that it outlives a client that is destroyed at exit.
    MainQueue::shared();
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::get(std::string url, HttpCallback done) {
    send(std::move(url), {}, std::move(done));
}

void HttpClient::download(std::string url, std::string fileName, HttpCallback done) {
    auto target = FileUtils::shared().writableFile(fileName);
    if (!target) {
        postRefusal({}, "refused file name \"" + fileName + "\"", std::move(done));
        return;
    }
    send(std::move(url), std::move(*target), std::move(done));
}

void HttpClient::send(std::string url, std::string targetPath, HttpCallback done) {
    std::uint64_t id = shared_->nextId++;
    shared_->callbacks.emplace(id, std::move(done));
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->inFlight;
    }
    if (!worker_) worker_ = std::make_unique<Worker>(shared_);
    worker_->submit(Job{id, std::move(url), std::move(targetPath), options_});
}

void HttpClient::postRefusal(std::string body, std::string error, HttpCallback done) {
    std::uint64_t id = shared_->nextId++;
    shared_->callbacks.emplace(id, std::move(done));
    HttpResponse r;
    r.body = std::move(body);
    r.error = std::move(error);
    deliver(shared_, id, std::move(r));
}

void HttpClient::shutdown() {
    worker_.reset();  // cancels the transfers in flight and joins the worker
    shared_->callbacks.clear();
    std::lock_guard lock(shared_->mutex);
    shared_->inFlight = 0;
    shared_->idle.notify_all();
}

bool HttpClient::waitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    return shared_->idle.wait_for(lock, limit, [&] { return shared_->inFlight == 0; });
}

std::size_t HttpClient::inFlight() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->inFlight;
}

}  // namespace engine
