// The whole program in this process: start-up as each device shows it in the log, the first scene
// under the driver, the exit statuses, and the same log on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/io/TempFolder.h"
#include "engine/render/Image.h"
#include "game/app/AppMain.h"
#include "game/base/AppTestSupport.h"

using namespace game;

namespace {

using testing_app::Lines;

struct Outcome {
    int status = -1;
    Lines log;
    std::string errors;
};

class GameRun : public testing_app::GameTest {
  protected:
    Outcome play(const std::string& script, std::vector<std::string> extra = {}) {
        std::string file = dir.write("script.txt", script);
        std::vector<std::string> args = {"--headless",         "--script",   file,        "--assets",
                                         TV_BINARY_DIR "/res", "--data-dir", dir / "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome run;
        testing_app::LogCapture log;
        testing::internal::CaptureStderr();
        run.status = app::runGame(args);
        run.errors = testing::internal::GetCapturedStderr();
        run.log = log.lines;
        return run;
    }

    testing_io::TempFolder dir;
};

// The profile block of start-up, exactly, for each device start-up can run as.
TEST_F(GameRun, StartUpLogsTheProfile) {
    struct Case {
        std::vector<std::string> args;
        Lines lines;
        bool ios = false;      // iOS starts analytics
        bool settings = true;  // app.csv read (not on Android)
    };
    const Case cases[] = {
        {{},
         {"", "------------------------------", "frame size: 640.00, 1136.00",
          "visible size: 640.00, 1136.00", "canvas origin: 0.00, 0.00", "canvas size: 640.00, 1136.00",
          "canvas scale factor: 1.00", "------------------------------", "iOS device: iphone5",
          "is orientation landscape: false", ""}},
        {{"--device", "iphone4", "--orientation", "landscape"},
         {"", "------------------------------", "frame size: 960.00, 640.00", "visible size: 960.00, 640.00",
          "canvas origin: 0.00, 0.00", "canvas size: 960.00, 640.00", "canvas scale factor: 1.00",
          "------------------------------", "iOS device: iphone4", "is orientation landscape: true", ""}},
        {{"--device", "ipad", "--platform", "ios"},
         {"", "------------------------------", "frame size: 1536.00, 2048.00",
          "visible size: 768.00, 1024.00", "canvas origin: 0.00, 0.00", "canvas size: 768.00, 1024.00",
          "canvas scale factor: 0.50", "------------------------------", "iOS device: ipad",
          "is orientation landscape: false", ""},
         true},
        // An Android tablet runs with the iPhone 5-class design: the screen is shorter than it.
        {{"--device", "ipad", "--platform", "android"},
         {"", "------------------------------", "frame size: 1536.00, 2048.00",
          "visible size: 640.00, 853.33", "canvas origin: 0.00, 0.00", "canvas size: 640.00, 853.33",
          "canvas scale factor: 0.42", "------------------------------",
          "Android device, using iphone5 size graphics", "is orientation landscape: false", ""},
         false,
         false},
        // An iPhone 4-size Android phone: the iPhone 5 design is taller than the screen, the canvas is the
        // visible height.
        {{"--device", "iphone4", "--platform", "android"},
         {"", "------------------------------", "frame size: 640.00, 960.00", "visible size: 640.00, 960.00",
          "canvas origin: 0.00, 0.00", "canvas size: 640.00, 960.00", "canvas scale factor: 1.00",
          "------------------------------", "Android device, using iphone5 size graphics",
          "is orientation landscape: false", ""},
         false,
         false},
    };
    for (const Case& c : cases) {
        Outcome run = play("", c.args);
        EXPECT_EQ(run.status, 0) << run.errors;
        // The More Games catalogue's first request comes before the block.
        auto block = std::find(run.log.begin(), run.log.end(), "");
        ASSERT_GE(run.log.end() - block, std::ptrdiff_t(c.lines.size()));
        EXPECT_EQ(Lines(block, block + c.lines.size()), c.lines) << c.args.size();
        Lines after;
        if (c.settings)
            after = {"total 7 CSV lines in file app.csv", "ConfigCSV: CSV parsed in 0.00 seconds"};
        after.push_back("loaded 0 images, 0 sounds and 0 musics in 0.00 seconds");
        after.push_back("loaded 0 images, 0 sounds and 0 musics in 0.00 seconds");
        if (c.ios)
            after.push_back(
                "analytics: session started with key PLACEHOLDER-ANALYTICS-KEY (nothing is sent)");
        // Then the end of the run leaves the home scene.
        after.push_back("__G__characterId   -- 2");
        // The catalogue's reply is handled whenever its request thread has it: a refused connection
        // may be answered before the run ends or not, so its lines are no part of the order checked.
        Lines tail(block + c.lines.size(), run.log.end());
        std::erase_if(tail, [](const std::string& line) {
            return line.rfind("More Games HTTP", 0) == 0 || line == "non-200 HTTP code error.";
        });
        EXPECT_EQ(tail, after);
    }
}

TEST_F(GameRun, TheHomeSceneComesFirstAndShowsWhereTheDriverSaysItIs) {
    Outcome run = play(
        "expect-scene scene_home\n"
        "wait 2.5\n"  // the girls have slid in
        "where home/character-4.png\n"
        "screenshot " +
        (dir / "shot.png") + "\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    auto where = std::find_if(run.log.begin(), run.log.end(), [](const std::string& l) {
        return l.rfind("where home/character-4.png ", 0) == 0;
    });
    ASSERT_NE(where, run.log.end());
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(where->c_str(), "where home/character-4.png %f %f %f %f", &x, &y, &w, &h), 4);

