/*
 * Pins down how the OutfitState routines change the outfits in G::session: start values, defaults
 * for each girl and boy, a new game, the saved design, the made-up head and the JSON report. The
 * tests share one pattern: put the session into a known state, call one routine, then compare
 * whole records, so a field changed by mistake fails as surely as one left out. The design tests
 * also go through the key-value store and files in a temporary folder.
 */
#include <gtest/gtest.h>

#include "game/base/AppTestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TempFolder.h"
#include "game/base/OutfitState.h"

#include "game/base/common.h"
#include "game/bridges/utils/UtilsRecording.h"

using namespace game;

namespace {

using OutfitState::BoyOutfit;
using OutfitState::GirlOutfit;

class OutfitStateTest : public testing_app::GameTest {
  protected:
    // Both references point into the global session, so whatever a routine writes there is visible
    // at once, and assigning to them sets up the state that the routine will read.
    GirlOutfit& girlOutfit = G::session.girlOutfit;
    BoyOutfit& boyOutfit = G::session.boyOutfit;
    void SetUp() override {
        GameTest::SetUp();
        // The design files that tests write through folder must be found under the shared writable
        // path, so that path is pointed at the temporary folder after the base set-up has run.
        engine::FileUtils::shared().setWritablePath(folder.path());
        Utils::install(utils);
    }
    void TearDown() override { GameTest::TearDown(); }

    // Every field set to a number of its own, so a routine that touches a field it should not shows.
    static GirlOutfit everyFieldSet() {
        // The numbers run from 31 to 44, above every default these tests expect (the highest is
        // hairstyle 28), so a default that was not written cannot match by chance.
        return {.dress = 31,
                .outCoat = 32,
                .headwear = 33,
                .necklace = 34,
                .glasses = 35,
                .up = 36,
                .down = 37,
                .handHold = 38,
                .handBag = 39,
                .shoes = 40,
                .bracelet = 41,
                .earrings = 42,
                .hair = 43,
                .eye = 44};
    }

