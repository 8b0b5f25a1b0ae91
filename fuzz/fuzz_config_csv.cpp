// Fuzz target for the settings reader (ConfigCSV), libFuzzer. Built and run by scripts/fuzz.
//
// The first byte picks the device class (the column a lookup selects), the rest is the file. For
// every input: the strict reader either reads it or raises its error; the tolerant reader of
// start-up never throws, keeps exactly the well-formed lines (so the same rows as the strict one
// when that one read the file), and reports malformed lines once, with a short message; every
// lookup of every key (and of parts of keys) answers without crashing, and a point or a size is
// always two numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "game/base/ConfigCSV.h"
#include "game/base/DeviceProfile.h"

using namespace game;

namespace {

void runAs(uint8_t choice) {
    G::DeviceReport r;
    switch (choice % 4) {
        case 0:
            r.frameSize = {640, 960};
            break;
        case 1:
            r.frameSize = {640, 1136};
            break;
        case 2:
            r.frameSize = {1536, 2048};
            break;
        default:
            r.frameSize = {1080, 1920};
            r.platform = G::TargetPlatform::android;
            break;
    }
    r.visibleSize = r.frameSize;
    G::detectDevice(r);
}

void lookUp(const ConfigCSV& csv, const std::string& key) {
    (void)csv.line(key);
    (void)csv.string(key);
    (void)csv.number(key);
    (void)csv.point(key);
    (void)csv.size(key);
    (void)csv.stringCoord(key);
    const std::string part = key.substr(0, key.size() / 2);
    (void)csv.linesKeyContains(part);
    (void)csv.stringKeyContains(part);
    (void)csv.numberKeyContains(part);
    (void)csv.pointKeyContains(part);
    (void)csv.sizeKeyContains(part);
    (void)csv.stringCoordKeyContains(part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    if (size == 0) return 0;
    runAs(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    int reports = 0;
    std::string report;
    engine::setErrorHandler([&](const std::string& message, std::exception_ptr) {
        ++reports;
        report = message;
    });

    bool strictRead = false;
    ConfigCSV strict;
    if (engine::guarded([&] { strict = ConfigCSV::createFromText(text, "fuzz.csv"); })) strictRead = true;
    if (!strictRead && reports != 1) __builtin_trap();

    reports = 0;
    ConfigCSV tolerant;
    if (!engine::guarded([&] { tolerant = ConfigCSV::createTolerantFromText(text, "fuzz.csv"); }))
        __builtin_trap();  // it reports, it never throws
    if (reports > 1) __builtin_trap();
    if (strictRead && reports != 0) __builtin_trap();
    if (!strictRead && reports != 1) __builtin_trap();
    // The line is capped, whatever the file holds.
    if (report.size() > 600) __builtin_trap();
    if (strictRead && (tolerant.rows != strict.rows || tolerant.keys != strict.keys)) __builtin_trap();
    if (tolerant.rows.size() != tolerant.keys.size()) __builtin_trap();
    for (size_t i = 0; i < tolerant.rows.size(); ++i)
        if (tolerant.rows[i].empty() || tolerant.rows[i][0] != tolerant.keys[i]) __builtin_trap();

    for (const std::string& key : tolerant.keys) lookUp(tolerant, key);
    lookUp(tolerant, "appstore id");
    lookUp(tolerant, "");
    engine::setErrorHandler(nullptr);
    return 0;
}
