#pragma once
// Helpers shared by the game's tests: the fixture every game test stands on, the log captured as
// lines, and the device classes to run as (DeviceClass.h).
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/TempFolder.h"
#include "game/app/ProcessState.h"
#include "game/base/DeviceClass.h"
#include "game/base/common.h"

using namespace game;

namespace testing_app {

// While alive, the XDG settings and cache folders are config/ and cache/ under `folder`, as a whole
// run of the game in this process reads them (its settings file: config/tarvennet/settings.conf).
class XdgFolders {
  public:
    explicit XdgFolders(const std::string& folder) {
        for (Saved& s : saved_) {
            if (const char* was = std::getenv(s.name)) s.value = was;
            ::setenv(s.name, (folder + "/" + s.under).c_str(), 1);
        }
    }
    ~XdgFolders() {
        for (const Saved& s : saved_) {
            if (s.value)
                ::setenv(s.name, s.value->c_str(), 1);
            else
                ::unsetenv(s.name);
        }
    }
    XdgFolders(const XdgFolders&) = delete;
    XdgFolders& operator=(const XdgFolders&) = delete;

  private:
    struct Saved {
        const char* name;
        const char* under;
        std::optional<std::string> value;
    };
    Saved saved_[2] = {{"XDG_CONFIG_HOME", "config", {}}, {"XDG_CACHE_HOME", "cache", {}}};
};

// Every process-wide value at its start before and after each test, through the game's one reset,
// and the XDG settings and cache folders of the test's own (xdgHome(): config/ and cache/ in it), so
// that no test reads a user's settings or writes a user's cache. A fixture that overrides SetUp
// calls GameTest::SetUp() first; one that overrides TearDown calls GameTest::TearDown() last.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xdg_.emplace(xdgHome_.path());
        app::resetProcessState();
    }
    void TearDown() override {
        app::resetProcessState();
        xdg_.reset();
    }
    const testing_io::TempFolder& xdgHome() const { return xdgHome_; }

  private:
    testing_io::TempFolder xdgHome_;
    std::optional<XdgFolders> xdg_;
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
