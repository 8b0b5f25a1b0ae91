#pragma once
// Helpers shared by the game's tests: the fixture every game test stands on, the log captured as
// lines, and the device classes to run as (DeviceClass.h).
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/app/ProcessState.h"
#include "game/base/DeviceClass.h"
#include "game/base/common.h"

using namespace game;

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

}  // namespace testing_app
