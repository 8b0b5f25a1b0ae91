#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "MoreGamesFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/crosspromo/MoreGamesIconCycle.h"

using namespace game;

namespace {

using testing::ElementsAre;
using testing::IsSubsetOf;
using testing_mg::filesUnder;
using testing_mg::MoreGamesTest;
using namespace std::chrono_literals;

std::string app(const std::string& name, const std::string& icon, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"icon\": \"" + icon + "\"" + extra + "}";
}

// An empty vector gives {"apps": []}; the separator goes before each entry but the first, so no
// trailing comma can break the JSON.
std::string apps(const std::vector<std::string>& entries) {
    std::string out = "{\"apps\": [";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
    return out + "]}";
}

// Names come from a digest of the whole address: no address names a file of the game, leaves the
// folder, or shares a file with another address; the image extension stays.
TEST(MoreGamesCacheName, ADigestOfTheWholeAddressWithItsImageExtension) {
    struct Case {
        std::string url;
        std::string extension;
    };
    // The address with a zero byte is given its length, 16, because a plain literal would end at
    // that byte and lose the ".png". The query and fragment are no part of the extension, and a
    // dot in an earlier segment, as in "a.jpg/b", does not count.
    const Case cases[] = {
        {"http://h/icons/game1.png", ".png"},
        {"http://h/other/game1.png", ".png"},  // the same last segment: another file
        {"http://h/i.PNG?v=2", ".png"},
        {"http://h/i.jpeg#x", ".jpeg"},
        {"http://h/a.jpg/b", ""},
        {"http://h/store.json", ""},
        {"http://h/screenshot.jpg", ".jpg"},
        {"http://h/bqa460_design_dress001.png", ".png"},
        {"http://h/..", ""},
        {"http://h/", ""},
        {"http://h/x\\y.png", ".png"},
        {std::string("http://h/a\0b.png", 16), ".png"},
        {"", ""},
    };
    // Gathers the names to prove them distinct: the 13 different addresses have to leave 13
    // members, so two addresses sharing a cache file would shrink the set.
    std::set<std::string> names;
    for (const Case& c : cases) {
        const std::string name = MoreGamesData::cacheName(c.url);
        EXPECT_TRUE(engine::FileUtils::isPlainFileName(name)) << c.url;
        EXPECT_EQ(name.size(), 32 + c.extension.size()) << c.url;
        EXPECT_EQ(name.substr(32), c.extension) << c.url;
        EXPECT_EQ(name.substr(0, 32).find_first_not_of("0123456789abcdef"), std::string::npos) << c.url;
        EXPECT_EQ(MoreGamesData::cacheName(c.url), name) << "stable";
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(cases));
}

TEST_F(MoreGamesTest, ACatalogueBecomesReadyWithItsIconsInTheCache) {
    serveIcon("game1.png");
    serveIcon("game2.png");
    serveCatalogue(
        apps({app("Caf\\u00e9 Cupcakes", iconURL("game1.png"),
                  ", \"url\": \"https://store.invalid/1\", \"click_callback\": \"http://x.invalid/c\""),
              app("Pony", iconURL("game2.png"))}));
    std::shared_ptr<MoreGamesData> data = fetch();

    EXPECT_EQ(G::moreGamesData, data);
    // The app and format parameters are part of the address that is requested and logged, while
    // the server's rules and counts go by the path alone.
    EXPECT_EQ(data->url, server->origin() + "/apps.json?app=test&format=json");
    EXPECT_TRUE(data->isReady());
    EXPECT_FALSE(data->hasError());
    EXPECT_FALSE(data->isRefreshing());
    ASSERT_NE(data->getData(), nullptr);
    // The icon's cache path is written back into the parsed document as icon_file, which is where
    // the entries get theirs.
    EXPECT_EQ((*data->getData())["apps"][0]["icon_file"], cacheFile("game1.png"));

    std::vector<MoreGamesData::Entry> entries = data->entries();
    ASSERT_EQ(entries.size(), 2u);
    // Positions count from 1, so entries[0] is position 1 and data->entry(1) elsewhere in these
    // tests is the same game.
    EXPECT_EQ(entries[0].position, 1);
    EXPECT_EQ(entries[0].name, "Caf\xc3\xa9 Cupcakes");
    EXPECT_EQ(entries[0].icon_file, cacheFile("game1.png"));
    EXPECT_EQ(entries[0].url, "https://store.invalid/1");
    EXPECT_EQ(entries[0].click_callback, "http://x.invalid/c");
    // A key the document lacks becomes an empty optional, not an empty string, so "no address"
    // stays distinct from an address.
    EXPECT_EQ(entries[1].url, std::nullopt);
    EXPECT_EQ(testing_io::readAll(cacheFile("game2.png")), iconBytes("game2.png"));

    // The log and the cache names use the address after the placeholder has been replaced, which
    // is the form served() gives.
    const std::string icon1 = served(iconURL("game1.png"));
    // Guards the fixed indices below: a shorter log stops the test here instead of reading past
    // the end.
    ASSERT_GE(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "HTTP request to " + data->url + " sent, waiting for response...");
    EXPECT_EQ(log.lines[1], "More Games HTTP code: 200");
    EXPECT_THAT(log.lines[2], testing::StartsWith("More Games HTTP response header:\nHTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(log.lines[3], "downloading " + icon1 + " as ... " + cacheFile("game1.png"));
    EXPECT_EQ(log.lines[4], "URL " + icon1 + " saved to file " + cacheFile("game1.png"));
    EXPECT_THAT(log.lines.back(), testing::StartsWith("More Games data is ready: {\"apps\":[{"));
    // The order matters as well as the set: the document comes first, then the icons in catalogue
    // order.
    EXPECT_THAT(server->requests(), ElementsAre("/apps.json", "/icons/game1.png", "/icons/game2.png"));

    // A second catalogue finds the icons in the cache.
    std::shared_ptr<MoreGamesData> again = fetch();
    EXPECT_TRUE(again->isReady());
    EXPECT_TRUE(logged("file cache for URL " + icon1 + " is found, no download required"));
    // The count covers both fetches, so 1 means the second one took the icon from disk.
    EXPECT_EQ(server->requestCount("/icons/game1.png"), 1);
}

// The JSON reader decodes the escapes: the ones common writers emit (a surrogate pair for an emoji)
// and an escaped quotation mark as well.
TEST_F(MoreGamesTest, NamesKeepWhatTheirEscapesSay) {
    struct Case {
        std::string written, name;
    };
    const Case cases[] = {
        {"Caf\\u00e9 \\u00C9", "Caf\xc3\xa9 \xc3\x89"},
        {"Smile \\ud83d\\ude00", "Smile \xf0\x9f\x98\x80"},
        {"Say \\u0022hi\\u0022", "Say \"hi\""},
        {"\\u20ac\\u0041\\n",
         "\xe2\x82\xac"
         "A\n"},
    };
    std::vector<std::string> entries;
    for (const Case& c : cases) entries.push_back("{\"name\": \"" + c.written + "\"}");
    serveCatalogue(apps(entries));
    std::shared_ptr<MoreGamesData> data = fetch();
    ASSERT_TRUE(data->isReady());
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(data->entry(int(i) + 1)->name, cases[i].name);
}

// A document is cut to what can be shown as it arrives, with one line for each kind of cut: the
// entries past the first 50 are never fetched or listed, and names keep their first 120 characters.
TEST_F(MoreGamesTest, TheEntriesAndNamesAreCutToWhatCanBeShown) {
    serveIcon("shown.png");
    serveIcon("dropped.png");
    const std::string e = "\xc3\xa9";
    std::string longAccents;
    for (int i = 0; i < 1000; ++i) longAccents += e;
    std::vector<std::string> entries;
    entries.push_back(app(longAccents, iconURL("shown.png")));
    entries.push_back(app(std::string(120, 'n'), iconURL("shown.png")));
    entries.push_back(app(std::string(1000000, 'a'), iconURL("shown.png")));
    while (entries.size() < 50) entries.push_back(app("Game", iconURL("shown.png")));
    for (int i = 0; i < 20; ++i) entries.push_back(app("Too many", iconURL("dropped.png")));
    serveCatalogue(apps(entries));
    std::shared_ptr<MoreGamesData> data = fetch();

    EXPECT_TRUE(data->isReady());
    EXPECT_EQ(data->appCount(), 50);
    std::string cutAccents;
    for (int i = 0; i < 120; ++i) cutAccents += e;
    EXPECT_EQ(data->entry(1)->name, cutAccents);
    EXPECT_EQ(data->entry(2)->name, std::string(120, 'n'));
    EXPECT_EQ(data->entry(3)->name, std::string(120, 'a'));
    EXPECT_EQ(data->entry(50)->name, "Game");
    EXPECT_EQ(server->requestCount("/icons/shown.png"), 1);
    EXPECT_EQ(server->requestCount("/icons/dropped.png"), 0);
    EXPECT_EQ(countLogged("More Games: 70 entries, only the first 50 are kept"), 1u);
    EXPECT_EQ(countLogged("More Games: 2 of the names cut to 120 characters"), 1u);
}

TEST_F(MoreGamesTest, AnEmptyCatalogueIsReadyAndTheButtonKeepsItsBaseImage) {
    serveCatalogue("{\"apps\": []}");
    std::shared_ptr<MoreGamesData> data = fetch();
    EXPECT_TRUE(data->isReady());
    EXPECT_TRUE(data->entries().empty());  // the list shows "Coming Soon..."

    int shown = 0, hidden = 0;
    // A null entry tells the button to show no icon. With an empty catalogue the cycle still calls
    // back with null, so the button hears about every step.
    MoreGamesIconCycle cycle(data, [&](const MoreGamesData::Entry* e) { e ? ++shown : ++hidden; });
    cycle.onEnter();
    advance(3);
    EXPECT_TRUE(logged("check More Games data ready -- true"));
    advance(5);
    EXPECT_EQ(shown, 0);
    // One call comes from the check at 3 s that finds the data ready, the other from the revolve
    // step at 8 s. The index stays 0, which stands for no entry.
    EXPECT_EQ(hidden, 2);  // the frame stays hidden, the image is left as it is
    EXPECT_EQ(cycle.currAppIdx, 0);
}

// Each ends in the fetch-failed state with nothing in the cache.
TEST_F(MoreGamesTest, ABadAnswerFailsTheFetch) {
    struct Case {
        const char* what;
        std::string body;  // absent file: empty
        catalogue_server::Answer answer;
        std::string line;
        engine::HttpOptions http;
    };
    engine::HttpOptions quick;
    quick.connectTimeout = 2000ms;
    quick.totalTimeout = 300ms;
    catalogue_server::Answer never;
    never.never = true;
    catalogue_server::Answer status500;
    status500.status = 500;
    catalogue_server::Answer plainText;
    plainText.contentType = "text/plain";
    catalogue_server::Answer hundredMB;
    hundredMB.bodySize = 100ull << 20;
    const std::string good = apps({app("A", iconURL("a.png"))});
    const Case cases[] = {
        {"a missing catalogue", "", {}, "non-200 HTTP code error.", {}},
        {"status 500", good, status500, "non-200 HTTP code error.", {}},
        {"200 as text/plain", good, plainText, "not application/json Content-Type error.", {}},
        {"a lone surrogate", apps({app("Half \\ud83d", iconURL("a.png"))}), {}, "JSON data parse error.", {}},
        {"a number", "42", {}, "JSON data parse error.", {}},
        {"broken JSON", "{\"apps\": [", {}, "JSON data parse error.", {}},
        {"a 100 MB body", good, hundredMB, "non-200 HTTP code error.", {}},
        {"no answer at all", good, never, "non-200 HTTP code error.", quick},
    };
    serveIcon("a.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        std::filesystem::remove(tmp / "site/apps.json");
        if (!c.body.empty()) serveCatalogue(c.body);
        server->setRules({{"/apps.json", c.answer}});
        engine::HttpClient::shared().setOptions(c.http);

        std::shared_ptr<MoreGamesData> data = fetch();
        EXPECT_FALSE(data->isReady());
        EXPECT_TRUE(data->hasError());
        EXPECT_FALSE(data->isRefreshing());
        EXPECT_EQ(data->getData(), nullptr);
        EXPECT_TRUE(data->entries().empty());
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(filesUnder(tmp / "cache").empty());
        EXPECT_EQ(server->requestCount("/icons/a.png"), 0);
    }
}

// The document is kept when only icons failed: the next check fetches the missing icon alone.
TEST_F(MoreGamesTest, AFailedIconIsFetchedAgainAtTheNextCheckAndOnlyIt) {
    serveIcon("1.png");
    serveIcon("3.png");
    serveCatalogue(
        apps({app("One", iconURL("1.png")), app("Two", iconURL("2.png")), app("Three", iconURL("3.png"))}));
    std::shared_ptr<MoreGamesData> data = fetch();
    EXPECT_FALSE(data->isReady());
    EXPECT_TRUE(data->hasError());
    EXPECT_TRUE(logged("download failed for URL " + served(iconURL("2.png"))));
    EXPECT_EQ(log.lines.back(),
              "More Games data done with error, may initiate a refresh call to resolve the problem.");
    EXPECT_EQ(filesUnder(tmp / "cache/icons"),
              (std::set<std::string>{MoreGamesData::cacheName(served(iconURL("1.png"))),
                                     MoreGamesData::cacheName(served(iconURL("3.png")))}));

    std::vector<int> shown;
    MoreGamesIconCycle cycle(data,
                             [&](const MoreGamesData::Entry* e) { shown.push_back(e ? e->position : 0); });
    cycle.onEnter();
    serveIcon("2.png");
    advance(3);  // the check finds the error and refreshes
    EXPECT_TRUE(logged("check More Games data ready -- false"));
    settle();
    EXPECT_TRUE(data->isReady());
    EXPECT_TRUE(shown.empty());
    advance(3);  // the next check finds it ready
    EXPECT_THAT(shown, ElementsAre(1));
    EXPECT_FALSE(cycle.isChecking());

    EXPECT_EQ(server->requestCount("/apps.json"), 1);
    EXPECT_EQ(server->requestCount("/icons/1.png"), 1);
    EXPECT_EQ(server->requestCount("/icons/2.png"), 2);
    EXPECT_EQ(server->requestCount("/icons/3.png"), 1);
    EXPECT_EQ(testing_io::readAll(cacheFile("2.png")), iconBytes("2.png"));
}

// A catalogue or an icon that fails for good is asked for after 3, 6, 12, 24, 48 ... s, not at every
// check; the icon's failures never fetch the catalogue again. The client's words are logged.
TEST_F(MoreGamesTest, PermanentFailuresBackOffExponentially) {
    EXPECT_EQ(MoreGamesData::retryDelay(1), 3);
    EXPECT_EQ(MoreGamesData::retryDelay(2), 6);
    EXPECT_EQ(MoreGamesData::retryDelay(5), 48);
    EXPECT_EQ(MoreGamesData::retryDelay(9), 300);
    EXPECT_EQ(MoreGamesData::retryDelay(1000), 300);

    struct Case {
        const char* what;
        std::string path;  // the one that fails
        int catalogueRequests;
        int goodIconRequests;
    };
    catalogue_server::Answer status500;
    status500.status = 500;
    const Case cases[] = {{"the catalogue", "/apps.json", 5, 0}, {"an icon", "/icons/2.png", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serveIcon("1.png");
        serveIcon("2.png");
        serveCatalogue(apps({app("One", iconURL("1.png")), app("Two", iconURL("2.png"))}));
        server->setRules({{c.path, status500}});
        const int before = server->requestCount(c.path), catalogueBefore = server->requestCount("/apps.json");
        std::shared_ptr<MoreGamesData> data = fetch();
        MoreGamesIconCycle cycle(data, nullptr);
        cycle.onEnter();
        advance(88);  // 29 checks
        EXPECT_FALSE(data->isReady());
        // Tries at 0, 3, 9, 21 and 45 s, the next at 93.
        EXPECT_EQ(server->requestCount(c.path) - before, 5);
        EXPECT_EQ(server->requestCount("/apps.json") - catalogueBefore, c.catalogueRequests);
        EXPECT_EQ(server->requestCount("/icons/1.png"), c.goodIconRequests);
        EXPECT_GT(data->retryTime(), host->time());
        cycle.onExit();
        std::filesystem::remove_all(tmp / "cache/icons");
        G::moreGamesData.reset();
    }

    // A request with no answer at all: the client's own words follow the code.
    log.lines.clear();
    server->setRules({});
    DesktopUtils::Settings nowhere;
    nowhere.moreGamesURL = "http://127.0.0.1:9/x?a";
    Utils::install(std::make_shared<DesktopUtils>(nowhere));
    fetch();
    ASSERT_TRUE(logged("More Games HTTP code: 0"));
    const auto code = std::find(log.lines.begin(), log.lines.end(), "More Games HTTP code: 0");
    ASSERT_NE(code + 1, log.lines.end());
    EXPECT_THAT(code[1], testing::StartsWith("More Games HTTP error: "));
    EXPECT_THAT(code[1], testing::HasSubstr("127.0.0.1"));
}

TEST_F(MoreGamesTest, ARefreshUnderWayIgnoresAnother) {
    serveCatalogue("{\"apps\": []}");
    // createShared() starts the fetch itself, so the data is already refreshing when it is
    // returned, with no call to refresh().
    std::shared_ptr<MoreGamesData> data = MoreGamesData::createShared();
    EXPECT_TRUE(data->isRefreshing());
    // This call returns without queueing anything: after the first fetch settles there is still
    // one request.
    data->refresh();
    EXPECT_TRUE(logged("More Games is already fetching data."));
    settle();
    EXPECT_TRUE(data->isReady());
    EXPECT_EQ(server->requestCount("/apps.json"), 1);
}

TEST_F(MoreGamesTest, TheButtonRevolvesOneTwoThreeOneEveryFiveSeconds) {
    for (const char* n : {"1.png", "2.png", "3.png"}) serveIcon(n);
    serveCatalogue(
        apps({app("One", iconURL("1.png")), app("Two", iconURL("2.png")), app("Three", iconURL("3.png"))}));
    std::shared_ptr<MoreGamesData> data = fetch();
    ASSERT_TRUE(data->isReady());

    struct Shown {
        // Frames are recorded instead of seconds so that the moments can be compared exactly,
        // without rounding.
        uint64_t frame;
        int position;
        std::string icon;
    };
    std::vector<Shown> shown;
    // The entry is read without a null check, which holds because all three games have a cached
    // icon. The unique_ptr lets the test end the cycle early, further down.
    auto cycle = std::make_unique<MoreGamesIconCycle>(data, [&](const MoreGamesData::Entry* e) {
        shown.push_back({host->frameCount(), e->position, e->icon_file.value_or("")});
    });
    const uint64_t entered = host->frameCount();
    cycle->onEnter();
    // Half a second past the fourth image at 18 s, and well short of the fifth at 23 s.
    advance(18.5);

    // The loop below reads four elements, so a wrong count has to stop the test here.
    ASSERT_EQ(shown.size(), 4u);
    const int want[] = {1, 2, 3, 1};
    const double at[] = {3, 8, 13, 18};  // the first check, then every 5 s
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].position, want[i]) << i;
        EXPECT_EQ(shown[i].frame - entered, host->clock().framesFor(at[i])) << i;
    }
    EXPECT_EQ(shown[1].icon, cacheFile("2.png"));
    // After 1, 2, 3 the cycle has wrapped, so the current entry is the first again and not one
    // past the end.
    EXPECT_EQ(cycle->currentEntry()->name, "One");
    EXPECT_EQ(countLogged("check More Games data ready -- true"), 1u);

    // The director's pause holds the timers; the button's exit stops only the check.
    engine::Director::shared().pause();
    advance(10);
    // Ten seconds of running time would have brought two more images.
    EXPECT_EQ(shown.size(), 4u);
    engine::Director::shared().resume();
    cycle->onExit();
    advance(5);
    // The pause fell at 18.5 s, leaving 4.5 s to the next image at 23 s. These 5 s reach it even
    // though onExit() has been called, so leaving the scene does not stop the revolving.
    EXPECT_EQ(shown.size(), 5u);
    // The cycle's end is the revolve's end.
    cycle.reset();
    // The revolve timer runs on the data's clock node, which outlives the cycle. The cycle has to
    // take its timer away when destroyed, or the timer would go on calling into an object that is
    // gone.
    EXPECT_EQ(data->clockNode().getNumberOfTimers(), 0u);
    advance(10);
    EXPECT_EQ(shown.size(), 5u);
}

// The server picks icon addresses: whatever their names, they land in the icon folder under names of
// their own, and the game's files stay as they were. Only http and https are asked for, and an
// icon_file the document brings is dropped.
TEST_F(MoreGamesTest, HostileIconAddressesNeverReachTheGamesFiles) {
    for (const std::string& name : catalogue_server::kCollidingIconNames) {
        serveIcon(name);
        tmp.write("data/" + name, "the game's own " + name);
    }
    serveIcon("good.png");
    const std::string origin = catalogue_server::kPlaceholderOrigin;
    std::vector<std::string> entries;
    for (const std::string& name : catalogue_server::kCollidingIconNames)
        entries.push_back(app(name, iconURL(name)));
    entries.push_back(app("dots", origin + "/icons/.."));
    entries.push_back(app("file", "file:///etc/hostname"));
    entries.push_back(app("script", "javascript:alert(1)"));
    entries.push_back(app("planted", iconURL("good.png"), ", \"icon_file\": \"/etc/hostname\""));
    serveCatalogue(apps(entries));
    std::shared_ptr<MoreGamesData> data = fetch();
    EXPECT_FALSE(data->isReady());  // the dots, file and script entries fail

    for (const std::string& name : catalogue_server::kCollidingIconNames) {
        EXPECT_EQ(testing_io::readAll(tmp / ("data/" + name)), "the game's own " + name);
        EXPECT_EQ(testing_io::readAll(cacheFile(name)), iconBytes(name));
    }
    EXPECT_TRUE(logged("download failed for URL file:///etc/hostname"));
    EXPECT_TRUE(logged("refused to download javascript:alert(1): not an http or https address"));
    EXPECT_EQ(data->entry(7)->icon_file, cacheFile("good.png"));

    EXPECT_EQ(filesUnder(tmp / "data"),
              (std::set<std::string>{"store.json", "bqa460_design_dress001.png", "screenshot.jpg"}));
    std::set<std::string> want{"icons"};
    for (const std::string& name : catalogue_server::kCollidingIconNames)
        want.insert("icons/" + std::filesystem::path(cacheFile(name)).filename().string());
    want.insert("icons/" + std::filesystem::path(cacheFile("good.png")).filename().string());
    EXPECT_EQ(filesUnder(tmp / "cache"), want);
}

// Icons that decode past the icon budget, bodies cut short without a length, and bodies that are
// no picture are never kept; the catalogue is done with error and nothing is left behind.
TEST_F(MoreGamesTest, OnlyWholeIconsWithinTheBudgetAreKept) {
    struct Case {
        const char* what;
        catalogue_server::Answer answer;
        std::string error;
    };
    catalogue_server::Answer huge, cut, cutWhole, text;
    huge.pngSide = 8192;
    cut.cutAfter = 40;
    cutWhole.cutAfter = 100000;  // cut after the end: the whole icon, with no length
    text.contentType = "image/png";
    const Case cases[] = {
        {"8192 x 8192", huge, "refused by the validator: not an icon"},
        {"cut short with no length", cut, "refused by the validator: not an icon"},
        {"no picture", text, "refused by the validator: not an icon"},
        {"whole with no length", cutWhole, ""},
    };
    serveIcon("a.png");
    serveCatalogue(apps({app("A", iconURL("a.png"))}));
    tmp.write("site/icons/text.png", "not a picture");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        catalogue_server::Answer answer = c.answer;
        server->setRules({{"/icons/", answer}});
        serveCatalogue(apps({app("A", iconURL(std::string(c.what) == "no picture" ? "text.png" : "a.png"))}));
        std::shared_ptr<MoreGamesData> data = fetch();
        if (c.error.empty()) {
            EXPECT_TRUE(data->isReady());
            EXPECT_EQ(testing_io::readAll(cacheFile("a.png")), iconBytes("a.png"));
        } else {
            EXPECT_TRUE(data->hasError());
            EXPECT_TRUE(logged("More Games HTTP error: " + c.error));
            EXPECT_TRUE(filesUnder(tmp / "cache/icons").empty());
        }
        G::moreGamesData.reset();
    }
}

