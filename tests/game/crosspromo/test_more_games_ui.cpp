// The More Games button and list dialog against the loopback catalogue server, on the headless
// host's virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/widgets/ParentalGate.h"

#include "MoreGamesUiFixture.h"
#include "engine/nodes/Label.h"
#include "game/app/TouchTargets.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/crosspromo/MoreGamesDialog.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/menus/config_popup.h"

using namespace game;

namespace {

using MoreGamesUI::MoreGamesButton;
using testing::ElementsAre;
using testing_mg::appEntry;
using testing_mg::appsDocument;
using testing_mg::MoreGamesUiTest;
using testing_mg::Screen;

// Sound counted by the get-button test, which takes the number of plays before a tap and expects
// exactly one more after it.
constexpr const char* kGetSound = "sfx/common/bottom icon click.mp3";

// Helpers for walking from the button to the dialog, its panel, the list and one row. They find
// nodes by tag or z-order, so a test can reach a part without knowing the order of children.
// Several dereference their argument at once, so callers check a possibly null dialog first.
class MoreGamesUi : public MoreGamesUiTest {
  protected:
    // Three games with the sample icons 1, 2 and 3.
    std::shared_ptr<MoreGamesData> threeGames(const std::string& extra1 = "", const std::string& extra2 = "",
                                              const std::string& extra3 = "") {
        // The icon files go on the server before the catalogue that names them, so the icons can
        // be fetched by the time fetchReady returns.
        for (int n = 1; n <= 3; ++n) serveSampleIcon(n, std::to_string(n) + ".png");
        serveCatalogue(appsDocument({appEntry("One", iconURL("1.png"), extra1),
                                     appEntry("Two", iconURL("2.png"), extra2),
                                     appEntry("Three", iconURL("3.png"), extra3)}));
        return fetchReady();
    }

    // Adding the button as a child makes it part of the scene; registering it as a touch responder
    // is what lets the host's taps reach it. The false argument is the banner choice, which leaves
    // a showing banner alone.
    MoreGamesButton::Ptr addButton(const std::shared_ptr<MoreGamesData>& data) {
        MoreGamesButton::Ptr button = MoreGamesUI::createButton(data, false);
        button->setPosition(100, 100);
        root->addChild(button);
        root->addToTouchResponders(button);
        return button;
    }

    // The texture an image file gives (the cache hands out one per file).
    static std::shared_ptr<engine::Texture> textureOf(const std::string& file) {
        // Comparing two textures compares shared pointers, so the checks built on this helper
        // prove which image file is on show, not merely that two images look alike.
        return engine::Sprite::create(file)->getTexture();
    }
    std::shared_ptr<engine::Texture> shownTexture(const MoreGamesButton& button) const {
        return button.normalSprite()->getTexture();
    }

