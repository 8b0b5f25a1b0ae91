#pragma once
// Helpers shared by the game's tests: the fixture every game test stands on, the log captured as
// lines, and a device to run as.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/app/ProcessState.h"
#include "game/base/common.h"

namespace testing_app {

// Every process-wide value at its start before and after each test, through the game's one reset.
// A fixture that overrides SetUp calls GameTest::SetUp() first; one that overrides TearDown calls
// GameTest::TearDown() last.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { app::resetProcessState(); }
    void TearDown() override { app::resetProcessState(); }
};

using Lines = std::vector<std::string>;

// Captures every log line while alive.
class LogCapture {
  public:
    LogCapture() : old_(engine::setLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { engine::setLogSink(std::move(old_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    Lines lines;

  private:
    engine::LogSink old_;
};

enum class Device { iphone4, iphone5, ipad, android };

inline const char* name(Device d) {
    switch (d) {
        case Device::iphone4:
            return "iphone4";
        case Device::iphone5:
            return "iphone5";
        case Device::ipad:
            return "ipad";
        case Device::android:
            return "android";
    }
    return "?";
}

// Detects a portrait device of that class (the desktop preview's frame sizes; a tall Android phone).
inline void runAs(Device d) {
    G::DeviceReport r;
    switch (d) {
        case Device::iphone4:
            r.frameSize = {640, 960};
            break;
        case Device::iphone5:
            r.frameSize = {640, 1136};
            break;
        case Device::ipad:
            r.frameSize = {1536, 2048};
            break;
        case Device::android:
            r.frameSize = {1080, 1920};
            r.platform = G::TargetPlatform::android;
            break;
    }
    r.visibleSize = r.frameSize;
    G::detectDevice(r);
}

}  // namespace testing_app
