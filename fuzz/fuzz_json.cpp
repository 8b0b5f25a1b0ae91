// Fuzz target for parseJson with its depth bound, and for the capped summary of a body (libFuzzer).
// Built and run by scripts/fuzz.
//
// For every input: parseJson never crashes and never recurses deeply; a document it accepts is
// within the depth bound, and dumps and parses back to an equal document; the summary of the input
// stays short and on one line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"

using namespace engine;

namespace {

// The depth of a document, walked with a stack of our own (the document may be up to the bound).
std::size_t depthOf(const JsonDocument& doc) {
    std::size_t deepest = 0;
    std::vector<std::pair<const JsonDocument*, std::size_t>> todo{{&doc, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto& child : *node) todo.push_back({&child, depth + 1});
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogSink([](std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string summary = cappedSummary(text, 64);
    // 64 bytes, an escape of 4 at the edge, and the "... (N bytes in all)" tail.
    if (summary.size() > 64 + 4 + 40 || summary.find('\n') != std::string::npos) __builtin_trap();

    JsonResult r = parseJson(text);
    if (!r) {
        if (r.error.empty()) __builtin_trap();
        return 0;
    }
    if (depthOf(*r.document) > kJsonMaxDepth) __builtin_trap();
    // The reader only accepts UTF-8 strings, so the strict writer can always write the document,
    // and reading that back gives the same document.
    const std::string dumped = r.document->dump();
    JsonResult again = parseJson(dumped);
    if (!again || !(*again.document == *r.document)) __builtin_trap();
    return 0;
}