    // The list dialog shown by a tap on the button.
    Layer::Ptr openList(const MoreGamesButton::Ptr& button) {
        // The button's content is 96 x 96, so {48, 48} is its middle; converting to world space
        // keeps the tap right wherever the button sits.
        const engine::Vec2 c = button->convertToWorldSpace({48, 48});
        host->tap(c);
        host->advance(0.3);
        // The dialog is recognised by its z-order among the root's children. The first match is
        // returned, so a dialog left open on the same root could be found in place of a newer one.
        // Null means that no list opened.
        for (const auto& child : root->getChildren())
            if (child->getLocalZOrder() == 1000000) return std::dynamic_pointer_cast<Layer>(child);
        return nullptr;
    }
    static Layer::Ptr panelOf(const Layer::Ptr& dialog) {
        return std::dynamic_pointer_cast<Layer>(dialog->getChildByTag(MoreGamesUI::kMoreGamesPanelTag));
    }
    // Gives null when the panel has no list, as with an empty catalogue; the panel itself must
    // exist.
    static Sidebar::Ptr listOf(const Layer::Ptr& dialog) {
        return std::dynamic_pointer_cast<Sidebar>(
            panelOf(dialog)->getChildByTag(MoreGamesUI::kMoreGamesListTag));
    }
    // Rows are tagged with their catalogue position counted from 1, so the lookup does not depend
    // on the order in which they were added.
    static Layer::Ptr rowOf(const Sidebar::Ptr& list, int position) {
        return std::dynamic_pointer_cast<Layer>(list->container->getChildByTag(position));
    }
    static ButtonLayer::Ptr getButtonOf(const Layer::Ptr& row) {
        return std::dynamic_pointer_cast<ButtonLayer>(row->getChildByTag(MoreGamesUI::kMoreGamesRowGetTag));
    }
    // The centre is taken in the node's own space and then converted, so it stays right for a
    // button nested in a row of a scrolled list.
    static engine::Vec2 worldCentre(const engine::Node& node) {
        const engine::Size s = node.getContentSize();
        return node.convertToWorldSpace({s.width / 2, s.height / 2});
    }
};

// Checks the timing and the geometry together: a new icon must change the texture and the sprite
// scale, yet leave the button's own size alone, since layout and touch area depend on it.
TEST_F(MoreGamesUi, TheButtonRevolvesTheIconsOneTwoThreeOneEveryFiveSeconds) {
    std::shared_ptr<MoreGamesData> data = threeGames();
    MoreGamesButton::Ptr button = addButton(data);
    EXPECT_EQ(button->getContentSize(), (engine::Size{96, 96}));

    // Until the first check finds the catalogue ready: the base image, no frame.
    host->advance(2.9);
    EXPECT_EQ(shownTexture(*button), textureOf(MoreGamesUI::kBaseImage));
    // Before the first check the frame does not exist at all. Later it exists and is shown or
    // hidden, so null and hidden are two different states.
    EXPECT_EQ(button->iconFrame(), nullptr);

    // The icon fills nine tenths of the button: 0.9 * 96 = 86.4 points, and 86.4 / 114 gives a
    // scale of about 0.758.
    const float scale = 0.9f * 96 / 114;  // the sample icons are 114 x 114
    // The fourth entry proves the wrap from the last game back to the first.
    const int want[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The clock stands at 2.9, so the samples fall at 3.1, 8.1, 13.1 and 18.1 seconds, each
        // just after an expected change at 3, 8, 13 and 18.
        host->advance(i == 0 ? 0.2 : 5);
        EXPECT_EQ(button->currAppIdx(), want[i]);
        EXPECT_EQ(shownTexture(*button), textureOf(cacheFile(std::to_string(want[i]) + ".png")));
        EXPECT_FLOAT_EQ(button->normalSprite()->getScaleX(), scale);
        EXPECT_FLOAT_EQ(button->normalSprite()->getScaleY(), scale);
        ASSERT_NE(button->iconFrame(), nullptr);
        EXPECT_TRUE(button->iconFrame()->isVisible());
        EXPECT_FLOAT_EQ(button->iconFrame()->getScaleX(), scale);
        EXPECT_EQ(button->iconFrame()->getLocalZOrder(), 1000);
        EXPECT_EQ(button->iconFrame()->getPosition(), (engine::Vec2{48, 48}));
        EXPECT_EQ(button->getContentSize(), (engine::Size{96, 96}));
    }
    // One line after more than 18 seconds shows that the readiness check stops once it has
    // succeeded, while the icons go on turning.
    EXPECT_EQ(countLogged("check More Games data ready -- true"), 1u);

    // A press (state changes, press animation) leaves the base size as it is.
    useRecordingBridge();
    host->tap(button->convertToWorldSpace({48, 48}));
    host->advance(0.5);
    // Setting the state by hand repeats the state change after the press has run, the moment at
    // which a layout update could resize the button or move its sprite.
    button->setState("normal");
    EXPECT_EQ(button->getContentSize(), (engine::Size{96, 96}));
    EXPECT_EQ(button->normalSprite()->getPosition(), (engine::Vec2{48, 48}));
}

// An empty catalogue still counts as ready, so the button passes its first check and the list
// opens, but there is no game to turn to and no row to build.
TEST_F(MoreGamesUi, AnEmptyCatalogueKeepsTheBaseImageAndTheListSaysComingSoon) {
    serveCatalogue("{\"apps\": []}");
    std::shared_ptr<MoreGamesData> data = fetchReady();
    MoreGamesButton::Ptr button = addButton(data);
    // 3.1 seconds gets past the readiness check, and the further 10 leave room for two turns that
    // must not happen.
    host->advance(3.1 + 10);
    EXPECT_EQ(shownTexture(*button), textureOf(MoreGamesUI::kBaseImage));
    // The frame has been created by now, unlike before the check, but stays hidden because the
    // base image carries none.
    ASSERT_NE(button->iconFrame(), nullptr);
    EXPECT_FALSE(button->iconFrame()->isVisible());
    // Positions count from 1, so 0 means that no game is on show.
    EXPECT_EQ(button->currAppIdx(), 0);

    for (bool ipad : {false, true}) {
        SCOPED_TRACE(ipad);
        device(ipad ? testing_mg::Screen::ipad : testing_mg::Screen::phone, false);
        button = addButton(data);
        Layer::Ptr dialog = openList(button);
        ASSERT_NE(dialog, nullptr);
        Layer::Ptr panel = panelOf(dialog);
        // The list is left out altogether, and the label stands in the middle of the panel in its
        // place.
        EXPECT_EQ(panel->getChildByTag(MoreGamesUI::kMoreGamesListTag), nullptr);
        auto label = std::dynamic_pointer_cast<engine::Label>(
            panel->getChildByTag(MoreGamesUI::kMoreGamesComingSoonTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Coming Soon...");
        EXPECT_EQ(label->getFontName(), "Marker Felt");
        // The font size follows the device class, which is why the dialog is opened once as a
        // phone and once as a tablet.
        EXPECT_EQ(label->getFontSize(), ipad ? 90 : 70);
        EXPECT_EQ(label->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
        EXPECT_EQ(label->getPosition(),
                  (engine::Vec2{panel->getContentSize().width / 2, panel->getContentSize().height / 2}));
    }
}

// The icon pass ends at an entry without an icon: it and the entries after it have no cached icon.
// The button shows the base image without the frame for them; their rows have neither icon nor frame.
TEST_F(MoreGamesUi, EntriesWithoutACachedIconShowTheBaseImageAndARowWithoutIcon) {
    serveSampleIcon(1, "1.png");
    // The third entry names 1.png, which the first entry has already brought into the cache. Its
    // missing icon therefore comes from the pass ending at the second entry, not from an absent
    // file.
    serveCatalogue(appsDocument(
        {appEntry("One", iconURL("1.png")), "{\"name\": \"Two\"}", appEntry("Three", iconURL("1.png"))}));
    std::shared_ptr<MoreGamesData> data = fetchReady();
    MoreGamesButton::Ptr button = addButton(data);
    host->advance(3.1);
    EXPECT_EQ(shownTexture(*button), textureOf(cacheFile("1.png")));
    EXPECT_TRUE(button->iconFrame()->isVisible());
    // Entries without an icon keep their turn: the index still moves on to 2 and 3 at the usual
    // five-second pace.
    for (int position : {2, 3}) {
        host->advance(5);
        EXPECT_EQ(button->currAppIdx(), position);
        EXPECT_EQ(shownTexture(*button), textureOf(MoreGamesUI::kBaseImage));
        EXPECT_FALSE(button->iconFrame()->isVisible());
        // The scale has to return to 1, because the previous icon left the sprite at about 0.758
        // and the base image would otherwise be drawn too small.
        EXPECT_EQ(button->normalSprite()->getScaleX(), 1);
        EXPECT_EQ(button->getContentSize(), (engine::Size{96, 96}));
    }

    useRecordingBridge();
    Layer::Ptr dialog = openList(button);
    Sidebar::Ptr list = listOf(dialog);
    ASSERT_EQ(list->container->getChildren().size(), 3u);
    EXPECT_NE(rowOf(list, 1)->getChildByTag(MoreGamesUI::kMoreGamesRowIconTag), nullptr);
    for (int position : {2, 3}) {
        Layer::Ptr row = rowOf(list, position);
        EXPECT_EQ(row->getChildByTag(MoreGamesUI::kMoreGamesRowIconTag), nullptr);
        EXPECT_EQ(row->getChildByTag(MoreGamesUI::kMoreGamesRowFrameTag), nullptr);
        // Without an icon the name starts 40 from the left edge; beside an icon it starts at 20 +
        // 114 + 20 = 154.
        EXPECT_EQ(row->getChildByTag(MoreGamesUI::kMoreGamesRowNameTag)->getBoundingBox().origin.x, 40);
    }
}

TEST_F(MoreGamesUi, AClickBeforeTheCatalogueIsReadyShowsTheMessageBox) {
    // The data object is created without serving a catalogue or waiting for one, so it is not
    // ready when the tap comes.
    std::shared_ptr<MoreGamesData> data = MoreGamesData::new_(server->origin() + "/apps.json");
    useRecordingBridge();
    MoreGamesButton::Ptr button = addButton(data);
    host->tap(button->convertToWorldSpace({48, 48}));
    host->advance(0.5);
    EXPECT_THAT(
        bridge->calls,
        testing::Contains("messageBox More Games | Downloading More Games! Please try again later. | Ok"));
    EXPECT_EQ(plays(MoreGamesUI::kTouchSound), 1);
    // At most one click a second.
    host->tap(button->convertToWorldSpace({48, 48}));
    // This tap comes half a second after the first, inside the one-second limit, so the count
    // stays at 1.
    EXPECT_EQ(plays(MoreGamesUI::kTouchSound), 1);
}

TEST_F(MoreGamesUi, RowsAreBuiltLastToFirstSoTheListReadsInCatalogueOrder) {
    std::shared_ptr<MoreGamesData> data = threeGames();
    useRecordingBridge();
    Layer::Ptr dialog = openList(addButton(data));
    ASSERT_NE(dialog, nullptr);
    Sidebar::Ptr list = listOf(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize(), (engine::Size{520, 700}));

    std::vector<int> added;
    // The container's children are read in their stored order, which shows the order of building
    // apart from where the rows end up.
    for (const auto& child : list->container->getChildren()) added.push_back(child->getTag());
    EXPECT_THAT(added, ElementsAre(3, 2, 1));
    // The y axis points up, so a larger y is higher on the screen and the first game stands on top
    // although its row was added last.
    EXPECT_GT(worldCentre(*rowOf(list, 1)).y, worldCentre(*rowOf(list, 2)).y);
    EXPECT_GT(worldCentre(*rowOf(list, 2)).y, worldCentre(*rowOf(list, 3)).y);
    const char* const names[] = {"One", "Two", "Three"};
    for (int position = 1; position <= 3; ++position) {
        SCOPED_TRACE(position);
        Layer::Ptr row = rowOf(list, position);
        auto name =
            std::dynamic_pointer_cast<engine::Label>(row->getChildByTag(MoreGamesUI::kMoreGamesRowNameTag));
        EXPECT_EQ(name->getString(), names[position - 1]);
    }

    // One row's geometry: the icon 20 in and raised by 7, the name beside it, the get button 20 from
    // the right and 22 from the bottom.
    Layer::Ptr row = rowOf(list, 1);
    const engine::Size r = row->getContentSize();  // 500 x 150
    const engine::Node& icon = *row->getChildByTag(MoreGamesUI::kMoreGamesRowIconTag);
    // Half the row height is 75, plus 7, less half of the 114-point icon, so the icon's lower edge
    // lies at 25.
    EXPECT_EQ(icon.getBoundingBox().origin, (engine::Vec2{20, r.height / 2 + 7 - 57}));
    EXPECT_EQ(row->getChildByTag(MoreGamesUI::kMoreGamesRowFrameTag)->getPosition(), icon.getPosition());
    const engine::Rect nameBox = row->getChildByTag(MoreGamesUI::kMoreGamesRowNameTag)->getBoundingBox();
    EXPECT_EQ(nameBox.origin.x, 20 + 114 + 20);
    // Name and icon share their top edge, at 25 + 114 = 139 from the bottom of the row.
    EXPECT_EQ(nameBox.maxY(), icon.getBoundingBox().maxY());
    // The 60 is three gaps of 20: left of the icon, between icon and name, and right of the name.
    // In a 500-point row that leaves 326 for the name.
    EXPECT_EQ(nameBox.size, (engine::Size{r.width - 114 - 60, 96}));
    const engine::Rect get = getButtonOf(row)->getBoundingBox();
    EXPECT_EQ(get.maxX(), r.width - 20);
    EXPECT_EQ(get.minY(), 22);
}

// The list goes into the outermost app layer above the button; hideBanner false leaves a showing
// banner alone, absent lets the presenter hide it while the list is up.
TEST_F(MoreGamesUi, TheListOpensInTheOutermostLayerWithTheBannerRule) {
    std::shared_ptr<MoreGamesData> data = threeGames();
    useRecordingBridge();
    auto ads = std::make_shared<RecordingAdsPopupManager>();
    // The manager is installed for the whole program, so the test takes it out again at the end to
    // keep it from later tests.
    AdsPopupManager::install(ads);
    // The button goes into a layer inside the root, so finding the dialog among the root's own
    // children proves that it climbed to the outermost layer rather than opening in the button's
    // parent.
    Layer::Ptr menu = Layer::create();
    root->addChild(menu);
    root->addToTouchResponders(menu);
    for (std::optional<bool> hide : {std::optional<bool>(false), std::optional<bool>()}) {
        SCOPED_TRACE(hide ? "false" : "absent");
        ads->calls.clear();
        // The banner is set to showing again for each round, since the rule concerns a banner that
        // is up when the list opens.
        ads->banner = true;
        MoreGamesButton::Ptr button = MoreGamesUI::createButton(data, hide);
        button->setPosition(100, 100);
        menu->addChild(button);
        menu->addToTouchResponders(button);
        host->tap({100, 100});
        host->advance(0.3);
        Layer::Ptr dialog;
        for (const auto& child : root->getChildren())
            if (child->getLocalZOrder() == 1000000) dialog = std::dynamic_pointer_cast<Layer>(child);
        ASSERT_NE(dialog, nullptr);
        // The condition asks whether the optional holds a value, not what the value is: the one
        // holding false takes the first branch and expects no calls, and the empty one expects the
        // banner to be hidden.
        EXPECT_EQ(ads->calls, hide ? std::vector<std::string>{} : std::vector<std::string>{"hideBannerAd"});
        auto close = std::dynamic_pointer_cast<ButtonLayer>(
            panelOf(dialog)->getChildByTag(MoreGamesUI::kMoreGamesCloseTag));
        host->tap(worldCentre(*close));
        host->advance(0.5);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The used button leaves both the responders and the scene, so the next round's tap at the
        // same point reaches the new button alone.
        menu->removeFromTouchResponders(button);
        button->removeFromParent();
    }
    AdsPopupManager::install(nullptr);
}

// The brand code names the art folder: TAZ on Android, DOV elsewhere; landscape art has its own.
TEST_F(MoreGamesUi, TheListArtFollowsBrandOrientationAndDeviceClass) {
    std::shared_ptr<MoreGamesData> data = threeGames();
    struct Case {
        G::TargetPlatform platform;
        engine::Size frame;
        const char* brand;
        const char* folder;
    };
    // A frame wider than it is tall selects the landscape folder, so 1920 x 1080 gives landscape
    // and 1080 x 1920 does not.
    const Case cases[] = {
        {G::TargetPlatform::desktop, {640, 1136}, "DOV", "moregames/DOV/iphone/"},
        {G::TargetPlatform::ios, {2048, 1536}, "DOV", "moregames/DOV/landscape/ipad/"},
        {G::TargetPlatform::android, {1080, 1920}, "TAZ", "moregames/TAZ/iphone/"},
        {G::TargetPlatform::android, {1920, 1080}, "TAZ", "moregames/TAZ/landscape/iphone/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        G::DeviceReport r;
        r.platform = c.platform;
        // The same model is reported in every case, yet the tablet folder is expected for iOS
        // alone; the desktop and Android cases must still give the phone art.
        r.deviceModel = "iPad";
        r.frameSize = r.visibleSize = c.frame;
        // Detection has to run before the dialog is built, because the art paths are chosen from
        // the detected platform, size and class during building.
        G::detectDevice(r);
        EXPECT_EQ(G::brandCode(), c.brand);
        // The dialog is examined without being added to a scene; its art is already in place once
        // it has been created.
        SpriteLayer::Ptr dialog = MoreGamesUI::createMoreGames({}, data);
        auto panel =
            std::dynamic_pointer_cast<SpriteLayer>(dialog->getChildByTag(MoreGamesUI::kMoreGamesPanelTag));
        EXPECT_EQ(panel->getSprite()->getTexture(), textureOf(std::string(c.folder) + "bg.png"));
        auto list = std::dynamic_pointer_cast<Sidebar>(panel->getChildByTag(MoreGamesUI::kMoreGamesListTag));
        auto row = std::dynamic_pointer_cast<SpriteLayer>(rowOf(list, 1));
        EXPECT_EQ(row->getSprite()->getTexture(), textureOf(std::string(c.folder) + "entry.png"));
        EXPECT_EQ(getButtonOf(row)->normalSprite()->getTexture(),
                  textureOf(std::string(c.folder) + "free.png"));
    }
}

// A tap on a row goes to its get button: sound, press animation, then the click.
TEST_F(MoreGamesUi, AGetButtonClicksWithAndWithoutAddresses) {
    // The first game has both addresses, the second neither and the third a store address alone,
    // which covers the click with and without a callback.
    std::shared_ptr<MoreGamesData> data =
        threeGames(", \"url\": \"https://store.invalid/one\", \"click_callback\": \"" +
                       std::string(catalogue_server::kPlaceholderOrigin) + "/click/one\"",
                   "", ", \"url\": \"https://store.invalid/three\"");
    useRecordingBridge();
    Layer::Ptr dialog = openList(addButton(data));
    Sidebar::Ptr list = listOf(dialog);
    // The catalogue text holds a placeholder origin; served gives the address as it is expected in
    // the recorded request.
    const std::string callback = served(std::string(catalogue_server::kPlaceholderOrigin) + "/click/one");

    struct Case {
        int position;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {2, {}},  // neither url nor click_callback: only the sound and the animation
        {1, {"new", "httpGet " + callback, "release", "openURL https://store.invalid/one"}},
        {3, {"openURL https://store.invalid/three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Log and recorded calls are emptied for each case so that an earlier button's click
        // cannot satisfy or spoil the checks.
        log.lines.clear();
        bridge->calls.clear();
        // Plays add up over the whole test, so the check compares against the count before this
        // tap.
        const int sounds = plays(kGetSound);
        ButtonLayer::Ptr get = getButtonOf(rowOf(list, c.position));
        host->tap(worldCentre(*get));
        // A single step is enough to start the press animation; the half second that follows lets
        // it finish.
        host->step();
        EXPECT_TRUE(get->isTouchAnimationRunning());
        EXPECT_EQ(plays(kGetSound), sounds + 1);
        host->advance(0.5);
        EXPECT_FALSE(get->isTouchAnimationRunning());
        // Nothing is sent before a grown-up passes the gate.
        EXPECT_FALSE(logged("button " + std::to_string(c.position) + " clicked"));
        // rfind with position 0 tests for a prefix, so this allows setColorDim calls and nothing
        // else: no request and no opened address.
        EXPECT_TRUE(std::none_of(bridge->calls.begin(), bridge->calls.end(),
                                 [](const std::string& l) { return l.rfind("setColorDim", 0) != 0; }));
        // Stops the test if no gate is open, since the click checks below depend on passing it.
        ASSERT_TRUE(G::passOpenParentalGate());
        host->advance(0.5);
        EXPECT_TRUE(logged("button " + std::to_string(c.position) + " clicked"));
        std::vector<std::string> calls;
        // The dimming calls are dropped again here, so that the rest can be compared exactly,
        // order included.
        for (const std::string& line : bridge->calls)
            if (line.rfind("setColorDim", 0) != 0) calls.push_back(line);
        EXPECT_EQ(calls, c.calls);
    }
    // The dialog stays; a tap on a row beside its get button clicks nothing.
    EXPECT_NE(dialog->getParent(), nullptr);
    log.lines.clear();
    Layer::Ptr row = rowOf(list, 2);
    host->tap(row->convertToWorldSpace({250, 140}));
    host->advance(0.5);
    EXPECT_FALSE(logged("button 2 clicked"));
}

// More than 20 points of vertical travel on a phone scrolls the list and clicks nothing.
TEST_F(MoreGamesUi, AListTouchThatScrollsMoreThanTwentyPointsDoesNotClick) {
    std::shared_ptr<MoreGamesData> data = threeGames();
    useRecordingBridge();
    Layer::Ptr dialog = openList(addButton(data));
    Sidebar::Ptr list = listOf(dialog);
    struct Case {
        float travel;
        bool clicks;
    };
    // The travel counts in both directions: 12 and 19 stay under the limit of 20 and click, while
    // 25 up and 40 down scroll.
    for (const Case& c : {Case{12, true}, Case{19, true}, Case{25, false}, Case{-40, false}}) {
        SCOPED_TRACE(c.travel);
        log.lines.clear();
        // The position is worked out afresh for each case, because an earlier drag may have moved
        // the rows.
        const engine::Vec2 at = worldCentre(*getButtonOf(rowOf(list, 1)));
        host->drag(at, at + engine::Vec2{0, c.travel}, 6);
        host->advance(0.6);
        // The return value tells whether a gate was open. Passing it here also lets the click go
        // through, so the log line below can appear and no gate is left for the next case.
        EXPECT_EQ(G::passOpenParentalGate(), c.clicks) << "a click asks the grown-ups' gate";
        host->advance(0.1);
        EXPECT_EQ(logged("button 1 clicked"), c.clicks);
    }
}

// On a phone and a tablet, upright and turned, the open list shows at least three whole rows, and
// every control of it (the close button and the get buttons in view) is a finger's size, inside the
// frame, and takes a tap at its centre; nothing under the list is on show.
TEST_F(MoreGamesUi, TheListIsWithinAChildsReachInEitherOrientation) {
    for (int n = 1; n <= 3; ++n) serveSampleIcon(n, std::to_string(n) + ".png");
    for (Screen screen : {Screen::phone, Screen::ipad}) {
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(screen == Screen::phone ? "phone" : "ipad") +
                         (landscape ? " landscape" : " portrait"));
            device(screen, landscape);
            // Five entries share the three icon files, giving a list longer than the three whole
            // rows it has to show.
            serveCatalogue(
                appsDocument({appEntry("One", iconURL("1.png")), appEntry("Two", iconURL("2.png")),
                              appEntry("Three", iconURL("3.png")), appEntry("Four", iconURL("1.png")),
                              appEntry("Five", iconURL("2.png"))}));
            MoreGamesButton::Ptr button = addButton(fetchReady());
            Layer::Ptr dialog = openList(button);
            ASSERT_NE(dialog, nullptr);
            const Sidebar::Ptr list = listOf(dialog);
            // The scroll view's rectangle in world space is the window through which rows are
            // seen; rows are compared with it in the same space.
            const engine::Rect window = list->scrollView->worldRect();
            int whole = 0;
            for (int position = 1; position <= 5; ++position) {
                const engine::Rect row = rowOf(list, position)->worldRect();
                // The comparison adds 1 for a row whose top and bottom both lie within the window.
                // The half point of slack keeps rounding from rejecting a row that ends exactly at
                // the edge.
                whole += row.minY() >= window.minY() - 0.5f && row.maxY() <= window.maxY() + 0.5f;
            }
            EXPECT_GE(whole, 3);
            const engine::Rect frame{G::device.visibleOrigin, G::device.visibleSize};
            EXPECT_THAT(app::auditTouchTargets(*scene, frame, frame.size.width * 0.05f), testing::IsEmpty());
            std::vector<std::string> shown;
            for (const app::TouchTarget& t : app::touchTargets(*scene, frame)) shown.push_back(t.name);
            // Finding the close button by name shows that the search does see the dialog's
            // controls, so the empty audit result above is not due to an empty search.
            EXPECT_THAT(shown, testing::Contains("moregames/close.png"));
            EXPECT_THAT(shown, testing::Not(testing::Contains("moregames/mg.png")));
        }
    }
}

TEST_F(MoreGamesUi, TheCloseButtonClosesAndTheDimAreaDoesNothing) {
    std::shared_ptr<MoreGamesData> data = threeGames();
    useRecordingBridge();
    Layer::Ptr dialog = openList(addButton(data));
    ASSERT_NE(dialog, nullptr);
    // The dialog covers the whole canvas, so a tap beside the panel still lands on it.
    EXPECT_EQ(dialog->getContentSize(), G::device.canvasSize);

    // A point near the corner lies outside the panel but inside the dialog; the dialog has to
    // remain in the scene afterwards.
    host->tap({5, 5});  // the dim area
    host->advance(0.5);
    EXPECT_NE(dialog->getParent(), nullptr);

    auto close = std::dynamic_pointer_cast<ButtonLayer>(
        panelOf(dialog)->getChildByTag(MoreGamesUI::kMoreGamesCloseTag));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTouchPriority(), 10);
    EXPECT_EQ(close->getLocalZOrder(), 2);
    host->tap(worldCentre(*close));
    host->advance(0.5);
    EXPECT_EQ(plays("sfx/common/share close.mp3"), 1);
    // Closing takes the dialog out of its parent; half a second leaves time for the button's press
    // animation to run first.
    EXPECT_EQ(dialog->getParent(), nullptr);
}

}  // namespace
