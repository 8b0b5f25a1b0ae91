#pragma once
// The JSON reader: text in, a document or a parse error out. Documents are nlohmann::json values.
//
// Depth: a document nested deeper than a bound (kJsonMaxDepth unless the caller gives another) is
// refused before any of it is built. The check is a first pass of nlohmann's SAX reader, which keeps
// its own stack on the heap, so a hostile body of a million '[' neither overflows the stack nor
// allocates a tree. Every document parseJson returns is therefore shallow enough for the recursive
// parts of nlohmann-json (dump, copy, compare) to be safe on it.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using JsonDocument = nlohmann::json;

// The default nesting bound: far past anything a catalogue or a store needs. A scalar is at depth 0,
// "[]" at 1, "[[1]]" at 2.
inline constexpr std::size_t kJsonMaxDepth = 64;

struct JsonResult {
    std::optional<JsonDocument> document;  // absent when the text is not JSON or is too deep
    std::string error;                     // why not (with the byte position); empty on success

    explicit operator bool() const { return document.has_value(); }
};

// Parses one JSON text (RFC 8259; nothing but white space may follow the value). A document nested
// deeper than maxDepth fails with "nested deeper than N levels". Never throws.
JsonResult parseJson(std::string_view text, std::size_t maxDepth = kJsonMaxDepth);

// A one-line summary of a body for a log line, at most about maxBytes long whatever the body:
// its first bytes, with control characters, backslashes and bytes that are not UTF-8 written as
// \xNN (so the line stays one line and valid text), then " ... (N bytes in all)" when it was cut.
std::string cappedSummary(std::string_view body, std::size_t maxBytes = 160);

}  // namespace engine
