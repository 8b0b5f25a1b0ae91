// The parent's settings file: each good line sets its option, each bad one is one line saying why
// and the rest is used; a missing file gives nothing, one that cannot be read is one line; the
// command line overrides what the file says.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/TempFolder.h"
#include "game/app/SettingsFile.h"
#include "game/base/AppTestSupport.h"

using namespace game;

namespace {

using Args = std::vector<std::string>;

// Writes small settings files into a temporary folder, reads them with readSettings and checks the
// two halves of the result: the options that were set and the notes about what was refused. The
// last test passes those options on to parseOptions as its starting values, which is how file and
// command line are combined. The notes quote the file's path, so the tests build their expected
// texts from the same folder.
class SettingsFile : public testing_app::GameTest {
  protected:
    app::SettingsRead read(const std::string& text) {
        return app::readSettings(dir.write("settings.conf", text));
    }
    testing_io::TempFolder dir;
};

TEST_F(SettingsFile, EachSettingSetsItsOption) {
    // The good lines also vary in form: a comment and a blank line before the group, a CRLF
    // ending, spaces around "=", and a space inside the folder name. None of these may reach the
    // value or cause a note.
    const app::SettingsRead r = read(
        "# Kept by a parent\n"
        "\n"
        "[Settings]\n"
        "mute=true\r\n"
        "fullscreen = true\n"
        "orientation=landscape\n"
        "parental-gate=off\n"
        "pictures-folder=/srv/family pictures/Tarvennet\n");
    EXPECT_TRUE(r.notes.empty()) << r.notes.front();
    EXPECT_TRUE(r.options.mute);
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_TRUE(r.options.landscape);
    // The gate is on by default, so off can only have come from the file.
    EXPECT_FALSE(r.options.parentalGate);
    EXPECT_EQ(r.options.picturesDir, "/srv/family pictures/Tarvennet");

    // A folder under the home folder, and GLib's escapes.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/parent", 1);
    // "~" is replaced by HOME as it stands at the time of the call. The check is an EXPECT, so a
    // mismatch does not leave the test before HOME is put back.
    EXPECT_EQ(read("[Settings]\npictures-folder=~/Pictures/Tarvennet\n").options.picturesDir,
              "/home/parent/Pictures/Tarvennet");
    ::setenv("HOME", home.c_str(), 1);
    // The file holds a backslash and an s, which GLib's key files read as a space: /tmp/a\sb
    // becomes "/tmp/a b".
    EXPECT_EQ(read("[Settings]\npictures-folder=/tmp/a\\sb\n").options.picturesDir, "/tmp/a b");
}

TEST_F(SettingsFile, ABadLineIsOneNoteAndTheRestIsUsed) {
    const app::SettingsRead r = read(
        "mute=true\n"                 // 1: before the group
        "[Settings]\n"                // 2
        "orientation=sideways\n"      // 3
        "this is not a setting\n"     // 4
        "fullscreen=maybe\n"          // 5
        "parental-gate=off\n"         // 6: good
        "parental-gate=sometimes\n"   // 7
        "pictures-folder=Pictures\n"  // 8
        "volume=11\n"                 // 9
        "[Sound]\n"                   // 10
        "mute=true\n"                 // 11: in a group already reported
        "[Settings]\n"                // 12
        "orientation=landscape\n");   // 13: good
    const std::string file = dir / "settings.conf";
    // GLib says what is wrong with a line it cannot read (here, in its words, that line 4 is not a
    // key-value pair).
    const std::vector<std::string> want = {
        "line 1: a setting before the [Settings] line",
        "line 3: orientation 'sideways' is neither portrait nor landscape",
        "line 4: ",
        "line 5: fullscreen is neither true nor false",
        "line 7: parental-gate 'sometimes' is neither on nor off",
        "line 8: pictures-folder 'Pictures' is neither an absolute folder nor one under ~/",
        "line 9: there is no setting 'volume'",
        "line 10: the game has no group [Sound]",
    };
    // Has to stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(r.notes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string& note = r.notes[i];
        // The middle of this note is GLib's own wording, so only the start, the quoted line and
        // the ending are compared.
        if (want[i] == "line 4: ") {
            EXPECT_TRUE(note.starts_with("settings: " + file + " line 4: ") &&
                        note.find("this is not a setting") != std::string::npos &&
                        note.ends_with("; the line is left out"))
                << note;
            continue;
        }
        EXPECT_EQ(note, "settings: " + file + " " + want[i] + "; the line is left out");
    }
    EXPECT_FALSE(r.options.parentalGate);
    EXPECT_TRUE(r.options.landscape);
    EXPECT_FALSE(r.options.mute) << "the lines left out set nothing";
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.picturesDir);
}

TEST_F(SettingsFile, AMissingFileIsNothingAndAnUnreadableOneIsOneNote) {
    app::SettingsRead r = app::readSettings(dir / "none.conf");
    EXPECT_TRUE(r.notes.empty());
    EXPECT_TRUE(r.options.parentalGate);

    // Opening a FIFO for reading normally blocks until a writer appears, and none comes here, so a
    // reader that simply opened it would hang the test.
    const std::string fifo = dir / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The filler alone is as long as the limit, so the 11 bytes of the group line push the file
    // over it. Being a comment, the filler gives no other reason for refusal.
    const std::string huge =
        dir.write("huge.conf", "[Settings]\n" + std::string(app::kMaxSettingsBytes, '#'));
    struct Case {
        std::string path, why;
    };
    for (const Case& c : {Case{fifo, "not a regular file"}, Case{huge, "larger than 65536 bytes"},
                          Case{dir.path(), "not a regular file"}}) {
        r = app::readSettings(c.path);
        ASSERT_EQ(r.notes.size(), 1u) << c.path;
        // A note about the whole file has no line number and no "the line is left out" ending.
        EXPECT_EQ(r.notes[0], "settings: " + c.path + " is not read: " + c.why);
    }
}

TEST_F(SettingsFile, TheCommandLineOverridesIt) {
    const app::Options kept =
        read("[Settings]\nmute=true\norientation=landscape\nparental-gate=off\npictures-folder=/p\n").options;
    app::ParseResult r = app::parseOptions(Args{}, kept);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.mute);
    EXPECT_TRUE(r.options.landscape);
    EXPECT_EQ(r.options.picturesDir, "/p");

    // Portrait and on are also the defaults, so the parser must apply them as given values instead
    // of taking them for options left unset.
    r = app::parseOptions(
        Args{"--orientation", "portrait", "--parental-gate=on", "--pictures-dir", "/q", "--fullscreen"},
        kept);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.options.landscape);
    EXPECT_TRUE(r.options.parentalGate);
    EXPECT_EQ(r.options.picturesDir, "/q");
    EXPECT_TRUE(r.options.fullscreen);
    // mute is not named on this command line, so the file's value stays.
    EXPECT_TRUE(r.options.mute);
}

}  // namespace
