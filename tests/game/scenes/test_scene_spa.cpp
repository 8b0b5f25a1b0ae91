// The spa scene under the headless host: entering and its rules, the eyes' blink, the bench's paging
// handler, the menu bar's reset, screenshot and forward, the next-activity button, leaving.
#include <gtest/gtest.h>

#include <string>

#include "game/app/ScriptDriver.h"
#include "game/scenes/kit/SceneKit.h"
#include "spa_support.h"

using namespace game;

namespace {

using namespace spatest;
using scene_spa::kClosedEyesTag;

// Drives the spa scene on simulated time: a test enters it, advances the host's clock, presses
// buttons or drags tools, then reads nodes, the state snapshot, recorded audio calls and captured
// log lines. Because time only moves through the host, many checks depend on the sum of the
// advances before them, so an extra wait early in a test shifts what follows. Tests about the
// opening seconds call enter and count the time themselves; the others start from enterAndSettle.
// The fixture's helper keeps advancing while the loading scene or the spa runs, so it may be
// called before the spa has been left.
class SpaScene : public SpaTest {
  protected:
    // Lets the loading scene and the rest run out; the module that then runs.
    std::string moduleAfterLoading() {
        // At most 30 steps of 0.5 s, 15 s in all. If the scene never changes, the name of the
        // stuck module is returned and the caller's comparison fails instead of the test hanging.
        for (int i = 0; i < 30 && (app::runningSceneModule() == scene_loading::kModuleName ||
                                   app::runningSceneModule() == scene_spa::kModuleName);
             ++i)
            host->advance(0.5);
        return app::runningSceneModule();
    }
};

TEST_F(SpaScene, EnteringFromTheMapRestartsTheMusicOtherwiseItGoesOn) {
    for (bool fromMap : {true, false}) {
        SCOPED_TRACE(fromMap ? "from the map" : "from elsewhere");
        // Both passes share one fixture, so the calls of the first entry are dropped before the
        // second is counted.
        audio->clearCalls();
        enter(fromMap);
        EXPECT_EQ(count("playMusic sfx/bgs/scene-2.mp3 loop=1"), fromMap ? 1 : 0);
        // The hand-over flag is used up by the entry; left set, it would make a later entry from
        // elsewhere look like one from the map.
        EXPECT_FALSE(G::session.handOver.spaFromMap);
        EXPECT_EQ(played(scene_spa::kEntryVoice), 1);
    }
}

TEST_F(SpaScene, EnteringShowsTheBannerTheWholeDirtAndAnEmptyMaskAndScansTheBench) {
    // The capture has to exist before enter, since the registration it looks for is logged while
    // the scene is being set up.
    testing_app::LogCapture log;
    enter();
    EXPECT_TRUE(ads->banner);
    EXPECT_EQ(
        std::count(log.lines.begin(), log.lines.end(), "register scratch tick callback for layer tag 43"), 1);
    const nlohmann::ordered_json s = state();
    EXPECT_EQ(s["page"], 1);
    EXPECT_EQ(s["maskCount"], 0);
    EXPECT_EQ(s["eyesClosed"], false);
    EXPECT_EQ(s["maskImage"], "spa/spa-cleanser.png");
    // A value of 1 means the layer is wholly transparent, so "less than 1" only asks that
    // something is drawn on it.
    for (const char* shown : {"dirt", "acne", "brows"}) EXPECT_LT(transparent(shown), 1) << shown;
    for (const char* empty : {"mask", "skin", "eyelids"}) EXPECT_EQ(transparent(empty), 1) << empty;
    // The last page at once, then back to the first over 1 s after 0.5 s.
    const float width = bench().getContentSize().width;
    // Page n rests at an offset of -(n - 1) widths, so page 5 is at -4 widths and page 1 at 0.
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, -4 * width);
    host->advance(0.4);
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, -4 * width);
    // 0.4 s and 1.2 s make 1.6 s, just past the 0.5 s pause and the 1 s scroll.
    host->advance(1.2);
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, 0);
    EXPECT_EQ(bench().currentPage, 1);
}

