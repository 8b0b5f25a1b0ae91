#pragma once
// A comma-separated settings file read into rows keyed by their first cell, answering lookups by key
// as text, numbers, points or sizes from the column of the running device class.
//
// File form: one record per line, the first line a header. Column 1 is the key; columns 2, 3 and 4
// hold the value for iPhone 4-class, iPhone 5-class and iPad-class devices, and an empty or missing
// cell for the running class means column 2. Columns 5, 6 and 7 hold a second, coordinate value in
// the same way (stringCoord). A cell quoted with double quotes may hold commas, and a doubled double
// quote inside it stands for one; a point or a size is one quoted cell of two numbers ("12,34").
// White space around a cell is dropped.
//
// Lines are split as splitLines() says: carriage returns become line feeds and each pair of line
// feeds becomes one, so Windows line ends read like Unix ones.
//
// A malformed line (a quoted cell never closed, or anything but the separator after its closing
// quote) stops reading with a G::GameError, which reaches the game's error handler. The settings of
// start-up are read with createTolerant instead: a malformed line is left out, one error block
// reports it, and the game goes on with every line that was well formed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Geometry.h"

namespace game {

class ConfigCSV {
  public:
    using Row = std::vector<std::string>;
    // One number, or the list of the numbers of a cell that holds several.
    using Number = std::variant<double, std::vector<double>>;
    struct StringCoord {
        std::optional<std::string> text;
        std::optional<engine::Vec2> coord;
    };
    using LineCallback = std::function<void(const Row& cells)>;

    // Reads the resource file (search paths apply) and logs "total %d CSV lines in file %s" and
    // "ConfigCSV: CSV parsed in %.2f seconds". A file that cannot be read gives a reader without rows
    // (and one log line). Throws G::GameError on a malformed line.
    static ConfigCSV create(const std::string& fileName);
    // The same for text already in memory; fileName only names it in the log.
    static ConfigCSV createFromText(std::string_view text, const std::string& fileName);
    // Reads like create, except that malformed lines are left out instead of stopping the reading:
    // the reader holds the rows of every well-formed line, and when some were malformed one error
    // block (the first of them, and how many there were) goes to the game's error handler. Never
    // throws for a malformed line.
    static ConfigCSV createTolerant(const std::string& fileName);
    static ConfigCSV createTolerantFromText(std::string_view text, const std::string& fileName);

    static std::vector<std::string> splitLines(std::string_view text);
    // The cells of one line, untrimmed; the callback, if given, receives them too.
    // Throws G::GameError when the line is malformed.
    static Row parseCSVLine(std::string_view line, char separator = ',',
                            const LineCallback& callback = nullptr);

    // The first row is a header and never matches a lookup.
    bool ignoreHeader = true;
    // The trimmed cells of each line that had any, in file order, and the first cell of each.
    std::vector<Row> rows;
    std::vector<std::string> keys;

    // The first row (after the header) whose key equals key; empty when there is none.
    Row line(std::string_view key) const;
    // Every row (after the header) whose key contains text, in file order.
    std::vector<Row> linesKeyContains(std::string_view text) const;

    // The text of the running class's column (column 2 when that cell is empty or missing).
    // Absent when the key has no row or the row has no column 2.
    std::optional<std::string> string(std::string_view key) const;
    // The selected text read again as one line: one cell gives its number (absent when it is not a
    // number), several cells the list of those that are numbers, empty text an empty list.
    std::optional<Number> number(std::string_view key) const;
    // A list of exactly two numbers as (x, y) or (width, height); absent otherwise.
    std::optional<engine::Vec2> point(std::string_view key) const;
    std::optional<engine::Size> size(std::string_view key) const;
    // The text selected from columns 2 to 4 and the point selected from columns 5 to 7.
    StringCoord stringCoord(std::string_view key) const;

    // The same for every row that linesKeyContains(text) gives, in file order; absent values are
    // left out, except that stringCoordKeyContains gives one entry per row.
    std::vector<std::string> stringKeyContains(std::string_view text) const;
    std::vector<Number> numberKeyContains(std::string_view text) const;
    std::vector<engine::Vec2> pointKeyContains(std::string_view text) const;
    std::vector<engine::Size> sizeKeyContains(std::string_view text) const;
    std::vector<StringCoord> stringCoordKeyContains(std::string_view text) const;

  private:
    static ConfigCSV build(std::string_view text, const std::string& fileName, double startSeconds,
                           bool tolerant);
    const Row* find(std::string_view key) const;
};

}  // namespace game
