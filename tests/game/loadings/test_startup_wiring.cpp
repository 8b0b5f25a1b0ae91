// The program's wiring of this part, in this process: start-up's step 8 loads the brand's loading
// scene, and the foreground hook opens the resume cover (removing one still up first, and none on
// Android when the game comes back from an ad's own screen, and none on the desktop).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/TempFolder.h"
#include "game/app/AppMain.h"
#include "game/base/AppTestSupport.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/loadings/scene_loading.h"

using namespace game;

namespace {

using testing_app::Lines;

class StartupWiring : public testing_app::GameTest {
  protected:
    void TearDown() override { GameTest::TearDown(); }

    // Runs the program on a script; returns the log.
    Lines play(const std::string& script, std::vector<std::string> extra) {
        std::string file = dir.write("script.txt", script);
        std::vector<std::string> args = {"--headless",         "--script",   file,        "--assets",
                                         TV_BINARY_DIR "/res", "--data-dir", dir / "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        testing_app::LogCapture log;
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::runGame(args), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        G::ads.m_retried = false;
        return log.lines;
    }

    static int count(const Lines& lines, const std::string& prefix) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    testing_io::TempFolder dir;
};

TEST_F(StartupWiring, StepEightLoadsTheBrandsLoadingScene) {
    struct Case {
        const char* platform;
        bool logsMode;  // the DOV loading scene logs its ad mode on entering, TAZ's does not
    };
    // The home scene left for the map shows the brand's loading scene.
    const std::string leaveHome =
        "wait 2.5\ntap-image home/character-3.png 0 -80\nwait 0.6\ntap-image home/character-3.png 0 -80\n"
        "wait 0.1\nexpect-scene scene_loading\n";
    for (const Case& c : {Case{"ios", true}, Case{"android", false}, Case{"desktop", true}}) {
        SCOPED_TRACE(c.platform);
        Lines log = play(leaveHome, {"--platform", c.platform});
        EXPECT_EQ(count(log, "crossPromote"), c.logsMode ? 1 : 0);
        EXPECT_EQ(scene_loading::loadedBrand(), nullptr) << "the end of the run puts it back";
    }
}

// A second foreground while a cover is up: the first cover goes at once, before it asked for its
// ad; the second asks, and asks once more when its wait runs out (the process's one retry).
TEST_F(StartupWiring, AForegroundWhileACoverIsUpReplacesIt) {
    Lines log = play("foreground\nwait 0.3\nforeground\nwait 0.1\nwhere menu/loadingbg/i5.png\nwait 6.1\n",
                     {"--platform", "ios", "--trace", "ads"});
    EXPECT_EQ(count(log, "remove layer-------"), 2);
    EXPECT_EQ(count(log, "ads showInterstitial "), 2);
    EXPECT_EQ(count(log, "where menu/loadingbg/i5.png 0.00 0.00"), 1);
}

// The desktop has no ads: coming back to the foreground covers nothing.
TEST_F(StartupWiring, TheDesktopOpensNoCover) {
    Lines log = play("foreground\nwait 0.05\nwhere menu/loadingbg/i5.png\n", {"--platform", "desktop"});
    EXPECT_EQ(count(log, "where menu/loadingbg/i5.png absent"), 1);
    EXPECT_EQ(count(log, "remove layer-------"), 0);
}

// On Android, coming back from an ad's own screen (the ad still up) opens no cover; once the ad has
// been dismissed, the next foreground opens one again.
TEST_F(StartupWiring, AndroidBackFromAnAdsOwnScreenOpensNoCover) {
    Lines log = play(
        "foreground\nwait 1\n"                 // the cover's ad shows at 0.7 s, the cover goes at 0.8 s
        "background\nwait 0.2\nforeground\n"   // back from the ad's screen: no cover
        "wait 5\n"                             // the ad is dismissed at 5.7 s
        "background\nforeground\nwait 0.6\n",  // a cover, and its request
        {"--platform", "android", "--ads", "show=0.2,dismiss=5", "--trace", "ads"});
    EXPECT_EQ(count(log, "ads showInterstitial "), 2);
    EXPECT_EQ(count(log, "remove layer-------"), 1);
    EXPECT_EQ(count(log, "++++++ AdsPopupManager event: interstitialDidDismiss"), 1);
}

}  // namespace
