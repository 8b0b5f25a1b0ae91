#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MoreGamesFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/crosspromo/MoreGamesIconCycle.h"

namespace {

using testing::ElementsAre;
using testing::IsSubsetOf;
using testing_mg::filesUnder;
using testing_mg::MoreGamesTest;
using namespace std::chrono_literals;

std::string app(const std::string& name, const std::string& icon, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"icon\": \"" + icon + "\"" + extra + "}";
}

std::string apps(const std::vector<std::string>& entries) {
    std::string out = "{\"apps\": [";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
    return out + "]}";
}

TEST(MoreGamesEscapes, EscapesBecomeUtf8BytesAndEverythingElseStays) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Caf\\u00e9", "Caf\xc3\xa9"},                   // two bytes
        {"\\u00C9", "\xc3\x89"},                         // upper-case digits
        {"\\u0041\\u007e", "A~"},                        // one byte each
        {"\\u20ac", "\xe2\x82\xac"},                     // three bytes
        {"\\u07ff\\u0800", "\xdf\xbf\xe0\xa0\x80"},      // the two- to three-byte edge
        {"\\ud83d\\ude00", "\xed\xa0\xbd\xed\xb8\x80"},  // each surrogate half on its own
        {"a\\u0022b", "a\"b"},                           // a quotation mark, bare
        {"\\u00g9 \\u12 \\n \\U00e9 \\u", "\\u00g9 \\u12 \\n \\U00e9 \\u"},
    };
    for (const Case& c : cases) EXPECT_EQ(MoreGamesData::convertUnicodeEscapes(c.in), c.out) << c.in;
}

TEST(MoreGamesCacheName, TheLastSegmentIsTheNameUnlessItCouldLeaveTheFolder) {
    struct Case {
        std::string url;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"http://h/icons/game1.png", "game1.png"},
        {"http://h/other/game1.png", "game1.png"},  // the same file as the one above
        {"http://h/i.png?v=2", "i.png?v=2"},
        {"http://h/a%2F..%2Fb", "a%2F..%2Fb"},  // literal, and plain
        {"http://h/Cr\xc3\xa8me.png", "Cr\xc3\xa8me.png"},
        {"noslash.png", "noslash.png"},
        {"http://h/..", std::nullopt},
        {"http://h/.", std::nullopt},
        {"http://h/", std::nullopt},
        {"http://h/x\\y", std::nullopt},
        {"http://h/a\x01b", std::nullopt},
        {"http://h/a\x7f", std::nullopt},
        {std::string("http://h/a\0b", 12), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MoreGamesData::cacheName(c.url), c.name) << c.url;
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
    EXPECT_EQ(data->url, server->origin() + "/apps.json?app=test&format=json");
    EXPECT_TRUE(data->isReady());
    EXPECT_FALSE(data->hasError());
    EXPECT_FALSE(data->isRefreshing());
    ASSERT_NE(data->getData(), nullptr);
    EXPECT_EQ((*data->getData())["apps"][0]["icon_file"], cacheFile("game1.png"));

    std::vector<MoreGamesData::Entry> entries = data->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].position, 1);
    EXPECT_EQ(entries[0].name, "Caf\xc3\xa9 Cupcakes");
    EXPECT_EQ(entries[0].icon_file, cacheFile("game1.png"));
    EXPECT_EQ(entries[0].url, "https://store.invalid/1");
    EXPECT_EQ(entries[0].click_callback, "http://x.invalid/c");
    EXPECT_EQ(entries[1].url, std::nullopt);
    EXPECT_EQ(testing_io::readAll(cacheFile("game2.png")), "icon game2.png");

    const std::string icon1 = served(iconURL("game1.png"));
    ASSERT_GE(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "HTTP request to " + data->url + " sent, waiting for response...");
    EXPECT_EQ(log.lines[1], "More Games HTTP code: 200");
    EXPECT_THAT(log.lines[2], testing::StartsWith("More Games HTTP response header:\nHTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(log.lines[3], "downloading " + icon1 + " as ... " + cacheFile("game1.png"));
    EXPECT_EQ(log.lines[4], "URL " + icon1 + " saved to file " + cacheFile("game1.png"));
    EXPECT_THAT(log.lines.back(), testing::StartsWith("More Games data is ready:\n{"));
    EXPECT_THAT(server->requests(), ElementsAre("/apps.json", "/icons/game1.png", "/icons/game2.png"));

    // A second catalogue finds the icons in the cache.
    std::shared_ptr<MoreGamesData> again = fetch();
    EXPECT_TRUE(again->isReady());
    EXPECT_TRUE(logged("file cache for URL " + icon1 + " is found, no download required"));
    EXPECT_EQ(server->requestCount("/icons/game1.png"), 1);
}

TEST_F(MoreGamesTest, AnEmptyCatalogueIsReadyAndTheButtonKeepsItsBaseImage) {
    serveCatalogue("{\"apps\": []}");
    std::shared_ptr<MoreGamesData> data = fetch();
    EXPECT_TRUE(data->isReady());
    EXPECT_TRUE(data->entries().empty());  // the list shows "Coming Soon..."

    int shown = 0, hidden = 0;
    MoreGamesIconCycle cycle(data, [&](const MoreGamesData::Entry* e) { e ? ++shown : ++hidden; });
    cycle.onEnter();
    advance(3);
    EXPECT_TRUE(logged("check More Games data ready -- true"));
    advance(5);
    EXPECT_EQ(shown, 0);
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
        {"an escaped quotation mark",
         apps({app("Say \\u0022hi\\u0022", iconURL("a.png"))}),
         {},
         "JSON data parse error.",
         {}},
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
        EXPECT_TRUE(filesUnder(tmp / "data").empty());
        EXPECT_EQ(server->requestCount("/icons/a.png"), 0);
    }
}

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
    EXPECT_EQ(filesUnder(tmp / "data"), (std::set<std::string>{"1.png", "3.png"}));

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

    EXPECT_EQ(server->requestCount("/apps.json"), 2);
    EXPECT_EQ(server->requestCount("/icons/1.png"), 1);
    EXPECT_EQ(server->requestCount("/icons/2.png"), 2);
    EXPECT_EQ(server->requestCount("/icons/3.png"), 1);
    EXPECT_EQ(testing_io::readAll(cacheFile("2.png")), "icon 2.png");
}

