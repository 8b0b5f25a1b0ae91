// The dress-up under the headless host, touched as a player would: entering in the defaults, the
// garments that exclude each other, the voice and the sparkle, the list kept between openings, the
// take-off items, the reset with the list open, and the ways out with what they leave behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dress_support.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/app/ScriptDriver.h"
#include "game/figures/FaceTags.h"
#include "game/scenes/kit/DressUp.h"

using namespace game;

namespace {

using CharacterFigures::GirlPart;
using dresstest::json;
using scene_dress::Category;

class DressScene : public dresstest::DressTest {
  protected:
    void SetUp() override {
        DressTest::SetUp();
        // The design studio and the map, as they are asked for.
        for (kit::Destination d : {kit::Destination::design, kit::Destination::map})
            kit::registerDestination(d, [d](int) { return scenetest::standIn(kit::moduleName(d)); });
    }
    // Advances in half-second steps while the dress-up or the loading scene still runs, for at
    // most 30 steps or 15 simulated seconds. If the change never completes, it returns the name of
    // the scene that is stuck, so the caller's comparison fails and the test does not hang.
    std::string moduleAfterLoading() {
        for (int i = 0; i < 30 && (app::runningSceneModule() == scene_loading::kModuleName ||
                                   app::runningSceneModule() == scene_dress::kModuleName);
             ++i)
            host->advance(0.5);
        return app::runningSceneModule();
    }

    // A member is destroyed after TearDown has run, whereas a local in the test body would already
    // be gone by then.
    testing_io::TempFolder writable;  // outlives the fixture's reset
};

// Girl 1 stands for the outfits built on a dress and girl 3 for those built on a top with bottoms.
// In the session -1 marks the unused slots, while the layer report shows null for a garment that
// is not in view.
TEST_F(DressScene, EachGirlEntersInHerDefaultOutfit) {
    const struct {
        int girl;
        json layers;  // the garments, as the report shows them
        int dress, up, down, shoes;
    } cases[] = {
        {1,
         {{"topFront", nullptr}, {"bottoms", nullptr}, {"dressFront", 12}, {"dressBack", 12}, {"shoes", 8}},
         12,
         -1,
         -1,
         8},
        {3,
         {{"topFront", 22}, {"topBack2", 22}, {"bottoms", 9}, {"dressFront", nullptr}, {"shoes", 10}},
         -1,
         22,
         9,
         10},
    };
    // Both girls share one fixture, so each pass starts with a new device, an empty session and
    // cleared call lists. Without that the counts of 1 below would include the calls of the pass
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.girl);
        useDevice(testing_app::Device::iphone5);
        G::session = {};
        audio->clearCalls();
        ads->calls.clear();
        G::session.handOver.dressFromMap = true;
        enter(c.girl);
        const auto& o = G::session.girlOutfit;
        EXPECT_EQ(o.dress, c.dress);
        EXPECT_EQ(o.up, c.up);
        EXPECT_EQ(o.down, c.down);
        EXPECT_EQ(o.shoes, c.shoes);
        const json l = layers();
        // Compares just the parts named in the case; a layer left out of the table is not checked.
        for (const auto& [part, item] : c.layers.items()) EXPECT_EQ(l[part], item) << part;
        EXPECT_EQ(l["hair"], OutfitState::defaultHairstyle(c.girl));
        EXPECT_EQ(l["face"], "plain");
        EXPECT_EQ(state()["category"], nullptr);
        EXPECT_FALSE(state()["listIn"]);
        EXPECT_TRUE(state()["benchIn"]);
        EXPECT_EQ(played("playMusic sfx/bgs/scene-2.mp3 loop=1"), 1);
        EXPECT_FALSE(G::session.handOver.dressFromMap);
        EXPECT_EQ(played("playEffect sfx/dress/1 - Time to put on my cut pajama.mp3 loop=0"), 1);
        EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "showBannerAd"), 1);
    }
}

TEST_F(DressScene, TouchesDuringTheEntryPauseDoNothing) {
    // Passing false leaves the entry pause running, so the tap below falls 1.0 s into it.
    enter(1, false);
    host->advance(1.0);
    host->tap(centreOf(*bench().tile(1)));
    host->advance(0.5);
    EXPECT_EQ(state()["category"], nullptr);
    EXPECT_FALSE(state()["listIn"]);
    host->advance(0.3);  // 1.8 s in
    openCategory(Category::tops);
    EXPECT_EQ(state()["category"], "tops");
    EXPECT_TRUE(state()["listIn"]);
    EXPECT_FALSE(state()["benchIn"]);
    // The count covers the whole test, so it also shows that the tap during the pause made no
    // click.
    EXPECT_EQ(played("playEffect sfx/common/bottom icon click.mp3"), 1);
}

