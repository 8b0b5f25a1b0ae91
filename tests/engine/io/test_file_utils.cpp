/*
 * Checks how FileUtils finds files through its search paths and root, reads them within a byte
 * bound, judges file names and settles its writable, cache and settings folders, and how
 * AtomicFile replaces a target. Tests that touch the disk build their files in a TempFolder of
 * their own and compare whole paths inside it. Environment variables and the log sink belong to
 * the whole process, so a test that changes them puts the old ones back: the variables through a
 * scope guard, the sink by hand.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"

namespace {

using engine::FileUtils;
using testing_io::TempFolder;

// Sets an environment variable for the scope of one test and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable, which is a different case from setting it to an empty
    // string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change: the pointer from getenv may no longer hold the
        // old value after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Guards in nested scopes undo themselves in reverse order, so each one finds the state it
    // left.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    // Empty optional: the variable was not set before, and the destructor unsets it rather than
    // leaving an empty value.
    std::optional<std::string> old_;
};

// A small tree where the same name occurs in several places and each file's text tells which copy
// was found.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tmp.write("root.txt", "in root");
        tmp.write("shared.txt", "root copy");
        tmp.write("a/shared.txt", "a copy");
        tmp.write("b/shared.txt", "b copy");
        tmp.write("b/only-b.txt", "only b");
        tmp.write("b/sub/deep.txt", "deep");
        tmp.write("abs/abs.txt", "absolute");
        std::filesystem::create_directories(tmp / "a/dir.txt");  // a folder is not a file
        tmp.write("b/dir.txt", "file in b");
        // The root is set apart from the search paths and does not show up in searchPaths(). The
        // three paths added next cover three spellings: relative without a slash, relative with
        // one, and absolute.
        files.setResourceRoot(tmp.path());
        files.addSearchPath("a");
        files.addSearchPath("b/");
        files.addSearchPath(tmp / "abs");
    }
    // Declared before `files`, so the folder is removed only after the FileUtils that points into
    // it is gone.
    TempFolder tmp;
    FileUtils files;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    struct Case {
        const char* name;
        std::optional<std::string> expected;  // relative to the temporary folder
    };
    // For "dir.txt" the folder a/dir.txt comes first in the order, yet the search goes on to the
    // file in b. An empty name finds nothing, although joined to a search path it would name a
    // folder that exists.
    const Case cases[] = {
        {"shared.txt", "a/shared.txt"},  // in a, b and the root: the first added wins
        {"only-b.txt", "b/only-b.txt"}, {"sub/deep.txt", "b/sub/deep.txt"},
        {"abs.txt", "abs/abs.txt"},  // an absolute search path
        {"root.txt", "root.txt"},    // the root comes last
        {"dir.txt", "b/dir.txt"},    // folders are skipped
        {"missing.txt", std::nullopt},  {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto full = files.fullPath(c.name);
        if (c.expected) {
            // An ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(full.has_value());
            EXPECT_EQ(*full, tmp / *c.expected);
            EXPECT_TRUE(files.exists(c.name));
            EXPECT_TRUE(files.exists(*full));  // the full path itself is accepted too
        } else {
            EXPECT_FALSE(full.has_value());
            EXPECT_FALSE(files.exists(c.name));
        }
    }
    // Paths are kept in the order added, made absolute against the root and ending in exactly one
    // '/': "a" and "b/" come out in the same form.
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{tmp / "a/", tmp / "b/", tmp / "abs/"}));
    EXPECT_FALSE(files.exists(tmp / "nothing-here.txt"));
    // A full path bypasses the search, but the rule that a folder is not a file still holds.
    EXPECT_FALSE(files.exists(tmp / "a/dir.txt"));
}

TEST_F(FileUtilsTest, ReadsBytesAndTextThroughTheSearchPaths) {
    EXPECT_EQ(files.readText("shared.txt"), "a copy");
    EXPECT_EQ(files.readText(tmp / "b/shared.txt"), "b copy");
    auto bytes = files.readBytes("only-b.txt");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "only b");
    EXPECT_FALSE(files.readText("missing.txt").has_value());
    EXPECT_FALSE(files.readBytes("missing.txt").has_value());

    // Clearing drops the search paths but not the root, so the same name now finds the copy that
    // "a" was hiding.
    files.clearSearchPaths();
    EXPECT_EQ(files.readText("shared.txt"), "root copy");
}

// Only a regular file within the bound is read; nothing in a file's place blocks or runs memory up.
TEST(FileUtilsRead, OnlyRegularFilesWithinTheBound) {
    TempFolder tmp;
    const std::string fifo = tmp / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would wait for ever
    // A symbolic link to an endless device: reading to the end would never finish, so the kind of
    // file has to be judged on what the link points to.
    std::filesystem::create_symlink("/dev/zero", tmp / "zero");
    std::filesystem::create_directories(tmp / "folder");
    const std::string sparse = tmp.write("sparse", "");
    std::filesystem::resize_file(sparse, std::uintmax_t(1) << 30);  // 1 GB of nothing on disk
    tmp.write("ten", "0123456789");
    std::filesystem::create_symlink(tmp / "ten", tmp / "link-to-ten");

    struct Case {
        std::string path;
        std::size_t bound;
        std::optional<std::string> bytes;
        std::string error;
    };
    // The bound is inclusive: ten bytes pass with a bound of 10 and fail with 9. A link to a
    // regular file is read like the file itself. 67108864 is 64 * 1024 * 1024, the value of
    // kMaxReadBytes.
    const Case cases[] = {
        {tmp / "ten", 10, "0123456789", ""},
        {tmp / "link-to-ten", 100, "0123456789", ""},
        {tmp / "ten", 9, std::nullopt, "larger than 9 bytes"},
        {fifo, 100, std::nullopt, "not a regular file"},
        {tmp / "zero", 100, std::nullopt, "not a regular file"},
        {tmp / "folder", 100, std::nullopt, "not a regular file"},
        {sparse, FileUtils::kMaxReadBytes, std::nullopt, "larger than 67108864 bytes"},
        {tmp / "missing", 100, std::nullopt, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::FileContents got = FileUtils::readFile(c.path, c.bound);
        EXPECT_EQ(got.bytes, c.bytes);
        EXPECT_EQ(got.error, c.error);
    }

    // The resource readers refuse the same way, with one line for a file that is there.
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so it must be replaced before the test returns. Only
    // EXPECTs stand in between, because a failing ASSERT would leave early and skip that.
    engine::LogSink old = engine::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    FileUtils files;
    EXPECT_FALSE(files.readText(sparse));
    EXPECT_FALSE(files.readBytes(sparse));
    EXPECT_FALSE(files.readText(tmp / "missing"));
    engine::setLogSink(std::move(old));
    // Two lines for three failed reads: one each for readText and readBytes on the oversized file,
    // none for the missing one.
    EXPECT_EQ(lines,
              std::vector<std::string>(2, "file: cannot read " + sparse + ": larger than 67108864 bytes"));
}

TEST(FileUtilsNames, PlainFileNamesOnly) {
    struct Case {
        std::string name;
        bool plain;
    };
    // The name with a NUL is built with its length, 8, because from a plain literal the string
    // would end at "nul" and pass as a good name. "..hidden" shows that only the exact names "."
    // and ".." are refused, not a leading pair of dots.
    const Case cases[] = {
        {"screenshot.jpg", true},
        {"bqa460_design_dress001.png", true},
        {"icon.png?v=2", true},
        {"..hidden", true},
        {"caf\xc3\xa9.png", true},  // UTF-8 is fine
        {"", false},
        {".", false},
        {"..", false},
        {"../escape.png", false},
        {"sub/file.png", false},
        {"/etc/passwd", false},
        {"back\\slash.png", false},
        {std::string("nul\0.png", 8), false},
        {"tab\t.png", false},
        {"line\n.png", false},
        {"del\x7f.png", false},
    };
    TempFolder tmp;
    FileUtils files;
    files.setWritablePath(tmp / "w");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::isPlainFileName(c.name), c.plain);
        // writableFile must agree with isPlainFileName: a refused name gives no path at all, not a
        // cleaned-up one.
        auto joined = files.writableFile(c.name);
        if (c.plain) {
            EXPECT_EQ(joined, tmp / "w/" + c.name);
        } else {
            EXPECT_FALSE(joined.has_value());
        }
    }
}

// The writable, cache and settings folders, each from its XDG variable.
TEST(FileUtilsWritable, DefaultFoldersFromTheEnvironment) {
    // Fixes the home folder, so the fallback paths below do not depend on who runs the test.
    ScopedEnv home("HOME", "/home/player");
    struct Folder {
        const char* variable;
        std::string fallback;
        std::string (*path)();
    };
    struct Case {
        const char* xdg;  // nullptr: unset
        bool used;        // the variable's folder, else the fallback under the home folder
    };
    for (const Folder& f :
         {Folder{"XDG_DATA_HOME", "/home/player/.local/share/tarvennet/", &FileUtils::defaultWritablePath},
          Folder{"XDG_CACHE_HOME", "/home/player/.cache/tarvennet/", &FileUtils::defaultCachePath},
          Folder{"XDG_CONFIG_HOME", "/home/player/.config/tarvennet/", &FileUtils::configFolder}}) {
        // Only an absolute value counts; an empty or relative one is treated like an unset
        // variable. A trailing '/' in the value must not be doubled in the result.
        for (const Case& c : {Case{"/data/xdg", true}, Case{"/data/xdg/", true}, Case{nullptr, false},
                              Case{"", false}, Case{"relative/dir", false}}) {
            SCOPED_TRACE(std::string(f.variable) + "=" + (c.xdg ? c.xdg : "(unset)"));
            // Lives for one round, so the variable is back to its old value before the next case
            // sets it.
            ScopedEnv xdg(f.variable, c.xdg);
            EXPECT_EQ(f.path(), c.used ? "/data/xdg/tarvennet/" : f.fallback);
        }
    }
}

TEST(FileUtilsWritable, CreatedOnFirstUseAndOverridable) {
    TempFolder tmp;
    ScopedEnv xdg("XDG_DATA_HOME", tmp.path().c_str());
    FileUtils files;
    // Constructing a FileUtils creates nothing; the first call of writablePath() does.
    EXPECT_FALSE(std::filesystem::exists(tmp / "tarvennet"));
    EXPECT_EQ(files.writablePath(), tmp / "tarvennet/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "tarvennet"));

    // Neither "options" nor "saves" exists yet, so the missing parents have to be created too.
    files.setWritablePath(tmp / "options/saves");
    EXPECT_EQ(files.writablePath(), tmp / "options/saves/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "options/saves"));

    // An empty path removes the override and brings back the folder from the environment.
    files.setWritablePath("");
    EXPECT_EQ(files.writablePath(), tmp / "tarvennet/");

    files.setWritablePath(tmp / "other");
    // Drops the override just set; the next lines see the default folder again and no search
    // paths.
    files.reset();
    EXPECT_EQ(files.writablePath(), tmp / "tarvennet/");
    EXPECT_TRUE(files.searchPaths().empty());
}

TEST(AtomicFile, TargetChangesOnlyOnCommit) {
    TempFolder tmp;
    std::string target = tmp.write("data.bin", "old");
    // Counts the temporaries of data.bin left beside it, recognised by the start of their names.
    auto strays = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path())) {
            if (e.path().filename().string().rfind("data.bin.tmp-", 0) == 0) ++n;
        }
        return n;
    };
    {
        // The inner scope makes the destructor run before the checks below it: without a commit it
        // must remove the temporary and leave the target alone.
        engine::AtomicFile file(target);
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_TRUE(file.write("new contents"));
        EXPECT_EQ(strays(), 1);
        EXPECT_EQ(testing_io::readAll(target), "old");
    }  // destroyed without commit
    EXPECT_EQ(testing_io::readAll(target), "old");
    EXPECT_EQ(strays(), 0);

    EXPECT_TRUE(engine::writeFileAtomically(target, "new contents"));
    EXPECT_EQ(testing_io::readAll(target), "new contents");
    EXPECT_EQ(strays(), 0);

    // Empty contents still make a file, and the target need not exist beforehand. The folder must,
    // though: the next write but one fails because its folder is missing.
    EXPECT_TRUE(engine::writeFileAtomically(tmp / "fresh.bin", ""));
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp / "fresh.bin"));
    EXPECT_FALSE(engine::writeFileAtomically(tmp / "no-such-folder/x.bin", "x"));
}

}  // namespace

namespace {

TEST(FileUtilsWritable, SubfoldersStayDirectlyInsideAndAreNeverAnotherKindOfFile) {
    TempFolder tmp;
    FileUtils files;
    files.setWritablePath(tmp / "w");
    std::filesystem::create_directories(tmp / "elsewhere");
    tmp.write("w/store.json", "{}");
    // A link to a real folder: following it would lead outside the writable folder, so "linked"
    // must be refused even though it opens as a directory.
    std::filesystem::create_directory_symlink(tmp / "elsewhere", tmp / "w/linked");

    EXPECT_EQ(files.writableSubfolder("icons"), tmp / "w/icons/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "w/icons"));
    tmp.write("w/icons/a.png", "x");
    EXPECT_EQ(files.writableSubfolder("icons"), tmp / "w/icons/");  // an existing folder is kept as it is
    EXPECT_EQ(testing_io::readAll(tmp / "w/icons/a.png"), "x");

    std::vector<std::string> lines;
    engine::LogSink old = engine::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // The first six are refused as names; the last two are plain names already taken by a regular
    // file and by a link.
    for (const char* bad : {"", ".", "..", "../out", "a/b", "/abs", "store.json", "linked"}) {
        SCOPED_TRACE(bad);
        // Cleared each round, so the count below means exactly one log line per refusal.
        lines.clear();
        EXPECT_EQ(files.writableSubfolder(bad), std::nullopt);
        EXPECT_EQ(lines.size(), 1u);
    }
    engine::setLogSink(std::move(old));
    // "../out" taken from "w" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(tmp / "out"));
    EXPECT_EQ(testing_io::readAll(tmp / "w/store.json"), "{}");

    // The cache folder's by the same rules, created on first use.
    files.setCachePath(tmp / "c");
    EXPECT_EQ(files.cacheSubfolder("icons"), tmp / "c/icons/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "c/icons"));
    std::filesystem::create_directory_symlink(tmp / "elsewhere", tmp / "c/linked");
    // These refusals are checked by their results alone, so the log lines are swallowed.
    old = engine::setLogSink([](std::string_view) {});
    EXPECT_EQ(files.cacheSubfolder("linked"), std::nullopt);
    EXPECT_EQ(files.cacheSubfolder(".."), std::nullopt);
    engine::setLogSink(std::move(old));
}

}  // namespace
