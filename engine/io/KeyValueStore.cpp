#include "engine/io/KeyValueStore.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Removes "<file>.tmp-*" files: the remains of a flush that did not reach its rename.
void removeStrayTemporaries(const std::string& file) {
    fs::path target(file);
    std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    // A bare file name has no parent path, so the current folder is searched instead. A folder
    // that cannot be opened sets ec, and the loop then does not start.
    fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) {
            // The removal has an error code of its own: a failure put in ec would end the loop.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// A store that cannot be used goes aside as "<file>.corrupt" (replacing an older one), so that the
// next flush writes a new one in its place; one warning line either way.
void moveAside(const std::string& path, const std::string& problem) {
    const std::string aside = path + ".corrupt";
    std::error_code ec;
    fs::remove(aside, ec);  // a file, a link or an empty folder; anything else stays, and so may the store
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        logLine("warning: key-value store %s unreadable (%s); starting empty, kept as %s", path.c_str(),
                problem.c_str(), aside.c_str());
    } else {
        logLine("warning: key-value store %s unreadable (%s); starting empty", path.c_str(), problem.c_str());
    }
}

}  // namespace

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore(std::string filePath)
    : path_(std::move(filePath)), followsWritableFolder_(false) {}

KeyValueStore::~KeyValueStore() {
    // Its background flushes end, their `done`s included, while it is there (the shared store's
    // are ended by the run's end: AtomicFileWriter::finish()).
    if (!followsWritableFolder_) AtomicFileWriter::shared().finish();
}

void KeyValueStore::reset() {
    // A write still on its way lands before the file is read again.
    if (!path_.empty()) AtomicFileWriter::shared().waitFor(path_);
    if (followsWritableFolder_) path_.clear();
    loaded_ = false;
    dirty_ = false;
    values_ = JsonDocument::object();
}

const std::string& KeyValueStore::filePath() {
    if (path_.empty() && followsWritableFolder_) path_ = FileUtils::shared().writablePath() + kFileName;
    return path_;
}

void KeyValueStore::load() {
    if (loaded_) return;
    loaded_ = true;
    dirty_ = false;
    values_ = JsonDocument::object();
    const std::string& path = filePath();
    removeStrayTemporaries(path);

    std::error_code ec;
    if (!fs::exists(path, ec) && !ec) return;  // no store yet: empty

    // Whatever holds the name (a folder, a FIFO, a device, a file far too large) is read as a file
    // of the store is: refused at once, never blocking, and then handled as a corrupt store.
    FileContents file = FileUtils::readFile(path, kMaxFileBytes);
    std::string problem = file.error;
    if (file) {
        JsonResult parsed = parseJson(*file.bytes);
        if (!parsed) {
            problem = parsed.error;
        } else if (!parsed.document->is_object()) {
            problem = "not a JSON object";
        } else {
            values_ = std::move(*parsed.document);
            return;
        }
    }
    moveAside(path, problem);
}

int KeyValueStore::getInt(std::string_view key, int defaultValue) {
    load();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return defaultValue;
    // nlohmann holds parsed non-negative integers as unsigned, so they are compared as unsigned:
    // 3000000000 is above int's 2147483647 and gives the default, not a wrapped negative number.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                                : defaultValue;
    }
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) {
    load();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

void KeyValueStore::setInt(std::string_view key, int value) {
    load();
    // For a new key operator[] adds a null. That is not an integer, so the early return is passed
    // over and the value is stored and marked dirty.
    JsonDocument& slot = values_[std::string(key)];
    if (slot.is_number_integer() && slot.get<std::int64_t>() == value) return;
    slot = value;
    dirty_ = true;
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    load();
    JsonDocument& slot = values_[std::string(key)];
    if (slot.is_string() && slot.get_ref<const std::string&>() == value) return;
    slot = std::string(value);
    dirty_ = true;
}

void KeyValueStore::remove(std::string_view key) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

std::string KeyValueStore::text() const {
    // Replace invalid UTF-8 in strings rather than throwing: the store must always be writable.
    std::string text = values_.dump(2, ' ', false, JsonDocument::error_handler_t::replace);
    text.push_back('\n');
    return text;
}

bool KeyValueStore::flush() {
    load();
    // A background flush queued before goes to the disk first.
    AtomicFileWriter::shared().waitFor(filePath());
    if (!dirty_) return true;
    if (!writeFileAtomically(filePath(), text())) return false;
    dirty_ = false;
    return true;
}

void KeyValueStore::flushInBackground(std::function<void(bool)> done) {
    load();
    if (!dirty_) {
        if (done) done(true);
        return;
    }
    dirty_ = false;
    // The store outlives the `done`: the shared one is process-wide, and a store of its own runs its
    // writes' `done`s before it goes.
    AtomicFileWriter::shared().queue(
        filePath(), [path = filePath(), text = text()] { return writeFileAtomically(path, text); },
        [this, done = std::move(done)](bool ok) {
            if (!ok) dirty_ = true;
            if (done) done(ok);
        });
}

}  // namespace engine
