#pragma once
// Writing a file so that a crash never leaves it half-written: the bytes go to a temporary file
// in the target's folder ("<target>.tmp-XXXXXX"), which commit() flushes to disk (fsync) and
// renames over the target. Until then the target keeps its old contents (or stays absent).
// A writer that is destroyed without commit() removes its temporary file.
//
// commitAsNew() is the other ending: instead of replacing the target, the finished file takes the
// first free name of a list in the same folder and never replaces anything (writeNewFile below).
//
// Usable from any thread (it touches no shared state); one writer belongs to one thread at a time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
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
    // fsync only: the bytes so far are on disk, and the file stays open for commit() (which then has
    // little left to sync). For a writer that checks the file before it commits.
    bool sync();
    // Drops the temporary file; the target is left as it was.
    void discard();

    // fsync and close, then gives the file the first name nameFor(0), nameFor(1), ... (plain file
    // names, up to maxTries of them) that is free in the target's folder, fsyncs the folder and
    // returns the full path. A name is taken atomically (renameat2 with RENAME_NOREPLACE, or link and
    // unlink where the file system lacks it): a file that appears under a name meanwhile, even a
    // dangling symbolic link, is never replaced. Absent (temporary removed, error() set) on failure.
    std::optional<std::string> commitAsNew(const std::function<std::string(int index)>& nameFor,
                                           int maxTries);

    // The prefix every temporary file of this target starts with ("<target>.tmp-").
    static std::string tempPrefix(const std::string& targetPath);
    // Whether a file name has the form of a temporary of ours: a non-empty name, ".tmp-", then six
    // letters or digits (what mkstemp puts in place of "XXXXXX").
    static bool isTemporaryName(std::string_view fileName);

  private:
    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
};

// The whole file in one go through an AtomicFile. On failure logs one line and returns false.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Writes a new file into `folder` without ever overwriting one: the bytes go to a temporary in that
// folder, are synced, and the file then takes the first free name of nameFor(0), nameFor(1), ...
// (see AtomicFile::commitAsNew). Returns the full path; on failure (no free name among maxTries,
// a name that is not a plain file name, a write error) logs one line and returns absent, leaving
// nothing behind. A picture saved half-way is never seen under a final name.
std::optional<std::string> writeNewFile(const std::string& folder, std::string_view bytes,
                                        const std::function<std::string(int index)>& nameFor,
                                        int maxTries = 10000);

// How long a temporary must have been left unchanged before sweepStaleTemporaries takes it for the
// remains of a dead writer: well past the longest a live one leaves its file untouched (a download
// waits at most its total time-out, 30 s by default, for its first bytes), so a second running
// copy of the game never loses a write in progress.
inline constexpr std::chrono::seconds kStaleTemporaryAge{300};

struct SweepResult {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
};

// Where a sweep looks: names that also start with namePrefix (empty: any), and with subfolders, the
// subfolders one level down too. A folder that holds more than the game's files (the user's
// pictures) is swept for the game's own names only, and not below.
struct SweepScope {
    std::string_view namePrefix;
    bool subfolders = true;
};

// Removes what writers killed before their rename left behind (AtomicFile's and so the key-value
// store's, image saves', downloads' and writeNewFile's temporaries) from `folder` and from its
// subfolders one level down (a download folder of the writable folder): regular files whose name
// isTemporaryName accepts and that were last changed at least minAge ago. Nothing else is touched,
// whatever its name: not folders, not symbolic links (nor what they point to), not deeper levels.
// Logs one line when it removed anything. For the game's start-up, on the writable folder and, with
// a scope of the game's own names, the pictures folder.
SweepResult sweepStaleTemporaries(const std::string& folder, std::chrono::seconds minAge = kStaleTemporaryAge,
                                  SweepScope scope = {});

}  // namespace engine
