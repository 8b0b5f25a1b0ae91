// The design studio under the headless host, touched as a player would: picking pens, materials and
// colours on the bench, painting and dragging on the cloth, the clear items and the reset, and the
// ways out with the saved slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "SceneTestSupport.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TempFolder.h"
#include "engine/render/TextureCache.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_design.h"

using namespace game;

namespace {

using engine::Vec2;
using scene_design::DesignLayer;

class DesignScene : public scenetest::SceneTest {
  protected:
    // The writable path moves to the test's folder before a studio is made, so the slots and the
    // stored index of a test land there.
    void SetUp() override {
        SceneTest::SetUp();
        engine::FileUtils::shared().setWritablePath(folder.path());
        Utils::install(utils);
        for (kit::Destination d :
             {kit::Destination::show, kit::Destination::dress, kit::Destination::map, kit::Destination::home})
            kit::registerDestination(d, [this, d](int) {
                // Noted when the destination's scene is built, not when its button is tapped, so
                // `reached` is complete only once the loading scene has run out.
                reached.push_back(d);
                return scenetest::standIn(kit::moduleName(d));
            });
    }

    // A new studio, in place of the scene running (if any).
    void enter() {
        engine::Director& director = host->director();
        if (director.getRunningScene())
            director.replaceScene(scene_design::create());
        else
            director.runWithScene(scene_design::create());
        host->step();
    }
    DesignLayer& root() {
        return dynamic_cast<DesignLayer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    // Returned by value, so a caller can keep it as a snapshot and compare it with a later state.
    nlohmann::ordered_json state() { return *kit::sceneStateOf(*host->director().getRunningScene()); }

    // A world point on the cloth, (u, v) its fraction across and up.
    Vec2 onCloth(float u, float v) {
        // The conversion goes through the paint layer and so takes in the board's place and scale.
        // On a cloth of 480 x 420, (0.5, 0.5) is the layer's point (240, 210).
        const engine::Size s = root().clothSize();
        return root().paintLayer()->convertToWorldSpace({u * s.width, v * s.height});
    }
    // Taps a category button, and waits out its click and the bench's pause.
    void tapCategory(int k) {
        ButtonLayer::Ptr b = root().bench()->categoryButton(k);
        // The bounding box is in the parent's coordinates, so the parent converts it; its middle
        // is the button's middle whatever the anchor.
        const engine::Rect box = b->getBoundingBox();
        host->tap(b->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
        host->advance(0.25);
    }
    // Scrolls the item row to the item at that position and taps it.
    void tapItem(int position) {
        // Position 1 is the clear item, so pen, material or colour n stands at n + 1: tapItem(4)
        // in the pens row picks pen 3. The row is that of the category open at the moment.
        const ScrollLayer::Ptr& row = root().bench()->subItemRow;
        engine::NodePtr item = row->container->getChildByTag(DesignBench::kSubItemTagBase + position);
        // Shifts the row left just enough to bring the item to x = 240: an item at 600 gives the
        // offset -360. One at 120 would give +120, which the minimum cuts to 0, so the row is not
        // pulled away from its left end.
        row->scrollView->setContentOffset({std::min(0.0f, 120 * 2 - item->getPositionX()), 0});
        // Converted after the scroll, so the tap goes to where the item stands now.
        host->tap(item->getParent()->convertToWorldSpace(item->getPosition()));
        host->advance(0.25);
    }
    void tapButton(int tag) {
        engine::NodePtr b = root().getChildByTag(tag);
        host->tap(root().convertToWorldSpace(b->getPosition()));
        host->advance(0.3);
    }
    // A stroke on the cloth from (u0, v0) to (u1, v1) in that many moves.
    void stroke(Vec2 from, Vec2 to, int moves = 10) {
        host->drag(onCloth(from.x, from.y), onCloth(to.x, to.y), moves);
    }
    // Canvas pixels with any alpha.
    int painted() {
        // Reads the canvas the pens paint on, not the screen: a material lying on the cloth adds
        // nothing to this count.
        const engine::Image image = root().canvas()->newImage();
        int n = 0;
        // The comparison is made before the addition, so a pixel adds 1 or 0, however strong its
        // alpha.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y).a > 0;
        return n;
    }
    // The screen's straight colour at a world point.
    engine::Color4B screenAt(Vec2 world) {
        // A new frame is drawn first; otherwise the colour would come from before the latest
        // touches.
        host->step();
        const engine::Image& frame = host->lastFrame();
        const Vec2 p = host->renderer().frameWorldToPixel().apply(world);
        // The frame holds premultiplied colour, so it is divided by alpha before a test compares
        // it with a plain colour.
        return engine::unpremultiply(frame.row(int(p.y))[int(p.x)]);
    }
    int count(const std::string& prefix) const {
        // Matches the start of a call, so a short prefix such as "playEffect sfx/design/" counts a
        // whole folder of sounds. It counts from the last clearCalls().
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    int logged(const testing_app::LogCapture& log, const std::string& line) const {
        // Unlike count(), compares whole lines: a log text must be given in full.
        return int(std::count(log.lines.begin(), log.lines.end(), line));
    }
    std::string slotPath(int slot) const { return folder / OutfitState::designSlotFileName(slot); }
    // Dropping the values in memory shows whether the index really reached the file. Nothing
    // stored reads as 0, which is also what a test expects when no save was made.
    int storedIndex() {
        engine::KeyValueStore::shared().reset();  // read from the file
        return engine::KeyValueStore::shared().getInt(OutfitState::DESIGN_SAVE_INDEX, 0);
    }
    // Lets the loading scene run out.
    std::string moduleAfterLoading() {
        // Gives up after 30 steps of 0.5 s, 15 s in all. A scene that never leaves then returns
        // its own module name, and the caller's comparison fails showing where it hung.
        for (int i = 0; i < 30 && (app::runningSceneModule() == scene_loading::kModuleName ||
                                   app::runningSceneModule() == scene_design::kModuleName);
             ++i)
            host->advance(0.5);
        return app::runningSceneModule();
    }

    // gtest builds a new fixture for each test, so one test's slots are not found by the next.
    testing_io::TempFolder folder;
    std::shared_ptr<RecordingUtils> utils = std::make_shared<RecordingUtils>();
    std::vector<kit::Destination> reached;
};

TEST_F(DesignScene, EnteringGreetsStartsTheMusicAndShowsTheBanner) {
    enter();
    EXPECT_EQ(count("stopMusic release=1"), 1);
    EXPECT_EQ(count("playMusic sfx/bgs/scene-2.mp3 loop=1"), 1);
    EXPECT_EQ(count("playEffect sfx/design/1 - Help me to design the unique pillow.mp3 loop=0"), 1);
    EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "showBannerAd"), ads->calls.end());
    EXPECT_FLOAT_EQ(root().board()->getScale(), 1.1f) << "iPhone 5-class";
    // The ordered JSON compares its keys in order too, so the report must list them just like
    // this. Pen 1 is reported though none is picked; it is mode 0 that keeps the cloth unpainted.
    EXPECT_EQ(state(),
              (nlohmann::ordered_json{{"drawingMode", 0}, {"pen", 1}, {"material", 0}, {"fills", 0}}));
}

TEST_F(DesignScene, APenPickedAtEntryPaintsWhileNothingPaintsBeforeIt) {
    enter();
    host->advance(0.5);
    stroke({0.2f, 0.2f}, {0.8f, 0.8f});
    EXPECT_EQ(painted(), 0) << "no pen picked yet";
    // Pen 3 from the row shown at entry, no category tapped: the empty material and colour layers
    // take touches but must not swallow the stroke.
    tapItem(4);
    EXPECT_EQ(state()["drawingMode"], 1);
    EXPECT_EQ(state()["pen"], 3);
    // Checks the premise of the next stroke: were the layer's touch off, the stroke would prove
    // nothing about touches being passed on.
    EXPECT_TRUE(root().materialLayer()->isTouchEnabled);
    stroke({0.2f, 0.2f}, {0.8f, 0.8f});
    EXPECT_GT(painted(), 1000);
}

TEST_F(DesignScene, PenNinePaintsRedStampsOfTurnAndSizeInRange) {
    enter();
    tapCategory(1);
    tapItem(10);
    ASSERT_EQ(state()["pen"], 9);
    EXPECT_EQ(root().brush()->getColor(), (engine::Color3B{251, 14, 26}));
    // Moves of 1.5 points: one stamp each, the brush left as it drew it.
    std::set<float> turns, sizes;
    const Vec2 start = onCloth(0.2f, 0.5f);
    host->touchBegan(start);
    for (int i = 1; i <= 60; ++i) {
        // Multiplying by the board's scale turns cloth points into screen points: at scale 1.1 the
        // first move is 1.65 on the screen and 1.5 on the cloth. Sixty moves cover 90 cloth
        // points.
        host->touchMoved(start + Vec2{1.5f * float(i) * root().board()->getScale(), 0});
        // The brush keeps only its latest turn and size, so they are read after each move.
        const float turn = root().brush()->getRotation(), size = root().brush()->getScale();
        EXPECT_TRUE(turn >= 0 && turn <= 359 && turn == std::floor(turn)) << turn;
        // The margin of 1e-5 takes up float rounding at the two ends of the range.
        EXPECT_TRUE(size >= 0.2f - 1e-5f && size <= 0.325f + 1e-5f) << size;
        turns.insert(turn);
        sizes.insert(size);
    }
    host->touchEnded(start);
    // Sixty even draws from 360 whole degrees give about 55 different turns on average, so a bar
    // of 30 does not fail by chance.
    EXPECT_GT(turns.size(), 30u) << "random turns";
    EXPECT_GE(sizes.size(), 4u) << "random sizes";
    // Red where it drew, nothing else anywhere.
    const engine::Image image = root().canvas()->newImage();
    int red = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const engine::Color4B c = engine::unpremultiply(image.row(y)[x]);
            // Faint edge pixels are left out because dividing by a small alpha distorts the
            // colour: at alpha 2 a channel can only come back as 0, 128 or 255.
            if (c.a < 64) continue;
            (c.r > 200 && c.g < 60 && c.b < 60 ? red : other)++;
        }
    EXPECT_GT(red, 300);
    EXPECT_EQ(other, 0);
}

// The offsets run 0.9, 1.3, 1.7 and on to 8.9 points, and 1.3 is the first more than a point from
// the start. Were each move measured from the one before, the gaps would be 0.9 and then 0.4, and
// nothing would ever be drawn.
TEST_F(DesignScene, AMoveOfAPointOrLessDrawsNothingButASlowStrokeDraws) {
    enter();
    tapCategory(1);
    tapItem(2);
    const float unit = root().board()->getScale();  // a point on the cloth, on the screen
    const Vec2 start = onCloth(0.5f, 0.5f);
    host->touchBegan(start);
    host->touchMoved(start + Vec2{0.9f * unit, 0});
    EXPECT_EQ(painted(), 0) << "less than a point of travel";
    // Creeping on, 0.4 points per move: the remembered point waits until it has been passed by more
    // than a point, so the stroke draws.
    for (int i = 1; i <= 20; ++i) host->touchMoved(start + Vec2{(0.9f + 0.4f * float(i)) * unit, 0});
    host->touchEnded(start + Vec2{9 * unit, 0});
    EXPECT_GT(painted(), 100);
}

TEST_F(DesignScene, MaterialsThenPensThenMaterialsAgainTheMaterialDragsAgain) {
    enter();
    tapCategory(2);
    tapItem(3);  // material 2
    ASSERT_EQ(state()["material"], 2);
    // Refers to the one tool in the layer. Picking another material would replace it, so this test
    // changes categories but picks no second one.
    ToolLayer& material = dynamic_cast<ToolLayer&>(*root().materialLayer()->getChildren().front());
    const Vec2 rest = material.getPosition();
    // A fifth of the width to the right and a tenth of the height down, with y pointing up: on 480
    // x 420 that is 96 and -42 points, well past the 50 and -20 asked for below.
    host->drag(onCloth(0.5f, 0.5f), onCloth(0.7f, 0.4f), 10);
    host->advance(0.5);
    const Vec2 dropped = material.getPosition();
    EXPECT_GT(dropped.x - rest.x, 50) << "follows the finger";
    EXPECT_LT(dropped.y - rest.y, -20);
    host->advance(1);
    EXPECT_EQ(material.getPosition(), dropped) << "stays where it was dropped";

    // Opening the pens only changes which layer takes touches; the material stays on the cloth and
    // no pen is chosen.
    tapCategory(1);
    host->drag(onCloth(0.5f, 0.5f), onCloth(0.3f, 0.5f), 10);
    EXPECT_EQ(material.getPosition(), dropped) << "pens: the material layer takes no touches";
    EXPECT_EQ(painted(), 0) << "no pen picked since";

    tapCategory(2);
    host->drag(onCloth(0.6f, 0.5f), onCloth(0.4f, 0.5f), 10);
    EXPECT_LT(material.getPosition().x, dropped.x - 50);
}

TEST_F(DesignScene, ASecondMaterialReplacesTheFirstAndFillsStackInFront) {
    enter();
    tapCategory(3);
    EXPECT_EQ(count("playEffect sfx/design/3 - So many different material to choose.mp3"), 1);
    tapItem(2);  // colour 1
    tapItem(4);  // colour 3
    EXPECT_EQ(state()["fills"], 2);
    EXPECT_EQ(state()["drawingMode"], 3);
    // The later fill in front: the cloth's centre shows colour 3.
    const engine::Color4B centre = screenAt(onCloth(0.5f, 0.5f));
    // The expected colour comes from the fill's own picture at its middle, so the test holds no
    // colour numbers of its own.
    auto colour3 = engine::Sprite::create("design/colour/3.png")->getTexture()->image().pixel(240, 210);
    EXPECT_NEAR(centre.r, colour3.r, 8);
    EXPECT_NEAR(centre.g, colour3.g, 8);
    EXPECT_NEAR(centre.b, colour3.b, 8);
    // Fills are not dragged: the colour layer takes no touches now.
    const Vec2 at = root().colourLayer()->getChildren().back()->getPosition();
    host->drag(onCloth(0.5f, 0.5f), onCloth(0.8f, 0.8f), 10);
    EXPECT_EQ(root().colourLayer()->getChildren().back()->getPosition(), at);

    tapCategory(2);
    tapItem(2);
    tapItem(5);
    EXPECT_EQ(state()["material"], 4);
    EXPECT_EQ(root().materialLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(state()["fills"], 2);
    // The four praises are for colours 1 and 3 and materials 1 and 4. The prefix covers the whole
    // folder, so an extra voice of any kind would also break the sum.
    EXPECT_EQ(count("playEffect sfx/design/"), 1 + 1 + 4) << "greeting, colours voice, one praise per pick";
    tapCategory(3);
    EXPECT_EQ(count("playEffect sfx/design/3 - So many different material to choose.mp3"), 1)
        << "first time only";
}

TEST_F(DesignScene, TheClearItemsAndTheResetEmptyWhatTheySay) {
    enter();
    // Leaves a stroke of pen 2, material 2 and two fills, with the colours row open; the first
    // clear below relies on that row being shown.
    auto fill = [&] {
        tapCategory(1);
        tapItem(3);
        stroke({0.2f, 0.5f}, {0.8f, 0.5f});
        tapCategory(2);
        tapItem(3);
        tapCategory(3);
        tapItem(3);
        tapItem(4);
    };
    // The rows are cleared one at a time, and what the others hold is checked in between, so a
    // clear item that emptied too much would show.
    fill();
    // The clear item of the row shown (colours), then of the others.
    tapItem(1);
    EXPECT_EQ(state()["fills"], 0);
    EXPECT_EQ(state()["material"], 2);
    EXPECT_GT(painted(), 0);
    tapCategory(2);
    tapItem(1);
    EXPECT_EQ(state()["material"], 0);
    EXPECT_EQ(root().materialLayer()->getChildrenCount(), 0u);
    tapCategory(1);
    tapItem(1);
    EXPECT_EQ(painted(), 0);

    fill();
    const nlohmann::ordered_json before = state();
    // "No" has to come first: it must find everything still in place, and "yes" then empties it.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        testing_app::LogCapture log;
        // Calls the menu's handler directly, without a tap. It only opens the question; the answer
        // on the next line decides.
        root().menu()->resetHandler(*root().menu());
        ASSERT_TRUE(kit::answerOpenConfirmation(yes));
        EXPECT_EQ(logged(log, "clean all design"), yes ? 1 : 0);
        EXPECT_EQ(state()["fills"], yes ? 0 : 2);
        EXPECT_EQ(state()["material"], yes ? 0 : 2);
        EXPECT_EQ(painted() > 0, !yes);
        EXPECT_EQ(state()["drawingMode"], before["drawingMode"]) << "the mode stays";
        EXPECT_EQ(state()["pen"], before["pen"]);
    }
}

TEST_F(DesignScene, NextSavesSlotsOneTwoThreeOneAndHandsTheNewestToTheShow) {
    for (int save = 1; save <= 4; ++save) {
        SCOPED_TRACE(save);
        // Saves 1, 2, 3, 4 give slots 1, 2, 3, 1, so the fourth overwrites the first picture, and
        // its pen colour below proves the file is the new one.
        const int slot = (save - 1) % 3 + 1;
        reached.clear();
        // Cleared before each round, so that a true value afterwards comes from this save and not
        // from the last.
        G::session.designToDress = false;
        enter();
        tapCategory(1);
        tapItem(save + 1);  // a pen of its own each time
        stroke({0.1f, 0.5f}, {0.9f, 0.5f});
        const engine::Color3B pen = scene_design::penColour(save);
        testing_app::LogCapture log;
        tapButton(scene_design::kNextTag);
        // Must come before the log, index and picture checks, which depend on the finished write.
        engine::AtomicFileWriter::shared().finish();  // the picture and the index written
        EXPECT_EQ(logged(log, "save images to files"), 1);
        // The index before this save: 0 when nothing is stored, then 1, 2 and 3 for saves 2, 3 and
        // 4.
        EXPECT_EQ(logged(log, "--pre-aSaveIndex:" + std::to_string(save == 1 ? 0 : (save - 2) % 3 + 1)), 1);
        EXPECT_EQ(logged(log, "--next-aSaveIndex:" + std::to_string(slot)), 1);
        EXPECT_EQ(logged(log, "---full:" + slotPath(slot)), 1);
        EXPECT_EQ(logged(log, "save " + OutfitState::designSlotFileName(slot) + " Succeed!"), 1);
        EXPECT_EQ(logged(log, "FULLAD"), 1);
        EXPECT_EQ(storedIndex(), slot);
        EXPECT_TRUE(G::session.designToDress);
        EXPECT_EQ(moduleAfterLoading(), "scene_show");
        EXPECT_EQ(reached, std::vector<kit::Destination>{kit::Destination::show});
        // The file holds this save's stroke, across the cloth's middle, masked to the cloth.
        std::optional<engine::Image> picture = engine::loadImage(slotPath(slot));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 480);
        // Column 240 of row 210 is the middle of the picture, where the level stroke at half
        // height passes.
        const engine::Color4B mid = engine::unpremultiply(picture->row(210)[240]);
        EXPECT_NEAR(mid.r, pen.r, 12);
        EXPECT_NEAR(mid.g, pen.g, 12);
        EXPECT_NEAR(mid.b, pen.b, 12);
        EXPECT_EQ(picture->pixel(0, 0).a, 0) << "outside the cloth's outline";
    }
    // The show takes the newest over.
    EXPECT_EQ(OutfitState::designTakeOver(), std::optional<std::string>(slotPath(1)));
}

