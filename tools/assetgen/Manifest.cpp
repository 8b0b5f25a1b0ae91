/*
 * Expands manifest text into a flat list of assets and gives lookups over the result.
 * parseManifest cuts each line into '|' fields, checks them, then substitutes one device variant,
 * one choice per bracket and one number into the name for each file. Assets and groups refer to
 * each other by vector index, so neither list may be reordered on its own after parsing. The first
 * bad line ends the parse with an exception carrying its number. The built-in manifest is parsed
 * once, on first use, and then shared.
 */
#include "tools/assetgen/Manifest.h"

#include <cstdlib>
#include <set>
#include <stdexcept>

namespace assetgen {

// Must end in a NUL, since both uses turn it into a string_view by scanning for the terminator.
extern const char kManifestText[];  // manifest_data.cpp, generated from manifest.txt

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Image:
            return "image";
        case Kind::Sound:
            return "sound";
        case Kind::Music:
            return "music";
        case Kind::Particle:
            return "particle";
        case Kind::Csv:
            return "csv";
        case Kind::Json:
            return "json";
    }
    // Reached only by a value outside the enumerators. The names above must match the words
    // parseKind accepts.
    return "?";
}

// A key that is present with an empty value gives the empty string, not the fallback.
std::string Asset::opt(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// Unlike opt, an empty value counts as absent here. Text that is not a number gives 0 rather than
// the fallback, so flag() reads it as off.
double Asset::optNum(const std::string& key, double fallback) const {
    auto it = options.find(key);
    if (it == options.end() || it->second.empty()) return fallback;
    return std::strtod(it->second.c_str(), nullptr);
}

// A value without a comma gives no point. Text that is not a number reads as 0 on its side of the
// comma.
std::optional<std::pair<double, double>> Asset::optPoint(const std::string& key) const {
    auto it = options.find(key);
    if (it == options.end()) return std::nullopt;
    auto comma = it->second.find(',');
    if (comma == std::string::npos) return std::nullopt;
    return std::make_pair(std::strtod(it->second.substr(0, comma).c_str(), nullptr),
                          std::strtod(it->second.substr(comma + 1).c_str(), nullptr));
}

DeviceClass Asset::deviceClass() const {
    if (deviceWays == 3) return static_cast<DeviceClass>(deviceIndex);
    // The two-way index 1 is the iPad variant, but as an enumerator 1 means kIPhone5, so it has to
    // be mapped instead of cast.
    if (deviceWays == 2) return deviceIndex == 1 ? kIPad : kIPhone4;
    return kIPhone4;
}

// Linear search; parseManifest refuses duplicate paths, so its manifests hold at most one match.
// The pointer goes into the assets vector and dangles once that vector reallocates or the manifest
// is destroyed.
const Asset* Manifest::find(std::string_view path) const {
    for (const auto& a : assets)
        if (a.path == path) return &a;
    return nullptr;
}

std::size_t Manifest::count(Kind kind) const {
    std::size_t n = 0;
    for (const auto& a : assets) n += a.kind == kind;
    return n;
}

namespace {

// Dropping '\r' as well lets a manifest with CRLF line ends parse the same way.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Gives one more piece than there are separators, so empty input yields one empty string and
// "a,,b" yields three pieces. The result is never empty, which the expansion of alternatives
// relies on when it takes a remainder by the number of values.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto pos = s.find(sep, start);
        out.push_back(trim(s.substr(start, pos == std::string_view::npos ? pos : pos - start)));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return out;
}

// Being noreturn, it lets parseKind end on a call to it without returning a value.
[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("manifest.txt:" + std::to_string(line) + ": " + what);
}

Kind parseKind(const std::string& s, int line) {
    if (s == "image") return Kind::Image;
    if (s == "sound") return Kind::Sound;
    if (s == "music") return Kind::Music;
    if (s == "particle") return Kind::Particle;
    if (s == "csv") return Kind::Csv;
    if (s == "json") return Kind::Json;
    fail(line, "unknown kind '" + s + "'");
}

// For "64x32" the first strtol stops at the 'x' and the second starts just after it. Missing
// digits read as 0 and fail the positive check, and so does text left after the height.
std::pair<int, int> parseSize(const std::string& s, int line) {
    auto x = s.find('x');
    if (x == std::string::npos) fail(line, "bad size '" + s + "'");
    char* end = nullptr;
    long w = std::strtol(s.c_str(), &end, 10);
    long h = std::strtol(s.c_str() + x + 1, &end, 10);
    if (w <= 0 || h <= 0 || *end != '\0') fail(line, "bad size '" + s + "'");
    return {static_cast<int>(w), static_cast<int>(h)};
}

// Expands lists and inclusive ranges in the order written: "1-3,7" gives 1, 2, 3, 7. A reversed
// range such as "3-1" fails. A number listed twice passes here but is caught later as a duplicate
// file.
std::vector<int> parseNumbers(const std::string& s, int line) {
    std::vector<int> out;
    for (const auto& part : split(s, ',')) {
        auto dash = part.find('-');
        char* end = nullptr;
        long a = std::strtol(part.c_str(), &end, 10);
        long b = a;
        if (dash != std::string::npos) b = std::strtol(part.c_str() + dash + 1, &end, 10);
        if (*end != '\0' || a < 0 || b < a) fail(line, "bad number range '" + s + "'");
        for (long v = a; v <= b; ++v) out.push_back(static_cast<int>(v));
    }
    return out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // Stepping past the inserted text keeps a replacement that contains the search text from being
    // expanded again.
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

struct Alternative {
    std::string key;                  // option name
    std::vector<std::string> values;  // choices
    std::size_t begin = 0, end = 0;   // the [..] span in the pattern
};

}  // namespace

Manifest parseManifest(std::string_view text) {
    Manifest m;
    std::set<std::string> seen;
    int lineNo = 0;
    // Blank and comment lines are counted too, so lineNo agrees with the text. A '#' starts a
    // comment only as the first non-blank character of a line.
    for (const auto& rawLine : split(text, '\n')) {
        ++lineNo;
        std::string line = trim(rawLine);
        if (line.empty() || line[0] == '#') continue;
        auto fields = split(line, '|');
        if (fields.size() < 4) fail(lineNo, "expected 'kind | path | drawer | size'");
        Kind kind = parseKind(fields[0], lineNo);
        std::string pattern = fields[1];
        const std::string& drawer = fields[2];
        if (pattern.empty() || drawer.empty()) fail(lineNo, "empty path or drawer");

        std::map<std::string, std::string> options;
        for (std::size_t i = 4; i < fields.size(); ++i) {
            auto eq = fields[i].find('=');
            if (eq == std::string::npos) fail(lineNo, "option without '=': '" + fields[i] + "'");
            // Only the first '=' separates, so a value may contain more of them. A repeated key
            // keeps its last value.
            options[trim(fields[i].substr(0, eq))] = trim(fields[i].substr(eq + 1));
        }

        // Per-device variants: {a,b,c} or {a,b}.
        std::vector<std::string> devices;
        std::size_t devBegin = pattern.find('{'), devEnd = std::string::npos;
        if (devBegin != std::string::npos) {
            devEnd = pattern.find('}', devBegin);
            if (devEnd == std::string::npos) fail(lineNo, "unclosed '{'");
            devices = split(pattern.substr(devBegin + 1, devEnd - devBegin - 1), ',');
            if (devices.size() != 2 && devices.size() != 3)
                fail(lineNo, "a per-device name has 2 or 3 variants");
            if (pattern.find('{', devEnd) != std::string::npos) fail(lineNo, "more than one '{..}'");
        }

        // Sizes: "-", one size, or one per device variant.
        std::vector<std::pair<int, int>> sizes;
        if (fields[3] != "-") {
            for (const auto& s : split(fields[3], ',')) sizes.push_back(parseSize(s, lineNo));
            // With no device variants the maximum makes 1 the only accepted count, so sizes[v]
            // below stays in range.
            if (sizes.size() != 1 && sizes.size() != std::max<std::size_t>(devices.size(), 1))
                fail(lineNo, "the size list does not match the per-device variants");
        }
        if (kind == Kind::Image && sizes.empty()) fail(lineNo, "an image needs a size");
        if (kind != Kind::Image && !sizes.empty()) fail(lineNo, "only images have a size");

        // Plain alternatives: [key:a,b].
        std::vector<Alternative> alts;
        // Spans are recorded as offsets into the unexpanded pattern, and the search resumes after
        // each ']'. The colon has to lie inside the brackets, or one from later in the name would
        // be taken for it.
        for (std::size_t pos = 0; (pos = pattern.find('[', pos)) != std::string::npos;) {
            Alternative alt;
            alt.begin = pos;
            alt.end = pattern.find(']', pos);
            auto colon = pattern.find(':', pos);
            if (alt.end == std::string::npos || colon == std::string::npos || colon > alt.end)
                fail(lineNo, "bad '[key:a,b]'");
            alt.key = pattern.substr(pos + 1, colon - pos - 1);
            alt.values = split(pattern.substr(colon + 1, alt.end - colon - 1), ',');
            alts.push_back(alt);
            pos = alt.end + 1;
        }

        // Numbers.
        std::vector<int> numbers{0};
        bool numbered = pattern.find("%d") != std::string::npos;
        if (numbered) {
            if (!options.count("n")) fail(lineNo, "a '%d' name needs n=");
            numbers = parseNumbers(options["n"], lineNo);
        } else if (options.count("n")) {
            fail(lineNo, "n= without '%d' in the name");
        }

        // Expand: alternatives (cartesian) x numbers x device variants.
        std::size_t altCombos = 1;
        for (const auto& a : alts) altCombos *= a.values.size();
        for (std::size_t combo = 0; combo < altCombos; ++combo) {
            std::map<std::string, std::string> chosen;
            std::size_t rest = combo;
            // Reads combo as a mixed-radix number whose last alternative is the lowest digit, so
            // that one varies fastest. With [a:x,y][b:1,2,3], combo 4 gives b = 4 % 3 = 1, "2",
            // and then a = 4 / 3 = 1, "y".
            for (auto it = alts.rbegin(); it != alts.rend(); ++it) {
                chosen[it->key] = it->values[rest % it->values.size()];
                rest /= it->values.size();
            }
            for (int n : numbers) {
                int group = -1;
                std::size_t variants = devices.empty() ? 1 : devices.size();
                // Each combination and number opens its own group, so files are grouped only with
                // their device variants. The stored pattern still holds "%d" and the brackets.
                if (!devices.empty()) {
                    group = static_cast<int>(m.groups.size());
                    m.groups.push_back({pattern, static_cast<int>(devices.size()), {}});
                }
                for (std::size_t v = 0; v < variants; ++v) {
                    std::string path = pattern;
                    // The device part goes first because its offsets fit only the untouched
                    // pattern; the later steps search by text, so shifted positions do not matter
                    // to them.
                    if (!devices.empty())
                        path = path.substr(0, devBegin) + devices[v] + path.substr(devEnd + 1);
                    for (const auto& a : alts)
                        path = replaceAll(path, pattern.substr(a.begin, a.end - a.begin + 1), chosen[a.key]);
                    if (numbered) path = replaceAll(path, "%d", std::to_string(n));
                    // A leftover marker means a stray or unmatched one, so file names cannot
                    // contain these characters at all.
                    if (path.find_first_of("{}[]%") != std::string::npos)
                        fail(lineNo, "unexpanded name " + path);
                    if (!seen.insert(path).second) fail(lineNo, "duplicate file " + path);

                    Asset a;
                    a.path = path;
                    a.kind = kind;
                    a.drawer = drawer;
                    a.number = n;
                    a.line = lineNo;
                    a.options = options;
                    // Applied after the line's options, so a chosen alternative wins over an
                    // option with the same key.
                    for (const auto& [k, val] : chosen) a.options[k] = val;
                    if (!sizes.empty()) {
                        auto [w, h] = sizes.size() == 1 ? sizes[0] : sizes[v];
                        a.width = w;
                        a.height = h;
                    }
                    if (!devices.empty()) {
                        a.deviceWays = static_cast<int>(devices.size());
                        a.deviceIndex = static_cast<int>(v);
                        a.group = group;
                        // The size before the push_back below is the index this asset is about to
                        // get.
                        m.groups[group].members.push_back(m.assets.size());
                    }
                    m.assets.push_back(std::move(a));
                }
            }
        }
    }
    return m;
}

std::string_view builtinManifestText() {
    return kManifestText;
}

// A parse error escapes from the first call and leaves the static uninitialised, so the next call
// parses again.
const Manifest& builtinManifest() {
    static const Manifest manifest = parseManifest(kManifestText);
    return manifest;
}

}  // namespace assetgen