// A cached icon that no longer loads is deleted when it is shown, and the next check fetches it;
// a FIFO in its place is refused at once, never blocking the game.
TEST_F(MoreGamesTest, ABrokenCachedIconIsDeletedAndFetchedAgain) {
    serveIcon("1.png");
    serveIcon("2.png");
    serveCatalogue(apps({app("One", iconURL("1.png")), app("Two", iconURL("2.png"))}));
    const std::function<void(const std::string&)> breakages[] = {
        [&](const std::string& file) {
            tmp.write(std::filesystem::relative(file, tmp.path()), "\x89PNG cut");
        },
        [](const std::string& file) {
            std::filesystem::remove(file);
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        },
    };
    for (const auto& breakIt : breakages) {
        std::shared_ptr<MoreGamesData> data = fetch();
        ASSERT_TRUE(data->isReady());
        engine::TextureCache::resetShared();
        breakIt(cacheFile("2.png"));
        const int requests = server->requestCount("/icons/2.png");

        EXPECT_NE(data->iconSprite(*data->entry(1)), nullptr);
        EXPECT_EQ(data->iconSprite(*data->entry(2)), nullptr);
        EXPECT_TRUE(
            logged("cached icon " + cacheFile("2.png") + " does not load; removed, to be fetched again"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(cacheFile("2.png"))));
        EXPECT_EQ(data->entry(2)->icon_file, std::nullopt);
        EXPECT_FALSE(data->isReady());

        MoreGamesIconCycle cycle(data, nullptr);
        cycle.onEnter();
        advance(3);
        settle();
        EXPECT_TRUE(data->isReady());
        EXPECT_EQ(data->entry(2)->icon_file, cacheFile("2.png"));
        EXPECT_EQ(server->requestCount("/icons/2.png"), requests + 1);
        cycle.onExit();
        G::moreGamesData.reset();
    }
    EXPECT_TRUE(logged("cached icon " + cacheFile("2.png") + " cannot be read: not a regular file"));
    EXPECT_EQ(server->requestCount("/apps.json"), 2);
}

