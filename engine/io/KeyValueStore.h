#pragma once
// The persistent key-value store: integers and strings by key, kept as one small JSON object in a
// file of the writable folder. Values are read from the file on first use; set*() changes them in
// memory and flush() writes them back atomically (temporary file, fsync, rename), so a crash never
// leaves a half-written store: the file holds either the old or the new values.
//
// A store file that cannot be read (a folder, a FIFO or a device in its place, more than kMaxFileBytes),
// is not a JSON object or is nested deeper than parseJson's bound reads as empty, logs one warning
// line, and is renamed aside to "<file>.corrupt" (replacing an older one) for inspection, so the next
// flush writes a new one. Reading never blocks (FileUtils::readFile). So the values in memory are always
// shallow, and flush() (nlohmann's recursive dump) cannot run out of stack on them. Temporary files left by a
// flush that crashed before its rename are removed when the store loads.
//
// Main thread only (a background flush writes on the writer's thread what the main thread gave it). shared()
// is the process-wide store, "store.json" in FileUtils' writable folder (the folder as it is when the store
// is first used after start or reset()).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace engine {

class KeyValueStore {
  public:
    static KeyValueStore& shared();
    static constexpr const char* kFileName = "store.json";
    // The largest store file that is read: far past what its few values take.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    // A store kept in the file at this full path.
    explicit KeyValueStore(std::string filePath);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Drops the values in memory without writing them; the next use reads the file again, and
    // the shared store takes up FileUtils' writable folder anew.
    void reset();

    // The value, or the default when the key is absent or holds a value of the other kind
    // (an integer outside int's range counts as absent).
    int getInt(std::string_view key, int defaultValue = 0);
    std::string getString(std::string_view key, std::string_view defaultValue = {});

    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    // Writes the values when they changed since the last load or flush. False (one log line)
    // when the write failed; the values stay in memory and the next flush tries again.
    bool flush();
    // The same on AtomicFileWriter's thread: the values as they are now are written there, after
    // every write queued before; `done` (when given) runs on the main loop with the result. A failed
    // write is one log line, and the values count as changed again.
    void flushInBackground(std::function<void(bool ok)> done = {});

    const std::string& filePath();

  private:
    KeyValueStore() = default;  // the shared store: its path follows FileUtils' writable folder
    void load();
    std::string text() const;

    std::string path_;
    bool followsWritableFolder_ = true;
    bool loaded_ = false;
    bool dirty_ = false;
    JsonDocument values_ = JsonDocument::object();
};

}  // namespace engine
