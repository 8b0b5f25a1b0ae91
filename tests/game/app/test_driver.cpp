// The script driver on its own: parsing (every bad line named by its number) and each command
// against a small scene on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/AppMain.h"
#include "game/app/ScriptDriver.h"
#include "game/base/AppTestSupport.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdsPopupManagerSimulated.h"
#include "game/bridges/utils/UtilsDesktop.h"

using namespace game;

namespace {

using app::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(ScriptParse, CommandsWithDefaultsCommentsAndQuotes) {
    app::ScriptParse p = app::parseScript(
        "# a comment line\n"
        "\n"
        "wait 1.5   # trailing comment\n"
        "drag 1 2 3 4\n"
        "drag 1 2 3 4 0.5\n"
        "tap-image \"menu/a b.png\"\n"
        "tap-image x.png -3 4\r\n"
        "drag-image x.png 10 20\n"
        "alert no\n"
        "quit");
    ASSERT_TRUE(p.ok()) << p.errorLine << ": " << p.error;
    // An assertion that stops the test, because the lines below index up to commands[7] and would
    // read past the end of a shorter list.
    ASSERT_EQ(p.commands.size(), 8u);
    EXPECT_EQ(p.commands[0].kind, Kind::Wait);
    EXPECT_EQ(p.commands[0].line, 3);
    EXPECT_EQ(p.commands[0].numbers, std::vector<double>({1.5}));
    // A drag written with four numbers gets 0.3 as its fifth, so the time is in the same place
    // whether the script gave it or not. The next command shows a given 0.5 taking that place.
    EXPECT_EQ(p.commands[1].numbers, std::vector<double>({1, 2, 3, 4, 0.3}));
    EXPECT_EQ(p.commands[2].numbers, std::vector<double>({1, 2, 3, 4, 0.5}));
    // The quotes are dropped and the blank between them is kept, so a name with a blank stays one
    // argument.
    EXPECT_EQ(p.commands[3].text, "menu/a b.png");
    // An offset left out is stored as 0, 0, not as an empty list.
    EXPECT_EQ(p.commands[3].numbers, std::vector<double>({0, 0}));
    // This line ended in CR LF. A CR left on the last word would make it something other than the
    // number 4.
    EXPECT_EQ(p.commands[4].numbers, std::vector<double>({-3, 4}));
    EXPECT_EQ(p.commands[5].numbers, std::vector<double>({10, 20, 0.3}));
    EXPECT_EQ(p.commands[6].text, "no");
    EXPECT_EQ(p.commands[7].kind, Kind::Quit);
    EXPECT_EQ(p.commands[7].line, 10);
}

TEST(ScriptParse, BadLinesAreNamedByNumber) {
    struct Case {
        const char* script;
        int line;
        // Looked for anywhere in the message, so a case can give just the part that tells it from
        // others, such as "not 3".
        const char* says;
    };
    const Case cases[] = {
        {"jump 1 2", 1, "unknown command 'jump'"},
        {"wait 1\n\n# c\nwait", 4, "wait takes 1 argument, not 0"},
        {"tap 1", 1, "tap takes 2 arguments, not 1"},
        {"tap 1 2 3", 1, "not 3"},
        {"tap x 2", 1, "'x' is not a number"},
        {"tap 1 nan", 1, "not a number"},
        {"wait -1", 1, "negative"},
        {"drag 1 2 3 4 -0.1", 1, "negative"},
        {"tap-image a.png 1", 1, "tap-image takes 1 or 3 arguments, not 2"},
        {"drag-image a.png 1", 1, "takes 3 or 4"},
        {"alert maybe", 1, "alert takes yes or no"},
        {"messagebox cancel", 1, "messagebox takes ok"},
        {"frames 0", 1, "whole number"},
        {"frames 2.5", 1, "whole number"},
        {"state now", 1, "state takes 0 arguments"},
        {"wait 1\nwhere \"a b", 2, "unclosed double quote"},
        {"where \"a\"b", 1, "must end at a blank"},
        // Numbers far out of range are bad lines, not a cast that runs no frame or is undefined.
        {"wait 40000000", 1, "wait: the time 4e+07 is out of range (at most 3600 s)"},
        {"wait 3600.5", 1, "out of range"},
        {"tap 1e300 1", 1, "tap: the coordinate 1e+300 is out of range (at most 100000 either way)"},
        {"down 1 -100001", 1, "out of range"},
        {"move 1e39 0", 1, "out of range"},
        {"up 0 1e39", 1, "out of range"},
        {"cancel -1e20 0", 1, "out of range"},
        {"drag 0 0 1 2e5", 1, "out of range"},
        {"drag 0 0 1 1 61", 1, "drag: the time 61 is out of range (at most 60 s)"},
        {"tap-image a.png 1e6 0", 1, "out of range"},
        {"drag-image a.png 0 -1e6", 1, "out of range"},
        {"drag-image a.png 0 0 1e9", 1, "out of range"},
        {"frames 1e7", 1, "whole number"},
        {"ad interstitialDidShow\nad anything", 2,
         "ad takes interstitialDidShow, interstitialDidDismiss, newsblastDidShow, newsblastDidClickOK, "
         "newsblastDidClickCancel, willPresentModalViewForBanner or didDismissModalViewForBanner"},
        // Every kind of line ending counts lines, and a bare CR ends one.
        {"wait 1\rwait 2\rtap 1", 3, "tap takes 2 arguments, not 1"},
        {"wait 1\r\n\r\ntap 1", 3, "tap takes 2 arguments, not 1"},
        {"\xEF\xBB\xBFtap 1", 1, "tap takes 2 arguments, not 1"},
    };
    // The bounds themselves are fine.
    EXPECT_TRUE(app::parseScript("wait 3600\ntap 100000 -100000\ndrag 0 0 1 1 60\nframes 1000000").ok());
    for (const Case& c : cases) {
        app::ScriptParse p = app::parseScript(c.script);
        EXPECT_EQ(p.errorLine, c.line) << c.script;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.script << " -> " << p.error;
    }
}

TEST(ScriptParse, LineEndingsAndAByteOrderMark) {
    for (const char* script :
         {"wait 1\ntap 1 2\n", "wait 1\r\ntap 1 2\r\n", "wait 1\rtap 1 2\r", "\xEF\xBB\xBFwait 1\ntap 1 2"}) {
        app::ScriptParse p = app::parseScript(script);
        ASSERT_TRUE(p.ok()) << p.errorLine << ": " << p.error;
        ASSERT_EQ(p.commands.size(), 2u);
        EXPECT_EQ(p.commands[1].line, 2);
        EXPECT_EQ(p.commands[1].numbers, std::vector<double>({1, 2}));
    }
}

// A word a message repeats is capped and stays on one line: a NUL does not cut the message, a
// megabyte is not echoed.
TEST(ScriptParse, MessagesShowWordsCappedAndWhole) {
    struct Case {
        // A std::string and not a C string, since the first script has a NUL inside and a C string
        // would end at "jump".
        std::string script;
        std::string error;
    };
    // 1 << 20 is 1048576, the byte count the expected messages quote after the first 60
    // characters.
    const std::string huge(1 << 20, 'x');
    // The explicit length of 8 is "jump", the NUL and "now" (4 + 1 + 3). Without it the
    // constructor would stop at the NUL and the case would test a plain "jump".
    const Case cases[] = {
        {std::string("jump\0now", 8), "unknown command 'jump\\x00now'"},
        {"tap 1 " + huge, "tap: '" + std::string(60, 'x') + " ... (1048576 bytes in all)' is not a number"},
        {huge, "unknown command '" + std::string(60, 'x') + " ... (1048576 bytes in all)'"},
    };
    for (const Case& c : cases) {
        app::ScriptParse p = app::parseScript(c.script);
        EXPECT_EQ(p.errorLine, 1);
        // The whole message is compared, so text added after the capped word would fail too.
        EXPECT_EQ(p.error, c.error);
    }
}

// A scene with a touch log and sprites of two cached images: "dot.png" twice (the front one at
// (300, 300) can be hidden) and "cover.png" over the back dot.
class DriverTest : public testing_app::GameTest {
  protected:
    // Builds the scene afresh for each test, after the base fixture is set up. The scene's name is
    // what expect-scene compares with, and the layer turns each touch it gets into one line of the
    // log, so tests compare events as text.
    void SetUp() override {
        GameTest::SetUp();
        host = std::make_unique<engine::HeadlessHost>();
        scene = engine::Scene::create();
        scene->setName("scene_test");
        auto layer = engine::Layer::create();
        layer->setTouchDispatchEnabled(true);
        layer->setTouchHandler([this](engine::Node&, const engine::Touch& t) {
            touches.push_back(engine::formatString("%s %.1f,%.1f", engine::touchPhaseName(t.phase),
                                                   t.location.x, t.location.y));
            return true;
        });
        scene->addChild(layer);
        // The z values set the depth, not the order of adding: the front dot (3) is above the
        // cover (2), which is above the back dot (1), though the cover is added last.
        back = addSprite(*layer, "dot.png", {100, 100}, 1, engine::Color4B{255, 0, 0, 255});
        front = addSprite(*layer, "dot.png", {300, 300}, 3, engine::Color4B{255, 0, 0, 255});
        addSprite(*layer, "cover.png", {150, 150}, 2, engine::Color4B{0, 0, 255, 255});
        host->director().runWithScene(scene);
    }
    // The base tears down while the host and the scene still exist; as members they go later, with
    // the fixture object.
    void TearDown() override { GameTest::TearDown(); }

