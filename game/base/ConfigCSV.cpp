/*
 * Turns comma-separated text into rows and answers lookups by key from them. The four creators end
 * in build(), which splits the text into lines, has parseCells() cut each line, trims the cells
 * and fills rows and keys in step. A lookup finds its row by key, select() picks the cell for the
 * running device class, and numberOf() runs that cell through parseCells() a second time, which is
 * how a quoted "12,34" becomes two numbers. parseCells() only reports a malformed line; its
 * callers decide whether to throw, skip it or answer with nothing.
 */
#include "game/base/ConfigCSV.h"

#include <cctype>
#include <charconv>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Json.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/ProcessorClock.h"

namespace game {

namespace {

using Row = ConfigCSV::Row;

// The cast matters: std::isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The result is a view into the caller's text, not a copy, so that text must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The cells of a line, or the reason it is malformed.
struct Parsed {
    Row cells;
    // Null for a well-formed line, else a string literal that needs no freeing. Check it before
    // using cells, which may hold the cells read before the error.
    const char* error = nullptr;
};

// Each turn of the loop reads one cell, with pos at its first character. An empty line gives no
// cells, and a separator at the very end adds none: "a,b," gives two cells, while "a,,b" gives
// three with an empty one in the middle.
Parsed parseCells(std::string_view line, char separator) {
    Parsed out;
    size_t pos = 0;
    const size_t end = line.size();
    while (pos < end) {
        // Only a quote in the cell's first position opens a quoted cell. After a leading blank the
        // quote is ordinary text and commas inside it still separate, since trimming happens
        // later.
        if (line[pos] == '"') {
            std::string value;
            size_t start = pos + 1;
            size_t close;
            for (;;) {
                close = line.find('"', start);
                if (close == std::string_view::npos) {
                    out.error = "a quoted cell is never closed";
                    return out;
                }
                // For the cell "a""b" the first stretch adds a, the doubled quote adds one quote
                // and moves start past both, and the second stretch adds b, giving a"b.
                value.append(line.substr(start, close - start));
                // A doubled quote stands for one; the second opens the next quoted stretch.
                if (close + 1 < end && line[close + 1] == '"') {
                    value.push_back('"');
                    start = close + 2;
                    continue;
                }
                break;
            }
            size_t after = close + 1;
            if (after < end && line[after] != separator) {
                out.error = "a quoted cell is followed by something other than the separator";
                return out;
            }
            out.cells.push_back(std::move(value));
            // At the end of the line this lands one past end, which is why the loop tests for less
            // than and not for inequality.
            pos = after + 1;
        } else {
            size_t next = line.find(separator, pos);
            if (next == std::string_view::npos) next = end;
            out.cells.emplace_back(line.substr(pos, next - pos));
            pos = next + 1;
        }
    }
    return out;
}

// A decimal number, with optional sign and exponent and white space around it.
std::optional<double> toNumber(std::string_view text) {
    text = trim(text);
    bool negative = false;
    // from_chars takes no leading plus, so the sign is read here. A second sign, as in "--5", then
    // fails the digit test below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a number starts with a digit or a point.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12px" is no number; neither is a value out of a
    // double's range.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::string> cell(const Row& row, size_t index) {
    if (index < row.size()) return row[index];
    return std::nullopt;
}

// The running class's cell of the three columns from first on, or the first when that one is empty
// or missing.
std::optional<std::string> select(const Row& row, size_t first) {
    // With first = 1 and the row speed,10,,30 an iPad-class device gets 30, while an iPhone
    // 5-class one finds its cell empty and falls back to 10. The fallback may itself be an empty
    // string; the result is absent only when the row has no such column.
    std::optional<std::string> chosen =
        G::byDeviceClass(cell(row, first), cell(row, first + 1), cell(row, first + 2));
    if (!chosen || chosen->empty()) return cell(row, first);
    return chosen;
}

// "7" gives the number 7, "12,34" the list of 12 and 34, and "x" nothing. Empty text has no cells
// and so gives an empty list.
std::optional<ConfigCSV::Number> numberOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    Parsed parsed = parseCells(*text, ',');
    if (parsed.error) return std::nullopt;  // a text that is not even a line is not a number
    if (parsed.cells.size() == 1) {
        std::optional<double> n = toNumber(parsed.cells[0]);
        if (!n) return std::nullopt;
        return ConfigCSV::Number(*n);
    }
    std::vector<double> numbers;
    for (const std::string& c : parsed.cells) {
        // Cells that are not numbers are dropped, so the list can be shorter than the cells:
        // "12,x" gives a list holding just 12.
        if (std::optional<double> n = toNumber(c)) numbers.push_back(*n);
    }
    return ConfigCSV::Number(std::move(numbers));
}

// A list of exactly two numbers.
std::optional<std::pair<double, double>> pairOf(const std::optional<ConfigCSV::Number>& number) {
    if (!number) return std::nullopt;
    // A single number is stored as a double and not as a list, so "12" makes no point or size.
    const auto* list = std::get_if<std::vector<double>>(&*number);
    if (!list || list->size() != 2) return std::nullopt;
    return std::make_pair((*list)[0], (*list)[1]);
}

std::optional<engine::Vec2> pointOf(const std::optional<std::string>& text) {
    auto p = pairOf(numberOf(text));
    if (!p) return std::nullopt;
    return engine::Vec2(static_cast<float>(p->first), static_cast<float>(p->second));
}

std::optional<engine::Size> sizeOf(const std::optional<std::string>& text) {
    auto p = pairOf(numberOf(text));
    if (!p) return std::nullopt;
    return engine::Size(static_cast<float>(p->first), static_cast<float>(p->second));
}

}  // namespace