TEST_F(DesignScene, AStoredIndexOutsideOneToThreeStartsAtSlotOne) {
    // Only 1 and 2 step on; 3 wraps round to 1, and anything outside the range also goes to 1.
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 1}, {77, 1}};
    for (auto [stored, next] : cases) EXPECT_EQ(scene_design::nextSlot(stored), next) << stored;
}

TEST_F(DesignScene, BackAndMapSetNoHandOverAndSaveNothing) {
    struct Case {
        int button;
        kit::Destination to;
        bool fullAd;
        const char* sound;
    };
    for (const Case& c :
         {Case{scene_design::kBackTag, kit::Destination::dress, true, "sfx/common/share close.mp3"},
          Case{scene_design::kMapTag, kit::Destination::map, false, "sfx/common/menu-item-click.mp3"}}) {
        SCOPED_TRACE(c.button);
        reached.clear();
        G::session.designToDress = true;  // as if a save had not been taken over: back clears it
        G::session.handOver.mapFromOtherScene = false;
        enter();
        tapCategory(1);
        tapItem(3);
        stroke({0.1f, 0.5f}, {0.9f, 0.5f});
        testing_app::LogCapture log;
        // Drops the sounds of entering and of the bench taps, so the count covers the way out
        // alone.
        audio->clearCalls();
        tapButton(c.button);
        EXPECT_EQ(count(std::string("playEffect ") + c.sound), 1);
        EXPECT_EQ(logged(log, "FULLAD"), c.fullAd ? 1 : 0);
        EXPECT_EQ(moduleAfterLoading(), kit::moduleName(c.to));
        EXPECT_EQ(reached, std::vector<kit::Destination>{c.to});
        EXPECT_EQ(logged(log, "save images to files"), 0);
        EXPECT_FALSE(G::session.handOver.mapFromOtherScene) << "the map keeps the studio's music";
        // Only the way back to the dress-up is held to clearing the flag; for the map nothing is
        // claimed about it.
        if (c.to == kit::Destination::dress) {
            EXPECT_FALSE(G::session.designToDress);
        }
        for (int slot = 1; slot <= 3; ++slot) EXPECT_FALSE(std::filesystem::exists(slotPath(slot)));
        EXPECT_EQ(storedIndex(), 0);
    }
}