    // A 40 x 20 sprite of one colour, its centre at `at`.
    engine::Sprite* addSprite(engine::Node& parent, const std::string& key, engine::Vec2 at, int z,
                              engine::Color4B colour) {
        // Sprites with the same key share one texture, which is what makes both dots "dot.png" to
        // the driver. The colour counts just on the first call for a key: once the texture is
        // cached, a later colour is ignored.
        auto texture = engine::TextureCache::shared().get(key);
        if (!texture) {
            engine::Image image(40, 20);
            image.fill(engine::packPixel(colour));
            texture = engine::TextureCache::shared().addImage(key, std::move(image));
        }
        auto sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        parent.addChild(sprite, z);
        // The caller gets a pointer that owns nothing. It is good for as long as the sprite stays
        // in its parent.
        return sprite.get();
    }

    // Runs a script with a new driver on the fixture's host and returns its status: 0 when the
    // script got to its end or to quit, 1 when a command could not be met, 2 when a line did not
    // parse. The scene, the touch log and the frame counts carry over from one call to the next,
    // so a test that runs twice clears the log or takes differences.
    int run(const std::string& script, app::DriverServices services = {}) {
        app::ScriptDriver driver(*host, std::move(services));
        testing::internal::CaptureStderr();
        int status = driver.runText(script);
        errors = testing::internal::GetCapturedStderr();
        return status;
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<engine::Scene> scene;
    engine::Sprite* back = nullptr;
    engine::Sprite* front = nullptr;
    // One entry for each touch event, as "began 300.0,300.0", in the order the layer received
    // them.
    std::vector<std::string> touches;
    // What the latest run wrote to stderr. Each run replaces it, so it must be read before the
    // next.
    std::string errors;
};

// The offset is added to the sprite's centre in world units: 300 + 5 and 300 - 5 give 305, 295.
// Once the front dot is hidden the same command falls back to the other dot at (100, 100).
TEST_F(DriverTest, TapImageFindsTheFrontMostVisibleNode) {
    EXPECT_EQ(run("tap-image dot.png\ntap-image dot.png 5 -5"), 0) << errors;
    EXPECT_EQ(touches, (std::vector<std::string>{"began 300.0,300.0", "ended 300.0,300.0",
                                                 "began 305.0,295.0", "ended 305.0,295.0"}));
    touches.clear();
    front->setVisible(false);
    EXPECT_EQ(run("tap-image dot.png"), 0) << errors;
    EXPECT_EQ(touches, (std::vector<std::string>{"began 100.0,100.0", "ended 100.0,100.0"}));
}

// The two frames are the left and right halves of the 40 x 20 dot texture, and one sprite draws
// the left half. The right half fails although its texture is on screen, so the match has to be by
// frame name and not by texture.
TEST_F(DriverTest, SpriteSheetFramesCountByName) {
    auto sheet = engine::TextureCache::shared().get("dot.png");
    engine::SpriteFrameCache::shared().addSpriteFrame("left.png",
                                                      {sheet, {0, 0, 20, 20}, false, {}, {20, 20}});
    engine::SpriteFrameCache::shared().addSpriteFrame("right.png",
                                                      {sheet, {20, 0, 20, 20}, false, {}, {20, 20}});
    auto left = engine::Sprite::createWithSpriteFrameName("left.png");
    left->setPosition(700, 100);
    scene->addChild(left);
    EXPECT_EQ(run("tap-image left.png\ntap-image right.png"), 1);
    EXPECT_EQ(touches, (std::vector<std::string>{"began 700.0,100.0", "ended 700.0,100.0"}));
    EXPECT_NE(errors.find("script line 2: no visible node draws the image 'right.png'"), std::string::npos);
    // The frame cache is shared by the whole process, so the names must not stay behind for other
    // tests.
    engine::SpriteFrameCache::shared().removeAll();
}

// The box is its lower left corner and its size, in world units. The front dot's centre moves to
// (310, 320) and its size doubles to 80 x 40, so the corner is (310 - 40, 320 - 20) = (270, 300).
// An image nobody draws is reported as absent and the status stays 0, unlike tap-image, which
// fails.
TEST_F(DriverTest, WhereReportsTheWorldBoundingBox) {
    testing_app::LogCapture log;
    front->getParent()->setPosition(10, 20);  // the layer moves everything in it
    front->setScale(2);
    EXPECT_EQ(run("where dot.png\nwhere cover.png\nwhere nothing.png"), 0);
    EXPECT_EQ(log.lines,
              (testing_app::Lines{"where dot.png 270.00 300.00 80.00 40.00",
                                  "where cover.png 140.00 160.00 40.00 20.00", "where nothing.png absent"}));
}

// Time becomes frames at 60 a second: 0.05 s is 3 frames, each moving 60 / 3 = 20 units, and the
// last one lands on the target before the touch ends.
TEST_F(DriverTest, DragMovesOncePerFrameOverItsTime) {
    EXPECT_EQ(run("drag 0 0 60 0 0.05"), 0);  // three frames
    EXPECT_EQ(touches, (std::vector<std::string>{"began 0.0,0.0", "moved 20.0,0.0", "moved 40.0,0.0",
                                                 "moved 60.0,0.0", "ended 60.0,0.0"}));
    touches.clear();
    // The count goes on from the first drag, so only the difference belongs to the second.
    uint64_t before = host->frameCount();
    EXPECT_EQ(run("drag-image cover.png 150 0"), 0);  // default 0.3 s: 18 frames
    EXPECT_EQ(host->frameCount() - before, 18u);
    EXPECT_EQ(touches.front(), "began 150.0,150.0");
    // The two numbers of drag-image are the place to drag to, not an offset: from (150, 150) an
    // offset of 150, 0 would have ended at (300, 150).
    EXPECT_EQ(touches.back(), "ended 150.0,0.0");
}

// The total is checked from the host's creation: 0.5 s at 60 frames a second is 30, which leaves
// none for the five touch events or for the set-up.
TEST_F(DriverTest, SingleEventsAndWaitsRunNoExtraFrames) {
    EXPECT_EQ(run("down 1 2\nmove 3 4\nup 3 4\ndown 5 5\ncancel 5 5\nwait 0.5"), 0);
    EXPECT_EQ(touches, (std::vector<std::string>{"began 1.0,2.0", "moved 3.0,4.0", "ended 3.0,4.0",
                                                 "began 5.0,5.0", "cancelled 5.0,5.0"}));
    EXPECT_EQ(host->frameCount(), 30u);
}

// Each script ends in a tap that must not happen, so an empty touch log proves that the driver
// stopped at the failure. The services are left empty here, which is why the alert, message box
// and ad commands cannot be met.
TEST_F(DriverTest, UnmetExpectationsStopWithStatusOne) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"wait 0\nexpect-scene scene_home\ntap 1 1",
         "script line 2: expect-scene scene_home: the running scene is 'scene_test'"},
        {"tap-image missing.png\ntap 1 1", "script line 1: no visible node draws the image 'missing.png'"},
        {"alert yes\ntap 1 1", "script line 1: alert yes: no alert is open"},
        {"messagebox ok\ntap 1 1", "no message box is open"},
        {"ad interstitialDidShow\ntap 1 1", "no ad service"},
        {"screenshot /nonexistent/folder/x.png\ntap 1 1", "could not write"},
    };
    for (const Case& c : cases) {
        touches.clear();
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_TRUE(touches.empty()) << c.script << ": the script went on";
    }
    // The counterpart: the same command passes when it names the running scene.
    EXPECT_EQ(run("expect-scene scene_test"), 0);
}