TEST_F(DressScene, ATopTakesTheDressOffAndADressTakesTheTopAndBottomsOff) {
    enter(1);
    pick(Category::dresses, 5);
    EXPECT_TRUE(wears(GirlPart::dressFront, 5));
    pick(Category::tops, 3);
    auto& o = G::session.girlOutfit;
    EXPECT_EQ(o.up, 3);
    EXPECT_EQ(o.dress, -1);
    // The session keeps -1 although base bottoms are drawn below: they cover the figure but do not
    // count as a choice.
    EXPECT_EQ(o.down, -1);
    for (GirlPart p : {GirlPart::topFront, GirlPart::topBack1, GirlPart::topBack2}) EXPECT_TRUE(wears(p, 3));
    EXPECT_TRUE(wears(GirlPart::bottoms, 1)) << "the base bottoms under a top alone";
    for (GirlPart p : {GirlPart::dressFront, GirlPart::dressBack, GirlPart::dressFront2})
        EXPECT_FALSE(shown(p));

    pick(Category::bottoms, 4);
    EXPECT_EQ(o.down, 4);
    EXPECT_TRUE(wears(GirlPart::bottoms, 4));
    EXPECT_TRUE(wears(GirlPart::topFront, 3));
    pick(Category::dresses, 5);
    EXPECT_EQ(o.dress, 5);
    EXPECT_EQ(o.up, -1);
    EXPECT_EQ(o.down, -1);
    for (GirlPart p : {GirlPart::topFront, GirlPart::topBack1, GirlPart::topBack2, GirlPart::bottoms})
        EXPECT_FALSE(shown(p));
    for (GirlPart p : {GirlPart::dressFront, GirlPart::dressBack, GirlPart::dressFront2})
        EXPECT_TRUE(wears(p, 5));

    // Bottoms alone over a dress: the base top comes with them.
    pick(Category::bottoms, 6);
    // The reverse of the top alone: item 1 is drawn as the top while o.up stays -1.
    EXPECT_TRUE(wears(GirlPart::topFront, 1));
    EXPECT_TRUE(wears(GirlPart::bottoms, 6));
    EXPECT_FALSE(shown(GirlPart::dressFront));
    EXPECT_EQ(o.dress, -1);
    EXPECT_EQ(o.up, -1);
}

TEST_F(DressScene, OnlyTheSecondPickSpeaksAndEachPickSparkles) {
    enter(2);
    auto& sparkle = child<engine::ParticleSystem>(kit::dressup::kSparkleTag);
    EXPECT_FALSE(sparkle.isActive());
    openCategory(Category::bags);
    // Running totals of voices after picks 1 to 4: silent, one voice, then no more, so the total
    // stays at 1.
    const int expected[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        tapItem(i + 1);
        EXPECT_EQ(voices(), expected[i]) << "pick " << i + 1;
        EXPECT_EQ(G::session.girlOutfit.handBag, i + 1);
        EXPECT_TRUE(sparkle.isActive());
    }
    EXPECT_EQ(state()["picks"], 4);
    host->advance(2.0);  // 2 s after the first pick started it
    EXPECT_FALSE(sparkle.isActive());
    // The take-off item neither speaks nor sparkles nor counts.
    tapItem(kTakeOff);
    EXPECT_FALSE(sparkle.isActive());
    EXPECT_EQ(state()["picks"], 4);
}

TEST_F(DressScene, ReopeningACategoryKeepsItsListAndCount) {
    enter(2);
    pick(Category::headwear, 3);
    // Remembers the address of the item's node; finding the same node after the reopening shows
    // that the list was kept.
    const engine::Node* first = &item(3);
    host->tap(centreOf(child<Layer>(kit::dressup::kCloseButtonTag)));
    host->advance(0.5);
    EXPECT_FALSE(state()["listIn"]);
    EXPECT_TRUE(state()["benchIn"]);
    EXPECT_EQ(played("playEffect sfx/common/share close.mp3"), 1);
    EXPECT_EQ(state()["category"], "headwear");

    pick(Category::headwear, 4);
    EXPECT_EQ(&item(3), first) << "the list was not built again";
    EXPECT_EQ(state()["picks"], 2);
    EXPECT_EQ(voices(), 1) << "the second pick since the list was built";
    EXPECT_EQ(list().totalItems, 13);

    // Another category builds its list anew and counts from 0.
    pick(Category::shoes, 2);
    EXPECT_EQ(state()["category"], "shoes");
    EXPECT_EQ(state()["picks"], 1);
    EXPECT_EQ(list().totalItems, 11);
    // Still the one voice from the headwear list, since the first pick in the new shoes list is
    // silent.
    EXPECT_EQ(voices(), 1);
}

