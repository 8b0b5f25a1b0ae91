#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string errnoText(const char* what) {
    return formatString("%s: %s", what, std::strerror(errno));
}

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

}  // namespace

std::string AtomicFile::tempPrefix(const std::string& targetPath) {
    return targetPath + ".tmp-";
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {
    std::string pattern = tempPrefix(target_) + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errnoText(("cannot create a temporary file for " + target_).c_str());
        return;
    }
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
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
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
    if (::fsync(fd_) != 0) {
        error_ = errnoText(("cannot sync " + temp_).c_str());
    }
    if (::close(fd_) != 0 && error_.empty()) {
        error_ = errnoText(("cannot close " + temp_).c_str());
    }
    fd_ = -1;
    if (error_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errnoText(("cannot rename into " + target_).c_str());
    }
    if (!error_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    syncFolder(folderOf(target_));
    return true;
}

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
    if (file.write(bytes) && file.commit()) return true;
    logLine("file: %s", file.error().c_str());
    return false;
}

}  // namespace engine