TEST_F(DriverTest, BadLineRunsNothing) {
    EXPECT_EQ(run("tap 1 1\ntap 2"), 2);
    EXPECT_EQ(errors, "script line 2: tap takes 2 arguments, not 1\n");
    EXPECT_TRUE(touches.empty());
}

// The two touches are the tap's began and ended. Had the script gone on past quit, the unmet
// expect-scene would have made the status 1.
TEST_F(DriverTest, QuitEndsTheScriptWithStatusZero) {
    EXPECT_EQ(run("tap 1 1\nquit\nexpect-scene nowhere"), 0);
    EXPECT_EQ(touches.size(), 2u);
}

// Replaces the services with recorders, so the test sees which callback each command reaches and
// with what argument: "alert yes" passes true for the first button, "alert no" false. The
// callbacks that return a bool return true to report the request as met; background and foreground
// have nothing to report.
TEST_F(DriverTest, ServicesReceiveTheCommands) {
    std::vector<std::string> calls;
    app::DriverServices s;
    s.pressAlert = [&](bool first) {
        calls.push_back(first ? "alert first" : "alert second");
        return true;
    };
    s.closeMessageBox = [&] {
        calls.push_back("messagebox");
        return true;
    };
    s.sendAdEvent = [&](const std::string& e) {
        calls.push_back("ad " + e);
        return true;
    };
    s.background = [&] { calls.push_back("background"); };
    s.foreground = [&] { calls.push_back("foreground"); };
    EXPECT_EQ(run("alert yes\nalert no\nmessagebox ok\nad newsblastDidClickOK\nbackground\nforeground", s),
              0);
    EXPECT_EQ(calls, (std::vector<std::string>{"alert first", "alert second", "messagebox",
                                               "ad newsblastDidClickOK", "background", "foreground"}));
}

