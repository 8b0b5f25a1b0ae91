#pragma once
// A loopback HTTP server for the More Games catalogue: it serves the files of one folder on
// 127.0.0.1 (never another address), for the desktop build and for tests.
//
// Files: GET /a/b.json answers root/a/b.json with a content type from its extension (".json"
// application/json, ".png" image/png, ...; application/octet-stream for the rest). A path with a
// ".." segment, a backslash or a NUL, a folder or a missing file is a 404. Files are read as they
// are; with rewriteOrigin the placeholder origin "http://127.0.0.1:8765" in the body of a JSON
// answer is replaced by the server's own "http://127.0.0.1:PORT", so that a catalogue's icon
// addresses point back at it. Nothing else is ever changed.
//
// Rules change answers for tests: the first rule whose prefix starts the request path (the empty
// prefix matches every path) may set the status, the content type, a delay before the answer
// (or no answer at all until stop()), and the body size: the body is then the file's bytes (none
// for a missing file) cut or padded with spaces to exactly that many bytes, streamed in chunks, so
// that a huge body is never held in memory. A rule that sets the status or the body size answers
// even for a missing file.
//
// Hostile answers, for tests of the client against a server that means harm (each an Answer field
// and a command-line switch):
//   nestedDepth      a JSON body of N '[' then N ']' (200,000 levels make 400 KB)
//   pngSide          a generated one-colour greyscale PNG of N x N pixels: 8192 x 8192 decodes to
//                    256 MB of pixels from a file of under 100 KB
//   catalogueIcons   a generated catalogue {"apps": [...]} whose entries' icons are these paths on
//                    this server (kCollidingIconNames: names of the game's own files)
//   cutAfter         the body stops after N bytes and the connection is closed, with no
//                    Content-Length: the client cannot tell it was cut short
//   bytesPerSecond   the body (with its Content-Length) trickles at N bytes a second
// and, with the fields above, a permanently failing answer (status 500) and a silent server (never).
//
// start() binds (port 0: a free port) and serves on a thread of its own; stop() ends every waiting
// answer and the server, and is called by the destructor.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace catalogue_server {

inline constexpr const char* kPlaceholderOrigin = "http://127.0.0.1:8765";

// Icon names that are also the names of files the game writes into its own folder.
inline const std::vector<std::string> kCollidingIconNames = {"store.json", "bqa460_design_dress001.png",
                                                             "screenshot.jpg"};

struct Answer {
    std::optional<int> status;
    std::optional<std::string> contentType;
    std::optional<double> delaySeconds;
    bool never = false;  // accept the request and never answer (until stop()): a silent server
    std::optional<std::uint64_t> bodySize;

    // Generated bodies (the first one set wins over the others and over the file).
    std::optional<std::uint64_t> nestedDepth;  // application/json
    std::optional<int> pngSide;                // image/png, 1 to 65535
    // application/json; each path ("/icons/store.json") becomes the server's origin + path.
    std::vector<std::string> catalogueIcons;

    // How the body is sent.
    std::optional<std::uint64_t> cutAfter;        // no Content-Length; closed after this many bytes
    std::optional<std::uint64_t> bytesPerSecond;  // at least 1
};

// The generated bodies, as the server sends them.
std::string nestedJson(std::uint64_t depth);
std::string onePixelValuePng(int side);
std::string catalogueJson(const std::vector<std::string>& iconPaths, std::string_view origin);

struct Rule {
    std::string pathPrefix;  // empty: every path
    Answer answer;
};

struct Options {
    std::string root = ".";
    int port = 0;  // 0: any free port
    bool rewriteOrigin = false;
    std::vector<Rule> rules;
};

// The content type served for a file name (by its extension, any letter case).
std::string contentTypeFor(std::string_view fileName);

// Replaces every kPlaceholderOrigin in text with origin.
std::string rewriteOrigin(std::string text, std::string_view origin);

// A request path that stays inside the root: starts with '/', no ".." segment, no '\\' or NUL.
bool isSafePath(std::string_view path);

class Server {
  public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 and starts serving. False (with error()) when the port cannot be bound.
    bool start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string origin() const;
    const std::string& error() const { return error_; }

    // Rules can be changed between requests (tests); they apply to the requests that come after.
    void setRules(std::vector<Rule> rules);

    // The paths requested so far, in order of arrival ("/apps.json").
    std::vector<std::string> requests() const;
    // How many requests there were for this path.
    int requestCount(std::string_view path) const;

    // Gets one line per request ("GET /apps.json -> 200"), from the server's threads.
    void setTrace(std::function<void(const std::string&)> trace);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
    std::string error_;
};

}  // namespace catalogue_server