TEST_F(SpaScene, NothingReactsForTheFirst17Seconds) {
    enter();
    const Vec2 menuButton = menu().getButton(MenuLayer::typeMenu)->convertToWorldSpace({40, 40});
    host->advance(1.5);
    // This tap falls about 1.5 s after entering and is lost; the one after the next wait, at about
    // 2.2 s, opens the menu. Both are followed by the same 0.7 s, so the closed menu is not one
    // that is merely still opening.
    host->tap(menuButton);
    host->advance(0.7);
    EXPECT_FALSE(menu().isExpanded);
    host->tap(menuButton);
    host->advance(0.7);
    EXPECT_TRUE(menu().isExpanded);
}

TEST_F(SpaScene, TheEyesBlinkThreeSecondsOpenAndAThirdOfASecondClosed) {
    enter();
    host->advance(1);
    EXPECT_FALSE(closedEyesShown());
    host->advance(2.1);  // 3.1 s
    EXPECT_TRUE(closedEyesShown());
    EXPECT_TRUE(scratch(scene_spa::kEyelidsTag).isVisible());
    host->advance(0.3);  // 3.4 s
    EXPECT_FALSE(closedEyesShown());
    EXPECT_FALSE(eyesClosed());
}

TEST_F(SpaScene, ASwipeDuringABlinkLeavesOneBlinkCycleAndAHeldToolKeepsTheEyesClosed) {
    enterAndSettle();
    // Waits 1.05 s: 1.8 s are counted for settling and 0.25 s for the swipe, which puts its end
    // inside the short closed phase that starts at 3 s.
    host->advance(3.1 - 1.8 - 0.25);  // the swipe's frames end 3.1 s after entering
    const float y = G::device.canvasOrigin.y + 150;
    // The last argument keeps the finger down, so the blink can be confirmed before the touch ends
    // and the page changes.
    host->drag({470, y}, {170, y}, 10, false);
    ASSERT_TRUE(closedEyesShown());
    host->touchEnded({170, y});
    EXPECT_EQ(bench().currentPage, 2);
    EXPECT_FALSE(closedEyesShown());
    // The page change must replace the running blink, not add to it; two cycles side by side would
    // open and close the eyes out of step.
    EXPECT_EQ(part(kClosedEyesTag).getNumberOfRunningActions(), 1u);
    host->advance(0.5);
    // The applicator closes the eyes while it is held, for longer than a blink cycle.
    pickUp(tool(2, 2));
    for (int i = 0; i < 5; ++i) {
        host->advance(1);
        EXPECT_TRUE(closedEyesShown()) << i;
    }
    release();
    EXPECT_FALSE(closedEyesShown());
    // Letting go starts a fresh cycle, so the next blink is again due 3 s later.
    host->advance(3.1);
    EXPECT_TRUE(closedEyesShown());
    host->advance(0.3);
    EXPECT_FALSE(closedEyesShown());
}

