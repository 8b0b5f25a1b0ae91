/*
 * Writes files so that the final name appears only on complete contents. The bytes go to a
 * temporary file beside the target, are synced, and then get their name by a rename. After any
 * number of write() calls, commit() replaces the target, while commitAsNew() takes the first free
 * name it is offered. The first failure stays in error_ and blocks the rename, and whatever was
 * not committed is deleted by discard(). The sweep at the end removes old temporaries that no
 * destructor got to delete.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

std::string errnoText(const char* what) {
    return formatString("%s: %s", what, std::strerror(errno));
}

// "/a/b.txt" gives "/a", "/b" gives "/" and "b" gives ".", so the result can always be opened as a
// folder.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here does not undo the write, so it is ignored.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives `from` the name `to` unless something already has that name (then false with EEXIST).
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These codes mean that the flag is not supported here. Any other error, EEXIST included, goes
    // back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without RENAME_NOREPLACE: link() never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

bool AtomicFile::isTemporaryName(std::string_view name) {
    constexpr std::string_view kMarker = ".tmp-";
    constexpr std::size_t kRandom = 6;
    // At least one character must precede the marker: "a.tmp-Ab12Cd" has 1 + 5 + 6 = 12
    // characters, so it just passes, with the marker found at index 1.
    if (name.size() < 1 + kMarker.size() + kRandom) return false;
    const std::size_t at = name.size() - kRandom - kMarker.size();
    if (name.substr(at, kMarker.size()) != kMarker) return false;
    for (char c : name.substr(at + kMarker.size())) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

std::string AtomicFile::tempPrefix(const std::string& targetPath) {
    return targetPath + ".tmp-";
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {
    // The temporary shares the target's folder because a rename cannot cross file systems.
    std::string pattern = tempPrefix(target_) + "XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errnoText(("cannot create a temporary file for " + target_).c_str());
        return;
    }
    // Set only once the file exists, so discard() never unlinks a name that was not created here.
    temp_.assign(buf.data());
    // mkstemp makes the file 0600; give it the mode of an ordinary data file (umask is not read:
    // reading it means changing it, which races with other threads).
    ::fchmod(fd_, 0644);
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::write(std::string_view bytes) {
    if (!ok()) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // One call may take fewer bytes than asked for; the loop goes on from where it stopped.
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // With error_ set, a later commit() or commitAsNew() will not give the partial file
            // its final name.
            error_ = errnoText(("cannot write " + temp_).c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (!ok()) {
        discard();
        return false;
    }
    // The contents must reach the disk before the rename; otherwise a crash could leave the
    // target's name on an incomplete file.
    if (::fsync(fd_) != 0) {
        error_ = errnoText(("cannot sync " + temp_).c_str());
    }
    if (::close(fd_) != 0 && error_.empty()) {
        error_ = errnoText(("cannot close " + temp_).c_str());
    }
    // Forgotten even when close() failed: Linux has released the descriptor by then, and closing
    // the number again could hit a file opened by another thread.
    fd_ = -1;
    if (error_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errnoText(("cannot rename into " + target_).c_str());
    }
    // On failure the target is still as it was; only the temporary goes.
    if (!error_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    syncFolder(folderOf(target_));
    return true;
}

// Only the folder of target_ matters here; the file name comes from nameFor, called with 0, 1, 2
// and so on. If the names for 0 and 1 are taken, the file gets the name for 2.
std::optional<std::string> AtomicFile::commitAsNew(const std::function<std::string(int)>& nameFor,
                                                   int maxTries) {
    if (!ok()) {
        discard();
        return std::nullopt;
    }
    if (::fsync(fd_) != 0) error_ = errnoText(("cannot sync " + temp_).c_str());
    if (::close(fd_) != 0 && error_.empty()) error_ = errnoText(("cannot close " + temp_).c_str());
    fd_ = -1;
    const std::string folder = folderOf(target_);
    std::optional<std::string> taken;
    for (int i = 0; error_.empty() && !taken && i < maxTries; ++i) {
        const std::string name = nameFor(i);
        if (!FileUtils::isPlainFileName(name)) {
            error_ = "refused file name \"" + name + "\"";
        } else if (std::string path = folder + "/" + name; renameNoReplace(temp_, path)) {
            // renameNoReplace tests and takes the name in one step, so two writers cannot both get
            // it.
            taken = std::move(path);
        } else if (errno != EEXIST) {
            // EEXIST leaves error_ empty and the loop tries the next name; any other error ends
            // it.
            error_ = errnoText(("cannot name " + path).c_str());
        }
    }
    if (!taken && error_.empty())
        error_ = formatString("no free name for a new file in %s after %d tries", folder.c_str(), maxTries);
    if (!taken) {
        discard();
        return std::nullopt;
    }
    temp_.clear();
    syncFolder(folder);
    return taken;
}

// Makes the bytes written so far durable under the temporary name; the file stays open for more.
bool AtomicFile::sync() {
    if (!ok()) return false;
    if (::fsync(fd_) == 0) return true;
    error_ = errnoText(("cannot sync " + temp_).c_str());
    return false;
}

// Can be called repeatedly: each half resets its own marker, so after a successful commit the
// destructor finds nothing to do.
void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    // If either step fails, the temporary is gone by the time this function has returned.
    if (file.write(bytes) && file.commit()) return true;
    logLine("file: %s", file.error().c_str());
    return false;
}

std::optional<std::string> writeNewFile(const std::string& folder, std::string_view bytes,
                                        const std::function<std::string(int)>& nameFor, int maxTries) {
    // nameFor(0) names the temporary here and is asked for again as the first try in
    // commitAsNew().
    const std::string first = nameFor(0);
    if (!FileUtils::isPlainFileName(first)) {
        logLine("file: refused file name \"%s\" in %s", first.c_str(), folder.c_str());
        return std::nullopt;
    }
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    AtomicFile file(dir + "/" + first);
    std::optional<std::string> path;
    if (file.write(bytes)) path = file.commitAsNew(nameFor, maxTries);
    if (!path) logLine("file: %s", file.error().c_str());
    return path;
}

namespace {

// One folder of the sweep; its subfolders too when descend is set.
void sweepFolder(const std::filesystem::path& dir, bool descend, std::chrono::seconds minAge,
                 std::string_view prefix, SweepResult& result) {
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    // An error, such as a folder that cannot be opened, ends this folder's sweep without a report.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // symlink_status: a link is never followed, neither to a file nor to a folder.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status)) {
            // Passing false limits the descent to one level: subfolders are swept, their own
            // subfolders are not.
            if (descend) sweepFolder(it->path(), false, minAge, prefix, result);
            continue;
        }
        const std::string name = it->path().filename().string();
        if (!fs::is_regular_file(status) || !name.starts_with(prefix) || !AtomicFile::isTemporaryName(name))
            continue;
        std::error_code info;
        const auto changed = it->last_write_time(info);
        // A recent temporary may still be in use by a writer: with a minAge of 60 s, one changed
        // 10 s ago is kept.
        if (info || now - changed < minAge) continue;
        const std::uintmax_t size = it->file_size(info);
        // remove() gives false without an error when the file is already gone, so a file deleted
        // by someone else is not counted.
        if (fs::remove(it->path(), info) && !info) {
            ++result.files;
            result.bytes += size;
        }
    }
}

}  // namespace

SweepResult sweepStaleTemporaries(const std::string& folder, std::chrono::seconds minAge, SweepScope scope) {
    SweepResult result;
    sweepFolder(folder, scope.subfolders, minAge, scope.namePrefix, result);
    if (result.files > 0)
        logLine("file: removed %zu stale temporary files (%ju bytes) from %s", result.files, result.bytes,
                folder.c_str());
    return result;
}

}  // namespace engine
