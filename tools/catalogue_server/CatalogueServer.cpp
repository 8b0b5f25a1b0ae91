/*
 * Serves files and generated bodies over loopback HTTP, with rules that can replace, delay, cut or
 * slow an answer. A request goes through Impl::handle: its path is recorded, the first matching
 * rule is copied, any delay is waited out, a body is made or read, and the sending style is
 * picked. Handlers run on httplib's threads, so the rules, the request list, the trace and the
 * stop flag are shared under one mutex. One condition variable lets stop() wake answers that are
 * still waiting, which has to happen before the listening thread can be joined.
 */
#include "tools/catalogue_server/CatalogueServer.h"

#include <httplib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace catalogue_server {
namespace fs = std::filesystem;

namespace {

// Upper bound on one piece of a cut or padded body, and so on what a single provider call holds in
// memory.
constexpr std::size_t kChunk = 64 * 1024;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Gives nullopt for a folder or a missing or unreadable path, but an empty string for an empty
// file: handle() turns the first into a 404 and serves the second with status 200. The error_code
// overload keeps a failed lookup from throwing.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The io pointer is the std::string that onePixelValuePng registers with png_set_write_fn, so the
// encoded bytes collect in memory.
void appendPng(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Does nothing on purpose: given a null flush callback, libpng would fall back to its own, which
// expects a FILE*.
void flushPng(png_structp) {}

// JSON string escaping for the generated catalogue.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        // Control characters are dropped, not escaped. The cast matters where char is signed:
        // UTF-8 bytes from 0x80 up would compare as negative and be dropped too.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

// Depth 3 gives "[[[]]]", so the result is twice depth bytes long and is built whole in memory.
std::string nestedJson(std::uint64_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string onePixelValuePng(int side) {
    // Out-of-range sides are pulled in rather than refused: 0 becomes 1 and 70000 becomes 65535.
    side = std::clamp(side, 1, 65535);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // One row of grey, written side times: the picture is never held whole.
    std::vector<png_byte> row(size_t(side), 0xc0);
    // With no error callbacks given, libpng reports a failure in the calls below by jumping back
    // here, and the result is then empty. out and row are constructed above this point, so the
    // return still destroys them normally.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string catalogueJson(const std::vector<std::string>& iconPaths, std::string_view origin) {
    std::string out = "{\"apps\": [";
    for (size_t i = 0; i < iconPaths.size(); ++i) {
        // Entries are numbered from 1, and the same number ends both the name and the url, so each
        // entry stays distinct even when icon paths repeat.
        const std::string n = std::to_string(i + 1);
        out += i ? ", " : "";
        out += "{\"name\": " + jsonString("Hostile " + n) +
               ", \"icon\": " + jsonString(std::string(origin) + iconPaths[i]) +
               ", \"url\": " + jsonString(std::string(origin) + "/store/hostile" + n) + "}";
    }
    return out + "]}\n";
}

std::string contentTypeFor(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    size_t slash = fileName.rfind('/');
    // A dot before the last slash belongs to a folder name: "/a.b/c" has its dot at 2 and its
    // slash at 4, so it has no extension.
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
    // The search resumes after the inserted origin. On port 8765 the origin equals the
    // placeholder, and searching again from the same place would never end.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + origin.size()))
        text.replace(at, placeholder.size(), origin);
    return text;
}

bool isSafePath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 1;
    // Checks whole segments, so "/a/.." is refused while "/a..b" passes. The <= lets the loop
    // handle an empty last segment, as in "/" or "/a/".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

struct Server::Impl {
    // options.rules is also read and replaced under the mutex; the other options stay as they were
    // at construction.
    Options options;
    httplib::Server http;
    std::thread thread;

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable stopping;
    bool stopped = false;
    std::vector<std::string> requests;
    std::function<void(const std::string&)> trace;
    std::map<int, std::shared_ptr<const std::string>> pngs;  // generated once per side

    // The lock is held while the picture is generated, so a second request for the same side waits
    // for the stored copy instead of encoding it again.
    std::shared_ptr<const std::string> pngOfSide(int side) {
        std::lock_guard lock(mutex);
        auto& slot = pngs[side];
        if (!slot) slot = std::make_shared<const std::string>(onePixelValuePng(side));
        return slot;
    }

    // Sleeps for `seconds` unless the server stops first. False when it is stopping.
    bool pause(double seconds) {
        std::unique_lock lock(mutex);
        stopping.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped; });
        return !stopped;
    }

    // The first match wins, so a rule with an empty prefix hides those after it. The answer is
    // returned as a copy, which lets setRules() replace the list while this request is still being
    // served.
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

    // The trace is copied under the lock and called outside it, because the mutex is not recursive
    // and a trace that calls requests() would otherwise deadlock.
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
            // Recorded before any delay, so a test can see a request that is still being held.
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
        std::string type = contentTypeFor(req.path);
        // The order sets the priority: nested JSON, then PNG, then catalogue, then the file.
        if (a.nestedDepth) {
            body = nestedJson(*a.nestedDepth);
            type = "application/json";
        } else if (a.pngSide) {
            body = *pngOfSide(*a.pngSide);
            type = "image/png";
        } else if (!a.catalogueIcons.empty()) {
            body = catalogueJson(a.catalogueIcons, origin);
            type = "application/json";
        } else if (isSafePath(req.path)) {
            // The leading slash has to go: joining an absolute path to the root would replace the
            // root. For "/" this leaves the root folder itself, which readFile refuses.
            body = readFile(fs::path(options.root) / req.path.substr(1));
            // type still comes from the extension here; a rule's contentType is applied later and
            // does not affect the rewriting.
            if (body && options.rewriteOrigin && type == "application/json")
                body = rewriteOrigin(*body, origin);
        }

        if (!body && !a.status && !a.bodySize) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            log("GET " + req.path + " -> 404");
            return;
        }
        res.status = a.status.value_or(200);
        if (a.contentType) type = *a.contentType;
        // The body: the bytes, cut or padded with spaces to bodySize when it is set (padding is made
        // as it is sent, so that a huge body is never held in memory).
        auto bytes = std::make_shared<const std::string>(body.value_or(std::string()));
        const std::uint64_t size = a.bodySize.value_or(bytes->size());
        // Providers run after handle() has returned, so the bytes are held by a shared pointer.
        // With a 3-byte body and bodySize 8, piece(0, 8) gives the 3 bytes and 5 spaces, and
        // piece(5, 3) only spaces. The offset test keeps substr from throwing past the end.
        auto piece = [bytes](std::uint64_t offset, std::uint64_t n) {
            std::string chunk;
            if (offset < bytes->size()) chunk = bytes->substr(offset, n);
            chunk.resize(n, ' ');
            return chunk;
        };
        if (a.cutAfter) {
            // No length: the end of the body is where the connection closes (cpp-httplib closes it
            // when the provider gives up).
            const std::uint64_t cut = std::min(*a.cutAfter, size);
            // A cut at 100000 sends 65536 bytes, then 34464, and the next call returns false. This
            // branch comes first, so cutAfter overrides bytesPerSecond.
            res.set_content_provider(type, [piece, cut](size_t offset, httplib::DataSink& sink) {
                if (offset >= cut) return false;
                std::string chunk = piece(offset, std::min<std::uint64_t>(kChunk, cut - offset));
                return sink.write(chunk.data(), chunk.size());
            });
        } else if (a.bytesPerSecond) {
            // Ten ticks a second, or one a second when that makes less than a byte a tick.
            const std::uint64_t rate = std::max<std::uint64_t>(1, *a.bytesPerSecond);
            const std::uint64_t perTick = std::max<std::uint64_t>(1, rate / 10);
            // Deriving the interval from the rounded piece keeps the rate exact: 25 bytes a second
            // gives 2 bytes every 0.08 s, and 5 gives 1 byte every 0.2 s.
            const double tick = double(perTick) / double(rate);
            res.set_content_provider(
                size, type,
                [this, piece, size, perTick, tick](size_t offset, size_t, httplib::DataSink& sink) {
                    // The first piece goes out at once. Later ones wait a tick, and a stop during
                    // that wait ends the body early.
                    if (offset > 0 && !pause(tick)) return false;
                    std::string chunk = piece(offset, std::min<std::uint64_t>(perTick, size - offset));
                    return sink.write(chunk.data(), chunk.size());
                });
        } else if (a.bodySize) {
            res.set_content_provider(
                size, type, [piece, size](size_t offset, size_t length, httplib::DataSink& sink) {
                    std::string chunk =
                        piece(offset, std::min<std::uint64_t>({length, kChunk, size - offset}));
                    return sink.write(chunk.data(), chunk.size());
                });
        } else {
            res.set_content(*bytes, type);
        }
        // Logged once the answer is set up; a streamed body is sent after this line.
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
    // A second call while serving changes nothing and reports success.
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
    // port_ is settled before the thread starts, since handlers read it through origin().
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
        // Set under the mutex so that a waiter cannot check the flag, miss the notification and
        // then sleep on.
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    // Covers a server that never started or has already stopped, so the destructor can call stop()
    // again after an explicit call.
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
    // Returns a copy, so the caller can walk it while new requests are being added.
    return impl_->requests;
}

int Server::requestCount(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    // Counts exact matches of the whole path, unlike rules, which match by prefix.
    return int(std::count(impl_->requests.begin(), impl_->requests.end(), path));
}

void Server::setTrace(std::function<void(const std::string&)> trace) {
    std::lock_guard lock(impl_->mutex);
    // A request that has already copied the old trace may still call it after this returns.
    impl_->trace = std::move(trace);
}

}  // namespace catalogue_server