TEST_F(SpaScene, EveryPageChangeEmptiesTheMaskAndPagesThreeAndFiveKeepItsImage) {
    enterAndSettle();
    struct Step {
        int page;
        const char* image;
    };
    // The expected image depends on the direction of travel: page 3 shows the frosting when
    // reached from page 2, but the ice mask when reached from page 4.
    const Step steps[] = {{2, "spa/spa-frosting.png"}, {3, "spa/spa-frosting.png"},
                          {4, "spa/spa-ice-mask.png"}, {5, "spa/spa-ice-mask.png"},
                          {4, "spa/spa-ice-mask.png"}, {3, "spa/spa-ice-mask.png"},
                          {2, "spa/spa-frosting.png"}, {1, "spa/spa-cleanser.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        // Some mask on the face first: the shower's mask layer is the one the sponge paints.
        auto& mask = scratch(scene_spa::kMaskTag);
        mask.renderTexture->clear({255, 255, 255, 255});
        // Without paint on the layer beforehand, the check for an empty mask below would pass even
        // if the page change cleared nothing.
        ASSERT_LT(transparent("mask"), 1);
        toPage(step.page);
        EXPECT_EQ(state()["maskImage"], step.image);
        EXPECT_EQ(transparent("mask"), 1);
        EXPECT_FALSE(mask.scratchOut);
    }
}

TEST_F(SpaScene, SwipingFromPageFourToThreeTakesTheSliceOffAndTheEyesOpenForGood) {
    enterAndSettle();
    toPage(4);
    sliceOn(4, kLeftEye);
    ASSERT_TRUE(eyeMask(0));
    ASSERT_TRUE(eyesClosed());
    toPage(3);
    EXPECT_FALSE(eyeMask(0));
    EXPECT_EQ(maskCount(), 0);
    EXPECT_TRUE(tool(4, 4).isVisible());
    // A slice taken off by a page change leaves the dark circle in place, unlike one tapped away,
    // after which the circle stays hidden.
    EXPECT_TRUE(part(scene_spa::kLeftDarkCircleTag).isVisible());
    EXPECT_FALSE(eyesClosed());
    host->advance(2.6);              // 3.1 s after the page change
    EXPECT_TRUE(closedEyesShown());  // blinking
    // A shower on page 2 opens them again after the rinse.
    toPage(2);
    // The shower opens the eyes again only with no slice on them, so this also shows that the
    // count really went back to zero.
    pickUp(tool(2, 3));
    EXPECT_TRUE(eyesClosed());
    release();
    EXPECT_FALSE(eyesClosed());
}

TEST_F(SpaScene, ResetOnPageFourPutsTheFaceBackAndTheBenchOnPageOne) {
    enterAndSettle();
    // A quiet forceps, rubbed dirt, a painted skin colour, a slice and some ice mask on page 4.
    dynamic_cast<ForcepsTool&>(tool(3, 3)).noAnimation = true;
    // Each part is put into the opposite of its reset state, so that one the reset passes over
    // shows up below.
    scratch(scene_spa::kDirtTag).renderTexture->clear({0, 0, 0, 0});
    scratch(scene_spa::kSkinTag).renderTexture->clear({255, 255, 255, 255});
    part(scene_spa::kLeftDarkCircleTag).setVisible(false);
    toPage(4);
    sliceOn(5, kRightEye);
    scratch(scene_spa::kMaskTag).renderTexture->clear({255, 255, 255, 255});

    // "Cancel" changes nothing.
    press(MenuLayer::typeReset);
    kit::answerOpenConfirmation(false);
    // Waits longer than the 0.5 s that a confirmed reset takes to act, so a reset wrongly started
    // by "Cancel" would be seen.
    host->advance(1);
    EXPECT_EQ(transparent("dirt"), 1);

    press(MenuLayer::typeReset);
    kit::answerOpenConfirmation(true);
    host->advance(0.4);
    EXPECT_EQ(transparent("dirt"), 1) << "0.5 s after the answer";
    host->advance(0.2);
    EXPECT_LT(transparent("dirt"), 1);
    EXPECT_EQ(transparent("skin"), 1);
    EXPECT_EQ(transparent("mask"), 1);
    EXPECT_TRUE(part(scene_spa::kLeftDarkCircleTag).isVisible());
    EXPECT_FALSE(dynamic_cast<ForcepsTool&>(tool(3, 3)).noAnimation);
    EXPECT_EQ(bench().currentPage, 1);
    // The slice and the count stay; the mask keeps its image until the next page change.
    EXPECT_TRUE(eyeMask(1));
    EXPECT_EQ(maskCount(), 1);
    host->advance(1);
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, 0);
    EXPECT_EQ(state()["maskImage"], "spa/spa-ice-mask.png");
    swipe(-300);
    EXPECT_EQ(state()["maskImage"], "spa/spa-frosting.png");
}

