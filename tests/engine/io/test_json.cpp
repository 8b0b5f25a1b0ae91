/*
 * Checks that parsing gives either a document or an error text, that nesting beyond a bound is
 * refused, and that a body of any bytes is cut to one printable line. The nesting tests build
 * their input with helpers whose depth argument is the number of brackets open at the deepest
 * point.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Json.h"

namespace {

// With closed false the text ends after the opening brackets, so depth 3 gives "[[[" and not
// "[[[]]]".
std::string nestedArrays(std::size_t depth, bool closed = true) {
    return std::string(depth, '[') + (closed ? std::string(depth, ']') : std::string());
}

// {"a":{"a":...{"a":1}...}} with `depth` objects.
std::string nestedObjects(std::size_t depth) {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) out += "{\"a\":";
    out += "1";
    out += std::string(depth, '}');
    return out;
}

TEST(Json, ParsesDocumentsAndReportsErrors) {
    auto ok = engine::parseJson(R"({"apps":[{"name":"A","icon":"http://h/i.png"}]} )");
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_TRUE(ok.error.empty());
    EXPECT_EQ((*ok.document)["apps"][0]["name"], "A");

    for (const char* bad : {"", "{", "{\"a\":}", "[1,2] trailing", "{'single':1}", "nul"}) {
        SCOPED_TRACE(bad);
        auto r = engine::parseJson(bad);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_NE(engine::parseJson("[1,").error.find("parse error"), std::string::npos);
}

TEST(Json, DocumentsNestedPastTheBoundAreRefused) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const std::size_t max = engine::kJsonMaxDepth;
    const Case cases[] = {
        {nestedArrays(max), true},
        {nestedObjects(max), true},
        {nestedArrays(max + 1), false},
        {nestedObjects(max + 1), false},
        // A hostile catalogue: 200,000 levels, closed or not. Refused without building or recursing.
        {"{\"apps\":" + nestedArrays(200'000) + "}", false},
        {nestedArrays(200'000, false), false},
        // Deep but not past the bound at any one point.
        {"[" + std::string(2000, ' ') + nestedArrays(10) + "," + nestedArrays(max - 1) + "]", true},
    };
    // The last case reaches exactly the bound: the outer array adds one level to max - 1, and the
    // sibling of depth 10 adds nothing, so depth is measured per branch and not summed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        auto r = engine::parseJson(c.text);
        EXPECT_EQ(bool(r), c.accepted) << r.error;
        if (c.accepted) {
            EXPECT_FALSE(r.document->dump().empty());
        } else {
            // The bound is spelled out here, so a change to kJsonMaxDepth needs this text changed
            // too.
            EXPECT_EQ(r.error, "nested deeper than 64 levels");
        }
    }
    // The caller can choose a tighter bound.
    EXPECT_TRUE(engine::parseJson("[[1]]", 2));
    EXPECT_EQ(engine::parseJson("[[[1]]]", 2).error, "nested deeper than 2 levels");
    // A bare value opens no level, so it passes even a bound of 0.
    EXPECT_TRUE(engine::parseJson("7", 0));
}

TEST(Json, CappedSummaryIsOneShortPrintableLine) {
    struct Case {
        std::string body;
        // Limits the bytes quoted, not the length of the result: with 10, a body of 1000 gives ten
        // x and then the note of the full size.
        std::size_t max;
        std::string summary;
    };
    const Case cases[] = {
        {R"({"apps":[]})", 160, R"({"apps":[]})"},
        {"", 160, ""},
        {"line1\nline2\t\\", 160, "line1\\x0aline2\\x09\\x5c"},
        {"caf\xc3\xa9 \xff\xc3", 160, "caf\xc3\xa9 \\xff\\xc3"},  // UTF-8 kept; stray bytes escaped
        {"\xed\xa0\x80", 160, "\\xed\\xa0\\x80"},                 // an encoded surrogate is not UTF-8
        {std::string(1000, 'x'), 10, "xxxxxxxxxx ... (1000 bytes in all)"},
        {nestedArrays(200'000), 4, "[[[[ ... (400000 bytes in all)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(engine::cappedSummary(c.body, c.max), c.summary);
    }
}

}  // namespace