// The icon folder keeps within its bound: icons no document uses go first, the oldest first, and
// the icons of a document that would take it past the bound are not fetched (the entries from there
// on have none). An icon over its own bound is refused as it arrives.
TEST_F(MoreGamesTest, TheIconCacheKeepsWithinItsBound) {
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    std::vector<std::string> old;
    for (int i = 0; i < 20; ++i) {
        old.push_back(tmp.write("cache/icons/old" + std::to_string(i) + ".png", std::string(1 << 20, 'o')));
        fs::last_write_time(old.back(), now - std::chrono::hours(100 - i));
    }
    // Fifteen icons of a million bytes fit beside what room is left for one more; the sixteenth fills it.
    std::vector<std::string> entries;
    for (int i = 0; i < 18; ++i) {
        const std::string name = "big" + std::to_string(i) + ".png";
        tmp.write("site/icons/" + name, iconBytes(name) + std::string(1000000 - iconBytes(name).size(), ' '));
        entries.push_back(app("Big", iconURL(name)));
    }
    serveCatalogue(apps(entries));
    std::shared_ptr<MoreGamesData> data = fetch();

    EXPECT_TRUE(data->isReady());
    EXPECT_TRUE(logged("More Games: old icons dropped from the icon cache: 5 files, 5242880 bytes"));
    EXPECT_TRUE(logged("More Games: the icon cache is full; the entries from 17 on are shown without icons"));
    EXPECT_EQ(data->entry(16)->icon_file, cacheFile("big15.png"));
    EXPECT_EQ(data->entry(17)->icon_file, std::nullopt);
    EXPECT_EQ(server->requestCount("/icons/big16.png"), 0);
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(tmp / "cache/icons")) total += e.file_size();
    EXPECT_LE(total, MoreGamesData::kIconCacheBytes);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(fs::exists(old[size_t(i)])) << "old" << i;  // all of them, in time
    G::moreGamesData.reset();

    // Over an icon's own bound: refused whatever the client's body cap.
    catalogue_server::Answer twoMB;
    twoMB.bodySize = 2 << 20;
    server->setRules({{"/icons/", twoMB}});
    serveCatalogue(apps({app("Huge", iconURL("big16.png"))}));
    data = fetch();
    EXPECT_TRUE(data->hasError());
    EXPECT_TRUE(logged("More Games HTTP error: body larger than 1048576 bytes"));
    EXPECT_FALSE(fs::exists(cacheFile("big16.png")));
}

