#pragma once
// Writing a file so that a crash never leaves it half-written: the bytes go to a temporary file
// in the target's folder ("<target>.tmp-XXXXXX"), which commit() flushes to disk (fsync) and
// renames over the target. Until then the target keeps its old contents (or stays absent).
// A writer that is destroyed without commit() removes its temporary file.
//
// Usable from any thread (it touches no shared state); one writer belongs to one thread at a time.
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
  public:
    // Creates the temporary file. ok() tells whether that worked; error() says why not.
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& targetPath() const { return target_; }
    const std::string& tempPath() const { return temp_; }

    // Appends bytes; false (and error() set) when the write fails.
    bool write(std::string_view bytes);
    // fsync, close, rename over the target, fsync the folder. False (temporary removed) on failure.
    bool commit();
    // Drops the temporary file; the target is left as it was.
    void discard();

    // The prefix every temporary file of this target starts with ("<target>.tmp-").
    static std::string tempPrefix(const std::string& targetPath);

  private:
    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
};

// The whole file in one go through an AtomicFile. On failure logs one line and returns false.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace engine