    testing_io::TempFolder folder;
    std::shared_ptr<RecordingUtils> utils = std::make_shared<RecordingUtils>();
};

// --- start values and reset ---

TEST_F(OutfitStateTest, TheOneResetPutsTheSessionBackToItsStartValues) {
    // Every value set here differs from the start value checked below, for example characterId 4
    // against 2 and isHomeInit false against true; with equal values a field that the reset skips
    // would still pass.
    G::session.characterId = 4;
    G::session.isShowGroom = true;
    G::session.sceneId = 0;
    G::session.saveImageName = "/x.png";
    G::session.designToDress = true;
    G::session.isHomeInit = false;
    girlOutfit = everyFieldSet();
    boyOutfit = {.model = 3,
                 .shirt = 1,
                 .pants = 2,
                 .glasses = 3,
                 .coat = 4,
                 .watch = 5,
                 .headwear = 6,
                 .shoes = 7,
                 .bags = 8,
                 .dress = 9};
    G::session.madeUpHead = engine::Node::create();
    G::session.handOver.spaFromMap = true;
    G::session.paletteColours.blusher = 4;

    app::resetProcessState();

    EXPECT_EQ(G::session.characterId, 2);
    EXPECT_FALSE(G::session.isShowGroom);
    EXPECT_EQ(G::session.sceneId, 1);
    EXPECT_EQ(G::session.saveImageName, std::nullopt);
    EXPECT_FALSE(G::session.designToDress);
    EXPECT_TRUE(G::session.isHomeInit);
    EXPECT_EQ(G::session.madeUpHead, nullptr);
    EXPECT_FALSE(G::session.handOver.spaFromMap);
    EXPECT_EQ(G::session.paletteColours.blusher, 1);
    // The girl starts with no top (-1, not 0) and nothing else; the boy with no model, no shirt, no suit.
    EXPECT_EQ(girlOutfit, (GirlOutfit{.dress = 0,
                                      .outCoat = 0,
                                      .headwear = 0,
                                      .necklace = 0,
                                      .glasses = 0,
                                      .up = -1,
                                      .down = 0,
                                      .handHold = 0,
                                      .handBag = 0,
                                      .shoes = 0,
                                      .bracelet = 0,
                                      .earrings = 0,
                                      .hair = 0,
                                      .eye = 0}));
    // The suit starts out absent, which is not the same as -1: boyDefaults and newGameReset write
    // -1, and the report shows the absent value as null.
    EXPECT_EQ(boyOutfit, (BoyOutfit{.model = -1,
                                    .shirt = -1,
                                    .pants = 0,
                                    .glasses = 0,
                                    .coat = 0,
                                    .watch = 0,
                                    .headwear = 0,
                                    .shoes = 0,
                                    .bags = 0,
                                    .dress = std::nullopt}));
}

// --- default fill ---

struct FillCase {
    // Rows are positional: the girl's number, four values before the call, then the same four
    // after it. FillCase{2, -1, 0, 0, 0, -1, -1, 23, 2} starts girl 2 with no top and zeros
    // elsewhere, and expects dress 23 and shoes 2 with top and bottoms at -1.
    int girl;
    // Both 0 and -1 count as nothing worn, for the shoes too: girl 3 with shoes -1 gets pair 10
    // although her dress 7 stays. One positive value among up, down and dress is enough to stop
    // the outfit from being filled.
    int up, down, dress, shoes;                      // before
    int upAfter, downAfter, dressAfter, shoesAfter;  // after
};

// Each row runs as a test of its own with a fresh SetUp, so no row sees what another one left in
// the session.
class DefaultFillTest : public OutfitStateTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(DefaultFillTest, FillsTheOutfitOnlyWhenNothingIsWornAndTheShoesOnlyWhenNone) {
    const FillCase& c = GetParam();
    G::session.characterId = c.girl;
    girlOutfit = everyFieldSet();
    girlOutfit.up = c.up;
    girlOutfit.down = c.down;
    girlOutfit.dress = c.dress;
    girlOutfit.shoes = c.shoes;
    // Copied after the inputs are in place, so the ten fields outside the table keep their numbers
    // in the expectation. A fill that touched the hair or the bag would fail here.
    GirlOutfit expected = girlOutfit;
    expected.up = c.upAfter;
    expected.down = c.downAfter;
    expected.dress = c.dressAfter;
    expected.shoes = c.shoesAfter;

    OutfitState::defaultFill();

    EXPECT_EQ(girlOutfit, expected);
}

// The rows cover each girl with nothing worn, then a single worn piece with and without shoes,
// then shoes without an outfit. That last one shows that the outfit and the shoes are decided
// separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultFillTest,
    ::testing::Values(
        // Nothing chosen (the start values): girl 2 in her dress, girl 3 in top and bottoms.
        FillCase{2, -1, 0, 0, 0, -1, -1, 23, 2}, FillCase{3, -1, 0, 0, 0, 22, 9, -1, 10},
        FillCase{1, -1, -1, -1, 0, -1, -1, 12, 8}, FillCase{4, 0, 0, 0, 0, 5, 11, -1, 7},
        // A top alone stays alone (no default bottoms), shoes kept.
        FillCase{1, 5, -1, -1, 4, 5, -1, -1, 4},
        // Shoes 0 are filled even when something is worn.
        FillCase{4, 5, -1, -1, 0, 5, -1, -1, 7}, FillCase{2, -1, 3, -1, 0, -1, 3, -1, 2},
        FillCase{3, -1, -1, 7, -1, -1, -1, 7, 10},
        // Nothing worn but shoes chosen: the outfit is filled, the shoes kept.
        FillCase{1, 0, 0, 0, 6, -1, -1, 12, 6}));

// --- default outfit ---