    // Her picture is on the frame where the driver says (the frame is the canvas on this device);
    // the probes stay in her upper half, above the girls in front of her.
    std::optional<engine::Image> shot = engine::loadImage(dir / "shot.png");
    std::optional<engine::Image> girl =
        engine::loadImage(TV_BINARY_DIR "/res/assets/iPhone/home/character-4.png");
    ASSERT_TRUE(shot && girl);
    ASSERT_EQ(shot->width(), 640);
    ASSERT_EQ(shot->height(), 1136);
    ASSERT_EQ(int(w), girl->width());
    int probes = 0;
    for (int gy = 20; gy < girl->height() / 2; gy += 47) {
        for (int gx = 40; gx < girl->width(); gx += 53) {
            engine::Color4B g = girl->pixel(gx, gy);
            if (g.a != 255) continue;  // opaque texels only: the background shows through the others
            engine::Color4B p = shot->pixel(int(x) + gx, 1136 - int(y + h) + gy);
            EXPECT_NEAR(p.r, g.r, 2) << gx << "," << gy;
            EXPECT_NEAR(p.g, g.g, 2) << gx << "," << gy;
            EXPECT_NEAR(p.b, g.b, 2) << gx << "," << gy;
            ++probes;
        }
    }
    EXPECT_GT(probes, 5);
}

TEST_F(GameRun, ExitStatuses) {
    Outcome failed = play("wait 0.1\nexpect-scene scene_map\nstate\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.errors, "script line 2: expect-scene scene_map: the running scene is 'scene_home'\n");
    EXPECT_TRUE(std::none_of(failed.log.begin(), failed.log.end(), [](const std::string& l) {
        return l.rfind("state ", 0) == 0;
    })) << "the script stopped at the failure";

    Outcome bad = play("wait 1\n\ntap-image\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.errors, "script line 3: tap-image takes 1 or 3 arguments, not 0\n");
    EXPECT_TRUE(bad.log.empty()) << "a bad script starts nothing";
}

// What is not a script file is a usage error, said on one line; nothing starts.
TEST_F(GameRun, WhatIsNoScriptFileIsAUsageError) {
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::string script;
        std::string says;
    };
    const Case cases[] = {
        {dir / "folder", "cannot read the script '" + dir / "folder" + "': not a regular file"},
        {"/dev/zero", "cannot read the script '/dev/zero': not a regular file"},
        {dir / "missing", "cannot read the script '" + dir / "missing" + "': No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testing_app::LogCapture log;
        testing::internal::CaptureStderr();
        const int status =
            app::runGame(std::vector<std::string>{"--headless", "--script", c.script, "--assets",
                                                  TV_BINARY_DIR "/res", "--data-dir", dir / "data"});
        EXPECT_EQ(status, 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tarvennet: " + c.says + "\nTry 'tarvennet --help'.\n");
        EXPECT_TRUE(log.lines.empty());
    }
}

// The asset pack seen through links, without some of its files: a pack with pictures lost.
std::string packWithout(const testing_io::TempFolder& root, const std::vector<std::string>& lost) {
    namespace fs = std::filesystem;
    const fs::path pack = TV_BINARY_DIR "/res/assets/iPhone";
    const fs::path into = root / "assets/iPhone";
    fs::create_directories(into);
    for (const auto& e : fs::recursive_directory_iterator(pack)) {
        const fs::path rel = fs::relative(e.path(), pack);
        if (e.is_directory() || std::find(lost.begin(), lost.end(), rel.string()) != lost.end()) continue;
        fs::create_directories((into / rel).parent_path());
        fs::create_symlink(e.path(), into / rel);
    }
    return root.path();
}

int countStartingWith(const Lines& lines, std::string_view prefix) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.starts_with(prefix); }));
}