// The whole line is compared, so the order of the keys, their spelling and the starting values are
// all fixed by this test. A change to any of them in the state report has to be made here too.
TEST_F(DriverTest, StateReportsTheSceneTheOutfitStateTheSoundAndTheIconFolderInOrder) {
    testing_io::TempFolder data;
    engine::FileUtils::shared().setWritablePath(data.path());
    testing_app::LogCapture log;
    G::session.characterId = 3;
    EXPECT_EQ(run("state"), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.lines[0],
        "state "
        "{\"scene\":\"scene_test\",\"characterId\":3,\"publicDatas\":{\"dress\":0,\"outCoat\":0,"
        "\"headWare\":0,\"nackness\":0,\"glassess\":0,\"up\":-1,\"down\":0,\"handHold\":0,\"handBag\":0,"
        "\"shoes\":0,\"bracelet\":0,\"earrings\":0,\"hair\":0,\"eye\":0},\"publicMan\":{\"modle\":-1,"
        "\"shirt\":-1,\"pants\":0,\"glasses\":0,\"coat\":0,\"watch\":0,\"headwear\":0,\"shoes\":0,"
        "\"bags\":0,\"dress\":null},\"sceneId\":1,\"isShowGroom\":false,\"saveImageName\":null,"
        "\"designToDress\":false,\"isSoundMute\":false,\"moreGamesIcons\":\"" +
            engine::FileUtils::shared().cachePath() + "icons/\"}");
}