TEST_F(OutfitStateTest, DefaultOutfitDressesEachGirlAndKeepsHairEyeCoatAndBracelet) {
    struct Case {
        int girl, dress, up, down, shoes;
    };
    // A girl wears either a dress or a top with bottoms, and the unused side is -1: girls 1 and 2
    // have up and down at -1, girls 3 and 4 have dress at -1.
    for (Case c :
         {Case{1, 12, -1, -1, 8}, Case{2, 23, -1, -1, 2}, Case{3, -1, 22, 9, 10}, Case{4, -1, 5, 11, 7}}) {
        SCOPED_TRACE(c.girl);
        G::session.characterId = c.girl;
        // Refilled in each round; otherwise the zeros left by the previous girl would hide an
        // accessory that the routine forgot to clear.
        girlOutfit = everyFieldSet();

        OutfitState::defaultOutfit();

        // The fourteen fields split three ways: four come from the table, six accessories go to 0,
        // and outCoat 32, bracelet 41, hair 43 and eye 44 stay. Unlike defaultFill, this call
        // replaces an outfit that is already worn.
        GirlOutfit expected = everyFieldSet();
        expected.dress = c.dress;
        expected.up = c.up;
        expected.down = c.down;
        expected.shoes = c.shoes;
        expected.headwear = expected.necklace = expected.glasses = 0;
        expected.handHold = expected.handBag = expected.earrings = 0;
        EXPECT_EQ(girlOutfit, expected);
    }
}

// --- the boy ---

TEST_F(OutfitStateTest, BoyDefaultsDressEachBoyAndLeaveTheModel) {
    struct Case {
        int boy, shirt, pants, shoes;
    };
    for (Case c : {Case{1, 8, 10, 1}, Case{2, 1, 3, 4}, Case{3, 4, 5, 5}, Case{4, 2, 8, 8}}) {
        SCOPED_TRACE(c.boy);
        // No boy has 9 as a default, so a 9 that survives marks a field that was not written.
        // Model 7 matches none of the four boys and must stay, which shows that boyDefaults works
        // from its argument alone and leaves the model to boySelection.
        boyOutfit = {.model = 7,
                     .shirt = 9,
                     .pants = 9,
                     .glasses = 9,
                     .coat = 9,
                     .watch = 9,
                     .headwear = 9,
                     .shoes = 9,
                     .bags = 9,
                     .dress = 9};
        OutfitState::boyDefaults(c.boy);
        EXPECT_EQ(boyOutfit, (BoyOutfit{.model = 7,
                                        .shirt = c.shirt,
                                        .pants = c.pants,
                                        .glasses = 0,
                                        .coat = 0,
                                        .watch = 0,
                                        .headwear = 0,
                                        .shoes = c.shoes,
                                        .bags = 0,
                                        .dress = -1}));
    }
}

TEST_F(OutfitStateTest, ChoosingTheSameBoyAgainKeepsHisOutfitAndAnotherGetsHisDefaults) {
    // No boy is chosen yet, so boy 3 counts as a change: the model is set and his defaults follow.
    OutfitState::boySelection(3);
    EXPECT_EQ(boyOutfit, (BoyOutfit{.model = 3,
                                    .shirt = 4,
                                    .pants = 5,
                                    .glasses = 0,
                                    .coat = 0,
                                    .watch = 0,
                                    .headwear = 0,
                                    .shoes = 5,
                                    .bags = 0,
                                    .dress = -1}));
    // Dressed in the boy dress-up: a suit, a hat, a bag.
    boyOutfit.dress = 6;
    // The suit takes the place of shirt and pants, so both go to -1. The result differs from boy
    // 3's defaults in five fields, and a second fill would show.
    boyOutfit.shirt = -1;
    boyOutfit.pants = -1;
    boyOutfit.headwear = 2;
    boyOutfit.bags = 4;
    const BoyOutfit dressed = boyOutfit;

    // The model is already 3, so the call must leave the whole record alone. Choosing boy 2 next
    // is a change again, and it clears the suit, hat and bag as well.
    OutfitState::boySelection(3);
    EXPECT_EQ(boyOutfit, dressed);

    OutfitState::boySelection(2);
    EXPECT_EQ(boyOutfit, (BoyOutfit{.model = 2,
                                    .shirt = 1,
                                    .pants = 3,
                                    .glasses = 0,
                                    .coat = 0,
                                    .watch = 0,
                                    .headwear = 0,
                                    .shoes = 4,
                                    .bags = 0,
                                    .dress = -1}));
}

