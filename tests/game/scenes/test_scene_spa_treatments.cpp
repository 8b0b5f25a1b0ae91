// The spa's treatments, played as a child would: tools dragged from the bench onto the face, on each
// device class where placement matters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/bridges/brush/BrushPainter.h"
#include "spa_support.h"

using namespace game;

namespace {

using namespace spatest;

// Plays the treatments through touches: a tool is picked up, glided over the face and released,
// then the checks read what is left, such as how transparent a painted layer is, which slices lie
// on the eyes and which sounds were played. Tools are addressed by page and slot, so toPage comes
// before a tool of another page is used. Slices, shower, steam and finger painting all act on the
// same closed eyes, and several tests settle when these open again. Placement is repeated on three
// device classes, and one test swaps the brush painter for one that logs its calls.
constexpr const char* kBubbleLoop = "sfx/spa/sounds/p1_bubble on face.mp3";
constexpr const char* kForcepsLoop = "sfx/spa/sounds/p3_forcep sound on eyebrow.mp3";
constexpr const char* kFoundation = "sfx/spa/voice/10 - foundation is ready now.mp3";

class SpaTreatments : public SpaTest {};

// --- where the tools act, on every device class ---

class SpaAreas : public SpaTest, public testing::WithParamInterface<Device> {};

TEST_P(SpaAreas, TheFaceTheEyesAndTheBrowsAreWhereTheyAreDrawn) {
    // The device has to be chosen before entering, because the scene is laid out for the screen it
    // finds then.
    useDevice(GetParam());
    enterAndSettle();
    // The sponge's loop plays over the middle, the cheeks, the forehead and the chin.
    ToolLayer& sponge = tool(1, 2);
    pickUp(sponge);
    // Offsets from the centre of the face, each converted to the screen by onFace, so the same
    // five spots are tried on every device.
    for (Vec2 at : {Vec2{0, 0}, Vec2{-140, -40}, Vec2{140, -40}, Vec2{0, 150}, Vec2{0, -140}}) {
        bringTo(sponge, onFace(kFaceCentre + at));
        EXPECT_TRUE(sponge.playingSoundInside) << at.x << ", " << at.y;
    }
    release();
    // The forceps snap over each end of each brow (and stop over the cheek between them).
    toPage(3);
    ForcepsTool& forceps = dynamic_cast<ForcepsTool&>(tool(3, 3));
    pickUp(forceps);
    for (Vec2 brow : {kLeftBrow, kRightBrow})
        for (float end : {-45.0f, 45.0f}) {
            // Going back to the centre stops the snapping, so each of the four brow ends has to
            // start it anew.
            bringTo(forceps, onFace(kFaceCentre));
            ASSERT_FALSE(forceps.playingForcepsAnimation);
            bringTo(forceps, onFace(brow + Vec2{end, 0}));
            EXPECT_TRUE(forceps.playingForcepsAnimation) << brow.x + end;
        }
    release();
    // A slice dropped on the middle or either corner of an eye lies on it.
    toPage(4);
    for (Vec2 eye : {kLeftEye, kRightEye})
        for (float corner : {0.0f, -35.0f, 35.0f}) {
            sliceOn(4, eye + Vec2{corner, 0});
            const int side = eye == kLeftEye ? 0 : 1;
            EXPECT_TRUE(eyeMask(side)) << eye.x + corner;
            // With no slice on the eye there is nothing to tap away; the failure is already
            // recorded and the remaining corners still get their turn.
            if (!eyeMask(side)) continue;
            tapPart(side == 0 ? scene_spa::kLeftEyeMaskTag : scene_spa::kRightEyeMaskTag);
            // The slide off the eye takes 0.5 s. Once it is over, the same slice is back on the
            // bench for the next of the six drops.
            host->advance(0.6);
        }
}

INSTANTIATE_TEST_SUITE_P(Devices, SpaAreas, testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                         [](const auto& info) { return std::string(testing_app::name(info.param)); });

// --- cucumber slices ---

TEST_F(SpaTreatments, EitherSliceFitsEitherEyeAndAnEyeTakesOnlyOne) {
    enterAndSettle();
    toPage(4);
    sliceOn(5, kLeftEye);
    EXPECT_TRUE(eyeMask(0));
    EXPECT_FALSE(tool(4, 5).isVisible());
    EXPECT_TRUE(eyesClosed());
    // The other slice over the masked left eye stays a slice, then the right eye takes it.
    pickUp(tool(4, 4));
    // The slice is still held here, so being refused by the masked eye must leave it usable for
    // the other eye in the same touch.
    bringTo(tool(4, 4), onFace(kLeftEye));
    EXPECT_TRUE(tool(4, 4).isVisible());
    EXPECT_EQ(maskCount(), 1);
    bringTo(tool(4, 4), onFace(kRightEye));
    release();
    EXPECT_TRUE(eyeMask(1));
    EXPECT_EQ(maskCount(), 2);
    // Gives the released tool time to return to the bench, so the check covers its resting state
    // and not the way back.
    host->advance(0.5);
    EXPECT_FALSE(tool(4, 4).isVisible()) << "it stays hidden on the bench";
}

TEST_F(SpaTreatments, TappingTheMasksAwayOpensTheEyesOnlyWhenBothAreOff) {
    enterAndSettle();
    toPage(4);
    sliceOn(4, kLeftEye);
    sliceOn(5, kRightEye);
    // Counted after both slices are on, so the "+ 2" below belongs to the two removals alone.
    const int sound = played("sfx/spa/sounds/p4_cucumber eye mask on & off eyes.mp3");
    tapPart(scene_spa::kLeftEyeMaskTag);
    host->advance(0.6);
    EXPECT_FALSE(eyeMask(0));
    EXPECT_TRUE(tool(4, 4).isVisible());
    // The slice has done its work: tapped away, it leaves the dark circle hidden.
    EXPECT_FALSE(part(scene_spa::kLeftDarkCircleTag).isVisible());
    EXPECT_EQ(maskCount(), 1);
    EXPECT_TRUE(eyesClosed());
    tapPart(scene_spa::kRightEyeMaskTag);
    host->advance(0.6);
    EXPECT_EQ(maskCount(), 0);
    EXPECT_FALSE(eyesClosed());
    EXPECT_EQ(played("sfx/spa/sounds/p4_cucumber eye mask on & off eyes.mp3"), sound + 2);
    // Back in place, ready for the next slice.
    EXPECT_EQ(part(scene_spa::kLeftEyeMaskTag).getPosition(),
              part(scene_spa::kLeftDarkCircleTag).getPosition());
    // A second use shows that the mask's node and the bench's slice were both restored, not just
    // hidden.
    sliceOn(4, kLeftEye);
    EXPECT_TRUE(eyeMask(0));
}

TEST_F(SpaTreatments, ASecondTapDuringTheSlideRemovesNothingMore) {
    enterAndSettle();
    toPage(4);
    sliceOn(4, kLeftEye);
    sliceOn(5, kRightEye);
    // Noted before the tap, because the node's position changes as soon as the slide begins.
    const Vec2 at = part(scene_spa::kLeftEyeMaskTag).getPosition();
    tapPart(scene_spa::kLeftEyeMaskTag);
    host->advance(0.1);
    // The mask has slid a little; a tap where it was and one where it is now.
    host->tap(model().convertToWorldSpace(at));
    tapPart(scene_spa::kLeftEyeMaskTag);
    host->advance(0.6);
    // If a tap on a sliding mask counted, the number would go from 2 to 0 and open the eyes with
    // the right slice still on.
    EXPECT_EQ(maskCount(), 1);
    EXPECT_TRUE(eyesClosed()) << "the right slice still lies on its eye";
    EXPECT_TRUE(eyeMask(1));
}

TEST_F(SpaTreatments, APageChangeStopsASlideUnderWay) {
    enterAndSettle();
    toPage(4);
    sliceOn(4, kLeftEye);
    tapPart(scene_spa::kLeftEyeMaskTag);
    // To page 3 while the mask slides off (the slide takes 0.5 s, the swipe 10 frames).
    const float y = G::device.canvasOrigin.y + 150;
    host->drag({170, y}, {470, y}, 10);
    // Stops here if the swipe did not turn the page, since everything below depends on the slide
    // having been interrupted.
    ASSERT_EQ(bench().currentPage, 3);
    host->advance(0.1);
    EXPECT_EQ(maskCount(), 0);
    EXPECT_FALSE(eyeMask(0));
    EXPECT_EQ(part(scene_spa::kLeftEyeMaskTag).getPosition(),
              part(scene_spa::kLeftDarkCircleTag).getPosition());
    EXPECT_TRUE(tool(4, 4).isVisible());
    // Runs past the moment the slide would have ended. A completion still pending would take the
    // same slice off a second time and bring the count from 0 to -1.
    host->advance(1);
    EXPECT_EQ(maskCount(), 0);
    EXPECT_FALSE(eyesClosed());
}

// --- the shower ---

TEST_F(SpaTreatments, TheShowerRinsesTheFoamAndTheDirtOffAndSaysCool) {
    enterAndSettle();
    // The mask layer's rectangle on the screen serves as the face for both strokes, so the shower
    // passes over the same area as the sponge.
    const engine::Rect face = scratch(scene_spa::kMaskTag).worldRect();
    pickUp(tool(1, 2));
    rub(tool(1, 2), face);
    release();
    const float foamed = transparent("mask");
    EXPECT_LT(foamed, 0.5f);
    EXPECT_EQ(played("sfx/spa/voice/13 - cool.mp3"), 0);

    pickUp(tool(1, 3));
    EXPECT_TRUE(eyesClosed());
    rub(tool(1, 3), face);
    release();
    // Rubbing in strokes may miss a few spots, so nearly empty is enough; the foam and the dirt
    // beneath go in the same pass.
    EXPECT_GT(transparent("mask"), 0.95f);
    EXPECT_GT(transparent("dirt"), 0.95f);
    EXPECT_EQ(played("sfx/spa/voice/13 - cool.mp3"), 1);
    EXPECT_FALSE(eyesClosed());
    // The splash comes and goes.
    engine::Node& water = part(scene_spa::kWaterTag);
    EXPECT_TRUE(water.isVisible());
    // The splash is still visible just after the release and needs up to 2.3 s to vanish.
    host->advance(2.3);
    EXPECT_FALSE(water.isVisible());
}

TEST_F(SpaTreatments, WithASliceOnTheShowerLeavesTheEyesClosedAndSaysAwesomeOncePerTouch) {
    enterAndSettle();
    toPage(4);
    sliceOn(4, kLeftEye);
    for (int touch = 1; touch <= 2; ++touch) {
        pickUp(tool(4, 6));
        bringTo(tool(4, 6), onFace(kFaceCentre));
        // 400 units above the centre is clear of the face. Coming back within the same touch must
        // not repeat the line, so the total equals the number of touches: 1, then 2.
        bringTo(tool(4, 6), onFace(kFaceCentre + Vec2{0, 400}));  // off the face and back
        bringTo(tool(4, 6), onFace(kFaceCentre));
        release();
        EXPECT_EQ(played("sfx/spa/voice/10 - awesome.mp3"), touch);
        // The slice keeps the eyes shut; without one, releasing the shower opens them.
        EXPECT_TRUE(eyesClosed());
        host->advance(0.5);  // back on the bench
    }
}

// --- page 3 ---

TEST_F(SpaTreatments, TheForcepsSnapOnlyOverTheBrowsWhileMovingAndFallQuietOnceTheHairIsGone) {
    enterAndSettle();
    toPage(3);
    ForcepsTool& forceps = dynamic_cast<ForcepsTool&>(tool(3, 3));
    pickUp(forceps);
    EXPECT_FALSE(forceps.playingForcepsAnimation);
    bringTo(forceps, onFace(kLeftBrow));
    EXPECT_TRUE(forceps.playingForcepsAnimation);
    // The snapping is an animation of states, so a moment has to pass before "snap" is reached.
    host->advance(0.25);
    EXPECT_EQ(forceps.state, "snap");
    bringTo(forceps, onFace(kFaceCentre));  // the cheeks
    EXPECT_FALSE(forceps.playingForcepsAnimation);
    EXPECT_EQ(forceps.state, "normal");
    bringTo(forceps, onFace(kRightBrow));
    EXPECT_TRUE(forceps.playingForcepsAnimation);
    // Taken just before the release, so that a higher number afterwards can only come from lifting
    // the forceps while their loop plays.
    const int stops = count("stopEffect");
    release();  // lifted inside the area
    EXPECT_FALSE(forceps.playingForcepsAnimation);
    EXPECT_GT(count("stopEffect"), stops);
    ASSERT_TRUE(forceps.forcepsEmitter);
    // Little hair has been taken so far, so the forceps must stay active for the next stroke.
    EXPECT_FALSE(forceps.noAnimation);

    // A stroke that takes nearly every hair.
    host->advance(0.5);
    pickUp(forceps);
    rub(forceps, scratch(scene_spa::kStrayBrowsTag).worldRect(), 10);
    release();
    EXPECT_GT(transparent("brows"), 0.99f);
    // Once nearly all the hair is gone the forceps stay quiet, across later touches too, until a
    // reset of the scene clears this flag.
    EXPECT_TRUE(forceps.noAnimation);
    host->advance(0.5);
    // Drops the loops of the earlier strokes, so the zero below speaks for this touch alone.
    audio->clearCalls();
    pickUp(forceps);
    bringTo(forceps, onFace(kLeftBrow));
    // The forceps snap while moving, so a small extra move over the brow gives them every chance
    // to start.
    glide(finger_ + Vec2{6, 0});
    EXPECT_FALSE(forceps.playingForcepsAnimation);
    EXPECT_EQ(count(std::string("playEffect ") + kForcepsLoop), 0);
    release();
}

TEST_F(SpaTreatments, TheSteamMachineClosesTheEyesWithItsVoiceLinesAndSaysCoolAfter) {
    enterAndSettle();
    toPage(3);
    pickUp(tool(3, 1));
    EXPECT_TRUE(eyesClosed());
    EXPECT_EQ(played("sfx/spa/voice/4 - Do you have any date idea.mp3"), 1);
    EXPECT_EQ(played("sfx/spa/voice/4 - Spa is the easiest way to relieve my stress.mp3"), 1);
    EXPECT_EQ(count("playEffect sfx/spa/sounds/p3_steam face.mp3 loop=1"), 1);
    release();
    EXPECT_FALSE(eyesClosed());
    // This is a different sound file from the shower's "13 - cool", so the two lines are counted
    // apart.
    EXPECT_EQ(played("sfx/spa/voice/3 - Cool!.mp3"), 1);
}

// --- page 4: the scrub paints the ice mask in and rubs the same spot, with one painter ---

class LoggingPainter : public BrushPainter {
  public:
    // The log is shared with the test, so its entries outlive the painter and can be read after
    // the tool has released it.
    LoggingPainter(engine::Sprite::Ptr brush, std::shared_ptr<std::vector<std::string>> log)
        : brush_(std::move(brush)), log_(std::move(log)) {
        log_->push_back("create");
    }
    const engine::Sprite::Ptr& getBrush() const override { return brush_; }
    // Only remembers the mode, which is written out with the next paint; a change of mode without
    // painting leaves no entry.
    void setType(Type type, bool blend) override {
        type_ = type;
        blend_ = blend;
    }
    void saveCanvas(DrawableSurface&) override { log_->push_back("save"); }
    void paint(const engine::Sprite&, DrawableSurface&, engine::Vec2) override {
        // The opacity is read from the brush at the moment of painting, so an entry such as
        // "eraser 229" shows the strength really in force for that stroke.
        log_->push_back(std::string(type_ == Type::Brush ? "brush " : "eraser ") +
                        std::to_string(brush_->getOpacity()) + (blend_ ? " blend" : ""));
    }
    void free() override { log_->push_back("free"); }

