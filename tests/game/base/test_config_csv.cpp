/*
 * Checks how ConfigCSV turns a file of key rows into values: splitting lines, parsing cells,
 * finding rows by a key or part of one, picking the column for the running device class, and
 * reading cells as numbers, points or sizes. Most tests write a small file through the fixture's
 * load and query the result. Lookups read the process-wide device profile, so a test can load once
 * and switch class between queries. The last tests cover malformed lines, read strictly and
 * tolerantly, and a missing file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ErrorBoundary.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "game/base/AppTestSupport.h"
#include "game/base/ConfigCSV.h"
#include "game/base/common.h"

using namespace game;

namespace {

using engine::Size;
using engine::Vec2;
using testing_app::Device;
using testing_app::Lines;
using testing_app::LogCapture;
using Row = ConfigCSV::Row;
using Numbers = std::vector<double>;
// Stands apart from an empty string: a row with no value cell gives this, a row whose value cell
// is blank gives "".
const std::optional<std::string> kAbsent;

class ConfigCSVTest : public testing_app::GameTest {
  protected:
    // The base SetUp goes first because its reset puts the device profile back to its start values
    // and would undo runAs. With the clock fixed at 1.0 the elapsed time is zero, so the log can
    // be compared with "0.00 seconds" exactly.
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::shared().setResourceRoot(tmp.path());
        G::setProcessorClock([] { return 1.0; });
        testing_app::runAs(Device::iphone4);
    }
    void TearDown() override { GameTest::TearDown(); }
    ConfigCSV load(const std::string& text, const std::string& name = "app.csv") {
        tmp.write(name, text);
        return ConfigCSV::create(name);
    }
    testing_io::TempFolder tmp;
};

TEST_F(ConfigCSVTest, ReadsRowsAndLogsAsItGoes) {
    LogCapture log;
    // The three line feeds after 123456 leave one blank line, since a pair counts as one break,
    // and the line feed at the end leaves another. That makes 5 lines but 3 rows: blank lines are
    // counted in the log and give no row.
    ConfigCSV csv = load("key,iphone4\n  appstore id , 123456 \n\n\nbanner ad,\" ca-app-pub \"\n");
    EXPECT_EQ(log.lines,
              (Lines{"total 5 CSV lines in file app.csv", "ConfigCSV: CSV parsed in 0.00 seconds"}));
    EXPECT_EQ(csv.keys, (Lines{"key", "appstore id", "banner ad"}));
    EXPECT_EQ(csv.rows[1], (Row{"appstore id", "123456"}));
    EXPECT_EQ(csv.string("appstore id"), "123456");
    EXPECT_EQ(csv.string("banner ad"), "ca-app-pub");  // trimmed inside the quotes too
    EXPECT_EQ(csv.string("interstitial cp"), kAbsent);
    EXPECT_EQ(csv.line("interstitial cp"), Row());
}

TEST_F(ConfigCSVTest, HeaderNeverMatchesAndTheFirstOfTwoKeysWins) {
    // The header shares its key with two data rows, so a lookup that did not skip it would give
    // "header value". The exact lookup stops at the first match; the KeyContains lookups gather
    // the matches in file order.
    ConfigCSV csv = load("id,header value\nid,first\nother,x\nid,second\na.b,dot\naxb,no dot\n");
    EXPECT_EQ(csv.line("id"), (Row{"id", "first"}));
    EXPECT_EQ(csv.string("id"), "first");
    EXPECT_EQ(csv.stringKeyContains("id"), (Lines{"first", "second"}));
    EXPECT_EQ(csv.linesKeyContains("."), (std::vector<Row>{{"a.b", "dot"}}));  // a plain substring

    ConfigCSV onlyHeader = load("banner ad,x\n");
    EXPECT_EQ(onlyHeader.string("banner ad"), kAbsent);
    EXPECT_TRUE(onlyHeader.linesKeyContains("banner").empty());
    // The flag is read at lookup and not at load, so changing it on a loaded object makes row 0
    // findable.
    onlyHeader.ignoreHeader = false;
    EXPECT_EQ(onlyHeader.string("banner ad"), "x");
}

TEST_F(ConfigCSVTest, ParsesQuotedAndPlainCells) {
    struct Case {
        const char* line;
        Row cells;
    };
    // Inside quotes a doubled quote stands for one. The line of four quotes is therefore an
    // opening quote, an escaped one and a closing one, and its cell is a single quote character.
    // An empty quoted cell is still a cell, while an empty line has none.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},  // a separator at the end adds no cell
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"", {}},
        {" a , b ", {" a ", " b "}},  // trimming is the reader's, not the parser's
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
        {"\"\"\"\"", {"\""}},
        {"\"\"", {""}},
        {"\"a\",", {"a"}},
        {"a\"b,c\"", {"a\"b", "c\""}},  // quotes inside a plain cell are ordinary characters
        {"\"12,34\",\"5,6\"", {"12,34", "5,6"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigCSV::parseCSVLine(c.line), c.cells) << c.line;

    EXPECT_EQ(ConfigCSV::parseCSVLine("a;\"b;c\";d", ';'), (Row{"a", "b;c", "d"}));
    Row seen;
    ConfigCSV::parseCSVLine("k,v", ',', [&](const Row& cells) { seen = cells; });
    EXPECT_EQ(seen, (Row{"k", "v"}));

    // Two kinds of malformed line: a quoted cell that never closes, and text between a closing
    // quote and the next separator, where even a space is too much. In the last two the doubled
    // quote is an escaped one, so the cell is still open when the line ends.
    for (const char* bad : {"\"abc", "k,\"unclosed", "\"a\"b,c", "\"a\" ,b", "\"a\"\"", "x,\"a\"\"b"}) {
        EXPECT_THROW(ConfigCSV::parseCSVLine(bad), G::GameError) << bad;
    }
}

TEST_F(ConfigCSVTest, SplitsLines) {
    struct Case {
        const char* text;
        Lines lines;
    };
    // A break separates lines and does not end one, so a break at the end leaves an empty last
    // line and an empty text is one empty line. The pair rule holds for bare line feeds; two
    // Windows breaks in a row keep the blank line between them.
    const Case cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "b"}},  // a pair of line feeds is one
        {"a\n\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {""}},
        {"\n", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigCSV::splitLines(c.text), c.lines) << testing::PrintToString(c.text);

    const std::string unix = "key,v\nappstore id,1\n\"quoted\",\"a,b\"\nlast,2\n";
    std::string windows;
    for (char ch : unix) windows += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(load(windows, "w.csv").rows, load(unix, "u.csv").rows);
}

TEST_F(ConfigCSVTest, PicksTheColumnOfTheRunningClass) {
    const char* file =
        "key,iphone4,iphone5,ipad,coord4,coord5,coordPad\n"
        "all,a4,a5,ad,\"1,2\",\"3,4\",\"5,6\"\n"
        "noPad,b4,b5,,\"1,1\",\"2,2\"\n"
        "no5,c4,,cd\n"
        "only2,d4\n"
        "onlyKey\n"
        "empty2,,x5\n"
        "blank,,\n";
    ConfigCSV csv = load(file);
    struct Expect {
        const char* key;
        std::optional<std::string> iphone4, iphone5, ipad, android;
    };
    // When the row has no filled cell for the class, column 2 answers even if it is empty itself:
    // empty2 gives "" on an iPad. A row with nothing after its key is absent like an unknown key,
    // but blank still has an empty column 2.
    const Expect cases[] = {
        {"all", "a4", "a5", "ad", "a5"},
        {"noPad", "b4", "b5", "b4", "b5"},  // an empty iPad cell means column 2
        {"no5", "c4", "c4", "cd", "c4"},    // so does an empty iPhone 5 cell, Android too
        {"only2", "d4", "d4", "d4", "d4"},
        {"onlyKey", kAbsent, kAbsent, kAbsent, kAbsent},
        {"empty2", "", "x5", "", "x5"},
        {"blank", "", "", "", ""},
        {"missing", kAbsent, kAbsent, kAbsent, kAbsent},
    };
    // The file was loaded as an iPhone 4 and is not loaded again: the column is picked at each
    // lookup from the class the profile holds then.
    for (Device d : {Device::iphone4, Device::iphone5, Device::ipad, Device::android}) {
        testing_app::runAs(d);
        for (const Expect& c : cases) {
            auto want = d == Device::iphone4   ? c.iphone4
                        : d == Device::iphone5 ? c.iphone5
                        : d == Device::ipad    ? c.ipad
                                               : c.android;
            EXPECT_EQ(csv.string(c.key), want) << c.key << " on " << testing_app::name(d);
        }
    }

    testing_app::runAs(Device::ipad);
    ConfigCSV::StringCoord sc = csv.stringCoord("all");
    EXPECT_EQ(sc.text, "ad");
    EXPECT_EQ(sc.coord, Vec2(5, 6));
    sc = csv.stringCoord("noPad");  // no iPad coordinate: column 5
    EXPECT_EQ(sc.text, "b4");
    EXPECT_EQ(sc.coord, Vec2(1, 1));
    sc = csv.stringCoord("only2");
    EXPECT_EQ(sc.text, "d4");
    EXPECT_EQ(sc.coord, std::nullopt);
    sc = csv.stringCoord("missing");
    EXPECT_EQ(sc.text, kAbsent);
    EXPECT_EQ(sc.coord, std::nullopt);

    testing_app::runAs(Device::android);
    // A matching row keeps its entry even without a value: onlyKey gives the fourth one with
    // absent text. The string, number, point and size versions leave such rows out.
    std::vector<ConfigCSV::StringCoord> all = csv.stringCoordKeyContains("o");  // noPad, no5, only2, onlyKey
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].text, "b5");
    EXPECT_EQ(all[0].coord, Vec2(2, 2));
    EXPECT_EQ(all[1].text, "c4");
    EXPECT_EQ(all[1].coord, std::nullopt);
    EXPECT_EQ(all[3].text, kAbsent);
}

TEST_F(ConfigCSVTest, NumbersPointsAndSizes) {
    ConfigCSV csv = load(
        "key,value\n"
        "one,1.5\n"
        "neg, -3 \n"
        "exp,2e3\n"
        "word,hello\n"
        "inf,inf\n"
        "pair,\"12,34\"\n"
        "spaced,\"10 , 20\"\n"
        "triple,\"1,2,3\"\n"
        "mixed,\"1,x,3\"\n"
        "blank,,\n"
        "onlyKey\n");
    using N = ConfigCSV::Number;
    struct Case {
        const char* key;
        std::optional<N> number;
        std::optional<Vec2> point;
    };
    // An empty value cell is an empty list and so is present, while a word, inf or a missing cell
    // is absent. A point needs exactly two numbers once the other cells are dropped: mixed keeps 1
    // and 3 and becomes (1, 3), triple keeps three and gives none.
    const Case cases[] = {
        {"one", N(1.5), std::nullopt},  // one number is not a list of two
        {"neg", N(-3.0), std::nullopt},
        {"exp", N(2000.0), std::nullopt},
        {"word", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"pair", N(Numbers{12, 34}), Vec2(12, 34)},
        {"spaced", N(Numbers{10, 20}), Vec2(10, 20)},
        {"triple", N(Numbers{1, 2, 3}), std::nullopt},
        {"mixed", N(Numbers{1, 3}), Vec2(1, 3)},  // cells that are not numbers are left out
        {"blank", N(Numbers{}), std::nullopt},
        {"onlyKey", std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv.number(c.key), c.number) << c.key;
        EXPECT_EQ(csv.point(c.key), c.point) << c.key;
        std::optional<Size> size;
        if (c.point) size = Size(c.point->x, c.point->y);
        EXPECT_EQ(csv.size(c.key), size) << c.key;
    }

    EXPECT_EQ(csv.pointKeyContains("i"), (std::vector<Vec2>{{12, 34}, {1, 3}}));  // pair, mixed
    EXPECT_EQ(csv.sizeKeyContains("pa"), (std::vector<Size>{{12, 34}, {10, 20}}));
    // one, neg, inf, blank, onlyKey: absent values are left out
    EXPECT_EQ(csv.numberKeyContains("n"), (std::vector<N>{N(1.5), N(-3.0), N(Numbers{})}));
    EXPECT_EQ(csv.stringKeyContains("n"), (Lines{"1.5", "-3", "inf", ""}));
}

TEST_F(ConfigCSVTest, AMalformedLineReachesTheErrorHandler) {
    // The replaced handler is put back before the first ASSERT below, because a failing ASSERT
    // leaves the function at once and the game's handler would stay installed for later tests.
    engine::ErrorHandler old = G::installErrorHandler();
    tmp.write("bad.csv", "key,v\nbanner ad,\"never closed\nlast,1\n");
    LogCapture log;
    bool returned = false;
    EXPECT_FALSE(engine::guarded([&] {
        ConfigCSV::create("bad.csv");
        returned = true;
    }));
    engine::setErrorHandler(std::move(old));
    EXPECT_FALSE(returned);
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "total 4 CSV lines in file bad.csv");
    EXPECT_EQ(log.lines[1], std::string(40, '-'));
    EXPECT_EQ(log.lines[2].rfind("GAME LOGIC ERROR: ConfigCSV: malformed line 2 in file bad.csv", 0), 0u)
        << log.lines[2];
    EXPECT_NE(log.lines[4].find("ConfigCSV::"), std::string::npos)
        << "raised in the reader: " << log.lines[4];
    for (const std::string& l : log.lines) EXPECT_EQ(l.find("CSV parsed"), std::string::npos);
}

// The settings of start-up: a malformed line is left out with one error block, and every other line
// is read, so the game starts with what the file could give.
TEST_F(ConfigCSVTest, TheTolerantReaderLeavesMalformedLinesOutWithOneErrorBlock) {
    engine::ErrorHandler old = G::installErrorHandler();
    tmp.write("bad.csv", "key,v\nbanner ad,\"never closed\nappstore id,42\nx,\"a\"b\nlast,1\n");
    LogCapture log;
    ConfigCSV csv;
    EXPECT_TRUE(engine::guarded([&] { csv = ConfigCSV::createTolerant("bad.csv"); }));
    engine::setErrorHandler(std::move(old));
    EXPECT_EQ(csv.string("appstore id"), "42");
    EXPECT_EQ(csv.string("last"), "1");
    EXPECT_EQ(csv.string("banner ad"), kAbsent);
    EXPECT_EQ(csv.keys, (Lines{"key", "appstore id", "last"}));
    // A rule of 40 dashes stands above and below a block, so two rules mean one block for both bad
    // lines, 2 and 4. It follows the timing line because the reader finishes the file first, then
    // reports the first bad line with the count of them all.
    const auto blocks = std::count(log.lines.begin(), log.lines.end(), std::string(40, '-'));
    EXPECT_EQ(blocks, 2);  // one block: its two rules
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[1].rfind("ConfigCSV: CSV parsed in ", 0), 0u);
    EXPECT_EQ(
        log.lines[3],
        "GAME LOGIC ERROR: ConfigCSV: malformed line 2 in file bad.csv (a quoted cell is never closed): "
        "banner ad,\"never closed (2 malformed lines left out)");

    // A hostile line is shown capped; a good file reports nothing.
    LogCapture quiet;
    ConfigCSV huge =
        ConfigCSV::createTolerantFromText("k,v\n\"" + std::string(100000, 'x') + "\n", "huge.csv");
    EXPECT_EQ(huge.keys, (Lines{"k"}));
    for (const std::string& l : quiet.lines) EXPECT_LT(l.size(), 400u);
    quiet.lines.clear();
    ConfigCSV good = ConfigCSV::createTolerantFromText("k,v\na,1\n", "good.csv");
    EXPECT_EQ(good.string("a"), "1");
    EXPECT_EQ(quiet.lines.size(), 2u);
}

TEST_F(ConfigCSVTest, AMissingFileGivesNoRows) {
    // A file that cannot be read throws nothing, even in the strict reader: one log line replaces
    // the line count and the timing, and lookups on the empty object still work.
    LogCapture log;
    ConfigCSV csv = ConfigCSV::create("nowhere.csv");
    EXPECT_TRUE(csv.rows.empty());
    EXPECT_EQ(csv.string("appstore id"), kAbsent);
    EXPECT_EQ(log.lines, (Lines{"ConfigCSV: cannot read file nowhere.csv"}));
}

}  // namespace
