// The boy dress-up under the headless host, touched as a player would: the boy on entry, picks and
// take-offs checked against the show's boy built from the outfit they record, the voice lines and
// the sparkle, the reset, the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SceneTestSupport.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/benches/WardrobeStrip.h"
#include "game/bridges/utils/Utils.h"
#include "game/figures/CharacterFigures.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/DressUp.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_boy_dress.h"
#include "game/widgets/Sidebar.h"

using namespace game;

namespace {

namespace boydress = scene_boy_dress;
using CharacterFigures::BoyPart;
using engine::Vec2;
using Json = nlohmann::ordered_json;

// Stands for the take-off item wherever a helper takes an item number. The numbered items start at
// 1, so 0 is free, and itemOf turns it into the tag that item really carries.
constexpr int kTakeOff = 0;
// Starts at 1 because these values go straight to the bench's tile lookup and also index
// categoryName, whose entry 0 is an empty filler. Keep the order of both in step.
enum Category { shirts = 1, trousers, suits, shoes, headwear, bags };

// Drives the scene through taps and reads it back in three ways: the scene's reported state, the
// outfit recorded in the session, and the audio log. Parts are looked up anew at each call, so the
// helpers follow whichever scene enter() started last; a reference kept by a test belongs to the
// scene it was taken from.
class BoyDressScene : public scenetest::SceneTest {
  protected:
    // Runs the scene for the boy, as the loading scene would, and lets the touch pause run out.
    void enter(int boy, bool settle = true) {
        // Replacing also serves a test that enters several times, which is how it checks what a
        // boy keeps from one visit to the next.
        host->director().replaceScene(boydress::create(boy));
        host->step(2);
        // With settle false the touch pause is still running on return, so a test can look at the
        // first moments itself.
        if (settle) host->advance(1.8);
    }
    Layer& root() const {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    template <class T>
    T& child(int tag) const {
        // The cast to a reference throws if the tag belongs to a node of another type; a missing
        // tag is a null dereference, so the tag has to exist in the running scene.
        return dynamic_cast<T&>(*root().getChildByTag(tag));
    }
    SpriteLayer& boy() const {
        return dynamic_cast<SpriteLayer&>(
            *child<SpriteLayer>(kit::dressup::kBackgroundTag).getChildByTag(boydress::kBoyTag));
    }
    // Returns a copy, so a state taken before a pick or a new entry can be compared with a later
    // one.
    Json sceneState() const { return *kit::sceneStateOf(*host->director().getRunningScene()); }

    static Vec2 centreOf(const engine::Node& node) {
        const engine::Size s = node.getContentSize();
        return node.convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Scrolls the bench until the tile is in the middle, then taps it.
    void tapTile(int category) {
        WardrobeStrip& bench = child<WardrobeStrip>(kit::dressup::kBenchTag);
        const float width = bench.getContentSize().width;
        const float x = bench.tile(category)->getPositionX();
        // The offset that centres the tile, kept within the scroll range: 0 shows the start, the
        // negative limit shows the end. With a view of 600, a strip of 1000 and a tile at 900, 300
        // - 900 = -600 is held at -400 and the tile lands at 500. The strip must be at least as
        // wide as the view, since std::clamp needs its lower limit not above the upper.
        bench.scrollView->setContentOffset(
            {std::clamp(width / 2 - x, width - bench.containerSize.width, 0.0f), 0});
        host->step();
        // The centre is worked out after the scroll; taken earlier it would be the tile's old
        // place on the screen.
        host->tap(centreOf(*bench.tile(category)));
        host->advance(0.5);  // the slides and the list's scan
    }
    void tapClose() {
        host->tap(centreOf(child<ButtonLayer>(kit::dressup::kCloseButtonTag)));
        host->advance(0.6);  // the press, the slides, the close button's rest
    }
    // The open list's item n, or its take-off item for 0 (which shares tag 7 with item 7: it is the
    // top one).
    engine::NodePtr itemOf(int n) {
        engine::NodePtr found;
        const int tag = n == kTakeOff ? kit::dressup::kTakeOffTag : n;
        for (const engine::NodePtr& item : child<Sidebar>(kit::dressup::kListTag).container->getChildren())
            if (item->getTag() == tag &&
                (!found || (n == kTakeOff) == (item->getPositionY() > found->getPositionY())))
                found = item;
        return found;
    }
    // Scrolls the open list until item n (0: take-off) is in the middle, then taps it.
    void tapItem(int n) {
        Sidebar& list = child<Sidebar>(kit::dressup::kListTag);
        const engine::NodePtr item = itemOf(n);
        // A fatal assertion leaves this helper alone: the calling test runs on, and its later
        // checks fail as well.
        ASSERT_NE(item, nullptr) << "no item " << n;
        const float height = list.getContentSize().height;
        // The furthest the list can scroll, as a negative offset; the same limits as for the
        // bench, but vertical.
        const float lowest = height - list.container->getContentSize().height;
        const float y = item->getPositionY();
        list.scrollView->setContentOffset({0, std::clamp(height / 2 - y, lowest, 0.0f)});
        host->step();
        host->tap(centreOf(*item));
        // A single step, so that the caller can still see what the pick has just started, such as
        // the sparkle, and choose for itself how long to wait.
        host->step();
    }
    // Opens the category (closing another one first) and taps item n, or the take-off item for 0.
    void choose(int category, int n) {
        const Json state = sceneState();
        // If the wanted category is already open, neither tile nor close button is touched and the
        // pick goes to the open list.
        if (state["listShown"] == true && state["category"] != categoryName(category)) tapClose();
        // The state is read again here because tapClose may just have changed it; the copy above
        // would still say the list is open.
        if (sceneState()["listShown"] == false) tapTile(category);
        tapItem(n);
    }
    static const char* categoryName(int category) {
        static const char* names[] = {"", "shirts", "trousers", "suits", "shoes", "headwear", "bags"};
        return names[category];
    }

    // What the show's boy built from the outfit state shows, part by part, is what this figure shows.
    void expectTheShowMatches() {
        // This second figure is built from the session alone and never sees the scene's boy, so a
        // pick that changes the picture but is not recorded shows up as a difference.
        SpriteLayer::Ptr show = CharacterFigures::createBoyFigure(G::session.boyOutfit.model);
        CharacterFigures::showBoyOutfit(*show);
        for (BoyPart p : {BoyPart::shirt, BoyPart::trousers, BoyPart::suit, BoyPart::shoes, BoyPart::headwear,
                          BoyPart::bag}) {
            SCOPED_TRACE(int(p));
            const SpriteLayer::Ptr here = CharacterFigures::part(boy(), p),
                                   there = CharacterFigures::part(*show, p);
            // Fatal, because the comparison of images below makes sense just when both parts are
            // visible or both hidden. It ends the check at the first part that differs.
            ASSERT_EQ(here->isVisible(), there->isVisible());
            if (here->isVisible()) {
                // Compares the texture itself, not the item number, so both figures must have
                // arrived at the same image. Hidden parts are skipped, whatever image they hold.
                EXPECT_EQ(here->getSprite()->getTexture(), there->getSprite()->getTexture());
            }
        }
    }
    // Shirt, trousers and suit as one string, so that one comparison covers the three that
    // displace each other. A suit worn alone reads "-1 -1 6". The -9 marks a suit field with no
    // value at all, which keeps it apart from a recorded -1.
    static std::string record() {
        const OutfitState::BoyOutfit& o = G::session.boyOutfit;
        return std::to_string(o.shirt) + " " + std::to_string(o.pants) + " " +
               std::to_string(o.dress.value_or(-9));
    }

    // Counts the logged calls that begin with the prefix, since the last clearCalls. A file name
    // followed by a space matches that file; a folder, as in voices(), matches whatever was played
    // from it. The totals add up over a test.
    int played(const std::string& prefix) const {
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    int voices() const { return played("playEffect sfx/secondMod/"); }
    engine::ParticleSystem& sparkle() const {
        return child<engine::ParticleSystem>(kit::dressup::kSparkleTag);
    }
};

TEST_F(BoyDressScene, ABoyFirstWearsHisDefaultsKeepsHisOutfitAndAnotherBoyGetsHis) {
    enter(2);
    EXPECT_EQ(G::session.boyOutfit.model, 2);
    EXPECT_EQ(record(), "1 3 -1");
    // This JSON type keeps the order of its keys and compares it too, so the expected text must
    // name the parts in the order the scene reports them.
    EXPECT_EQ(sceneState()["shown"], Json::parse(R"({"shirt":1,"trousers":3,"shoes":4})"));
    choose(suits, 6);
    choose(headwear, 2);
    const Json dressed = sceneState()["shown"];
    EXPECT_EQ(dressed, Json::parse(R"({"suit":6,"shoes":4,"headwear":2})"));

    // The same boy again: the session still holds his model, so the suit and headwear stay and his
    // defaults 1 and 3 do not come back.
    enter(2);
    EXPECT_EQ(record(), "-1 -1 6");
    EXPECT_EQ(sceneState()["shown"], dressed);
    expectTheShowMatches();

    // Another model number: his own defaults replace the whole outfit, and the headwear picked for
    // boy 2 is cleared as well.
    enter(4);
    EXPECT_EQ(G::session.boyOutfit.model, 4);
    EXPECT_EQ(record(), "2 8 -1");
    EXPECT_EQ(G::session.boyOutfit.headwear, 0);
    EXPECT_EQ(sceneState()["shown"], Json::parse(R"({"shirt":2,"trousers":8,"shoes":8})"));
    expectTheShowMatches();
}

// Boy 4 (shirt 2, trousers 8, shoes 8): every pick and take-off, with what he shows, what is
// recorded (shirt, pants, suit), and the show's boy built from the record alike.
TEST_F(BoyDressScene, TheShowMatchesTheBoyDressUpAfterEveryPickAndTakeOff) {
    // The rows run in order in one scene, each starting from what the one before left on, so
    // moving or adding a row changes what later rows must expect. Taking off a suit, for instance,
    // records "1 1 1", and taking off the trousers next turns that into "1 1 -1".
    const struct {
        int category, item;
        const char* shown;
        const char* record;
    } steps[] = {
        {suits, 6, R"({"suit":6,"shoes":8})", "-1 -1 6"},
        // His own shirt over the trousers, recorded as worn.
        {trousers, 5, R"({"shirt":2,"trousers":5,"shoes":8})", "2 5 -1"},
        {suits, 3, R"({"suit":3,"shoes":8})", "-1 -1 3"},
        // Off with the shirt: base shirt and trousers, and the suit is gone from the record too.
        {shirts, kTakeOff, R"({"shirt":1,"trousers":1,"shoes":8})", "1 1 -1"},
        {suits, kTakeOff, R"({"suit":1,"shoes":8})", "1 1 1"},
        {trousers, kTakeOff, R"({"shirt":1,"trousers":1,"shoes":8})", "1 1 -1"},
        {suits, 9, R"({"suit":9,"shoes":8})", "-1 -1 9"},
        {trousers, kTakeOff, R"({"shirt":1,"trousers":1,"shoes":8})", "1 1 -1"},
        {suits, 2, R"({"suit":2,"shoes":8})", "-1 -1 2"},
        // His own trousers under the shirt.
        {shirts, 7, R"({"shirt":7,"trousers":8,"shoes":8})", "7 8 -1"},
        {shoes, kTakeOff, R"({"shirt":7,"trousers":8})", "7 8 -1"},
        {shoes, 10, R"({"shirt":7,"trousers":8,"shoes":10})", "7 8 -1"},
        {headwear, 4, R"({"shirt":7,"trousers":8,"shoes":10,"headwear":4})", "7 8 -1"},
        {bags, 12, R"({"shirt":7,"trousers":8,"shoes":10,"headwear":4,"bag":12})", "7 8 -1"},
        {suits, 11, R"({"suit":11,"shoes":10,"headwear":4,"bag":12})", "-1 -1 11"},
        {headwear, kTakeOff, R"({"suit":11,"shoes":10,"bag":12})", "-1 -1 11"},
        {bags, kTakeOff, R"({"suit":11,"shoes":10})", "-1 -1 11"},
    };
    enter(4);
    expectTheShowMatches();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(categoryName(s.category)) + " " + std::to_string(s.item));
        choose(s.category, s.item);
        EXPECT_EQ(sceneState()["shown"], Json::parse(s.shown));
        EXPECT_EQ(record(), s.record);
        expectTheShowMatches();
    }
    // The record string leaves these three out, so their final values are checked here: the shoes
    // of the last shoe pick, and 0 for what was taken off.
    const OutfitState::BoyOutfit& o = G::session.boyOutfit;
    EXPECT_EQ(o.shoes, 10);
    EXPECT_EQ(o.headwear, 0);
    EXPECT_EQ(o.bags, 0);
}

TEST_F(BoyDressScene, TheSecondPickOfAListSpeaksPicksSparkleTakeOffsDoNeither) {
    enter(1);
    audio->clearCalls();
    tapTile(shirts);
    EXPECT_EQ(played("playEffect sfx/common/bottom icon click.mp3 "), 1);
    EXPECT_EQ(sceneState()["category"], "shirts");
    EXPECT_EQ(sceneState()["listShown"], true);

    tapItem(3);
    EXPECT_EQ(voices(), 0);
    EXPECT_TRUE(sparkle().isActive());
    host->advance(2.1);
    EXPECT_FALSE(sparkle().isActive()) << "stopped 2 s later";
    // Done after the sparkle of item 3 has ended; any earlier and that one would still be active,
    // hiding whether the take-off starts its own.
    tapItem(kTakeOff);
    EXPECT_FALSE(sparkle().isActive());
    EXPECT_EQ(voices(), 0);
    // Item 3 was the first pick and the take-off in between did not count, so this is the second
    // and the one that speaks. The third, below, leaves the total at 1.
    tapItem(4);
    EXPECT_EQ(voices(), 1) << "the second pick";
    tapItem(5);
    EXPECT_EQ(voices(), 1);

    // Closed and opened again, the list stays and its counter goes on; another category starts anew.
    tapClose();
    EXPECT_EQ(played("playEffect sfx/common/share close.mp3 "), 1);
    EXPECT_EQ(sceneState()["listShown"], false);
    EXPECT_EQ(sceneState()["category"], "shirts");
    Sidebar& list = child<Sidebar>(kit::dressup::kListTag);
    const engine::NodePtr item5 = list.container->getChildByTag(5);
    tapTile(shirts);
    EXPECT_EQ(list.container->getChildByTag(5), item5) << "not built again";
    tapItem(6);
    EXPECT_EQ(voices(), 1);
    tapClose();
    tapTile(shoes);
    // The total includes the take-off item: ten pairs of shoes and one more.
    EXPECT_EQ(list.totalItems, 11);
    tapItem(2);
    tapItem(3);
    // The new category's first pick is silent and its second speaks, which brings the running
    // total from 1 to 2.
    EXPECT_EQ(voices(), 2);
}

TEST_F(BoyDressScene, TheListTakesTheTopAndSlidesOverTheBenchAndBack) {
    enter(3);
    Sidebar& list = child<Sidebar>(kit::dressup::kListTag);
    const engine::Node& panel = child<SpriteLayer>(kit::dressup::kListPanelTag);
    const engine::Node& bench = child<WardrobeStrip>(kit::dressup::kBenchTag);
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width;
    // The panel's left edge lies at or past the right edge of the canvas.
    EXPECT_GE(panel.worldRect().minX(), right) << "out of sight on entry";
    tapTile(bags);
    // The take-off item at the top, then 1, 2, ...
    EXPECT_EQ(list.totalItems, 13);
    // Heights grow upwards, so a larger y is nearer the top of the list.
    EXPECT_GT(itemOf(kTakeOff)->getPositionY(), itemOf(1)->getPositionY());
    EXPECT_GT(itemOf(1)->getPositionY(), itemOf(2)->getPositionY());
    EXPECT_EQ(itemOf(12)->getPositionY(), 60) << "at the bottom";
    EXPECT_NEAR(panel.worldRect().maxX(), right, 0.5);
    EXPECT_LE(bench.worldRect().maxY(), G::device.canvasOrigin.y) << "the bench out of sight";
    // Tiles asked while the slides run still end where the last one went.
    tapClose();
    tapTile(bags);
    host->advance(0.05);
    EXPECT_NEAR(panel.worldRect().maxX(), right, 0.5);
    tapClose();
    EXPECT_GE(panel.worldRect().minX(), right);
    // Back at its resting place, with its lower edge 20 below the canvas bottom.
    EXPECT_NEAR(bench.worldRect().minY(), G::device.canvasOrigin.y - 20, 0.5);
}

TEST_F(BoyDressScene, ResetOnYesGivesHisDefaultsAndCancelChangesNothing) {
    enter(3);
    choose(suits, 4);
    choose(headwear, 5);
    choose(bags, 6);
    const std::string before = OutfitState::toJson(G::session.boyOutfit).dump();
    auto& menu = child<MenuLayer>(kit::dressup::kMenuTag);
    // Cancel comes first, while the picked outfit is still there to compare with; the yes that
    // follows then wipes it in the same scene.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        menu.expandMenu(false);
        host->tap(centreOf(*menu.getButton(MenuLayer::typeReset)));
        ASSERT_TRUE(kit::isConfirmationOpen());
        kit::answerOpenConfirmation(yes);
        host->advance(0.5);
        if (!yes) {
            EXPECT_EQ(OutfitState::toJson(G::session.boyOutfit).dump(), before);
            EXPECT_EQ(sceneState()["listShown"], true);
        }
    }
    // Boy 3's defaults: shirt 4, trousers 5, shoes 5, and no suit. The reset also closes the list,
    // which the cancel had left open.
    EXPECT_EQ(record(), "4 5 -1");
    EXPECT_EQ(G::session.boyOutfit.shoes, 5);
    EXPECT_EQ(G::session.boyOutfit.headwear, 0);
    EXPECT_EQ(G::session.boyOutfit.bags, 0);
    EXPECT_EQ(sceneState()["shown"], Json::parse(R"({"shirt":4,"trousers":5,"shoes":5})"));
    EXPECT_EQ(sceneState()["listShown"], false);
    expectTheShowMatches();
}

TEST_F(BoyDressScene, EnteringRestartsTheMusicAsksForTheBannerAndIgnoresTouchesAWhile) {
    G::session.boyOutfit.model = 1;  // he was here before: no voice either way
    // Cleared before the entry, since the music calls checked below are made during it.
    audio->clearCalls();
    enter(1, false);
    EXPECT_EQ(played("stopMusic release=1"), 1);
    EXPECT_EQ(played("playMusic sfx/bgs/scene-2.mp3 loop=1"), 1);
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "showBannerAd"), 0);
    host->advance(0.6);
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "showBannerAd"), 1);
    host->advance(0.7);  // 1.3 s in
    // This tap falls about 1.3 s in and is ignored, but the helper then waits another 0.5 s. With
    // the 0.2 s below, the second tap comes at about 2 s, when the pause is over.
    tapTile(shirts);
    EXPECT_EQ(sceneState()["category"], nullptr);
    host->advance(0.2);
    tapTile(shirts);
    EXPECT_EQ(sceneState()["category"], "shirts");
    EXPECT_EQ(played("playEffect sfx/secondMod/"), 0);
}