TEST_F(SpaScene, AResetDuringThePowdersFadeBringsTheFrecklesBackForGood) {
    enterAndSettle();
    toPage(5);
    tapTool(tool(5, 3));
    ASSERT_TRUE(dynamic_cast<PowderSpongeTool&>(tool(5, 3)).isFade);
    press(MenuLayer::typeReset);
    kit::answerOpenConfirmation(true);
    // Late enough for the reset, which comes 0.5 s after the answer, yet well within the 2 s fade
    // started by the tap.
    host->advance(0.6);
    engine::Node& freckles = part(scene_spa::kFrecklesTag);
    EXPECT_EQ(freckles.getOpacity(), 255);
    EXPECT_FALSE(dynamic_cast<PowderSpongeTool&>(tool(5, 3)).isFade);
    // Runs past the end of the old fade; had its action survived the reset, the opacity would have
    // sunk to 0 by now.
    host->advance(2);
    EXPECT_EQ(freckles.getOpacity(), 255) << "the fade that was running does not come back";
    // The powder fades them again.
    toPage(5);
    tapTool(tool(5, 3));
    host->advance(2.1);
    EXPECT_EQ(freckles.getOpacity(), 0);
}

TEST_F(SpaScene, AScratchLayerLetsItsImageGoOnExitAndMakesItAgainWhenItComesBack) {
    enterAndSettle();
    testing_app::LogCapture log;
    // Holds a shared pointer to the layer, so it outlives its removal and the same object can be
    // added again.
    auto dirt = std::dynamic_pointer_cast<SpaScratchLayer>(part(scene_spa::kDirtTag).shared_from_this());
    model().removeChild(dirt, false);
    EXPECT_FALSE(dirt->scratchSprite);
    EXPECT_EQ(log.lines.back(), "cleanup the scratch layer (tag 40) on exit");
    model().addChild(dirt, 10, scene_spa::kDirtTag);
    ASSERT_TRUE(dirt->scratchSprite);
    dirt->reset();
    EXPECT_LT(transparent("dirt"), 1);
}

TEST_F(SpaScene, TheScreenshotShowsTheGirlLowerWithoutBenchOrMenu) {
    enterAndSettle();
    const Vec2 was = model().getPosition();
    press(MenuLayer::typeCamera);
    // Compared straight after the press: if the girl is moved for the picture, she has to be back
    // before the press returns.
    EXPECT_EQ(model().getPosition(), was);
    host->advance(0.5);
    // The save dialog stands on the root.
    bool dialog = false;
    // The dialog is recognised by its z order alone, so this number has to follow the dialog's.
    for (const auto& child : root().getChildren()) dialog = dialog || child->getLocalZOrder() == 1000000;
    EXPECT_TRUE(dialog);
}

TEST_F(SpaScene, ForwardLeavesForTheMapAfterOneSecond) {
    enterAndSettle();
    testing_app::LogCapture log;
    press(MenuLayer::typeForward);
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    host->advance(0.9);
    EXPECT_EQ(app::runningSceneModule(), scene_spa::kModuleName);
    EXPECT_EQ(moduleAfterLoading(), "scene_map");
    // Relies on the scratch layers' tags being consecutive from dirt to eyelids. Exactly one line
    // per tag means no layer is skipped and none is cleaned up twice.
    for (int tag = scene_spa::kDirtTag; tag <= scene_spa::kEyelidsTag; ++tag)
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                             "cleanup the scratch layer (tag " + std::to_string(tag) + ") on exit"),
                  1)
            << tag;
}

TEST_F(SpaScene, TheNextActivityButtonHopsAndLeadsToMakeup) {
    enterAndSettle();
    toPage(5);
    ToolLayer& next = tool(5, 4);
    // The hop already runs before the button is touched.
    EXPECT_GE(next.getNumberOfRunningActions(), 1u);
    tapTool(next);
    host->advance(0.3);
    EXPECT_EQ(moduleAfterLoading(), "scene_makeup");
}

}  // namespace