// A body nested far too deep is refused before anything is built, and no log line carries a body.
TEST_F(MoreGamesTest, DeepOrHugeDocumentsNeverReachTheLogWhole) {
    catalogue_server::Answer deep;
    // Building such a tree by recursion could exhaust the stack, so the depth is checked against a
    // limit of 64 levels first.
    deep.nestedDepth = 200000;
    server->setRules({{"/apps.json", deep}});
    std::shared_ptr<MoreGamesData> data = fetch();
    EXPECT_TRUE(data->hasError());
    EXPECT_TRUE(logged("JSON data parse error."));
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("nested deeper than 64 levels") != std::string::npos;
    }));
    // The bound applies to every line, because the body could slip into an error message just as
    // well as into the ready line.
    for (const std::string& line : log.lines) EXPECT_LT(line.size(), 1000u) << line.substr(0, 80);

    // A wide document of 200 KB is fine, and the ready line stays short.
    log.lines.clear();
    server->setRules({});
    // The padding sits in a key the catalogue does not use and within the top level, so it tests
    // size without depth.
    serveCatalogue("{\"apps\": [], \"pad\": \"" + std::string(200000, 'x') + "\"}");
    G::moreGamesData.reset();
    data = fetch();
    EXPECT_TRUE(data->isReady());
    for (const std::string& line : log.lines) EXPECT_LT(line.size(), 1000u) << line.substr(0, 80);
}

