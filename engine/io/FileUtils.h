#pragma once
// Where the engine finds its resources and where it may write.
//
// Resources: a resource root (the current folder at start) and search paths added in order,
// each relative to the root or absolute. fullPath(name) tries every search path in the order
// added and then the root itself, and returns the first regular file found.
//
// The writable folder: $XDG_DATA_HOME/tarvennet/ ($HOME/.local/share/tarvennet/ when
// XDG_DATA_HOME is unset, empty or relative), or whatever setWritablePath() chose. It always ends
// with '/', and it is created the first time it is asked for. The cache folder, for what may be lost
// and fetched again (downloads), is the same under XDG_CACHE_HOME ($HOME/.cache), or what
// setCachePath() chose. The settings a user writes are read from configFolder(), under
// XDG_CONFIG_HOME ($HOME/.config); it is never created.
//
// Local files are read whole only through readFile (readBytes and readText use it): a regular file
// within a size bound, opened so that a FIFO or a device in its place cannot block or stream for ever.
// A reader of a part of a file opens it the same way (openForReading).
//
// Main thread only (readFile: any thread). The process-wide instance is shared(); reset() puts it back
// to its start state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file opened for reading as readFile opens it (openForReading): its descriptor, closed with it,
// or why not.
class OpenedFile {
  public:
    OpenedFile() = default;
    ~OpenedFile();
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The size fstat gave when it was opened.
    std::size_t size() const { return size_; }
    // Why it is not open ("not a regular file", "larger than N bytes", the system's reason).
    const std::string& error() const { return error_; }
    // An open stdio stream of it, which then owns the descriptor; null when not open.
    std::FILE* releaseAsStream();

  private:
    friend class FileUtils;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::string error_;
};

// A whole file as readFile gives it: its bytes, or why not.
struct FileContents {
    std::optional<std::string> bytes;
    std::string error;  // empty when read; else the reason ("not a regular file", "larger than ...")

    explicit operator bool() const { return bytes.has_value(); }
};

class FileUtils {
  public:
    static FileUtils& shared();

    FileUtils();

    // Back to the start state: root = current folder, no search paths, default writable folder.
    void reset();

    // --- resources ---
    void setResourceRoot(std::string root);
    const std::string& resourceRoot() const { return root_; }

    // Appends a search path (relative to the root, or absolute). Adding one twice keeps the first.
    void addSearchPath(const std::string& path);
    void clearSearchPaths();
    // Search paths as resolved against the root, in search order, each ending with '/'.
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of a resource name: an absolute name is returned as it is when the file exists;
    // a relative one is looked up in the search paths, then the root. Absent when nowhere found.
    std::optional<std::string> fullPath(std::string_view name) const;
    // Whether a regular file exists for this resource name or full path.
    bool exists(std::string_view nameOrPath) const;
    // The file's contents (resource name or full path), read with readFile within kMaxReadBytes;
    // absent when missing or unreadable, and with one log line when the file is there but refused.
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view nameOrPath) const;
    std::optional<std::string> readText(std::string_view nameOrPath) const;

    // What readBytes and readText take at most: far past any file of the asset pack.
    static constexpr std::size_t kMaxReadBytes = std::size_t(64) << 20;
    // Reads the file at this path whole when it is a regular file (symbolic links followed) of at
    // most maxBytes. It is opened without blocking and checked on the open descriptor, so a FIFO,
    // a device or a folder is refused at once ("not a regular file"), and so is a file larger than
    // the bound, even one that grows while it is read ("larger than N bytes"). Never logs.
    static FileContents readFile(const std::string& path, std::size_t maxBytes);
    // Opens the file at this path as readFile does, for a reader that takes only a part of it (a
    // picture's header): a regular file of at most maxBytes, refused at once otherwise. Never logs.
    static OpenedFile openForReading(const std::string& path, std::size_t maxBytes);

    // --- the writable folder ---
    // The folder, ending with '/'. Created (with its parents) on first use; a failure to create it
    // logs one line and the path is returned all the same.
    const std::string& writablePath();
    // Replaces the folder (tests, options). Relative paths are taken against the current folder.
    // An empty path goes back to the default.
    void setWritablePath(std::string path);

    // writablePath() + name when name is a plain file name (see isPlainFileName); absent otherwise.
    std::optional<std::string> writableFile(std::string_view name);

    // A folder of its own inside the writable folder, for files whose names come from outside (a
    // download cache): writablePath() + name + '/', created when missing. Whatever is put in it cannot
    // collide with the files of the writable folder itself. Absent, with one log line, when name is
    // not a plain file name (so the folder is always directly inside the writable folder), when
    // something other than a folder holds the name (a file, a symbolic link, even to a folder), or
    // when the folder cannot be created.
    std::optional<std::string> writableSubfolder(std::string_view name);

    // A plain file name: not empty, not "." or "..", no '/', '\\', NUL or other control character
    // (below 0x20, or 0x7f). Such a name cannot leave the folder it is joined to.
    static bool isPlainFileName(std::string_view name);

    // The default writable folder computed from the environment (XDG_DATA_HOME, HOME).
    static std::string defaultWritablePath();

    // --- the cache folder ---
    // As the writable folder (created on first use, ending with '/'), and a folder of its own in it
    // by the rules of writableSubfolder.
    const std::string& cachePath();
    void setCachePath(std::string path);
    std::optional<std::string> cacheSubfolder(std::string_view name);
    // The default cache folder computed from the environment (XDG_CACHE_HOME, HOME).
    static std::string defaultCachePath();

    // The user's settings folder computed from the environment (XDG_CONFIG_HOME, HOME), ending with
    // '/'. Not created: the game only reads there.
    static std::string configFolder();

  private:
    // A folder of the game's own: created when first asked for, subfolders checked.
    struct OwnFolder {
        std::string path;
        const char* what = "";  // for the log line of a folder that cannot be created
        bool ready = false;
        const std::string& get();
        // An empty path goes back to the fallback; a relative one is taken against the current folder.
        void set(std::string to, std::string fallback);
        std::optional<std::string> subfolder(std::string_view name);
    };

    std::string root_;
    std::vector<std::string> searchPaths_;
    OwnFolder writable_, cache_;
};

}  // namespace engine
