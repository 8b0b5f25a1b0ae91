/*
 * Resolves resource names to full paths, reads regular files whole within a size bound, and looks
 * after the game's data and cache folders. A lookup yields a path that readBytes() and readText()
 * pass to readWhole(), which opens it through openForReading() and reports failure as a reason
 * string. The root, the search paths and both own folders are stored with a trailing slash, so
 * names are joined by plain appending. This state has no lock, but the static read functions use
 * none of it.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Both "a" and "a/" give "a/". An empty path would become "/", the top of the file system, so
// setResourceRoot() and OwnFolder::set() handle empty input before they call this.
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// The error_code overload turns a missing or unreachable path into false instead of an exception.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string currentFolder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    // Without a known current folder, "./" still lets relative names resolve.
    return ec ? std::string("./") : withSlash(cwd.string());
}

// Takes HOME when it is absolute, then the password database's entry for the user, then /tmp, so
// the result is an absolute path in every case.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit, hence the fallback size. pw_dir points into
    // this buffer, and the return below copies it into a string before the buffer goes.
    std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        isAbsolute(found->pw_dir)) {
        return found->pw_dir;
    }
    return "/tmp";
}

// Reads the file whole into out; the reason on failure, empty on success (see readFile).
template <typename Container>
std::string readWhole(const std::string& path, std::size_t maxBytes, Container& out) {
    const OpenedFile file = FileUtils::openForReading(path, maxBytes);
    if (!file) return file.error();
    const std::string tooLarge = formatString("larger than %zu bytes", maxBytes);
    // One byte more than the size says, so that growth shows; never more than one past the bound.
    std::size_t want = std::min(file.size(), maxBytes) + 1;
    // For a 100-byte file and a bound of 1000 the buffer starts at 101 bytes. If the first read
    // gives 100, one byte of room is left, so the next read can return 0 and end the loop without
    // growing the buffer.
    out.resize(want);
    std::size_t got = 0;
    while (true) {
        if (got == out.size()) {
            // A full buffer longer than the bound means that maxBytes + 1 bytes were really read.
            // Below that, a growing file gets a doubled buffer: 101, 202, 404, 808, then 1001 for
            // a bound of 1000.
            if (out.size() > maxBytes) return tooLarge;
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(file.fd(), out.data() + got, out.size() - got);
        // A signal interrupted the read before it delivered anything, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > maxBytes) return tooLarge;
    // Cuts off the unused tail, at least the one extra byte.
    out.resize(got);
    return {};
}

// readBytes and readText: absent when missing; a file that is there but refused logs one line.
template <typename Container>
std::optional<Container> readResource(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    Container out;
    std::string error = readWhole(*path, FileUtils::kMaxReadBytes, out);
    if (error.empty()) return out;
    logLine("file: cannot read %s: %s", path->c_str(), error.c_str());
    return std::nullopt;
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    root_ = currentFolder();
    searchPaths_.clear();
    // The false is the ready flag: the next get() tries to create the folder again.
    writable_ = {defaultWritablePath(), "writable", false};
    cache_ = {defaultCachePath(), "cache", false};
}

void FileUtils::setResourceRoot(std::string root) {
    if (root.empty()) {
        root_ = currentFolder();
    } else if (isAbsolute(root)) {
        root_ = withSlash(std::move(root));
    } else {
        root_ = currentFolder() + withSlash(std::move(root));
    }
}

void FileUtils::addSearchPath(const std::string& path) {
    // Resolved against the root of this moment; a later setResourceRoot() does not move paths
    // already added. The slash is added before the comparison, so "img" and "img/" count as the
    // same path.
    std::string full = withSlash(isAbsolute(path) ? path : root_ + path);
    for (const auto& existing : searchPaths_) {
        if (existing == full) return;
    }
    searchPaths_.push_back(std::move(full));
}

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
}

std::optional<std::string> FileUtils::fullPath(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    if (isAbsolute(name)) {
        std::string path(name);
        if (isRegularFile(path)) return path;
        return std::nullopt;
    }
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir;
        candidate.append(name);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = root_;
    candidate.append(name);
    if (isRegularFile(candidate)) return candidate;
    return std::nullopt;
}

bool FileUtils::exists(std::string_view nameOrPath) const {
    return fullPath(nameOrPath).has_value();
}

std::optional<std::vector<std::uint8_t>> FileUtils::readBytes(std::string_view nameOrPath) const {
    return readResource<std::vector<std::uint8_t>>(fullPath(nameOrPath));
}

std::optional<std::string> FileUtils::readText(std::string_view nameOrPath) const {
    return readResource<std::string>(fullPath(nameOrPath));
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so exactly one object closes the descriptor.
OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), error_(std::move(other.error_)) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    // Without this test, assigning an object to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        error_ = std::move(other.error_);
    }
    return *this;
}

std::FILE* OpenedFile::releaseAsStream() {
    if (fd_ < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd_, "rb");
    // On success the caller must fclose the stream. On failure the descriptor stays here and the
    // destructor closes it.
    if (stream)
        fd_ = -1;
    else
        error_ = std::strerror(errno);
    return stream;
}

OpenedFile FileUtils::openForReading(const std::string& path, std::size_t maxBytes) {
    OpenedFile file;
    // Opening a FIFO for reading would otherwise wait for a writer. O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started
    // with exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.error_ = std::strerror(errno);
        return file;
    }
    struct stat st {};
    // Checked on the descriptor and not on the path, so the file examined is the one that will be
    // read even if the path is renamed over meanwhile.
    if (::fstat(fd, &st) != 0)
        file.error_ = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        file.error_ = "not a regular file";
    else if (st.st_size < 0 || std::uintmax_t(st.st_size) > maxBytes)
        file.error_ = formatString("larger than %zu bytes", maxBytes);
    if (!file.error_.empty()) {
        ::close(fd);
        return file;
    }
    // Handed over only after every check has passed; a refused file keeps -1, and its destructor
    // does not close the descriptor a second time.
    file.fd_ = fd;
    file.size_ = std::size_t(st.st_size);
    return file;
}

FileContents FileUtils::readFile(const std::string& path, std::size_t maxBytes) {
    FileContents result;
    std::string bytes;
    result.error = readWhole(path, maxBytes, bytes);
    // An empty file gives a present but empty string; absent bytes mean failure.
    if (result.error.empty()) result.bytes = std::move(bytes);
    return result;
}

namespace {

// The game's folder under an XDG base folder: $VARIABLE/tarvennet/, or ~/FALLBACK/tarvennet/ when the
// variable is unset, empty or relative.
std::string xdgFolder(const char* variable, const char* fallback) {
    // With XDG_DATA_HOME=/data the data folder is /data/tarvennet/; with it unset and HOME=/home/u
    // it is /home/u/.local/share/tarvennet/.
    const char* xdg = std::getenv(variable);
    std::string base = (xdg && isAbsolute(xdg)) ? std::string(xdg) : homeFolder() + "/" + fallback;
    return withSlash(std::move(base)) + "tarvennet/";
}

}  // namespace

std::string FileUtils::defaultWritablePath() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string FileUtils::defaultCachePath() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

std::string FileUtils::configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

const std::string& FileUtils::OwnFolder::get() {
    if (!ready) {
        // Set before the attempt, so a failure is logged once and not retried on each call, until
        // set() or reset() clears the flag.
        ready = true;
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) logLine("file: cannot create the %s folder %s: %s", what, path.c_str(), ec.message().c_str());
    }
    return path;
}

void FileUtils::OwnFolder::set(std::string to, std::string fallback) {
    if (to.empty()) {
        // Used as it stands, so the fallback must already end with a slash, as both default paths
        // do.
        path = std::move(fallback);
    } else if (isAbsolute(to)) {
        path = withSlash(std::move(to));
    } else {
        path = currentFolder() + withSlash(std::move(to));
    }
    ready = false;
}

std::optional<std::string> FileUtils::OwnFolder::subfolder(std::string_view name) {
    if (!isPlainFileName(name)) {
        logLine("file: refused folder name \"%.*s\"", int(name.size()), name.data());
        return std::nullopt;
    }
    std::string sub = get();
    sub.append(name);
    std::error_code ec;
    // Does not follow links: a symbolic link, even to a folder, has its own type and fails the
    // folder test below.
    fs::file_status status = fs::symlink_status(sub, ec);
    if (!fs::exists(status)) {
        fs::create_directory(sub, ec);
        // Asked again because create_directory reports no error when a folder of that name has
        // appeared in the meantime.
        if (!ec) status = fs::symlink_status(sub, ec);
    }
    if (ec || !fs::is_directory(status)) {
        logLine("file: cannot use %s as a folder: %s", sub.c_str(),
                ec ? ec.message().c_str() : "something else has that name");
        return std::nullopt;
    }
    return withSlash(std::move(sub));
}

const std::string& FileUtils::writablePath() {
    return writable_.get();
}

void FileUtils::setWritablePath(std::string path) {
    writable_.set(std::move(path), defaultWritablePath());
}

const std::string& FileUtils::cachePath() {
    return cache_.get();
}

void FileUtils::setCachePath(std::string path) {
    cache_.set(std::move(path), defaultCachePath());
}

std::optional<std::string> FileUtils::cacheSubfolder(std::string_view name) {
    return cache_.subfolder(name);
}

bool FileUtils::isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters. With the cast, the UTF-8 bytes 0xC3 0xA9 are accepted.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<std::string> FileUtils::writableFile(std::string_view name) {
    if (!isPlainFileName(name)) return std::nullopt;
    // Goes through writablePath(), so asking for a file's path also triggers the folder's
    // creation; the file itself is not created.
    std::string path = writablePath();
    path.append(name);
    return path;
}

std::optional<std::string> FileUtils::writableSubfolder(std::string_view name) {
    return writable_.subfolder(name);
}

}  // namespace engine
