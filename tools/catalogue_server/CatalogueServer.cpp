#include "tools/catalogue_server/CatalogueServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace catalogue_server {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string contentTypeFor(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    size_t slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    const std::string ext = lower(fileName.substr(dot + 1));
    static const std::pair<const char*, const char*> types[] = {
        {"json", "application/json"}, {"png", "image/png"},       {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},       {"gif", "image/gif"},       {"webp", "image/webp"},
        {"svg", "image/svg+xml"},     {"txt", "text/plain"},      {"csv", "text/csv"},
        {"html", "text/html"},        {"htm", "text/html"},       {"css", "text/css"},
        {"js", "text/javascript"},    {"xml", "application/xml"}, {"plist", "application/xml"},
        {"mp3", "audio/mpeg"},
    };
    for (const auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

std::string rewriteOrigin(std::string text, std::string_view origin) {
    const std::string_view placeholder = kPlaceholderOrigin;
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + origin.size()))
        text.replace(at, placeholder.size(), origin);
    return text;
}

bool isSafePath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

struct Server::Impl {
    Options options;
    httplib::Server http;
    std::thread thread;

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable stopping;
    bool stopped = false;
    std::vector<std::string> requests;
    std::function<void(const std::string&)> trace;

    std::optional<Answer> ruleFor(const std::string& path) const {
        std::lock_guard lock(mutex);
        for (const Rule& r : options.rules)
            if (path.starts_with(r.pathPrefix)) return r.answer;
        return std::nullopt;
    }

    // Waits for the delay, or until stop(). False when the server is stopping.
    bool wait(const Answer& a) {
        std::unique_lock lock(mutex);
        if (a.never) {
            stopping.wait(lock, [this] { return stopped; });
            return false;
        }
        if (a.delaySeconds && *a.delaySeconds > 0) {
            auto limit = std::chrono::duration<double>(*a.delaySeconds);
            stopping.wait_for(lock, limit, [this] { return stopped; });
        }
        return !stopped;
    }

    void log(const std::string& line) {
        std::function<void(const std::string&)> t;
        {
            std::lock_guard lock(mutex);
            t = trace;
        }
        if (t) t(line);
    }

    void handle(const httplib::Request& req, httplib::Response& res, const std::string& origin) {
        {
            std::lock_guard lock(mutex);
            requests.push_back(req.path);
        }
        const std::optional<Answer> rule = ruleFor(req.path);
        Answer a = rule.value_or(Answer{});
        if (!wait(a)) {
            // Stopping: drop the connection without an answer.
            res.status = 503;
            log("GET " + req.path + " -> dropped");
            return;
        }

        std::optional<std::string> body;
        if (isSafePath(req.path)) body = readFile(fs::path(options.root) / req.path.substr(1));
        std::string type = contentTypeFor(req.path);
        if (body && options.rewriteOrigin && type == "application/json") body = rewriteOrigin(*body, origin);

        if (!body && !a.status && !a.bodySize) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            log("GET " + req.path + " -> 404");
            return;
        }
        res.status = a.status.value_or(200);
        if (a.contentType) type = *a.contentType;
        std::string bytes = body.value_or(std::string());
        if (!a.bodySize) {
            res.set_content(bytes, type);
        } else {
            const std::uint64_t size = *a.bodySize;
            if (bytes.size() > size) bytes.resize(size);
            auto shared = std::make_shared<std::string>(std::move(bytes));
            res.set_content_provider(
                size, type, [shared, size](size_t offset, size_t length, httplib::DataSink& sink) {
                    // The file's bytes, then spaces up to the size.
                    std::string chunk;
                    const size_t n = std::min<std::uint64_t>({length, kChunk, size - offset});
                    if (offset < shared->size()) chunk = shared->substr(offset, n);
                    chunk.resize(n, ' ');
                    return sink.write(chunk.data(), chunk.size());
                });
        }
        log("GET " + req.path + " -> " + std::to_string(res.status));
    }
};

Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

Server::~Server() {
    stop();
}

std::string Server::origin() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

bool Server::start() {
    if (impl_->thread.joinable()) return true;
    impl_->http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        impl_->handle(req, res, origin());
    });
    const int wanted = impl_->options.port;
    if (wanted == 0) {
        port_ = impl_->http.bind_to_any_port("127.0.0.1");
    } else {
        port_ = impl_->http.bind_to_port("127.0.0.1", wanted) ? wanted : -1;
    }
    if (port_ <= 0) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(wanted);
        port_ = -1;
        return false;
    }
    impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
    // stop() before the loop runs would be lost, and the join would hang.
    while (!impl_->http.is_running()) std::this_thread::yield();
    return true;
}

void Server::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    if (!impl_->thread.joinable()) return;
    impl_->http.stop();
    impl_->thread.join();
}

void Server::setRules(std::vector<Rule> rules) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.rules = std::move(rules);
}

std::vector<std::string> Server::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

int Server::requestCount(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    return int(std::count(impl_->requests.begin(), impl_->requests.end(), path));
}

void Server::setTrace(std::function<void(const std::string&)> trace) {
    std::lock_guard lock(impl_->mutex);
    impl_->trace = std::move(trace);
}

}  // namespace catalogue_server
