/*
 * Drives the outfit functions against the global records they change: each test sets the chosen
 * girl or boy and the worn items, makes a call, and compares whole records so that a stray write
 * shows. Since this state outlives a scene, and would outlive a test too, the fixture resets it on
 * both sides of every test. The design take-over is followed from the stored slot index, through a
 * file test answered by a recording Utils, to the path left in G::saveImageName. The remaining
 * tests cover who owns the made-up head between scenes and how the records appear as JSON and in
 * the driver's state report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TempFolder.h"
#include "game/app/OutfitState.h"
#include "game/app/ScriptDriver.h"
#include "game/app/UtilsRecording.h"
#include "game/app/common.h"

namespace {

using OutfitState::BoyOutfit;
using OutfitState::GirlOutfit;
using OutfitState::publicDatas;
using OutfitState::publicMan;

// Gives each test the start values, a temporary folder as the writable path, a reset key-value
// store and a recorder in place of the real Utils.
class OutfitStateTest : public ::testing::Test {
  protected:
    // The writable path is set before the store is reset, and TearDown resets the store before it
    // clears the path, so both resets run while the temporary folder is the writable path.
    void SetUp() override {
        G::resetCommon();
        engine::FileUtils::shared().setWritablePath(folder.path());
        engine::KeyValueStore::shared().reset();
        Utils::install(utils);
    }
    // Undoes SetUp and also what single tests leave behind: resetCommon lets go of nodes held in
    // globals, and resetStateProviders removes the providers that the driver report test
    // registers. GoogleTest runs this before the members are destroyed, so the folder still exists
    // here.
    void TearDown() override {
        G::resetCommon();
        Utils::install(nullptr);
        engine::KeyValueStore::shared().reset();
        engine::FileUtils::shared().setWritablePath("");
        app::resetStateProviders();
    }

    // Every field set to a number of its own, so a routine that touches a field it should not shows.
    static GirlOutfit everyFieldSet() {
        // None of the numbers 31 to 44 is a default that a test expects, so a value left alone can
        // always be told from one that was written. Designated initialisers must follow the order
        // in which the fields are declared.
        return {.dress = 31,
                .outCoat = 32,
                .headWare = 33,
                .nackness = 34,
                .glassess = 35,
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
    // The fixture keeps its own pointer to the installed recorder, so that tests can plant names
    // in existingFiles and read back the calls made.
    std::shared_ptr<RecordingUtils> utils = std::make_shared<RecordingUtils>();
};

// --- start values and reset ---

TEST_F(OutfitStateTest, ResetCommonPutsEveryValueBackToItsStartValue) {
    // Every value set here differs from its start value, so one that resetCommon forgets fails its
    // check below.
    G::characterId = 4;
    G::isShowGroom = true;
    G::sceneId = 0;
    G::makeupLayer = engine::Node::create();
    G::saveImageName = "/x.png";
    G::designToDress = true;
    G::isHomeInit = false;
    G::dressupItemsIndex = 5;
    publicDatas = everyFieldSet();
    publicMan = {.modle = 3,
                 .shirt = 1,
                 .pants = 2,
                 .glasses = 3,
                 .coat = 4,
                 .watch = 5,
                 .headwear = 6,
                 .shoes = 7,
                 .bags = 8,
                 .dress = 9};
    OutfitState::_makeUp2dress2 = engine::Node::create();
    OutfitState::characterId = 3;

    G::resetCommon();

    EXPECT_EQ(G::characterId, 2);
    EXPECT_FALSE(G::isShowGroom);
    EXPECT_EQ(G::sceneId, 1);
    EXPECT_EQ(G::makeupLayer, nullptr);
    EXPECT_EQ(G::saveImageName, std::nullopt);
    EXPECT_FALSE(G::designToDress);
    EXPECT_TRUE(G::isHomeInit);
    EXPECT_EQ(G::dressupItemsIndex, 0);
    EXPECT_EQ(OutfitState::_makeUp2dress2, nullptr);
    EXPECT_EQ(OutfitState::characterId, 2);
    // The girl starts with no top (-1, not 0) and nothing else; the boy with no model, no shirt, no suit.
    EXPECT_EQ(publicDatas, (GirlOutfit{.dress = 0,
                                       .outCoat = 0,
                                       .headWare = 0,
                                       .nackness = 0,
                                       .glassess = 0,
                                       .up = -1,
                                       .down = 0,
                                       .handHold = 0,
                                       .handBag = 0,
                                       .shoes = 0,
                                       .bracelet = 0,
                                       .earrings = 0,
                                       .hair = 0,
                                       .eye = 0}));
    // The boy's dress starts as an empty optional, not as -1. The difference is visible: the JSON
    // report gives null for it, while boyDefaults and newGameReset write -1.
    EXPECT_EQ(publicMan, (BoyOutfit{.modle = -1,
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
    // Goes into G::characterId and so decides which girl's defaults are used.
    int girl;
    int up, down, dress, shoes;                      // before
    int upAfter, downAfter, dressAfter, shoesAfter;  // after
};

// Builds on the common fixture, so the globals are reset for each case and no case sees the outfit
// of the one before.
class DefaultFillTest : public OutfitStateTest, public ::testing::WithParamInterface<FillCase> {};

// Both 0 and -1 count as nothing worn. When top, bottoms and dress are all empty, the three are
// written together, with -1 for the parts this girl's default lacks. Shoes are decided separately,
// by their own value alone.
TEST_P(DefaultFillTest, FillsTheOutfitOnlyWhenNothingIsWornAndTheShoesOnlyWhenNone) {
    const FillCase& c = GetParam();
    G::characterId = c.girl;
    publicDatas = everyFieldSet();
    publicDatas.up = c.up;
    publicDatas.down = c.down;
    publicDatas.dress = c.dress;
    publicDatas.shoes = c.shoes;
    // Copied before the call, so the ten fields that are not adjusted below must come through with
    // their numbers from everyFieldSet.
    GirlOutfit expected = publicDatas;
    expected.up = c.upAfter;
    expected.down = c.downAfter;
    expected.dress = c.dressAfter;
    expected.shoes = c.shoesAfter;

    OutfitState::defaultFill();

    EXPECT_EQ(publicDatas, expected);
}

// The numbers after the girl are up, down, dress and shoes, first before and then after. In the
// first case girl 2 has -1, 0, 0 and 0, so nothing is worn: she gets dress 23 with top and bottoms
// at -1, and shoes 2.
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
        // The dress comes before the top here, unlike in FillCase, where it follows the bottoms.
        int girl, dress, up, down, shoes;
    };
    for (Case c :
         {Case{1, 12, -1, -1, 8}, Case{2, 23, -1, -1, 2}, Case{3, -1, 22, 9, 10}, Case{4, -1, 5, 11, 7}}) {
        SCOPED_TRACE(c.girl);
        G::characterId = c.girl;
        // Everything is worn at this point, a state in which defaultFill would change nothing.
        // defaultOutfit replaces the clothes all the same, so girl 1 goes from dress 31 to 12 and
        // from top 36 to -1.
        publicDatas = everyFieldSet();

        OutfitState::defaultOutfit();

        GirlOutfit expected = everyFieldSet();
        expected.dress = c.dress;
        expected.up = c.up;
        expected.down = c.down;
        expected.shoes = c.shoes;
        // The accessories are taken off with 0, not -1. The coat, bracelet, hair and eye are not
        // assigned here and so must still be 32, 41, 43 and 44.
        expected.headWare = expected.nackness = expected.glassess = 0;
        expected.handHold = expected.handBag = expected.earrings = 0;
        EXPECT_EQ(publicDatas, expected);
    }
}

// --- the boy ---

TEST_F(OutfitStateTest, BoyDefaultsDressEachBoyAndLeaveTheModel) {
    struct Case {
        int boy, shirt, pants, shoes;
    };
    for (Case c : {Case{1, 8, 10, 1}, Case{2, 1, 3, 4}, Case{3, 4, 5, 5}, Case{4, 2, 8, 8}}) {
        SCOPED_TRACE(c.boy);
        // No default is 9, so any 9 left over shows a field that was missed. The model is 7 while
        // the boy is passed as an argument: boyDefaults never writes the model, which is left to
        // its callers.
        publicMan = {.modle = 7,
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
        EXPECT_EQ(publicMan, (BoyOutfit{.modle = 7,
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
    // After the reset the model is -1, so 3 counts as a different boy: the model is stored and he
    // gets shirt 4, pants 5 and shoes 5.
    OutfitState::boySelection(3);
    EXPECT_EQ(publicMan, (BoyOutfit{.modle = 3,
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
    publicMan.dress = 6;
    publicMan.shirt = -1;
    publicMan.pants = -1;
    publicMan.headwear = 2;
    publicMan.bags = 4;
    const BoyOutfit dressed = publicMan;

    // The model is already 3, so nothing may be written. Applying the defaults again would turn
    // the suit from 6 to -1 and the shirt from -1 to 4.
    OutfitState::boySelection(3);
    EXPECT_EQ(publicMan, dressed);

    // A different boy takes nothing over from the last one: suit, hat and bag are gone, and only
    // his own defaults remain.
    OutfitState::boySelection(2);
    EXPECT_EQ(publicMan, (BoyOutfit{.modle = 2,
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

// The model decides whether a boy was chosen. It is -1 after the reset, so the fallback picks boy
// 1 and dresses him as choosing him would.
TEST_F(OutfitStateTest, TheShowFallsBackToBoyOneOnlyWhenNoBoyWasChosen) {
    OutfitState::showBoyFallback();
    EXPECT_EQ(publicMan, (BoyOutfit{.modle = 1,
                                    .shirt = 8,
                                    .pants = 10,
                                    .glasses = 0,
                                    .coat = 0,
                                    .watch = 0,
                                    .headwear = 0,
                                    .shoes = 1,
                                    .bags = 0,
                                    .dress = -1}));

    // Shirt 3 with pants -1 is not the default of boy 4, who has shirt 2 and pants 8, so a
    // fallback that dressed him again would be noticed. Fields not named take the initial values
    // of the struct.
    publicMan = {.modle = 4, .shirt = 3, .pants = -1, .dress = -1};
    const BoyOutfit chosen = publicMan;
    OutfitState::showBoyFallback();
    EXPECT_EQ(publicMan, chosen);
}

// --- new game ---

TEST_F(OutfitStateTest, NewGameResetStartsOverWithTheChosenGirlsHairstyle) {
    // These three values are set once and checked after the loop, so they have to survive all four
    // resets. A full resetCommon would put sceneId back to 1 and designToDress to false.
    G::sceneId = 0;
    G::designToDress = true;
    engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, 2);
    // Each pair is a girl and the hair number she starts a new game with.
    for (auto [girl, hair] : {std::pair{1, 3}, std::pair{2, 8}, std::pair{3, 11}, std::pair{4, 28}}) {
        SCOPED_TRACE(girl);
        G::characterId = girl;
        G::isShowGroom = true;
        G::saveImageName = "/data/bqa460_design_dress002.png";
        publicDatas = everyFieldSet();
        publicMan = {.modle = 2,
                     .shirt = 1,
                     .pants = 3,
                     .glasses = 1,
                     .coat = 1,
                     .watch = 1,
                     .headwear = 1,
                     .shoes = 4,
                     .bags = 1,
                     .dress = 5};
        // Once the local pointer is reset, the test holds no reference of its own, so watched
        // expires as soon as newGameReset lets the head go.
        auto head = engine::Node::create();
        OutfitState::headHandOver(head);
        std::weak_ptr<engine::Node> watched = head;
        head.reset();

        OutfitState::newGameReset();

        EXPECT_FALSE(G::isShowGroom);
        // Unlike defaultOutfit, a new game also drops the coat, bracelet and eye. Only the top at
        // -1 and the girl's hair are named; the other fields take the initial values of the
        // struct.
        EXPECT_EQ(publicDatas, (GirlOutfit{.up = -1, .hair = hair}));
        // This is not quite the state resetCommon leaves: pants are -1 here and 0 there, and dress
        // is -1 here and empty there.
        EXPECT_EQ(publicMan, (BoyOutfit{.modle = -1,
                                        .shirt = -1,
                                        .pants = -1,
                                        .glasses = 0,
                                        .coat = 0,
                                        .watch = 0,
                                        .headwear = 0,
                                        .shoes = 0,
                                        .bags = 0,
                                        .dress = -1}));
        EXPECT_EQ(OutfitState::_makeUp2dress2, nullptr);
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(G::saveImageName, std::nullopt);
        // The chosen girl is input to the reset, as her number selects the hair, so it has to
        // stay.
        EXPECT_EQ(G::characterId, girl);
    }
    // Not part of a new game.
    EXPECT_EQ(G::sceneId, 0);
    EXPECT_TRUE(G::designToDress);
    EXPECT_EQ(engine::KeyValueStore::shared().getInt(OutfitState::DESIGN_SAVE_INDEX), 2);
}

// Number 0 means that no girl is set yet and is corrected to 1, whereas 5 lies outside the known
// girls and is refused.
TEST_F(OutfitStateTest, AnUnsetGirlBecomesGirlOneAndAnUnknownGirlOrBoyChangesNothing) {
    G::characterId = 0;
    OutfitState::defaultFill();
    EXPECT_EQ(G::characterId, 1);
    // The fill goes on with the corrected number in the same call: the start values count as
    // nothing worn, so girl 1 gets dress 12.
    EXPECT_EQ(publicDatas.dress, 12);

    // All three functions must find the girl's defaults before they write a field. Had
    // newGameReset cleared the record first, the throw would leave a half-reset outfit, and the
    // comparison below would fail.
    G::characterId = 5;
    const GirlOutfit girl = publicDatas;
    EXPECT_THROW(OutfitState::defaultFill(), std::out_of_range);
    EXPECT_THROW(OutfitState::defaultOutfit(), std::out_of_range);
    EXPECT_THROW(OutfitState::newGameReset(), std::out_of_range);
    EXPECT_EQ(publicDatas, girl);

    const BoyOutfit boy = publicMan;
    // The throw has to come before the model is stored; otherwise boy 5 would stay selected with
    // another boy's clothes. Boys count from 1, so 0 is refused as well.
    EXPECT_THROW(OutfitState::boySelection(5), std::out_of_range);
    EXPECT_THROW(OutfitState::boyDefaults(0), std::out_of_range);
    EXPECT_EQ(publicMan, boy);
}

// --- design take-over ---

struct TakeOverCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::optional<int> storedIndex;  // absent: the key was never written
    std::vector<int> slotFiles;      // the slots whose file exists
    int slotLookedAt;                // the slot whose file is tested
    bool takenOver;
};

class DesignTakeOverTest : public OutfitStateTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(DesignTakeOverTest, TakesTheLatestSlotsFileOverOnceOrKeepsThePillow) {
    const TakeOverCase& c = GetParam();
    const std::string dir = engine::FileUtils::shared().writablePath();
    if (c.storedIndex) engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, *c.storedIndex);
    // The files exist only in the recorder's list; nothing is written to disk. The name is the
    // writable path joined directly to the slot's file name, and it must match the asked path
    // exactly.
    for (int slot : c.slotFiles) utils->existingFiles.insert(dir + OutfitState::designSlotFileName(slot));
    G::designToDress = true;
    // Stands for an earlier picture, so that a failed take-over can be seen to leave the path as
    // it was instead of clearing it.
    G::saveImageName = "/old/pillow.png";
    const std::string looked = dir + OutfitState::designSlotFileName(c.slotLookedAt);

    std::optional<std::string> taken = OutfitState::designTakeOver();

    // The flag is dropped whether or not the file was found, so a missing design is not looked for
    // again.
    EXPECT_FALSE(G::designToDress);
    // Exactly one file is asked about. No other slot is tried when that one is missing.
    EXPECT_EQ(utils->calls, std::vector<std::string>{"isFileExist " + looked});
    if (c.takenOver) {
        EXPECT_EQ(taken, looked);
        EXPECT_EQ(G::saveImageName, looked);
    } else {
        EXPECT_EQ(taken, std::nullopt);
        EXPECT_EQ(G::saveImageName, "/old/pillow.png");
    }

    // Only one scene takes a design over.
    utils->calls.clear();
    // The file may still exist, but the flag is now false, so the call returns before it asks
    // about any file.
    EXPECT_EQ(OutfitState::designTakeOver(), std::nullopt);
    EXPECT_TRUE(utils->calls.empty());
}

// Indexes 2 and 3 name their own slots, while an absent key, 4 and -1 all lead to slot 1. A value
// above the range is therefore not cut down to the last slot. In Slot3Missing the files of slots 1
// and 2 exist, yet nothing is taken, because slot 3 is the one looked at.
INSTANTIATE_TEST_SUITE_P(Cases, DesignTakeOverTest,
                         ::testing::Values(TakeOverCase{"AbsentMissing", std::nullopt, {}, 1, false},
                                           TakeOverCase{"AbsentPresent", std::nullopt, {1}, 1, true},
                                           TakeOverCase{"Slot2", 2, {1, 2, 3}, 2, true},
                                           TakeOverCase{"Slot3Missing", 3, {1, 2}, 3, false},
                                           TakeOverCase{"AboveRange", 4, {1, 2, 3}, 1, true},
                                           TakeOverCase{"BelowRange", -1, {1}, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no stored index, slot 1 would be the one looked at, and its file is present. The flag is
// false after the reset, and that alone stops the take-over.
TEST_F(OutfitStateTest, NoSavedDesignMeansNoTakeOverAndNoFileTest) {
    utils->existingFiles.insert(engine::FileUtils::shared().writablePath() + "bqa460_design_dress001.png");
    EXPECT_EQ(OutfitState::designTakeOver(), std::nullopt);
    EXPECT_EQ(G::saveImageName, std::nullopt);
    EXPECT_TRUE(utils->calls.empty());
}

// --- the made-up head ---

TEST_F(OutfitStateTest, TheHeldHeadOutlivesItsSceneUntilTheNextOneReplacesIt) {
    // A weak pointer watches the face without keeping it alive, so expired tells whether
    // OutfitState still owns it.
    std::weak_ptr<engine::Node> first;
    {
        auto scene = engine::Node::create();
        auto face = engine::Node::create();
        scene->addChild(face);
        first = face;
        OutfitState::headHandOver(face);
    }
    // The scene is gone; the head lives on, without a parent, ready for the next figure.
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(OutfitState::_makeUp2dress2->getParent(), nullptr);

    // The next makeup scene takes the held head up and hands it over again.
    OutfitState::headHandOver(OutfitState::_makeUp2dress2);
    // The argument was the held pointer itself. If headHandOver released the old head before
    // taking the new one, the node would be destroyed by its own hand-over.
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(OutfitState::_makeUp2dress2, first.lock());

    // A new face replaces it and the old one is released.
    auto second = engine::Node::create();
    OutfitState::headHandOver(second);
    // The first face had no owner left but the held pointer, so replacing that pointer destroys
    // it.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(OutfitState::_makeUp2dress2, second);
}

// --- reports ---

TEST_F(OutfitStateTest, TheRecordsReportTheirFieldsByNameInDeclaredOrder) {
    // Compares the exact text, which fixes the spelling of the keys, their order and the null for
    // an empty optional. Renaming or moving a field changes the report and fails here.
    EXPECT_EQ(
        OutfitState::toJson(publicDatas).dump(),
        R"({"dress":0,"outCoat":0,"headWare":0,"nackness":0,"glassess":0,"up":-1,"down":0,"handHold":0,)"
        R"("handBag":0,"shoes":0,"bracelet":0,"earrings":0,"hair":0,"eye":0})");
    EXPECT_EQ(OutfitState::toJson(publicMan).dump(),
              R"({"modle":-1,"shirt":-1,"pants":0,"glasses":0,"coat":0,"watch":0,"headwear":0,"shoes":0,)"
              R"("bags":0,"dress":null})");
}

TEST_F(OutfitStateTest, TheDriversStateReportShowsTheOutfitState) {
    // Registered before the values below are set, so the report can only be right if the providers
    // read the globals when it is asked for, not when they are registered.
    OutfitState::registerStateProviders();
    G::characterId = 3;
    G::sceneId = 0;
    G::isShowGroom = true;
    G::designToDress = true;
    publicDatas.hair = 11;
    OutfitState::showBoyFallback();

    nlohmann::ordered_json report = app::stateReport();
    EXPECT_EQ(report["characterId"], 3);
    EXPECT_EQ(report["sceneId"], 0);
    EXPECT_EQ(report["isShowGroom"], true);
    EXPECT_EQ(report["designToDress"], true);
    EXPECT_EQ(report["saveImageName"], nullptr);
    EXPECT_EQ(report["publicDatas"]["hair"], 11);
    EXPECT_EQ(report["publicDatas"]["up"], -1);
    // The sizes, 14 and 10, make a field added to or dropped from either report show up here.
    EXPECT_EQ(report["publicDatas"].size(), 14u);
    EXPECT_EQ(report["publicMan"]["modle"], 1);
    EXPECT_EQ(report["publicMan"]["dress"], -1);
    EXPECT_EQ(report["publicMan"].size(), 10u);

    // The same key changes from null to a string once a path is set, without registering the
    // providers again.
    G::saveImageName = "/d/bqa460_design_dress001.png";
    EXPECT_EQ(app::stateReport()["saveImageName"], "/d/bqa460_design_dress001.png");
}

}  // namespace