namespace {

std::optional<std::string> readFile(const std::string& fileName) {
    std::optional<std::string> text = engine::FileUtils::shared().readText(fileName);
    if (!text) engine::logLine("ConfigCSV: cannot read file %s", fileName.c_str());
    return text;
}

}  // namespace

ConfigCSV ConfigCSV::create(const std::string& fileName) {
    // Taken before the file is read, so the logged time covers the reading as well as the parsing.
    double start = G::processorSeconds();
    std::optional<std::string> text = readFile(fileName);
    return text ? build(*text, fileName, start, false) : ConfigCSV();
}

ConfigCSV ConfigCSV::createFromText(std::string_view text, const std::string& fileName) {
    return build(text, fileName, G::processorSeconds(), false);
}

ConfigCSV ConfigCSV::createTolerant(const std::string& fileName) {
    double start = G::processorSeconds();
    std::optional<std::string> text = readFile(fileName);
    return text ? build(*text, fileName, start, true) : ConfigCSV();
}

ConfigCSV ConfigCSV::createTolerantFromText(std::string_view text, const std::string& fileName) {
    return build(text, fileName, G::processorSeconds(), true);
}

ConfigCSV ConfigCSV::build(std::string_view text, const std::string& fileName, double startSeconds,
                           bool tolerant) {
    std::vector<std::string> lines = splitLines(text);
    engine::logLine("total %d CSV lines in file %s", static_cast<int>(lines.size()), fileName.c_str());
    ConfigCSV csv;
    std::string firstError;
    int malformed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Parsed parsed = parseCells(lines[i], ',');
        if (parsed.error) {
            // At most a line's first 160 bytes: the file may be anything.
            std::string error = engine::formatString("ConfigCSV: malformed line %d in file %s (%s): %s",
                                                     static_cast<int>(i + 1), fileName.c_str(), parsed.error,
                                                     engine::cappedSummary(lines[i]).c_str());
            // Leaves build() at once, so the caller gets no partly filled reader.
            if (!tolerant) throw G::GameError(error);
            // Only the first message is kept; later malformed lines just raise the count.
            if (malformed++ == 0) firstError = std::move(error);
            continue;
        }
        // Guards front() below against an empty line. A line of blanks does have one cell and
        // becomes a row with an empty key.
        if (parsed.cells.empty()) continue;
        for (std::string& c : parsed.cells) c = std::string(trim(c));
        // The key is copied before the row is moved away on the next line. Both lists grow
        // together, so one index serves both in the lookups.
        csv.keys.push_back(parsed.cells.front());
        csv.rows.push_back(std::move(parsed.cells));
    }
    engine::logLine("ConfigCSV: CSV parsed in %.2f seconds", G::processorSeconds() - startSeconds);
    if (malformed > 0) {
        // One error block for the file; the reader keeps the lines that were well formed.
        std::string message = firstError;
        if (malformed > 1)
            message += engine::formatString(" (%d malformed lines left out)", malformed);
        else
            message += " (left out)";
        // Thrown inside guarded() so that the report reaches the error handler while build() still
        // goes on to return the rows it has.
        engine::guarded([&] { throw G::GameError(message); });
    }
    return csv;
}