// One lost picture or a malformed settings file no longer leaves a blank game: the picture is drawn
// as the placeholder with its one log line, the settings file gives its error block and the values
// it could, and the home scene runs and leaves for the map as ever.
TEST_F(GameRun, ALostPictureOrAMalformedSettingsFileStillStartsTheGame) {
    const std::string leave =
        "wait 2.5\nexpect-scene scene_home\ntap-image home/character-3.png 0 -80\nwait 0.6\n"
        "tap-image home/character-3.png 0 -80\nwait 8.1\nexpect-scene scene_map\n";
    testing_io::TempFolder lost;
    Outcome run = play(leave, {"--assets", packWithout(lost, {"home/character-1.png"})});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(countStartingWith(run.log,
                                "Sprite: image file not found: home/character-1.png; drawing a placeholder"),
              1);
    EXPECT_EQ(countStartingWith(run.log, "GAME LOGIC ERROR: "), 0);

    testing_io::TempFolder res;
    packWithout(res, {"app.csv"});
    res.write("assets/iPhone/app.csv", "key,a,b,c\n\"appstore id,1\nbanner ad,B1\ninterstitial ad,I1\n");
    run = play(leave, {"--platform", "ios", "--trace", "ads", "--assets", res.path()});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(countStartingWith(run.log, "GAME LOGIC ERROR: ConfigCSV: malformed line 2 in file app.csv"), 1);
    EXPECT_EQ(countStartingWith(run.log, "ads configNormalAds B1 I1"), 1);
}

