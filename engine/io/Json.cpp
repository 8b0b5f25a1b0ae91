#include "engine/io/Json.h"

namespace engine {

JsonResult parseJson(std::string_view text) {
    JsonResult result;
    try {
        result.document = JsonDocument::parse(text.begin(), text.end());
    } catch (const JsonDocument::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace engine
