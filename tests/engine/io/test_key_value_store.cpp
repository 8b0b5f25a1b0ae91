/*
 * Checks a store of integers and strings, kept as one JSON file, by working on real files in a
 * temporary folder. Values are set and flushed through one KeyValueStore, then read through a new
 * one on the same path, which shows what reached the disk rather than what memory holds. Captured
 * log lines tell a quiet load from one that warned. The damaged-file tests share one path: fall
 * back to defaults, warn once, move the bad file to ".corrupt", then flush a working store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"

namespace {

using engine::KeyValueStore;
using testing_io::readAll;
using testing_io::TempFolder;

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldSink = engine::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    // The installed sink captures this fixture, so it must be replaced before the fixture goes, or
    // later log calls would append to a destroyed vector.
    void TearDown() override { engine::setLogSink(std::move(oldSink)); }

    TempFolder tmp;
    // Built from tmp, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path = tmp / "store.json";
    std::vector<std::string> lines;
    engine::LogSink oldSink;
};

TEST_F(KeyValueStoreTest, RoundTripThroughTheFile) {
    {
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX"), 0);
        EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX", 7), 7);
        EXPECT_EQ(store.getString("name", "none"), "none");
        store.setInt("DESIGN_SAVE_INDEX", 2);
        // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
        // literal.
        store.setInt("negative", -2147483647 - 1);
        store.setString("name", "caf\xc3\xa9 \"quoted\"");
        EXPECT_FALSE(std::filesystem::exists(path));  // nothing written before flush
        EXPECT_TRUE(store.flush());
    }
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("DESIGN_SAVE_INDEX"), 2);
    EXPECT_EQ(again.getInt("negative"), -2147483647 - 1);
    EXPECT_EQ(again.getString("name"), "caf\xc3\xa9 \"quoted\"");
    // A key of the other kind reads as absent.
    EXPECT_EQ(again.getInt("name", 5), 5);
    EXPECT_EQ(again.getString("DESIGN_SAVE_INDEX", "d"), "d");

    again.setInt("DESIGN_SAVE_INDEX", 3);
    again.remove("name");
    EXPECT_TRUE(again.flush());
    KeyValueStore third(path);
    EXPECT_EQ(third.getInt("DESIGN_SAVE_INDEX"), 3);
    EXPECT_EQ(third.getString("name", "gone"), "gone");
    // Covers the first load too: a store file that does not exist yet is normal and logs nothing.
    EXPECT_TRUE(lines.empty());
}

TEST_F(KeyValueStoreTest, OutOfRangeOrNonIntegerNumbersReadAsAbsent) {
    // 4294967296 is 2^32, so cutting it to 32 bits would give 0, and cutting 1.5 would give 1; the
    // -1 default shows that neither happens.
    tmp.write("store.json", R"({"big": 4294967296, "neg": -4294967296, "real": 1.5, "ok": 12})");
    KeyValueStore store(path);
    EXPECT_EQ(store.getInt("big", -1), -1);
    EXPECT_EQ(store.getInt("neg", -1), -1);
    EXPECT_EQ(store.getInt("real", -1), -1);
    EXPECT_EQ(store.getInt("ok", -1), 12);
}

TEST_F(KeyValueStoreTest, CorruptStoreReadsEmptyAndIsKeptAside) {
    // The last two are valid JSON, but their top level is not an object, so they count as corrupt
    // too.
    const char* corrupt[] = {"{\"DESIGN_SAVE_INDEX\": 2", "not json", "", "[1, 2]", "\"text\""};
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        lines.clear();
        tmp.write("store.json", text);
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX", -1), -1);
        EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX", -1), -1);  // loaded once: one warning only
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("warning: key-value store", 0), 0u) << lines[0];
        // From the second round on, a ".corrupt" file from the round before exists, so the newest
        // bad text must replace it.
        EXPECT_EQ(readAll(path + ".corrupt"), text);
        EXPECT_FALSE(std::filesystem::exists(path));

        store.setInt("DESIGN_SAVE_INDEX", 1);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(KeyValueStore(path).getInt("DESIGN_SAVE_INDEX"), 1);
    }
}

// Something other than a store file under its name reads as a corrupt store does: empty at once
// (a FIFO never blocks, a device or a huge file never runs memory up), moved aside, and the next
// flush writes a store that reads back.
TEST_F(KeyValueStoreTest, AStoreThatIsNoFileOrTooLargeIsMovedAsideAndFlushesWork) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(path + "/inside"); }, "not a regular file"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
         "not a regular file"},
        {"a sparse file of 1 GB",
         [&] {
             tmp.write("store.json", "{}");
             // Grows the file without writing data: 2^30 bytes, 1024 times the 1048576 limit.
             std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
         },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        c.make();
        // Takes the aside name in advance. POSIX rename() will not put a folder over a regular
        // file, so a bare rename is not enough in the folder case.
        tmp.write("store.json.corrupt", "an older corrupt store");
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX", -1), -1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "warning: key-value store " + path + " unreadable (" + c.reason +
                                "); starting empty, kept as " + path + ".corrupt");
        store.setInt("DESIGN_SAVE_INDEX", 2);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(KeyValueStore(path).getInt("DESIGN_SAVE_INDEX"), 2);
        // The folder case leaves a non-empty directory here, which remove() would refuse. Both
        // names must be free, since mkfifo and create_symlink fail on an existing path.
        std::filesystem::remove_all(path + ".corrupt");
        std::filesystem::remove(path);
    }
}

TEST_F(KeyValueStoreTest, ANestedTooDeepStoreIsCorrupt) {
    // Deep enough that a recursive dump on flush would run out of stack.
    const std::string deep =
        R"({"DESIGN_SAVE_INDEX": 2, "x": )" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    tmp.write("store.json", deep);
    KeyValueStore store(path);
    EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX", -1), -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nested deeper than"), std::string::npos) << lines[0].substr(0, 200);
    // Compares sizes only, so a failure does not print some 400,000 brackets.
    EXPECT_EQ(readAll(path + ".corrupt").size(), deep.size());
    store.setInt("DESIGN_SAVE_INDEX", 3);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path).getInt("DESIGN_SAVE_INDEX"), 3);
}

TEST_F(KeyValueStoreTest, CrashBeforeRenameKeepsTheOldValue) {
    {
        KeyValueStore store(path);
        store.setInt("DESIGN_SAVE_INDEX", 1);
        ASSERT_TRUE(store.flush());
    }
    // A flush that died after writing (part of) its temporary file and before the rename.
    std::string stray = tmp.write("store.json.tmp-Ab12Cd", "{\"DESIGN_SAVE_INDEX\": 2, \"na");
    KeyValueStore store(path);
    // Reading 1, not 2, shows that the half-written temporary file is never taken for the store.
    EXPECT_EQ(store.getInt("DESIGN_SAVE_INDEX"), 1);
    EXPECT_FALSE(std::filesystem::exists(stray));  // cleaned up on load
    EXPECT_TRUE(lines.empty());
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsValuesForTheNextTry) {
    KeyValueStore store(tmp / "later/store.json");  // folder does not exist yet
    store.setInt("DESIGN_SAVE_INDEX", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(lines.size(), 1u);
    std::filesystem::create_directories(tmp / "later");
    // Nothing is set between the two flushes, so the failed one must leave the value marked as
    // unsaved.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(tmp / "later/store.json").getInt("DESIGN_SAVE_INDEX"), 3);
}

TEST_F(KeyValueStoreTest, SharedStoreLivesInTheWritableFolder) {
    auto& files = engine::FileUtils::shared();
    files.setWritablePath(tmp / "w");
    auto& store = KeyValueStore::shared();
    // The shared store outlives this test, so it is reset after the folder changes and again at
    // the end, keeping this test's path and values from later users.
    store.reset();
    EXPECT_EQ(store.filePath(), tmp / "w/store.json");
    store.setString("k", "v");
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp / "w/store.json"));
    store.reset();
    files.reset();
}

}  // namespace