TEST_F(BoyDressScene, TheNextButtonPutsHimOnTheShowsFirstStage) {
    G::session.sceneId = 0;
    enter(2);
    // Capturing starts after the entry, so the line looked for below comes from the button and
    // what follows it.
    testing_app::LogCapture log;
    auto& bench = child<WardrobeStrip>(kit::dressup::kBenchTag);
    // The furthest scroll position, which brings the end of the strip with the next button into
    // view.
    bench.scrollView->setContentOffset({bench.getContentSize().width - bench.containerSize.width, 0});
    host->step();
    host->tap(centreOf(*bench.nextButton()));
    EXPECT_TRUE(G::session.isShowGroom);
    EXPECT_EQ(G::session.sceneId, 1);
    host->step(2);
    EXPECT_EQ(app::runningSceneModule(), scene_loading::kModuleName);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "(none)"), log.lines.end()) << "no ad mode";
    // Waits up to 10 s in half seconds and stops as soon as the loading scene is gone, so a stuck
    // load fails the check below instead of hanging.
    for (int i = 0; i < 20 && app::runningSceneModule() == scene_loading::kModuleName; ++i)
        host->advance(0.5);
    EXPECT_EQ(app::runningSceneModule(), "scene_show");
}

TEST_F(BoyDressScene, ForwardFadesToTheMapASecondLaterAndLeavingEmptiesTheTextures) {
    enter(2);
    auto& menu = child<MenuLayer>(kit::dressup::kMenuTag);
    host->tap(centreOf(*menu.getButton(MenuLayer::typeForward)));
    host->advance(0.3);
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    // 0.9 s after the tap the boy's scene must still be the running one.
    host->advance(0.6);
    EXPECT_EQ(app::runningSceneModule(), boydress::kModuleName);
    bool sawLoading = false;
    // Stepped one at a time and checked after each, so that even a brief pass through the loading
    // scene would be noticed.
    for (int i = 0; i < 40; ++i) {
        host->step();
        sawLoading |= app::runningSceneModule() == scene_loading::kModuleName;
    }
    EXPECT_FALSE(sawLoading);
    EXPECT_EQ(app::runningSceneModule(), "scene_map");
    // The map's own pictures only.
    EXPECT_EQ(engine::TextureCache::shared().get("dress-ladybro/body/2/1.png"), nullptr);
}

}  // namespace
