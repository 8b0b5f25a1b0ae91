#pragma once
// The JSON reader: text in, a document or a parse error out. Documents are nlohmann::json values.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using JsonDocument = nlohmann::json;

struct JsonResult {
    std::optional<JsonDocument> document;  // absent when the text is not JSON
    std::string error;                     // why not (with the byte position); empty on success

    explicit operator bool() const { return document.has_value(); }
};

// Parses one JSON text (RFC 8259; nothing but white space may follow the value). Never throws.
JsonResult parseJson(std::string_view text);

}  // namespace engine
