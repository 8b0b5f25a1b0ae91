// The free-name writer and the sweep of stale temporaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using testing_io::readAll;
using testing_io::TempFolder;

// Lists a single level without descending. The sorted set makes the comparison independent of the
// order in which the file system returns entries.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Turns the try number, counted from 0, into a file name. The writer asks for the next number as
// long as the name is taken.
std::string picture(int i) {
    return "picture" + std::to_string(i) + ".png";
}

// Collects log lines for as long as it lives, then puts the previous sink back, even when a failed
// assertion leaves the test early.
struct LogLines {
    std::vector<std::string> lines;
    // The sink captures this object's address, so the object must stay where it is. The vector is
    // declared first and so exists before the sink can be called.
    engine::LogSink old = engine::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    ~LogLines() { engine::setLogSink(std::move(old)); }
};

TEST(WriteNewFile, TakesTheFirstFreeNameAndNeverReplacesAnything) {
    TempFolder tmp;
    tmp.write("pictures/picture0.png", "zero");
    tmp.write("pictures/picture1.png", "one");
    // A dangling link holds its name too: a check-then-rename writer would replace it.
    fs::create_symlink(tmp / "nowhere", tmp / "pictures/picture2.png");

    LogLines log;
    // Numbers 0 and 1 are files and 2 is the dangling link, so 3 is the first free one.
    auto path = engine::writeNewFile(tmp / "pictures", "new picture", picture);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, tmp / "pictures/picture3.png");
    EXPECT_EQ(readAll(*path), "new picture");
    // A trailing slash on the folder must not show up doubled in the returned path.
    EXPECT_EQ(engine::writeNewFile(tmp / "pictures/", "next", picture), tmp / "pictures/picture4.png");
    EXPECT_EQ(readAll(tmp / "pictures/picture0.png"), "zero");
    EXPECT_EQ(readAll(tmp / "pictures/picture1.png"), "one");
    EXPECT_TRUE(fs::is_symlink(tmp / "pictures/picture2.png"));
    // The link's target still doesn't exist, so nothing was written through the link.
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));
    // The exact listing also shows that no temporary file stayed in the folder.
    EXPECT_EQ(namesIn(tmp / "pictures"),
              (std::set<std::string>{"picture0.png", "picture1.png", "picture2.png", "picture3.png",
                                     "picture4.png"}));
    EXPECT_TRUE(log.lines.empty());
}