TEST_F(OutfitStateTest, TheShowFallsBackToBoyOneOnlyWhenNoBoyWasChosen) {
    // The model is still -1 here, which is what makes the fallback choose boy 1 and dress him.
    OutfitState::showBoyFallback();
    EXPECT_EQ(boyOutfit, (BoyOutfit{.model = 1,
                                    .shirt = 8,
                                    .pants = 10,
                                    .glasses = 0,
                                    .coat = 0,
                                    .watch = 0,
                                    .headwear = 0,
                                    .shoes = 1,
                                    .bags = 0,
                                    .dress = -1}));

    // Shirt 3 without pants is not what boy 4 gets by default (shirt 2, pants 8), so the
    // comparison also catches a fallback that keeps the model but dresses him again.
    boyOutfit = {.model = 4, .shirt = 3, .pants = -1, .dress = -1};
    const BoyOutfit chosen = boyOutfit;
    OutfitState::showBoyFallback();
    EXPECT_EQ(boyOutfit, chosen);
}

// --- new game ---

TEST_F(OutfitStateTest, NewGameResetStartsOverWithTheChosenGirlsHairstyle) {
    // Scene 0 and a set designToDress both differ from the start values, and the stored index is
    // written too. The checks after the loop can therefore tell a new game from the full process
    // reset.
    G::session.sceneId = 0;
    G::session.designToDress = true;
    engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, 2);
    // Each pair is a girl and the hairstyle she starts a new game with, so girl 4 must end up with
    // hair 28 whatever she had before.
    for (auto [girl, hair] : {std::pair{1, 3}, std::pair{2, 8}, std::pair{3, 11}, std::pair{4, 28}}) {
        SCOPED_TRACE(girl);
        G::session.characterId = girl;
        G::session.isShowGroom = true;
        G::session.saveImageName = "/data/bqa460_design_dress002.png";
        girlOutfit = everyFieldSet();
        boyOutfit = {.model = 2,
                     .shirt = 1,
                     .pants = 3,
                     .glasses = 1,
                     .coat = 1,
                     .watch = 1,
                     .headwear = 1,
                     .shoes = 4,
                     .bags = 1,
                     .dress = 5};
        auto head = engine::Node::create();
        OutfitState::headHandOver(head);
        // The weak pointer watches the head without owning it. Once the local pointer is reset,
        // the session holds the head, so the expired check below proves that the new game released
        // the node and did not merely lose sight of it.
        std::weak_ptr<engine::Node> watched = head;
        head.reset();

        OutfitState::newGameReset();

        EXPECT_FALSE(G::session.isShowGroom);
        // The fields not named here take GirlOutfit's own member defaults; only the missing top
        // and the hairstyle are spelled out.
        EXPECT_EQ(girlOutfit, (GirlOutfit{.up = -1, .hair = hair}));
        // This is not the boy's start state: a new game leaves pants at -1 and dress at -1, while
        // the process reset gives pants 0 and an absent dress.
        EXPECT_EQ(boyOutfit, (BoyOutfit{.model = -1,
                                        .shirt = -1,
                                        .pants = -1,
                                        .glasses = 0,
                                        .coat = 0,
                                        .watch = 0,
                                        .headwear = 0,
                                        .shoes = 0,
                                        .bags = 0,
                                        .dress = -1}));
        EXPECT_EQ(G::session.madeUpHead, nullptr);
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(G::session.saveImageName, std::nullopt);
        EXPECT_EQ(G::session.characterId, girl);
    }
    // Not part of a new game.
    EXPECT_EQ(G::session.sceneId, 0);
    EXPECT_TRUE(G::session.designToDress);
    EXPECT_EQ(engine::KeyValueStore::shared().getInt(OutfitState::DESIGN_SAVE_INDEX), 2);
}

