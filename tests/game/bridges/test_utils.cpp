/*
 * Exercises the desktop bridge: opening links, naming and filling the picture album, reading
 * files, HTTP requests, dimming, hit tests on transparent pixels, pausing and call tracing. The
 * fixture installs a DesktopUtils whose launcher only records addresses and whose album lies in a
 * temporary folder, so the static Utils calls reach that object. Album saves and HTTP requests
 * answer through callbacks later, so their tests first check that nothing has arrived, then finish
 * the pending work and look at the answers. The folder lookup tests stand apart from the fixture
 * and work on text or on environment variables that are put back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Node.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "game/base/AppTestSupport.h"
#include "game/bridges/utils/PicturesFolder.h"
#include "game/bridges/utils/UtilsDesktop.h"

using namespace game;

namespace {

using testing_app::Lines;

class UtilsTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        DesktopUtils::Settings s;
        // Records the address instead of starting a program, and returns true to report that it
        // opened. Tests that need a failing launcher replace it through settings().
        s.launcher = [this](const std::string& url) {
            launched.push_back(url);
            return true;
        };
        // The folder is only named here, not created, so a test can tell whether a save made it.
        s.picturesDir = tmp / "album";
        utils = std::make_shared<DesktopUtils>(s);
        Utils::install(utils);
    }
    void TearDown() override { GameTest::TearDown(); }

    testing_io::TempFolder tmp;
    std::shared_ptr<DesktopUtils> utils;
    std::vector<std::string> launched;
};

TEST_F(UtilsTest, OpenURLHandsOnlyWebAddressesToTheLauncherWhole) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/app", true},
        {"http://127.0.0.1:8080/x?y=1#z", true},
        {"HTTPS://Example.COM", true},
        {"hTtP://a", true},
        // Shell characters are no concern: they reach the program as part of one plain argument.
        {"https://a.test/?q=$(touch${IFS}/tmp/x);`id`|cat&&x='1'\"2\"<>*", true},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"httpx://example.com", false},
        {"xhttp://example.com", false},
        {"http:/example.com", false},
        {"http:example.com", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"//example.com", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {std::string("https://example.com/\0x", 22), false},
    };
    // The last address is built with an explicit length of 22: 20 characters up to the slash, the
    // NUL and the x. Without the length the string would end at the NUL and become an ordinary
    // address that opens.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        testing_app::LogCapture log;
        utils->openURL(c.url);
        if (c.opened) {
            // The launcher must receive the very same string, neither escaped nor split, and an
            // opened link writes no log line.
            EXPECT_EQ(launched, std::vector<std::string>{c.url});
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(launched.empty());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_TRUE(log.lines[0].starts_with("openURL: refused")) << log.lines[0];
        }
    }
}

// On a desktop with no application for web addresses, opening one says so in one line and nothing
// else happens.
TEST_F(UtilsTest, AnAddressNothingCanOpenLogsOneLine) {
    // An empty folder stands in for the data and configuration folders, so the lookup finds no
    // application whatever the machine has installed.
    const std::string empty = tmp / "empty";
    std::filesystem::create_directories(empty);
    const char* const vars[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    // An empty optional means the variable was not set, which differs from being set to an empty
    // string. The values are copied because setenv may invalidate the pointer getenv returned.
    std::vector<std::optional<std::string>> saved;
    for (const char* var : vars) {
        const char* v = std::getenv(var);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        setenv(var, empty.c_str(), 1);
    }
    testing_app::LogCapture log;
    EXPECT_FALSE(DesktopUtils::openWithDesktop("https://a.invalid/page"));
    // Restored before the assertion below, since a failing ASSERT leaves the test at once and
    // would let the changed variables reach later tests.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            setenv(vars[i], saved[i]->c_str(), 1);
        else
            unsetenv(vars[i]);
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("openURL: cannot open https://a.invalid/page: ")) << log.lines[0];
}

// On the desktop a link that does not open (refused, or nothing takes it) is said in the game, in a
// message box naming it; an address that opens, or a bridge that does not say so, shows none.
TEST_F(UtilsTest, ALinkThatDoesNotOpenIsSaidInTheGame) {
    // The launcher's answer matters only for an address that is not refused: the file address
    // shows a box although its launcher would return true. With say off there is no box even when
    // opening fails.
    struct Case {
        const char* url;
        bool launcherOpens;
        bool say;
        bool box;
    };
    const Case cases[] = {
        {"https://a.test/page", false, true, true}, {"file:///etc/passwd", true, true, true},
        {"https://a.test/page", true, true, false}, {"https://a.test/page", false, false, false},
        {"file:///etc/passwd", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.launcherOpens ? " opens" : " fails") + (c.say ? " said" : ""));
        utils->settings().launcher = [&c](const std::string&) { return c.launcherOpens; };
        utils->settings().sayWhenNotOpened = c.say;
        utils->openURL(c.url);
        EXPECT_EQ(utils->isMessageBoxOpen(), c.box);
        if (c.box) {
            // Closes the box so the next case starts without one; the true result also confirms
            // that a box was there to close.
            EXPECT_TRUE(utils->closeMessageBox());
        }
    }
}

// The album's name after a save: below the home folder without it, elsewhere the whole path.
TEST_F(UtilsTest, TheAlbumIsNamedAsThePlayerFindsIt) {
    struct Case {
        const char* folder;
        const char* shown;
    };
    // The home folder is matched by whole path parts after the path is tidied.
    // "/home/ann/./Pictures/../Fotos" becomes "/home/ann/Fotos" and is shown as "Fotos", while
    // "/home/anna" merely begins with the same letters and stays whole. The home folder itself
    // also stays whole, as nothing would be left to show.
    const Case cases[] = {
        {"/home/ann/Pictures/Tarvennet", "Pictures/Tarvennet"},
        {"/home/ann/Bilder/Tarvennet/", "Bilder/Tarvennet"},
        {"/home/ann/./Pictures/../Fotos", "Fotos"},
        {"/home/anna/Pictures", "/home/anna/Pictures"},
        {"/home/ann", "/home/ann"},
        {"/media/usb/pics", "/media/usb/pics"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturesFolder::shownName(c.folder, "/home/ann"), c.shown) << c.folder;
    EXPECT_EQ(utils->photosAlbumName(), PicturesFolder::shownName(tmp / "album"));
}

TEST_F(UtilsTest, StoreAndCatalogueAddressesComeFromTheSettings) {
    // The address is opened through the installed bridge, so it lands in the recorded list like
    // any other link.
    Utils::rateUsGP();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], DesktopUtils::Settings().storeURL);
    EXPECT_TRUE(launched[0].starts_with("https://"));

    EXPECT_EQ(Utils::moreGamesURL(), "http://127.0.0.1:9/moregames?app=tarvennet");
    utils->settings().moreGamesURL = "http://127.0.0.1:8123/catalogue";
    EXPECT_EQ(Utils::moreGamesURL(), "http://127.0.0.1:8123/catalogue?app=tarvennet");
    // An address that already has a query is returned unchanged, without the app parameter. In
    // both forms the result contains a question mark, so a caller can append further parameters
    // with "&".
    utils->settings().moreGamesURL = "http://127.0.0.1:8123/c?lang=en";
    EXPECT_EQ(Utils::moreGamesURL() + "&format=json", "http://127.0.0.1:8123/c?lang=en&format=json");
}

TEST(PicturesFolderTest, ReadsThePicturesLineOfUserDirs) {
    struct Case {
        const char* text;
        std::optional<std::string> dir;
    };
    // The value must be quoted, closed and either absolute or start with $HOME as a whole name.
    // Blanks around the line and the equals sign, a carriage return and a final slash are dropped,
    // and escaped quotes are unescaped. When the key occurs twice the last line wins. A result
    // equal to the home folder counts as no folder at all.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/kim/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/kim/Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/Photos\"\r\n", "/home/kim/Photos"},
        {"  XDG_PICTURES_DIR = \"/srv/photos/\"  ", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/kim/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"", "/home/kim/b"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},  // the home folder: disabled
        {"XDG_PICTURES_DIR=\"$HOME\"", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},  // not quoted
        {"XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},    // relative
        {"XDG_PICTURES_DIR=\"$HOMEX/Pictures\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures", std::nullopt},  // never closed
        {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
        {"XDG_PICTURES_DIRS=\"$HOME/Pictures\"", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The home folder is passed with a trailing slash, yet the expected paths have a single
        // one, so joining must not double it.
        EXPECT_EQ(PicturesFolder::parseUserDirs(c.text, "/home/kim/"), c.dir);
    }
}

// Sets environment variables for one test and puts the old values back.
class Environment {
  public:
    void set(const char* name, const std::string& value) {
        const char* old = ::getenv(name);
        // The old value is saved on every call, even for a name changed before; the destructor
        // relies on having the complete sequence.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        const char* old = ::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::unsetenv(name);
    }
    ~Environment() {
        // Undone from last to first so the oldest value is written last. In the test below
        // XDG_CONFIG_HOME is unset, set to a folder and set again: going backwards restores that
        // folder, then unsets the name, then brings back the value from before the test. Going
        // forwards would end on the temporary folder.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PicturesFolderTest, FindsTheFolderFromTheEnvironment) {
    // Declared before env and therefore destroyed after it: HOME has its old value again before
    // the temporary folder object goes away.
    testing_io::TempFolder tmp;
    Environment env;
    env.set("HOME", tmp.path());
    env.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(PicturesFolder::xdgPicturesDir(), tmp / "Pictures");  // no user-dirs.dirs
    tmp.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(PicturesFolder::xdgPicturesDir(), tmp / "Fotos");
    // The default album is a subfolder of the pictures folder, so saved pictures do not mix with
    // the player's own.
    EXPECT_EQ(PicturesFolder::defaultFolder(), tmp / "Fotos/Tarvennet");

    // The file under XDG_CONFIG_HOME takes precedence over the one in .config, which still exists
    // and is used again once the variable holds a relative path.
    tmp.write("conf/user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere/pics\"\n");
    env.set("XDG_CONFIG_HOME", tmp / "conf");
    EXPECT_EQ(PicturesFolder::xdgPicturesDir(), "/elsewhere/pics");
    env.set("XDG_CONFIG_HOME", "conf");  // relative: ignored
    EXPECT_EQ(PicturesFolder::xdgPicturesDir(), tmp / "Fotos");
}

// Begins with the bytes FF D8 FF that open a JPEG file; what follows is filler, enough for a save
// that looks at the start and copies the rest.
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + "JFIF picture bytes";

TEST_F(UtilsTest, SaveToPhotosAlbumCopiesUnderANewNameAndAnswersOnTheMainLoop) {
    const std::string source = tmp.write("screenshot.jpg", kJpeg);
    // Takes number 0002 beforehand. The first save then gets 0001 and the second has to skip to
    // 0003, leaving the older picture untouched.
    tmp.write("album/tarvennet-0002.jpg", "an older picture");
    Lines results;
    auto record = [&](const std::string& r) { results.push_back(r); };

    utils->saveToPhotosAlbum(source, record);
    utils->saveToPhotosAlbum(source, record);
    EXPECT_TRUE(results.empty());  // answered later, not from inside the call
    // Waits for the queued writes and delivers their answers, so the results can be read right
    // after it.
    engine::AtomicFileWriter::shared().finish();
    EXPECT_EQ(results, (Lines{"saveToPhotosAlbumSuccess", "saveToPhotosAlbumSuccess"}));
    EXPECT_EQ(testing_io::readAll(tmp / "album/tarvennet-0001.jpg"), kJpeg);
    EXPECT_EQ(testing_io::readAll(tmp / "album/tarvennet-0002.jpg"), "an older picture");
    EXPECT_EQ(testing_io::readAll(tmp / "album/tarvennet-0003.jpg"), kJpeg);
}

TEST_F(UtilsTest, SaveToPhotosAlbumFails) {
    tmp.write("blocked", "a file where the folder should be");
    struct Case {
        std::string source;
        std::string folder;
    };
    // Two cases fail on the source: a file that does not exist, and one named .jpg whose content
    // starts with other bytes, so the extension alone is not enough. The other two fail on the
    // destination: the folder's path is a file, or lies below one.
    const Case cases[] = {
        {tmp / "missing.jpg", tmp / "album"},
        {tmp.write("not.jpg", "\x89PNG\r\n"), tmp / "album"},
        {tmp.write("ok.jpg", kJpeg), tmp / "blocked"},
        {tmp / "ok.jpg", tmp / "blocked/sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.folder);
        utils->settings().picturesDir = c.folder;
        Lines results;
        testing_app::LogCapture log;
        utils->saveToPhotosAlbum(c.source, [&](const std::string& r) { results.push_back(r); });
        engine::AtomicFileWriter::shared().finish();
        // A failure must answer exactly once and log one line; a caller left without an answer
        // would go on waiting.
        EXPECT_EQ(results, Lines{"saveToPhotosAlbumFailed"});
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // The two cases with a bad source name this folder as destination, so its absence shows that
    // the source is checked before the folder is created.
    EXPECT_FALSE(std::filesystem::exists(tmp / "album"));
}

TEST_F(UtilsTest, FilesComeThroughTheEnginesFileUtilities) {
    tmp.write("assets/iPhone/app.csv", "key,value\n");
    engine::FileUtils::shared().setResourceRoot(tmp.path());
    // Plain names are resolved through this search path below the resource root, while a full path
    // is found as it stands.
    engine::FileUtils::shared().addSearchPath("assets/iPhone");
    EXPECT_TRUE(Utils::isFileExist("app.csv"));
    EXPECT_TRUE(Utils::isFileExist(tmp / "assets/iPhone/app.csv"));
    EXPECT_FALSE(Utils::isFileExist("assets.pak"));
    auto data = Utils::getFileData("app.csv");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getData(), "key,value\n");
    // Empties the contents but leaves the object usable, so reading it afterwards gives an empty
    // string.
    data->delete_();
    EXPECT_EQ(data->getData(), "");
    EXPECT_EQ(Utils::getFileData("missing.csv"), nullptr);
}

TEST_F(UtilsTest, HttpGetAnswersOnTheMainLoopWithTheClientsWordsAndReleaseDropsTheAnswer) {
    // Port 9 on loopback: nothing listens, so the answer is status 0 without leaving the machine.
    struct Answer {
        // No answer carries -1: a failed connection reports 0, so -1 after draining means the
        // callback never ran.
        int status = -1;
        std::string headers, body, error;
    };
    Answer plain, saved, dropped;
    engine::FileUtils::shared().setWritablePath(tmp / "data");
    auto r1 = Utils::new_();
    r1->httpGet("http://127.0.0.1:9/catalogue",
                [&](int s, const std::string& h, const std::string& b, const std::string& e) {
                    plain = {s, h, b, e};
                    // Released from inside its own callback, after the answer has been copied out;
                    // the request has to survive being released at that point.
                    r1->release();
                });
    auto r2 = Utils::new_();
    // The extra arguments ask for the body to be stored as a file: its name, then the subfolders,
    // ended by a null pointer.
    r2->httpGet("http://127.0.0.1:9/icon.png",
                [&](int s, const std::string& h, const std::string& b, const std::string& e) {
                    saved = {s, h, b, e};
                },
                true, "icon.png", {"icons", nullptr});
    auto r3 = Utils::new_();
    r3->httpGet("http://127.0.0.1:9/x", [&](int s, const std::string&, const std::string&,
                                            const std::string&) { dropped.status = s; });
    // Released while the request may still be running. The client finishes it all the same, but
    // the callback must not be called, so dropped keeps its -1.
    r3->release();

    // Waits only for the client to finish its transfers. The callbacks run when the main queue is
    // drained, which is why plain still holds -1 on the next line.
    ASSERT_TRUE(engine::HttpClient::shared().waitIdle(std::chrono::seconds(20)));
    EXPECT_EQ(plain.status, -1);  // nothing from inside the call
    engine::MainQueue::shared().drain();
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.headers, "");
    // The client's own words reach the caller (libcurl's "Failed to connect to 127.0.0.1 port 9 ...").
    EXPECT_THAT(plain.error, testing::HasSubstr("127.0.0.1"));
    // Without the wall clock's figures: a headless run logs the same words every time.
    EXPECT_THAT(plain.error, testing::Not(testing::HasSubstr(" after ")));
    EXPECT_EQ(saved.status, 0);
    EXPECT_FALSE(saved.error.empty());
    // Into the subfolder the caller named.
    EXPECT_EQ(saved.body, engine::FileUtils::shared().writablePath() + "icons/icon.png");
    EXPECT_EQ(dropped.status, -1);
}

TEST_F(UtilsTest, ColorDimDarkensAndGivesTheOldColourBack) {
    auto widget = engine::Node::create();
    auto child = engine::Node::create();
    widget->addChild(child);
    widget->setColor({200, 100, 50});

    utils->setColorDim(widget.get(), true);
    // Dimming sets a flat grey of 153, which is 0.6 x 255, whatever the colour was; scaling 200,
    // 100, 50 would give three different values. The child shows the same grey because it takes on
    // its parent's colour.
    EXPECT_EQ(widget->getColor(), (engine::Color3B{153, 153, 153}));
    EXPECT_EQ(child->getDisplayedColor(), (engine::Color3B{153, 153, 153}));
    utils->setColorDim(widget.get(), true);  // twice: the old colour is still the first one
    utils->setColorDim(widget.get(), false);
    EXPECT_EQ(widget->getColor(), (engine::Color3B{200, 100, 50}));
    utils->setColorDim(widget.get(), false);  // not dimmed: left alone
    EXPECT_EQ(widget->getColor(), (engine::Color3B{200, 100, 50}));
    // A null widget must be accepted and ignored.
    utils->setColorDim(nullptr, true);
}

// A 4 x 2 picture: the left half opaque, the right half alpha 20, one texel at alpha 26.
std::shared_ptr<engine::Texture> halfTransparent() {
    engine::Image image(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, x < 2 ? engine::Color4B{200, 0, 0, 255} : engine::Color4B{0, 0, 20, 20});
    // Image rows count from the top, while the hit tests use points with y going up, so this texel
    // is found at y between 1 and 2. Its alpha of 26 lies just above a tenth of 255 (25.5), and
    // the 20 of its neighbours lies below.
    image.setPixel(3, 0, {0, 0, 26, 26});  // top row, right-most
    return engine::Texture::create(std::move(image));
}

TEST_F(UtilsTest, TransparentHitTestReadsTheTexelUnderThePoint) {
    auto sprite = engine::Sprite::createWithTexture(halfTransparent());
    sprite->setScale(10);  // scale does not matter: the point is in the sprite's own space
    struct Case {
        engine::Vec2 p;
        bool transparent;
    };
    // The sprite is 4 x 2 in its own space. The point (3.5, 1.5) falls in column 3 of the upper
    // row, alpha 26, and is a hit; (3.5, 0.5) falls in the lower row, alpha 20, and is not. Points
    // outside count as transparent, and x = 4 is already outside because the right edge is
    // excluded.
    const Case whole[] = {
        {{0.5f, 0.5f}, false}, {{1.9f, 1.9f}, false},
        {{2.1f, 0.5f}, true},  {{3.5f, 1.5f}, false},  // (3, 0) from the top: alpha 26, just above a tenth
        {{3.5f, 0.5f}, true},  {{-0.1f, 1}, true},
        {{1, 2.5f}, true},     {{4, 1}, true},
    };
    for (const auto& c : whole)
        EXPECT_EQ(Utils::transparentHitTest(sprite.get(), c.p), c.transparent) << c.p.x << "," << c.p.y;

    // Flipped: the picture is mirrored inside the same rectangle.
    sprite->setFlippedX(true);
    // Mirroring turns x = 0.5 into 4 - 0.5 = 3.5, the see-through side, and 3.5 into 0.5, the
    // opaque one.
    EXPECT_TRUE(Utils::transparentHitTest(sprite.get(), {0.5f, 0.5f}));
    EXPECT_FALSE(Utils::transparentHitTest(sprite.get(), {3.5f, 0.5f}));
    sprite->setFlippedX(false);

    // Only the right half of the texture: the content is that rectangle.
    sprite->setTextureRect({2, 0, 2, 2});
    // Points are now measured from the rectangle's corner: (0.5, 0.5) reads column 2 of the lower
    // row with alpha 20, and (1.5, 1.5) reads column 3 of the upper row with alpha 26.
    EXPECT_TRUE(Utils::transparentHitTest(sprite.get(), {0.5f, 0.5f}));
    EXPECT_FALSE(Utils::transparentHitTest(sprite.get(), {1.5f, 1.5f}));
}

TEST_F(UtilsTest, TransparentHitTestOnAWidgetUsesItsSprite) {
    auto widget = engine::Node::create();
    widget->setContentSize({40, 20});
    auto sprite = engine::Sprite::createWithTexture(halfTransparent());
    sprite->setScale(10);
    sprite->setPosition(20, 10);  // centred in the widget
    // The tag is how the hit test finds the sprite that draws the widget. Scaled by 10 and
    // centred, it covers the 40 x 20 widget exactly, so (5, 5) becomes (0.5, 0.5) in the sprite,
    // (25, 5) becomes (2.5, 0.5), and (45, 5) lies past the right edge.
    widget->addChild(sprite, 0, DesktopUtils::kSpriteTag);
    EXPECT_FALSE(Utils::transparentHitTest(widget.get(), {5, 5}));
    EXPECT_TRUE(Utils::transparentHitTest(widget.get(), {25, 5}));
    EXPECT_TRUE(Utils::transparentHitTest(widget.get(), {45, 5}));
    // A widget with no sprite has nothing drawn to hit.
    EXPECT_TRUE(Utils::transparentHitTest(engine::Node::create().get(), {1, 1}));
}

// A figure: no sprite of its own, its parts are widgets with sprites, one of them a level deeper.
TEST_F(UtilsTest, TransparentHitTestOnAWidgetWithoutASpriteReadsItsVisibleParts) {
    auto figure = engine::Node::create();
    figure->setContentSize({100, 100});
    // Has no effect on the answers, because the points are given in the figure's own space.
    figure->setScale(2);
    auto partWith = [](engine::Vec2 at) {
        auto part = engine::Node::create();
        part->setContentSize({40, 20});
        part->setPosition(at);
        auto sprite = engine::Sprite::createWithTexture(halfTransparent());
        sprite->setScale(10);
        sprite->setPosition(20, 10);
        part->addChild(sprite, 0, DesktopUtils::kSpriteTag);
        return part;
    };
    auto low = partWith({0, 0});
    auto high = partWith({0, 20});
    auto group = engine::Node::create();
    group->setPosition(50, 50);
    group->addChild(partWith({0, 0}));
    figure->addChild(low);
    figure->addChild(high);
    figure->addChild(group);
    struct Case {
        engine::Vec2 p;
        bool transparent;
    };
    // A point is carried down through each parent's position: (75, 55) is (25, 5) in the group and
    // in its part, which is (2.5, 0.5) in the sprite with alpha 20. The figure is hit as soon as
    // one part is opaque there, and (5, 45) lies above the high part, which ends at y = 40.
    const Case cases[] = {
        {{5, 5}, false},    // the opaque half of the low part
        {{25, 5}, true},    // its see-through half
        {{5, 25}, false},   // the high part
        {{55, 55}, false},  // the part in the group
        {{75, 55}, true},   // its see-through half
        {{5, 45}, true},    // above every part
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::transparentHitTest(figure.get(), c.p), c.transparent) << c.p.x << "," << c.p.y;
    // Hidden parts draw nothing; a hidden group hides its parts.
    low->setVisible(false);
    EXPECT_TRUE(Utils::transparentHitTest(figure.get(), {5, 5}));
    group->setVisible(false);
    EXPECT_TRUE(Utils::transparentHitTest(figure.get(), {55, 55}));
    // The high part is still visible, so hiding the others must not make the whole figure
    // transparent.
    EXPECT_FALSE(Utils::transparentHitTest(figure.get(), {5, 25}));
}

TEST_F(UtilsTest, PauseAndResumeTheDirector) {
    Utils::pauseGame();
    EXPECT_TRUE(engine::Director::shared().isPaused());
    Utils::resumeGame();
    EXPECT_FALSE(engine::Director::shared().isPaused());
}

}  // namespace

namespace {

TEST_F(UtilsTest, TheTraceHasOneLinePerCallAndAnswer) {
    Lines lines;
    // Appends to a local list, so the trace covers just the calls made below.
    utils->settings().trace = [&](const std::string& l) { lines.push_back(l); };
    utils->openURL("file:///x");
    Utils::isFileExist("nothing.txt");
    Utils::pauseGame();
    Utils::resumeGame();
    // The alert and the save further down are given no callback, yet their answers must still
    // appear in the trace.
    utils->startAlertView("T", "M", "Yes", "No", nullptr);
    utils->pressAlert(true);
    utils->saveToPhotosAlbum(tmp.write("a.jpg", kJpeg), nullptr);
    // The save's answer line is written only when the queued write has finished, so this has to
    // come before the comparison.
    engine::AtomicFileWriter::shared().finish();
    // A refused address is still traced, since the line records the call and not its outcome.
    // Calls that give an answer carry it after an arrow: on the same line when it is returned at
    // once, on a line of its own when it comes later.
    EXPECT_EQ(lines, (Lines{"bridge openURL file:///x", "bridge isFileExist nothing.txt -> false",
                            "bridge pauseGame", "bridge resumeGame", "bridge startAlertView T | M | Yes | No",
                            "bridge alert -> alertViewYes", "bridge saveToPhotosAlbum " + tmp / "a.jpg",
                            "bridge saveToPhotosAlbum -> saveToPhotosAlbumSuccess"}));
}

}  // namespace
