/*
 * Turns text into a JsonDocument in two passes over the same bytes, and makes short excerpts of
 * raw bodies for the log. parseJson first runs DepthCheck, which counts open containers and keeps
 * nothing but the reason for a failure; the document is built only when that pass succeeds.
 * cappedSummary stands apart and uses utf8Length to decide whether a byte above ASCII starts a
 * sequence to copy or is to be escaped.
 */
#include "engine/io/Json.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// The first pass: a SAX reader that only follows the depth and stops past the bound.
class DepthCheck : public nlohmann::json_sax<JsonDocument> {
  public:
    explicit DepthCheck(std::size_t maxDepth) : max_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error_ = e.what();
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::string& error() const { return error_; }

  private:
    // The depth is raised before the test, so it counts the container being opened. With max_ at
    // 2, "[[1]]" reaches 2 and passes, while the third bracket of "[[[" makes it 3; the false
    // returned then ends sax_parse at once.
    bool enter() {
        if (++depth_ <= max_) return true;
        tooDeep_ = true;
        return false;
    }
    bool leave() {
        --depth_;
        return true;
    }

    std::size_t max_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
};

// Length of the UTF-8 sequence starting at s[i] when it is well formed, else 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xc0) != 0x80) return 0;
    // Overlong forms, surrogates and values past U+10FFFF.
    if (n == 3 && ((c == 0xe0 && b(i + 1) < 0xa0) || (c == 0xed && b(i + 1) >= 0xa0))) return 0;
    // F0 80 80 80 would be an overlong zero, and F4 90 80 80 would be U+110000.
    if (n == 4 && ((c == 0xf0 && b(i + 1) < 0x90) || (c == 0xf4 && b(i + 1) >= 0x90))) return 0;
    return n;
}

}  // namespace

JsonResult parseJson(std::string_view text, std::size_t maxDepth) {
    JsonResult result;
    DepthCheck check(maxDepth);
    bool ok = JsonDocument::sax_parse(text.begin(), text.end(), &check);
    if (!ok) {
        // tooDeep() is asked first: a stop made by enter() is not a parse error, so error_ is
        // empty then.
        result.error =
            check.tooDeep() ? formatString("nested deeper than %zu levels", maxDepth) : check.error();
        if (result.error.empty()) result.error = "parse error";
        return result;
    }
    try {
        result.document = JsonDocument::parse(text.begin(), text.end());
    } catch (const JsonDocument::exception& e) {
        result.error = e.what();
    }
    return result;
}

std::string cappedSummary(std::string_view body, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    // The limit counts output bytes and is tested before each piece, so the last piece can run
    // over by up to three: at 159 of 160 a four-byte escape still goes in and gives 163.
    while (i < body.size() && out.size() < maxBytes) {
        const unsigned char c = static_cast<unsigned char>(body[i]);
        // The backslash is left out here so that a literal \x41 in the body comes out as \x5cx41
        // and cannot be taken for an escape made below.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(char(c));
            ++i;
        } else if (std::size_t n = c >= 0x80 ? utf8Length(body, i) : 0; n > 0) {
            out.append(body.substr(i, n));
            i += n;
        } else {
            out += formatString("\\x%02x", c);
            ++i;
        }
    }
    if (i < body.size()) out += formatString(" ... (%zu bytes in all)", body.size());
    return out;
}

}  // namespace engine