TEST_F(DressScene, TakeOffItemsRemoveTheirGarment) {
    enter(3);
    auto& o = G::session.girlOutfit;
    // Shoes: the defaults stay on the feet, the state says none.
    pick(Category::shoes, 3);
    tapItem(kTakeOff);
    EXPECT_TRUE(wears(GirlPart::shoes, 10));
    // The value left by a take-off depends on the category: shoes, bag, headwear and top leave 0,
    // while bottoms and dress leave -1. Code that asks whether something is worn has to treat both
    // as none.
    EXPECT_EQ(o.shoes, 0);
    EXPECT_EQ(layers()["shoes"], 10);

    pick(Category::bags, 2);
    tapItem(kTakeOff);
    EXPECT_FALSE(shown(GirlPart::bag));
    EXPECT_EQ(o.handBag, 0);

    // Headwear: off the figure, and off the made-up head, however the scene was reached.
    G::session.madeUpHead = figuretest::standInHead(3);
    pick(Category::headwear, 5);
    tapItem(kTakeOff);
    EXPECT_FALSE(shown(GirlPart::headwear));
    EXPECT_FALSE(G::session.madeUpHead->getChildByTag(FaceTags::headwear)->isVisible());
    EXPECT_EQ(o.headwear, 0);

    // Bottoms: the base bottoms under top 22; then the top: the base top.
    pick(Category::bottoms, 5);
    tapItem(kTakeOff);
    EXPECT_TRUE(wears(GirlPart::bottoms, 1));
    // Top 22 is girl 3's default and has not been touched by the picks so far.
    EXPECT_TRUE(wears(GirlPart::topFront, 22));
    EXPECT_EQ(o.down, -1);
    EXPECT_EQ(o.dress, -1);
    pick(Category::tops, 6);
    tapItem(kTakeOff);
    EXPECT_TRUE(wears(GirlPart::topFront, 1));
    EXPECT_TRUE(wears(GirlPart::bottoms, 1));
    EXPECT_EQ(o.up, 0);
    EXPECT_EQ(o.dress, 0);

    // A dress: the base dress in view, nothing in the state.
    pick(Category::dresses, 8);
    tapItem(kTakeOff);
    EXPECT_TRUE(wears(GirlPart::dressFront, 1));
    EXPECT_FALSE(shown(GirlPart::topFront));
    EXPECT_FALSE(shown(GirlPart::bottoms));
    EXPECT_EQ(o.dress, -1);
    EXPECT_EQ(o.up, -1);
    EXPECT_EQ(o.down, -1);
    // Six lists were opened with one pick in each. Had a take-off counted as a pick, it would have
    // been the second one and would have spoken.
    EXPECT_EQ(voices(), 0) << "one pick per list";
}

TEST_F(DressScene, ResetWithTheListOpenKeepsMakeupAndHairAndRemovesThePillow) {
    // The character, the hair, the head and the pillow picture are all set before entry, because
    // the scene dresses the figure from them as it enters.
    G::session.characterId = 4;
    G::session.girlOutfit.hair = 17;
    OutfitState::headHandOver(figuretest::standInHead(4));
    G::session.saveImageName = *engine::FileUtils::shared().fullPath("design/bg/default.png");
    enter(4);
    EXPECT_TRUE(layers()["pillow"]);
    EXPECT_EQ(layers()["face"], "madeUp");
    pick(Category::headwear, 2);
    pick(Category::bags, 3);
    pick(Category::dresses, 9);
    ASSERT_TRUE(state()["listIn"]);

    // Cancel changes nothing.
    const json before = state();
    // A copy, not a reference, so that it still holds the old outfit when compared after the
    // cancel.
    const OutfitState::GirlOutfit outfit = G::session.girlOutfit;
    tapMenu(MenuLayer::typeReset);
    ASSERT_TRUE(kit::answerOpenConfirmation(false));
    // Longer than the 1.35 s in which the confirmed reset below finishes, so a change that came
    // late would be caught too.
    host->advance(1.5);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(G::session.girlOutfit, outfit);

    // Capturing starts after the cancelled attempt, so the single "reset" line belongs to the
    // confirmed one.
    testing_app::LogCapture log;
    tapMenu(MenuLayer::typeReset);
    ASSERT_TRUE(kit::answerOpenConfirmation(true));
    host->advance(0.15);
    EXPECT_TRUE(state()["listIn"]) << "0.2 s after the answer";
    host->advance(1.2);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "reset"), 1);
    EXPECT_FALSE(state()["listIn"]);
    EXPECT_TRUE(state()["benchIn"]) << "the bench's scan does not keep it out";
    const auto& o = G::session.girlOutfit;
    EXPECT_EQ(o.dress, -1);
    // Girl 4's defaults, top 5 with bottoms 11 and shoes 7, replace the picked dress 9, which is
    // why the dress slot goes back to -1.
    EXPECT_EQ(o.up, 5);
    EXPECT_EQ(o.down, 11);
    EXPECT_EQ(o.shoes, 7);
    EXPECT_EQ(o.headwear, 0);
    EXPECT_EQ(o.handBag, 0);
    EXPECT_EQ(o.hair, 17);
    const json l = layers();
    EXPECT_EQ(l["topFront"], 5);
    EXPECT_EQ(l["bottoms"], 11);
    EXPECT_EQ(l["dressFront"], nullptr);
    EXPECT_EQ(l["headwear"], nullptr);
    EXPECT_EQ(l["bag"], nullptr);
    EXPECT_EQ(l["shoes"], 7);
    EXPECT_EQ(l["hair"], 17);
    EXPECT_FALSE(l["pillow"]);
    EXPECT_EQ(l["face"], "madeUp");
    // The picture's name is dropped along with the pillow layer, not just hidden from view.
    EXPECT_FALSE(G::session.saveImageName);
}