// The counterpart of the map button above: both lead to the map, but this way sets the hand-over
// flag, and no full-screen ad is logged.
TEST_F(DesignScene, TheMenuForwardLeadsToTheMapRestartingItsMusic) {
    enter();
    testing_app::LogCapture log;
    root().menu()->forwardHandler(*root().menu());
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    EXPECT_EQ(moduleAfterLoading(), "scene_map");
    EXPECT_EQ(logged(log, "FULLAD"), 0);
}

TEST_F(DesignScene, AFailedWriteChangesNeitherTheIndexNorThePillow) {
    // Slot 2 cannot be written: a folder stands under its name.
    std::filesystem::create_directory(slotPath(2));
    // With 1 stored, the next slot is 2, the one blocked by the folder.
    engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, 1);
    // Written out now because storedIndex() drops the values in memory and reads the file again.
    engine::KeyValueStore::shared().flush();
    const std::string old = folder.write(OutfitState::designSlotFileName(1), "the earlier picture");
    G::session.saveImageName = old;
    enter();
    testing_app::LogCapture log;
    tapButton(scene_design::kNextTag);
    engine::AtomicFileWriter::shared().finish();
    EXPECT_EQ(logged(log, "save " + OutfitState::designSlotFileName(2) + " Fail!"), 1);
    EXPECT_EQ(logged(log, "save " + OutfitState::designSlotFileName(2) + " Succeed!"), 0);
    EXPECT_EQ(moduleAfterLoading(), "scene_show") << "goes on to the show";
    EXPECT_EQ(storedIndex(), 1);
    EXPECT_FALSE(G::session.designToDress);
    // Asked before the pillow's name is checked, so the next line also shows that a take-over with
    // nothing to take leaves the earlier picture in use.
    EXPECT_EQ(OutfitState::designTakeOver(), std::nullopt);
    EXPECT_EQ(G::session.saveImageName, std::optional<std::string>(old));
    EXPECT_EQ(testing_io::readAll(old), "the earlier picture");
}