// The icon cache of earlier versions in the data folder goes once, at start-up (icons now live in the
// cache folder); a symbolic link of its name is no folder of ours and stays.
TEST_F(GameRun, StartUpDropsTheOldIconCache) {
    namespace fs = std::filesystem;
    const std::string icon = dir.write("data/icons/0123abcd.png", "an old icon");
    Outcome run = play("wait 0.1\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(fs::exists(dir / "data/icons"));
    EXPECT_EQ(
        std::count_if(run.log.begin(), run.log.end(),
                      [](const std::string& l) { return l.starts_with("More Games: the old icon cache"); }),
        1);

    const std::string elsewhere = dir.write("elsewhere/keep.png", "not ours");
    fs::create_directory_symlink(dir / "elsewhere", dir / "data/icons");
    run = play("wait 0.1\n");
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_TRUE(fs::is_symlink(dir / "data/icons"));
}

// Temporaries that killed writers left (a store flush, an icon download, a saved picture) go at
// start-up once they are stale; everything else stays: in the pictures folder, whatever is not the
// game's own picture temporary.
TEST_F(GameRun, StartUpSweepsStaleTemporaries) {
    namespace fs = std::filesystem;
    const std::string stale[] = {dir.write("data/store.json.tmp-a1B2c3", "x"),
                                 xdgHome().write("cache/tarvennet/icons/0123.png.tmp-ZZ9zz9", "y"),
                                 dir.write("pics/tarvennet-0001.jpg.tmp-Qx7Lm2", "p")};
    const std::string kept[] = {dir.write("data/store.json.tmp-fresh1", "z"),
                                dir.write("data/screenshot.jpg", "w"),
                                dir.write("pics/holiday.jpg.tmp-Ab12Cd", "the user's"),
                                dir.write("pics/album/tarvennet-0002.jpg.tmp-Ab12Cd", "below"),
                                dir.write("pics/tarvennet-0003.jpg.tmp-fresh2", "being written")};
    for (const std::string& f : stale)
        fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (const std::string& f : {kept[2], kept[3]})
        fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(1));
    Outcome run = play("wait 0.1\n", {"--pictures-dir", dir / "pics"});
    EXPECT_EQ(run.status, 0) << run.errors;
    for (const std::string& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

TEST_F(GameRun, SameScriptSameLog) {
    const std::string script =
        "tap-image home/character-1.png\nwait 0.25\ndrag 100 100 500 600\nbackground\nforeground\n"
        "tap-image home/character-3.png\nstate\nwhere home/character-2.png\n";
    Outcome first = play(script, {"--trace", "audio"});
    Outcome second = play(script, {"--trace", "audio"});
    EXPECT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(first.log, second.log);
    // Sound goes on at start-up, as the audio trace shows.
    EXPECT_NE(std::find(first.log.begin(), first.log.end(), "audio: setMusicVolume 0.60"), first.log.end());
}

// --frame-stats: the driver's frame-stats prints the frames so far, and the end of the run all of
// them: the count, median, 99th percentile and the slowest frames with the scene each belongs to
// (a step that changed scenes names both). Without the option the command is an unmet expectation.
TEST_F(GameRun, FrameStatsReportTheFramesWithTheirScenes) {
    const std::string script =
        "wait 2.5\ntap-image home/character-1.png\nwait 0.6\ntap-image home/character-1.png\nwait 8\n"
        "expect-scene scene_map\nframe-stats\nwait 1\n";
    Outcome run = play(script, {"--frame-stats"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::regex summary(
        R"(frame-stats frames (\d+) \(drawn \d+\), median [0-9.]+ ms, 99th percentile [0-9.]+ ms, max [0-9.]+ ms, \d+ over 16\.7 ms, \d+ over 8\.3 ms)");
    std::vector<int> counts;
    std::vector<std::string> slowest;
    for (const std::string& line : run.log) {
        std::smatch m;
        if (std::regex_match(line, m, summary)) counts.push_back(std::stoi(m[1]));
        if (line.rfind("frame-stats slowest: ", 0) == 0) slowest.push_back(line);
    }
    ASSERT_EQ(counts.size(), 2u) << "the command's report and the run's";
    const int framesToMap = 60 * (2.5 + 0.6 + 8) + 2;  // the taps' frames too
    EXPECT_EQ(counts[0], framesToMap);
    EXPECT_EQ(counts[1], framesToMap + 60);
    ASSERT_EQ(slowest.size(), 2u);
    // Eight frames, each "COST ms #INDEX LABEL", the label a scene or "A > B" (which ones vary).
    const std::regex entry(
        R"( ?[0-9.]+ ms #\d+ (scene_home|scene_loading|scene_map)( > scene_(loading|map))?)");
    std::string list = slowest[1].substr(std::string("frame-stats slowest:").size());
    int entries = 0;
    for (size_t start = 0; start <= list.size(); ++entries) {
        size_t end = std::min(list.find(';', start), list.size());
        EXPECT_TRUE(std::regex_match(list.substr(start, end - start), entry))
            << list.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(entries, 8);

    Outcome without = play("frame-stats\n");
    EXPECT_EQ(without.status, 1);
    EXPECT_NE(without.errors.find("frame-stats"), std::string::npos) << without.errors;
}

// The desktop has no ads: no red banner along the bottom of a scene that would show one, unless
// --ads preview asks for the placeholder.
TEST_F(GameRun, TheDesktopShowsTheBannersPlaceholderOnlyAsAPreview) {
    const std::string shot = dir / "show.png";
    const std::string script =
        "wait 2.5\ntap-image home/character-1.png 0 -80\nwait 0.6\ntap-image home/character-1.png 0 -80\n"
        "wait 2\ntap-image map/8.png\nwait 2\nexpect-scene scene_show\nscreenshot " +
        shot + "\n";
    const engine::Color4B red{255, 0, 0, 255};
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        Outcome run =
            play(script, preview ? std::vector<std::string>{"--ads", "preview"} : std::vector<std::string>{});
        ASSERT_EQ(run.status, 0) << run.errors;
        std::optional<engine::Image> frame = engine::loadImage(shot);
        ASSERT_TRUE(frame);
        for (int x : {5, frame->width() / 2, frame->width() - 5})
            EXPECT_EQ(frame->pixel(x, frame->height() - 5) == red, preview) << x;
    }
}

// With a page to rate named in the settings ("review page"), the desktop's menu offers the rating;
// the page opens behind the grown-ups' gate, and when nothing can open it (a run without a window)
// the game says so.
TEST_F(GameRun, TheDesktopRatesOnThePageTheSettingsNameAndSaysWhenItDoesNotOpen) {
    testing_io::TempFolder res;
    packWithout(res, {"app.csv"});
    res.write("assets/iPhone/app.csv", "key,a,b,c\nreview page,https://rate.example/tarvennet\n");
    const std::string script =
        "wait 2.5\ntap-image home/character-1.png 0 -80\nwait 0.6\ntap-image home/character-1.png 0 -80\n"
        "wait 2\ntap-image map/8.png\nwait 2\nexpect-scene scene_show\ntap-image menu/11.png\nwait 0.7\n"
        "tap-image menu/12.png\nwait 1\ntap-image menu/rateus/DOV/rate.png\nwait 1\ngate pass\nwait 1\n"
        "messagebox ok\n";
    Outcome run = play(script, {"--assets", res.path(), "--trace", "bridge"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(countStartingWith(run.log, "bridge openURL https://rate.example/tarvennet"), 1);
    EXPECT_EQ(countStartingWith(run.log,
                                "bridge messageBox The page did not open | No program on this "
                                "computer could open https://rate.example/tarvennet. | OK"),
              1);
}

}  // namespace