TEST_F(DressScene, ASavedDesignBecomesThePillowOnEntry) {
    // Has to come before the slot path is built, since that path starts from writablePath().
    engine::FileUtils::shared().setWritablePath(writable.path());
    const std::string slot = engine::FileUtils::shared().writablePath() + OutfitState::designSlotFileName(2);
    std::filesystem::copy_file(*engine::FileUtils::shared().fullPath("design/bg/default.png"), slot);
    // The index matches the 2 in the slot's file name; entry uses it to find the saved picture.
    engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, 2);
    G::session.designToDress = true;
    enter(1);
    EXPECT_TRUE(layers()["pillow"]);
    EXPECT_EQ(G::session.saveImageName, slot);
    EXPECT_FALSE(G::session.designToDress);
}

TEST_F(DressScene, LeavingKeepsTheHeldHeadsTexturesAndTakesTheHeadOff) {
    OutfitState::headHandOver(figuretest::standInHead(2));
    const auto headHair = [] {
        return std::dynamic_pointer_cast<SpriteLayer>(G::session.madeUpHead->getChildByTag(FaceTags::hair));
    };
    enter(2);
    // Both values start as the opposite of what is expected after leaving, so the checks below
    // fail if leaving does not set them.
    G::session.sceneId = 0;
    G::session.isShowGroom = true;
    // A tap goes to a screen position, so the button has to be brought into view first.
    bringIntoView(*bench().nextButton());
    host->tap(centreOf(*bench().nextButton()));
    EXPECT_EQ(moduleAfterLoading(), "scene_design");
    EXPECT_EQ(G::session.sceneId, 1);
    EXPECT_FALSE(G::session.isShowGroom);
    // The head has left the scene's tree but lives on, held by the session.
    EXPECT_EQ(G::session.madeUpHead->getParent(), nullptr);
    // The head's pictures are found again under their names; the dress-up's own are gone.
    const engine::TextureCache& cache = engine::TextureCache::shared();
    // Compares the texture objects themselves: the cache must hand out the very one the head draws
    // with, not a second copy loaded from the same file.
    EXPECT_EQ(cache.get("makeup/hair/8.png"), headHair()->getSprite()->getTexture());
    EXPECT_EQ(cache.get("makeup/e2.png"),
              std::dynamic_pointer_cast<SpriteLayer>(G::session.madeUpHead->getChildByTag(FaceTags::eyes))
                  ->getSprite()
                  ->getTexture());
    EXPECT_EQ(cache.get("dress/2/body.png"), nullptr);
    EXPECT_EQ(cache.get("menu/19.png"), nullptr);
}

TEST_F(DressScene, TheDesignButtonLeavesTheStageAndForwardGoesToTheMapLater) {
    enter(1);
    // A value other than 1, which the bench's next button would set, so the check below shows that
    // this button leaves it alone.
    G::session.sceneId = 2;
    host->tap(centreOf(child<Layer>(kit::dressup::kDesignButtonTag)));
    EXPECT_EQ(moduleAfterLoading(), "scene_design");
    EXPECT_EQ(G::session.sceneId, 2);

    // The first half ended in the design scene, so the second starts on a fresh host.
    useDevice(testing_app::Device::iphone5);
    enter(1);
    tapMenu(MenuLayer::typeForward);
    // The flag is set as soon as the menu is tapped, while the dress-up still runs 0.6 s later;
    // the map follows after that.
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    host->advance(0.6);
    EXPECT_EQ(app::runningSceneModule(), scene_dress::kModuleName);
    EXPECT_EQ(moduleAfterLoading(), "scene_map");
}

}  // namespace