TEST(WriteNewFile, FailuresLeaveNothingBehind) {
    TempFolder tmp;
    tmp.write("pictures/picture0.png", "zero");
    tmp.write("pictures/picture1.png", "one");
    struct Case {
        const char* what;
        std::function<std::string(int)> nameFor;
        int maxTries;
        const char* error;
    };
    // With two tries, only picture0 and picture1 are asked for, and both exist. In the second case
    // p.png is taken, so the refusal comes at the second name: each name is checked, not just the
    // first. The third case is refused at once, because its name contains a folder.
    const Case cases[] = {
        {"every name taken", picture, 2, "no free name"},
        {"a name leaving the folder", [](int i) { return i == 0 ? std::string("p.png") : "../p.png"; }, 5,
         "refused file name"},
        {"a bad first name", [](int) { return std::string("a/b.png"); }, 5, "refused file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        // Occupies the name that the second case asks for first. Writing it again in each round
        // leaves the same file.
        tmp.write("pictures/p.png", "taken");
        EXPECT_EQ(engine::writeNewFile(tmp / "pictures", "new", c.nameFor, c.maxTries), std::nullopt);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.error), std::string::npos) << log.lines[0];
        EXPECT_EQ(namesIn(tmp / "pictures"),
                  (std::set<std::string>{"picture0.png", "picture1.png", "p.png"}));
        // This is where the name leading out of the folder would have put its file.
        EXPECT_FALSE(fs::exists(tmp / "p.png"));
    }
    LogLines log;
    EXPECT_EQ(engine::writeNewFile(tmp / "no-such-folder", "new", picture), std::nullopt);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(SweepStaleTemporaries, RemovesOnlyOldTemporariesOfOurs) {
    TempFolder tmp;
    // These names end in the marker and six letters or digits after a real file name. They lie in
    // the swept folder itself or one level below it.
    const std::set<std::string> stale = {
        "w/store.json.tmp-Ab12Cd",
        "w/bqa460_design_dress001.png.tmp-000000",
        "w/icons/game1.png.tmp-zzZZ99",
    };
    const std::set<std::string> kept = {
        "w/store.json",
        "w/store.json.corrupt",
        "w/screenshot.jpg",
        "w/notes.tmp-1",                // not six characters
        "w/x.tmp-abcdefg",              // seven
        "w/x.tmp-abc_de",               // not letters and digits
        "w/.tmp-abcdef",                // no name before the marker
        "w/x.tmp-abcdef.png",           // the marker is not at the end
        "w/icons/game2.png",            // an icon
        "w/icons/deeper/x.tmp-abcdef",  // two levels down
        "outside/y.tmp-abcdef",         // reached only through a link
    };
    // Each stale file holds 100 bytes, so the sweep should report 300 bytes for the three.
    for (const auto& rel : stale) tmp.write(rel, std::string(100, 's'));
    for (const auto& rel : kept) tmp.write(rel, "k");
    fs::create_directories(tmp / "w/dir.tmp-abcdef");  // a folder, whatever its name
    fs::create_directory_symlink(tmp / "outside", tmp / "w/linked");
    fs::create_symlink(tmp / "outside/y.tmp-abcdef", tmp / "w/link.tmp-abcdef");  // a link: kept
    const auto old = fs::file_time_type::clock::now() - engine::kStaleTemporaryAge - std::chrono::seconds(5);
    // The times are set after the writing, because writing would make the files new again. Five
    // seconds beyond the age limit keep them clear of its edge.
    for (const auto& rel : stale) fs::last_write_time(tmp / rel, old);
    // The kept files are made just as old, so only their name or place can protect them, not their
    // age.
    for (const auto& rel : kept) fs::last_write_time(tmp / rel, old);
    fs::last_write_time(tmp / "outside/y.tmp-abcdef", old);
    // A temporary that a live writer (another running copy) changed a moment ago is kept.
    tmp.write("w/live.png.tmp-Qq1234", "in progress");

    LogLines log;
    engine::SweepResult swept = engine::sweepStaleTemporaries(tmp / "w");
    EXPECT_EQ(swept.files, stale.size());
    EXPECT_EQ(swept.bytes, 100 * stale.size());
    ASSERT_EQ(log.lines.size(), 1u);
    // A single summary line covers the whole sweep, not one line for each file.
    EXPECT_EQ(log.lines[0], "file: removed 3 stale temporary files (300 bytes) from " + (tmp / "w"));
    for (const auto& rel : stale) EXPECT_FALSE(fs::exists(tmp / rel)) << rel;
    for (const auto& rel : kept) EXPECT_TRUE(fs::exists(tmp / rel)) << rel;
    EXPECT_TRUE(fs::is_directory(tmp / "w/dir.tmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(tmp / "w/link.tmp-abcdef"));
    EXPECT_TRUE(fs::exists(tmp / "w/live.png.tmp-Qq1234"));

    // Nothing left to do: no line.
    EXPECT_EQ(engine::sweepStaleTemporaries(tmp / "w").files, 0u);
    EXPECT_EQ(log.lines.size(), 1u);
    // A writer's own temporaries match the pattern the sweep looks for.
    engine::AtomicFile file(tmp / "w/fresh.bin");
    // Ties the two sides together: if the writer's naming changed without the sweep's pattern, its
    // leftovers would no longer be found.
    EXPECT_TRUE(engine::AtomicFile::isTemporaryName(fs::path(file.tempPath()).filename().string()));
}

}  // namespace