  private:
    engine::Sprite::Ptr brush_;
    std::shared_ptr<std::vector<std::string>> log_;
    Type type_ = Type::Brush;
    bool blend_ = false;
};

TEST_F(SpaTreatments, EachMoveOfTheScrubPaintsTheIceMaskInThenRubsItAtNinetyPercent) {
    enterAndSettle();
    toPage(4);
    auto log = std::make_shared<std::vector<std::string>>();
    // install hands back the factory it replaces, which is kept so that it can be put back.
    BrushPainter::Factory old = BrushPainter::install(
        [log](engine::Sprite::Ptr b) { return std::make_shared<LoggingPainter>(b, log); });
    pickUp(tool(4, 2));
    bringTo(tool(4, 2), onFace(kFaceCentre));
    release();
    // Restored before the first ASSERT, which would leave the test at once and let the logging
    // painter leak into later ones.
    BrushPainter::install(old);
    // The least that shows a move: "create", one brush and eraser pair, and "free".
    ASSERT_GE(log->size(), 4u);
    EXPECT_EQ(log->front(), "create");
    EXPECT_EQ(log->back(), "free");
    EXPECT_EQ(std::count(log->begin(), log->end(), "create"), 1);
    // Walks the pairs between the first and last entries: with six entries it checks 1 and 2, then
    // 3 and 4. An unpaired stroke fails too, as "free" would then be compared with the eraser's
    // entry.
    for (size_t i = 1; i + 1 < log->size(); i += 2) {
        EXPECT_EQ((*log)[i], "brush 255");
        // Ninety percent of 255 is 229.5, cut to 229. A blended stroke would carry a suffix and
        // not match.
        EXPECT_EQ((*log)[i + 1], "eraser 229");
    }
}

// --- page 5 ---

TEST_F(SpaTreatments, ATapOnThePowderAloneFadesTheFrecklesAndSaysFoundationIsReady) {
    enterAndSettle();
    toPage(5);
    tapTool(tool(5, 3));
    EXPECT_EQ(played(kFoundation), 1);
    // The flag is set when the fade starts, while the opacity needs another 2 s to reach 0.
    EXPECT_TRUE(state()["frecklesFaded"].get<bool>());
    host->advance(2.1);
    EXPECT_EQ(part(scene_spa::kFrecklesTag).getOpacity(), 0);
    // The second touch says it again and fades nothing more.
    host->advance(0.5);
    tapTool(tool(5, 3));
    EXPECT_EQ(played(kFoundation), 2);
}

TEST_F(SpaTreatments, ATubeTapGivesOneFingerStrokeOfSkinColourAndEyelidCream) {
    enterAndSettle();
    toPage(5);
    ToolLayer& tube = tool(5, 1);
    tapTool(tube);
    // The tube is hidden while the finger paints and comes back when the stroke ends.
    EXPECT_FALSE(tube.isVisible());
    EXPECT_TRUE(state()["fingerPainting"].get<bool>());
    EXPECT_TRUE(sceneLayer().getChildByTag(scene_spa::kDabTag)->isVisible());
    // One stroke of the finger over the face, begun on an eyelid during a blink, where both layers
    // take touches: the skin colour takes it and hands it on.
    const engine::Rect face = scratch(scene_spa::kMaskTag).worldRect();
    // Steps frame by frame to catch the start of a blink; the limit makes a missing blink end in
    // the ASSERT below instead of an endless loop.
    for (int frame = 0; frame < 240 && !closedEyesShown(); ++frame) host->step();
    ASSERT_TRUE(closedEyesShown());
    // glide moves on from finger_, so it has to match the point where the touch begins.
    finger_ = onFace(kLeftEye);
    host->touchBegan(finger_);
    // Touching during the blink turns it into a lasting closure, which keeps the eyelids paintable
    // for the rest of the stroke.
    EXPECT_TRUE(eyesClosed());
    EXPECT_FALSE(sceneLayer().getChildByTag(scene_spa::kDabTag)->isVisible());
    // Goes down the face in rows 30 apart without lifting the finger, as a tube tap is good for a
    // single stroke.
    for (float y = face.maxY(); y >= face.minY(); y -= 30) {
        glide({face.minX(), y});
        glide({face.maxX(), y});
    }
    host->touchEnded(finger_);
    host->step();
    const float skin = transparent("skin"), eyelids = transparent("eyelids");
    EXPECT_LT(skin, 0.9f);
    // Both layers were painted by the one touch, so the skin layer did not keep it to itself.
    EXPECT_LT(eyelids, 0.9f);
    EXPECT_TRUE(tube.isVisible());
    EXPECT_FALSE(state()["fingerPainting"].get<bool>());
    EXPECT_EQ(played("sfx/spa/voice/12 - nice.mp3"), 1);
    EXPECT_FALSE(eyesClosed());
    // No second stroke without the tube; the next tap empties both layers first.
    host->drag({face.minX(), face.midY()}, {face.maxX(), face.minY()}, 20);
    // Compared with the exact earlier value: not a single spot may be added once the stroke is
    // used up.
    EXPECT_EQ(transparent("skin"), skin);
    tapTool(tube);
    EXPECT_EQ(transparent("skin"), 1);
    EXPECT_EQ(transparent("eyelids"), 1);
}

TEST_F(SpaTreatments, LeavingPageFiveAfterATubeTapEndsTheFingerPainting) {
    enterAndSettle();
    toPage(5);
    tapTool(tool(5, 1));
    ASSERT_TRUE(state()["fingerPainting"].get<bool>());
    toPage(4);
    EXPECT_FALSE(state()["fingerPainting"].get<bool>());
    EXPECT_TRUE(tool(5, 1).isVisible());
    const engine::Rect face = scratch(scene_spa::kMaskTag).worldRect();
    // The same kind of stroke that would paint after a tube tap; starting 40 inside the edge keeps
    // it on the face.
    host->drag({face.minX() + 40, face.midY()}, {face.maxX() - 40, face.midY()}, 20);
    EXPECT_EQ(transparent("skin"), 1);
    // No stroke was completed, so the praise that ends one must not be heard.
    EXPECT_EQ(played("sfx/spa/voice/12 - nice.mp3"), 0);
}

}  // namespace