TEST_F(DriverTest, ScreenshotShowsTheCurrentFrame) {
    testing_io::TempFolder dir;
    // The front dot moves after the last frame: the screenshot still shows where it is now.
    front->setPosition(500, 500);
    std::string file = dir / "shot.png";
    // An assertion that stops the test: without a written file there is nothing to load below.
    ASSERT_EQ(run("screenshot " + file), 0) << errors;
    std::optional<engine::Image> shot = engine::loadImage(file);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 960);
    ASSERT_EQ(shot->height(), 640);
    // Image rows count down from the top of the 640-high picture, so world y 500 is row 140.
    auto at = [&](float x, float y) { return shot->pixel(int(x), int(640 - y)); };  // world y up
    EXPECT_EQ(at(500, 500), (engine::Color4B{255, 0, 0, 255}));
    // The dot's old place is black, so the picture holds its new position and no trace of the
    // earlier one.
    EXPECT_EQ(at(300, 300), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(150, 150), (engine::Color4B{0, 0, 255, 255}));
}

TEST_F(DriverTest, FramesRendersWholeFramesAndReportsTimes) {
    testing_app::LogCapture log;
    uint64_t before = host->framesDrawn();
    EXPECT_EQ(run("frames 4"), 0);
    EXPECT_EQ(host->framesDrawn() - before, 4u);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 can match just at the start, so this checks that the line begins with
    // the prefix.
    EXPECT_EQ(log.lines[0].rfind("frames 4 render-ms ", 0), 0u) << log.lines[0];  // the times vary
}