TEST_F(DesignScene, ARewrittenSlotReplacesItsCachedTexture) {
    engine::Image red(480, 420), blue(480, 420);
    red.fill(engine::packPixel(255, 0, 0, 255));
    blue.fill(engine::packPixel(0, 0, 255, 255));
    // Saves a copy of `picture`, and gives the slot it went to.
    auto save = [](const engine::Image& picture) {
        // The callback writes into this local by reference, so finish() has to run it before the
        // lambda returns. An empty result means the save reported no slot.
        std::optional<int> slot;
        scene_design::saveToNextSlot(picture.clone(), [&](std::optional<int> s) { slot = s; });
        engine::AtomicFileWriter::shared().finish();
        return slot;
    };
    // Fills slots 1 to 3, so that the next save comes round to slot 1 while its red picture is
    // cached.
    for (int n = 0; n < 3; ++n) ASSERT_EQ(save(red), n + 1);
    // Slot 1's picture as a figure shows it, cached.
    ASSERT_TRUE(engine::Sprite::create(slotPath(1)));
    // Makes sure the red texture really is cached; without that, the blue one below would load
    // from the file and prove nothing.
    ASSERT_TRUE(engine::TextureCache::shared().get(slotPath(1)));
    ASSERT_EQ(save(blue), 1);
    engine::Sprite::Ptr shown = engine::Sprite::create(slotPath(1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getTexture()->image().pixel(10, 10), (engine::Color4B{0, 0, 255, 255}));
}

TEST_F(DesignScene, TheSavedPictureKeepsOnlyWhatLiesOnTheCloth) {
    enter();
    tapCategory(2);
    tapItem(2);  // material 1, dragged half off the cloth
    // Half the cloth's width to the right, which takes the material's middle to the cloth's right
    // edge.
    host->drag(onCloth(0.5f, 0.5f), onCloth(1.0f, 0.5f), 10);
    const engine::Image picture = root().compose();
    const engine::Image cloth =
        engine::Sprite::create(scene_design::kClothImage)->getTexture()->image().clone();
    ASSERT_EQ(picture.width(), cloth.width());
    ASSERT_EQ(picture.height(), cloth.height());
    // Every seventh pixel each way is enough: 69 columns by 60 rows on a 480 x 420 cloth.
    for (int y = 0; y < cloth.height(); y += 7)
        for (int x = 0; x < cloth.width(); x += 7)
            if (cloth.pixel(x, y).a == 0) {
                ASSERT_EQ(picture.pixel(x, y).a, 0) << x << "," << y;
            }
    // The material's left half lies on the cloth's right half; its left edge at the cloth's middle.
    const engine::Color4B left = engine::unpremultiply(picture.row(210)[100]);
    // Column 400 lies under the material, which begins at about 240, while column 100 is left
    // bare.
    const engine::Color4B right = engine::unpremultiply(picture.row(210)[400]);
    const engine::Color4B clothLeft = engine::unpremultiply(cloth.row(210)[100]);
    EXPECT_NEAR(left.r, clothLeft.r, 12) << "the bare cloth (and the faint shadow)";
    // Red and blue differences are added up, so a material that changes mainly one of them still
    // counts. The bar of 60 stands well above the 12 allowed for bare cloth.
    EXPECT_GT(std::abs(int(right.r) - int(clothLeft.r)) + std::abs(int(right.b) - int(clothLeft.b)), 60);
}

}  // namespace
