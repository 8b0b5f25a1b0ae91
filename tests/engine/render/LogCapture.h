#pragma once
// Collects the log lines written while it lives.
#include <string>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogCapture() {
        previous = engine::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { engine::setLogSink(std::move(previous)); }
};