TEST_F(OutfitStateTest, AnUnsetGirlBecomesGirlOneAndAnUnknownGirlOrBoyChangesNothing) {
    // Zero stands for no girl chosen. The fill first stores girl 1 in the session and then goes on
    // to dress her, hence dress 12 from the same call.
    G::session.characterId = 0;
    OutfitState::defaultFill();
    EXPECT_EQ(G::session.characterId, 1);
    EXPECT_EQ(girlOutfit.dress, 12);

    G::session.characterId = 5;
    // The copies are compared after the throws, so a routine has to reject an unknown number
    // before it writes to the outfit. For boySelection that includes the model, which must not
    // become 5.
    const GirlOutfit girl = girlOutfit;
    EXPECT_THROW(OutfitState::defaultFill(), std::out_of_range);
    EXPECT_THROW(OutfitState::defaultOutfit(), std::out_of_range);
    EXPECT_THROW(OutfitState::newGameReset(), std::out_of_range);
    EXPECT_EQ(girlOutfit, girl);

    const BoyOutfit boy = boyOutfit;
    EXPECT_THROW(OutfitState::boySelection(5), std::out_of_range);
    EXPECT_THROW(OutfitState::boyDefaults(0), std::out_of_range);
    EXPECT_EQ(boyOutfit, boy);
}

// --- design take-over ---

struct TakeOverCase {
    // Becomes part of the test's name, so it has to be unique among the rows and may hold only
    // letters, digits and underscores.
    const char* name;
    std::optional<int> storedIndex;  // absent: the key was never written
    std::vector<int> slotFiles;      // the slots whose file exists
    // Kept apart from storedIndex because the two can differ: an absent index, 4 and -1 all lead
    // to slot 1.
    int slotLookedAt;                // the slot whose file is tested
    bool takenOver;
};

class DesignTakeOverTest : public OutfitStateTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(DesignTakeOverTest, TakesTheLatestSlotsFileOverOnceOrKeepsThePillow) {
    const TakeOverCase& c = GetParam();
    const std::string dir = engine::FileUtils::shared().writablePath();
    // An absent index leaves the key unwritten, since storing some default number instead would
    // test a different path.
    if (c.storedIndex) engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, *c.storedIndex);
    for (int slot : c.slotFiles) folder.write(OutfitState::designSlotFileName(slot), "png");
    G::session.designToDress = true;
    G::session.saveImageName = "/old/pillow.png";
    const std::string looked = dir + OutfitState::designSlotFileName(c.slotLookedAt);

    std::optional<std::string> taken = OutfitState::designTakeOver();

    // The flag is cleared even when the file is missing; in that case the earlier image name stays
    // as it was.
    EXPECT_FALSE(G::session.designToDress);
    if (c.takenOver) {
        EXPECT_EQ(taken, looked);
        EXPECT_EQ(G::session.saveImageName, looked);
    } else {
        EXPECT_EQ(taken, std::nullopt);
        EXPECT_EQ(G::session.saveImageName, "/old/pillow.png");
    }

    // Only one scene takes a design over.
    EXPECT_EQ(OutfitState::designTakeOver(), std::nullopt);
}