// The get button: the callback is requested at once and the store page opened 0.2 s later, each
// only for an http or https address.
TEST_F(MoreGamesTest, TheGetButtonRequestsAndOpensOnlyWebAddresses) {
    serveIcon("i.png");
    // The entries become positions 1 to 4: both addresses good, both with refused schemes, none at
    // all, and an upper-case scheme with a callback that is not a string.
    serveCatalogue(apps({
        app("web", iconURL("i.png"),
            ", \"url\": \"https://store.invalid/a\", \"click_callback\": \"" +
                std::string(catalogue_server::kPlaceholderOrigin) + "/click/a\""),
        app("hostile", iconURL("i.png"),
            ", \"url\": \"javascript:alert(1)\", \"click_callback\": \"file:///etc/hostname\""),
        app("bare", iconURL("i.png")),
        app("odd", iconURL("i.png"), ", \"url\": \"HTTP://store.invalid/b c\", \"click_callback\": 7"),
    }));
    std::shared_ptr<MoreGamesData> data = fetch();
    ASSERT_TRUE(data->isReady());

    // The recording bridge shows what the catalogue itself asks for.
    auto recording = std::make_shared<RecordingUtils>();
    // Installed after the fetch, so the recorded calls start empty of the catalogue's own
    // downloads.
    Utils::install(recording);
    auto button = engine::Node::create();
    host->director().runWithScene(engine::make<engine::Scene>());
    // The delayed open is tied to this node, and the node's timers run only while it is in the
    // running scene.
    host->director().getRunningScene()->addChild(button);

    const std::string callback = served(std::string(catalogue_server::kPlaceholderOrigin) + "/click/a");
    struct Case {
        int position;
        std::vector<std::string> calls;  // by the bridge, 0.25 s after the click
        std::vector<std::string> refusals;
    };
    const Case cases[] = {
        {1, {"new", "httpGet " + callback, "release", "openURL https://store.invalid/a"}, {}},
        {2,
         {},
         {"refused to request file:///etc/hostname: not an http or https address",
          "refused to open javascript:alert(1): not an http or https address"}},
        {3, {}, {}},
        {4, {}, {"refused to open HTTP://store.invalid/b c: not an http or https address"}},
        {9, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        recording->calls.clear();
        log.lines.clear();
        data->clickEntry(c.position, button.get());
        // Short of the 0.2 s delay: for position 1 the three callback calls are recorded by now
        // and the open is not, so early is 3 of 4.
        advance(0.15);
        const size_t early = recording->calls.size();
        advance(0.1);
        // The whole log is compared, which also fixes the order: the click, then the callback's
        // refusal, then the page's.
        std::vector<std::string> want{"button " + std::to_string(c.position) + " clicked"};
        want.insert(want.end(), c.refusals.begin(), c.refusals.end());
        EXPECT_EQ(log.lines, want);
        EXPECT_EQ(recording->calls, c.calls);
        if (!c.calls.empty()) {
            EXPECT_EQ(early, c.calls.size() - 1);
        }  // the open comes 0.2 s later
    }

    // A delayed open belongs to its owner: a button gone before it fires opens nothing.
    recording->calls.clear();
    data->clickEntry(1, button.get());
    // Goes away with no time passed since the click, so the open is still pending when its owner
    // leaves the scene.
    button->removeFromParent();
    advance(0.5);
    EXPECT_THAT(recording->calls, testing::Not(testing::Contains("openURL https://store.invalid/a")));
}

}  // namespace