// The game's services: the driver presses the bridge's alert overlays and feeds the ad service.
TEST_F(DriverTest, GameServicesReachTheBridges) {
    // Opens an alert and a message box on the real desktop bridge, then lets the script close
    // both. The answers come in the order of the commands, and the callbacks write to a local
    // vector, so they must not be called after this test.
    Utils::install(std::make_shared<DesktopUtils>());
    std::vector<std::string> answers;
    Utils::sharedUtils()->startAlertView("Leave?", "Sure?", "Yes", "No",
                                         [&](const std::string& r) { answers.push_back(r); });
    Utils::sharedUtils()->messageBox("Saved", "Done", "OK",
                                     [&](const std::string& r) { answers.push_back(r); });
    auto ads = std::make_shared<SimulatedAdService>();
    // The ad event is followed through to the router, whose log line is what the test looks for
    // below.
    ads->registerScriptCallback(
        [](const std::string& e, const std::string& v) { AdEventRouter::route(e, v); });
    AdsPopupManager::install(ads);

    testing_app::LogCapture log;
    EXPECT_EQ(
        run("wait 0.1\nalert no\nmessagebox ok\nwait 0.1\nad newsblastDidShow", app::gameDriverServices()), 0)
        << errors;
    EXPECT_EQ(answers, (std::vector<std::string>{Utils::kAlertViewNo, Utils::kMessageBoxClosed}));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "++++++ AdsPopupManager event: newsblastDidShow ++++++"),
              log.lines.end());
    // Nothing left to press.
    EXPECT_EQ(run("alert yes", app::gameDriverServices()), 1);
    // The first run closed both overlays, so pressing again is an unmet expectation and gives
    // status 1.
    EXPECT_EQ(run("messagebox ok", app::gameDriverServices()), 1);

    // The director and the installed bridges belong to the process, not to the fixture, so they
    // are put back by hand or the next test would find them.
    engine::Director::reset();
    Utils::install(nullptr);
    AdsPopupManager::install(nullptr);
}

}  // namespace