// Slot3Missing has files in slots 1 and 2 and still takes nothing over: an index within range is
// used as it stands, without a search for another saved design. Only an absent or out-of-range
// index turns to slot 1.
INSTANTIATE_TEST_SUITE_P(Cases, DesignTakeOverTest,
                         ::testing::Values(TakeOverCase{"AbsentMissing", std::nullopt, {}, 1, false},
                                           TakeOverCase{"AbsentPresent", std::nullopt, {1}, 1, true},
                                           TakeOverCase{"Slot2", 2, {1, 2, 3}, 2, true},
                                           TakeOverCase{"Slot3Missing", 3, {1, 2}, 3, false},
                                           TakeOverCase{"AboveRange", 4, {1, 2, 3}, 1, true},
                                           TakeOverCase{"BelowRange", -1, {1}, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutfitStateTest, NoSavedDesignMeansNoTakeOver) {
    // A file alone is not enough. It lies in the folder, but designToDress was not set, and the
    // flag decides whether a design is taken over.
    folder.write("bqa460_design_dress001.png", "png");
    EXPECT_EQ(OutfitState::designTakeOver(), std::nullopt);
    EXPECT_EQ(G::session.saveImageName, std::nullopt);
}

// --- the made-up head ---

TEST_F(OutfitStateTest, TheHeldHeadOutlivesItsSceneUntilTheNextOneReplacesIt) {
    std::weak_ptr<engine::Node> first;
    {
        // Scene and face are local to this block, so after it the session's pointer is what keeps
        // the face alive.
        auto scene = engine::Node::create();
        auto face = engine::Node::create();
        scene->addChild(face);
        first = face;
        OutfitState::headHandOver(face);
    }
    // The scene is gone; the head lives on, without a parent, ready for the next figure.
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(G::session.madeUpHead->getParent(), nullptr);

    // The next makeup scene takes the held head up and hands it over again.
    OutfitState::headHandOver(G::session.madeUpHead);
    // Handing over the very node that the session holds must not release it on the way; if the old
    // reference were dropped before the new one was secured, the head would be gone here.
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(G::session.madeUpHead, first.lock());

    // A new face replaces it and the old one is released.
    auto second = engine::Node::create();
    OutfitState::headHandOver(second);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(G::session.madeUpHead, second);
}

// --- reports ---

TEST_F(OutfitStateTest, TheRecordsReportTheirFieldsByNameInDeclaredOrder) {
    // The dump is compared as exact text, so key order and spelling both count. Keys such as
    // headWare, nackness, glassess and modle differ from the C++ field names, and renaming one
    // changes the report.
    EXPECT_EQ(
        OutfitState::toJson(girlOutfit).dump(),
        R"({"dress":0,"outCoat":0,"headWare":0,"nackness":0,"glassess":0,"up":-1,"down":0,"handHold":0,)"
        R"("handBag":0,"shoes":0,"bracelet":0,"earrings":0,"hair":0,"eye":0})");
    EXPECT_EQ(OutfitState::toJson(boyOutfit).dump(),
              R"({"modle":-1,"shirt":-1,"pants":0,"glasses":0,"coat":0,"watch":0,"headwear":0,"shoes":0,)"
              R"("bags":0,"dress":null})");
}

TEST_F(OutfitStateTest, TheReportShowsTheOutfitState) {
    G::session.characterId = 3;
    G::session.sceneId = 0;
    G::session.isShowGroom = true;
    G::session.designToDress = true;
    girlOutfit.hair = 11;
    // Gives the boy values that differ from his start state, so the report has to show model 1 and
    // dress -1 rather than -1 and null.
    OutfitState::showBoyFallback();

    nlohmann::ordered_json report = OutfitState::report();
    EXPECT_EQ(report["characterId"], 3);
    EXPECT_EQ(report["sceneId"], 0);
    EXPECT_EQ(report["isShowGroom"], true);
    EXPECT_EQ(report["designToDress"], true);
    EXPECT_EQ(report["saveImageName"], nullptr);
    EXPECT_EQ(report["publicDatas"]["hair"], 11);
    EXPECT_EQ(report["publicDatas"]["up"], -1);
    // The sizes, 14 for the girl and 10 for the boy, match the full records, so a field added to
    // or dropped from the report shows up here.
    EXPECT_EQ(report["publicDatas"].size(), 14u);
    EXPECT_EQ(report["publicMan"]["modle"], 1);
    EXPECT_EQ(report["publicMan"]["dress"], -1);
    EXPECT_EQ(report["publicMan"].size(), 10u);

    // A report is a copy of the state at the time of the call, so a new one is needed to see the
    // changed name.
    G::session.saveImageName = "/d/bqa460_design_dress001.png";
    EXPECT_EQ(OutfitState::report()["saveImageName"], "/d/bqa460_design_dress001.png");
}

}  // namespace