// Quotes play no part in the split, so a quoted cell cannot run over a line end; its first line is
// then malformed as never closed.
std::vector<std::string> ConfigCSV::splitLines(std::string_view text) {
    // Carriage returns become line feeds, then each pair of line feeds one (a run of n gives n/2
    // rounded up), so "\r\n" reads as one line end.
    std::string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i] == '\r' ? '\n' : text[i];
        if (c == '\n' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) ++i;
        joined.push_back(c);
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = joined.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(joined.substr(start, nl - start));
    }
    // What follows the last line feed is a line too, even when empty: a text ending in a line feed
    // counts one more line, and empty text gives one empty line.
    lines.push_back(joined.substr(start));
    return lines;
}

ConfigCSV::Row ConfigCSV::parseCSVLine(std::string_view line, char separator, const LineCallback& callback) {
    Parsed parsed = parseCells(line, separator);
    if (parsed.error) {
        // The line is a view without a terminator, so its length is passed along with its data.
        throw G::GameError(engine::formatString("ConfigCSV: malformed CSV line (%s): %.*s", parsed.error,
                                                static_cast<int>(line.size()), line.data()));
    }
    if (callback) callback(parsed.cells);
    // The callback has already seen the cells by now. Without the move they would be copied, as
    // they are a member of parsed and not a local of their own.
    return std::move(parsed.cells);
}

// Searches from the top, so the first of several equal keys wins. The pointer leads into rows and
// holds only until rows is changed.
const ConfigCSV::Row* ConfigCSV::find(std::string_view key) const {
    for (size_t i = ignoreHeader ? 1 : 0; i < rows.size(); ++i) {
        if (keys[i] == key) return &rows[i];
    }
    return nullptr;
}

ConfigCSV::Row ConfigCSV::line(std::string_view key) const {
    const Row* row = find(key);
    return row ? *row : Row();
}

std::vector<ConfigCSV::Row> ConfigCSV::linesKeyContains(std::string_view text) const {
    std::vector<Row> found;
    for (size_t i = ignoreHeader ? 1 : 0; i < rows.size(); ++i) {
        // An empty text is found in every key, so it selects all rows after the header.
        if (keys[i].find(text) != std::string::npos) found.push_back(rows[i]);
    }
    return found;
}

std::optional<std::string> ConfigCSV::string(std::string_view key) const {
    const Row* row = find(key);
    return row ? select(*row, 1) : std::nullopt;
}

std::optional<ConfigCSV::Number> ConfigCSV::number(std::string_view key) const {
    return numberOf(string(key));
}

std::optional<engine::Vec2> ConfigCSV::point(std::string_view key) const {
    return pointOf(string(key));
}

std::optional<engine::Size> ConfigCSV::size(std::string_view key) const {
    return sizeOf(string(key));
}

ConfigCSV::StringCoord ConfigCSV::stringCoord(std::string_view key) const {
    const Row* row = find(key);
    if (!row) return {};
    // Indexes count from 0: 1 starts columns 2 to 4 and 4 starts columns 5 to 7. The two parts are
    // independent, so the text can be there without a point.
    return {select(*row, 1), pointOf(select(*row, 4))};
}

std::vector<std::string> ConfigCSV::stringKeyContains(std::string_view text) const {
    std::vector<std::string> out;
    for (const Row& row : linesKeyContains(text)) {
        // An empty value is still a value and is listed; only a row without column 2 is skipped.
        if (auto v = select(row, 1)) out.push_back(std::move(*v));
    }
    return out;
}

std::vector<ConfigCSV::Number> ConfigCSV::numberKeyContains(std::string_view text) const {
    std::vector<Number> out;
    for (const Row& row : linesKeyContains(text)) {
        // Rows whose value is no number are skipped, so positions here need not match those of
        // linesKeyContains(). The point and size versions below work the same way.
        if (auto v = numberOf(select(row, 1))) out.push_back(std::move(*v));
    }
    return out;
}

std::vector<engine::Vec2> ConfigCSV::pointKeyContains(std::string_view text) const {
    std::vector<engine::Vec2> out;
    for (const Row& row : linesKeyContains(text)) {
        if (auto v = pointOf(select(row, 1))) out.push_back(*v);
    }
    return out;
}

std::vector<engine::Size> ConfigCSV::sizeKeyContains(std::string_view text) const {
    std::vector<engine::Size> out;
    for (const Row& row : linesKeyContains(text)) {
        if (auto v = sizeOf(select(row, 1))) out.push_back(*v);
    }
    return out;
}

std::vector<ConfigCSV::StringCoord> ConfigCSV::stringCoordKeyContains(std::string_view text) const {
    std::vector<StringCoord> out;
    // Nothing is skipped, so entry i belongs to row i of linesKeyContains(), even with both parts
    // absent.
    for (const Row& row : linesKeyContains(text)) out.push_back({select(row, 1), pointOf(select(row, 4))});
    return out;
}

}  // namespace game