TEST_F(MoreGamesTest, ARefreshUnderWayIgnoresAnother) {
    serveCatalogue("{\"apps\": []}");
    std::shared_ptr<MoreGamesData> data = MoreGamesData::createShared();
    EXPECT_TRUE(data->isRefreshing());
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
        uint64_t frame;
        int position;
        std::string icon;
    };
    std::vector<Shown> shown;
    auto cycle = std::make_unique<MoreGamesIconCycle>(data, [&](const MoreGamesData::Entry* e) {
        shown.push_back({host->frameCount(), e->position, e->icon_file.value_or("")});
    });
    const uint64_t entered = host->frameCount();
    cycle->onEnter();
    advance(18.5);

    ASSERT_EQ(shown.size(), 4u);
    const int want[] = {1, 2, 3, 1};
    const double at[] = {3, 8, 13, 18};  // the first check, then every 5 s
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].position, want[i]) << i;
        EXPECT_EQ(shown[i].frame - entered, host->clock().framesFor(at[i])) << i;
    }
    EXPECT_EQ(shown[1].icon, cacheFile("2.png"));
    EXPECT_EQ(cycle->currentEntry()->name, "One");
    EXPECT_EQ(countLogged("check More Games data ready -- true"), 1u);

    // The director's pause holds the timers; the button's exit stops only the check.
    engine::Director::shared().pause();
    advance(10);
    EXPECT_EQ(shown.size(), 4u);
    engine::Director::shared().resume();
    cycle->onExit();
    advance(5);
    EXPECT_EQ(shown.size(), 5u);
    // The cycle's end is the revolve's end.
    cycle.reset();
    EXPECT_EQ(data->clockNode().getNumberOfTimers(), 0u);
    advance(10);
    EXPECT_EQ(shown.size(), 5u);
}

TEST_F(MoreGamesTest, HostileIconNamesFailCleanlyAndNothingIsWrittenOutsideTheCache) {
    serveIcon("good.png");
    serveIcon("b");
    const std::string origin = catalogue_server::kPlaceholderOrigin;
    serveCatalogue(apps({
        app("dots", origin + "/icons/.."),
        app("empty", origin + "/icons/"),
        app("backslash", origin + "/icons/x\\\\y"),
        app("encoded", origin + "/icons/a%2F..%2Fb"),
        app("file", "file:///etc/hostname"),
        app("script", "javascript:alert(1)"),
        app("good", iconURL("good.png")),
    }));
    std::shared_ptr<MoreGamesData> data = fetch();
    EXPECT_FALSE(data->isReady());
    EXPECT_TRUE(data->hasError());
    EXPECT_FALSE(data->isRefreshing());
    for (const char* name : {"..", "", "x\\y"})
        EXPECT_TRUE(logged("download failed for URL " + served(origin + "/icons/" + name))) << name;
    // Kept literal: a plain name in the cache folder, asked for as it is written.
    EXPECT_TRUE(
        logged("downloading " + served(origin + "/icons/a%2F..%2Fb") + " as ... " + cacheFile("a%2F..%2Fb")));
    EXPECT_TRUE(logged("download failed for URL file:///etc/hostname"));
    EXPECT_TRUE(logged("download failed for URL javascript:alert(1)"));
    // The pass went on to the last entry.
    EXPECT_EQ(data->entry(7)->icon_file, cacheFile("good.png"));

    EXPECT_EQ(filesUnder(tmp / "data"), (std::set<std::string>{"good.png"}));
    EXPECT_EQ(filesUnder(tmp.path()),
              (std::set<std::string>{"data", "data/good.png", "site", "site/apps.json", "site/icons",
                                     "site/icons/b", "site/icons/good.png"}));
    EXPECT_THAT(server->requests(), IsSubsetOf({"/apps.json", "/icons/a/../b", "/icons/good.png"}));
}

// The get button: the callback is requested at once and the store page opened 0.2 s later, each
// only for an http or https address.
TEST_F(MoreGamesTest, TheGetButtonRequestsAndOpensOnlyWebAddresses) {
    serveIcon("i.png");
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
    Utils::install(recording);
    auto button = engine::Node::create();
    host->director().runWithScene(engine::make<engine::Scene>());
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
        advance(0.15);
        const size_t early = recording->calls.size();
        advance(0.1);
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
    button->removeFromParent();
    advance(0.5);
    EXPECT_THAT(recording->calls, testing::Not(testing::Contains("openURL https://store.invalid/a")));
}

}  // namespace
