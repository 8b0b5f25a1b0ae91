// The grown-ups' gate in a whole game under the driver, against the loopback catalogue server with
// the pack's sample catalogue: a More Games entry's get button opens the gate and sends nothing; the
// gate passed by the driver then clicks the entry (its log line, its click ping and its page);
// abandoned, a key held or one key tapped over and over, it does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/TempFolder.h"
#include "game/app/AppMain.h"
#include "game/base/AppTestSupport.h"
#include "tools/catalogue_server/CatalogueServer.h"

using namespace game;

namespace {

using testing_app::Lines;

class GateScripts : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        catalogue_server::Options o;
        o.root = TV_BINARY_DIR "/res/assets/iPhone";
        o.rewriteOrigin = true;
        server = std::make_unique<catalogue_server::Server>(o);
        ASSERT_TRUE(server->start()) << server->error();
    }
    void TearDown() override {
        server.reset();
        GameTest::TearDown();
    }
    Lines play(const std::string& script) {
        std::string file = dir.write("script.txt", script);
        std::vector<std::string> args = {"--headless",
                                         "--script",
                                         file,
                                         "--assets",
                                         TV_BINARY_DIR "/res",
                                         "--data-dir",
                                         dir / "data",
                                         "--trace",
                                         "bridge",
                                         "--catalogue-url",
                                         server->origin() + "/moregames/sample/apps.json?app=tarvennet"};
        testing_app::LogCapture log;
        testing::internal::CaptureStderr();
        status = app::runGame(args);
        errors = testing::internal::GetCapturedStderr();
        return log.lines;
    }
    static int count(const Lines& lines, const std::string& prefix) {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    // On the home scene once the catalogue is in: open the list and tap the first entry's get button.
    static constexpr const char* kOpenAndTapFree =
        "wait 4\n"
        "tap-image moregames/6.png\n"
        "wait 0.5\n"
        "tap-image moregames/DOV/iphone/free.png\n"
        "wait 1\n";

    std::unique_ptr<catalogue_server::Server> server;
    testing_io::TempFolder dir;
    int status = -1;
    std::string errors;
};

TEST_F(GateScripts, NothingIsSentBeforeTheGateIsPassed) {
    struct Case {
        const char* name;
        std::string then;
        bool opens;
    };
    const Case cases[] = {
        {"passed by the driver", "gate pass\nwait 1\n", true},
        {"abandoned", "gate leave\nwait 1\n", false},
        {"a key held", "down 92 474\nwait 3.1\nup 92 474\nwait 1\n", false},
        {"one key over and over",
         "tap-image menu/gate/1.png\nwait 0.1\ntap-image menu/gate/1.png\nwait 0.1\n"
         "tap-image menu/gate/1.png\nwait 0.1\ntap-image menu/gate/1.png\nwait 1\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Up to the gate, nothing is sent.
        Lines before = play(kOpenAndTapFree);
        ASSERT_EQ(status, 0) << errors;
        EXPECT_EQ(count(before, "button "), 0);
        EXPECT_EQ(count(before, "bridge openURL"), 0);

        Lines after = play(std::string(kOpenAndTapFree) + c.then);
        ASSERT_EQ(status, 0) << errors;
        EXPECT_EQ(count(after, "button "), c.opens ? 1 : 0);
        EXPECT_EQ(count(after, "bridge openURL"), c.opens ? 1 : 0);
    }
}

}  // namespace
