// The makeup scene on an iPhone 5-class screen: the face built and taken up again on the next visit,
// the outfit shown on entry, the list sliding in and out to absolute places (and, on every class in
// portrait, the close-up making room for it), the menu's forward, reset and the next-activity button.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/app/BackKey.h"
#include "game/bridges/utils/Utils.h"
#include "game/figures/CharacterFigures.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/makeup_tools.h"
#include "makeup_support.h"

using namespace game;

namespace {

using engine::Vec2;
using makeuptest::MakeupTest;

class MakeupScene : public MakeupTest {};

TEST_F(MakeupScene, ANewFaceOnTheFirstVisitTheSameOneOnTheNext) {
    G::session.characterId = 2;
    enter();
    FaceLayer* first = &face();
    // A new face: every part and makeup layer under its tag, the lipstick showing the girl's lips,
    // the brows her own in full, the rest empty.
    for (int tag : {FaceTags::hair, FaceTags::eyeLine, FaceTags::pupils, FaceTags::headwear, FaceTags::eyes,
                    FaceTags::eyeWhites, FaceTags::lips})
        EXPECT_TRUE(first->part(tag)) << tag;
    for (int tag : FaceTags::makeupLayers) ASSERT_TRUE(first->makeupLayer(tag)) << tag;
    EXPECT_TRUE(layer(FaceTags::brows).scratchOut);
    EXPECT_EQ(layer(FaceTags::brows).image(), "makeup/eyebrow/22.png");
    EXPECT_LT(layer(FaceTags::brows).getPercentageTransparent(), 0.95f);
    EXPECT_TRUE(layer(FaceTags::lipstick).scratchOut);
    EXPECT_FALSE(layer(FaceTags::lashes).scratchOut);
    EXPECT_FLOAT_EQ(layer(FaceTags::lashes).getPercentageTransparent(), 1);

    // Makeup on the first visit: coloured brows over her own, lipstick, hair, pupils and headwear.
    tapTool(2, 1);
    pick(9);
    dragTip(2, 1, across(240, 540, 614));
    tapTool(5, 1);
    pick(3);
    dragTip(5, 1, acrossLips());
    tapTool(1, 1);
    pick(17);
    tapTool(1, 2);
    pick(5);
    tapTool(6, 1);
    pick(4);
    const float brows = layer(FaceTags::brows).getPercentageTransparent();
    const float lipstick = layer(FaceTags::lipstick).getPercentageTransparent();
    const std::string browsImage = layer(FaceTags::brows).image();
    leave();
    EXPECT_EQ(G::session.madeUpHead.get(), first) << "leaving hands the face over";
    EXPECT_FALSE(first->makeupLayer(FaceTags::brows)->scratchSprite)
        << "a layer off the stage lets its source go";

    // The next visit takes the held face up again: not rebuilt, nothing reset, painted again.
    enter();
    EXPECT_EQ(&face(), first);
    int layers = 0;
    for (const engine::NodePtr& c : face().getChildren())
        layers += dynamic_cast<MakeupScratchLayer*>(c.get()) != nullptr;
    EXPECT_EQ(layers, 9);
    EXPECT_FLOAT_EQ(layer(FaceTags::brows).getPercentageTransparent(), brows);
    EXPECT_FLOAT_EQ(layer(FaceTags::lipstick).getPercentageTransparent(), lipstick);
    EXPECT_FALSE(layer(FaceTags::brows).scratchOut);
    EXPECT_EQ(layer(FaceTags::brows).image(), browsImage);
    EXPECT_TRUE(layer(FaceTags::brows).scratchSprite) << "back on the stage with a source";
    const nlohmann::ordered_json s = state();
    EXPECT_EQ(s["hair"], 17);
    EXPECT_EQ(s["pupils"], 5);
    EXPECT_EQ(s["headwear"], 4);
    EXPECT_TRUE(shows(*face().part(FaceTags::headwear), "makeup/headwear/4.png"));
}

TEST_F(MakeupScene, TheHeldHeadIsTakenOffTheFigureThatWearsItAndShowsItsHairAgain) {
    G::session.characterId = 1;
    enter();
    leave();
    // The dress-up put it on its girl figure (hiding its hair and headwear) and was left without
    // taking it off.
    SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(CharacterFigures::Variant::dressUp);
    CharacterFigures::attachHead(*girl);
    ASSERT_EQ(G::session.madeUpHead->getParent(), girl.get());
    G::session.girlOutfit.headwear = 3;
    enter();
    EXPECT_EQ(face().getParent(), &model());
    EXPECT_FLOAT_EQ(face().getScale(), 1);
    EXPECT_EQ(face().getPosition(), Vec2(0, 0));
    EXPECT_TRUE(face().part(FaceTags::hair)->isVisible());
    EXPECT_TRUE(face().part(FaceTags::headwear)->isVisible());
}

TEST_F(MakeupScene, OnEntryTheOutfitShowsAndHair0BecomesTheGirlsDefault) {
    struct Case {
        int girl;  // 0: unset
        int hair, eye, headwear;
        int hairShown;
    };
    for (const Case& c : {Case{1, 0, 0, 0, 3}, Case{2, 0, 0, 0, 8}, Case{3, -1, 0, 0, 11},
                          Case{4, 0, 0, 0, 28}, Case{0, 0, 0, 0, 3}, Case{3, 21, 7, 5, 21}}) {
        SCOPED_TRACE(c.girl);
        G::session.madeUpHead.reset();
        G::session.characterId = c.girl;
        G::session.girlOutfit.hair = c.hair;
        G::session.girlOutfit.eye = c.eye;
        G::session.girlOutfit.headwear = c.headwear;
        enter();
        const int girl = c.girl > 0 ? c.girl : 1;
        EXPECT_EQ(G::session.characterId, girl);
        EXPECT_EQ(G::session.girlOutfit.hair, c.hairShown);
        EXPECT_TRUE(
            shows(*face().part(FaceTags::hair), "makeup/hair/" + std::to_string(c.hairShown) + ".png"));
        EXPECT_EQ(face().part(FaceTags::pupils)->isVisible(), c.eye > 0);
        EXPECT_EQ(face().part(FaceTags::headwear)->isVisible(), c.headwear > 0);
        EXPECT_TRUE(shows(*face().part(FaceTags::eyes), "makeup/e" + std::to_string(girl) + ".png"));
        EXPECT_EQ(layer(FaceTags::lipstick).image(), makeup_face::lipsImage(girl));
        leave();
    }
}

TEST_F(MakeupScene, EnteringFromTheMapRestartsTheMusicAndSpeaks) {
    for (bool fromMap : {true, false}) {
        SCOPED_TRACE(fromMap);
        audio->clearCalls();
        ads->calls.clear();
        G::session.handOver.makeupFromMap = fromMap;
        enter();
        EXPECT_FALSE(G::session.handOver.makeupFromMap);
        EXPECT_EQ(std::count(audio->calls().begin(), audio->calls().end(), "stopMusic release=1"),
                  fromMap ? 1 : 0);
        EXPECT_EQ(audio->musicPath(), std::optional<std::string>("sfx/bgs/scene-2.mp3"));
        EXPECT_EQ(plays("sfx/makeup/1 - party.mp3"), 1);
        EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "showBannerAd"), ads->calls.end());
        leave();
    }
}

TEST_F(MakeupScene, TouchesWaitForTheEntryPauseAndTheBenchScansBackToPage1) {
    host->director().runWithScene(scene_makeup::create());
    host->step();
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, bench().pageOffset(6));
    host->advance(1.0);
    host->tap(centreOf(tool(1, 1)));
    host->advance(0.3);
    EXPECT_EQ(state()["sidebar"]["category"], nullptr) << "touches are ignored for 1.7 s";
    host->advance(0.7);
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, 0);
    tapTool(1, 1);
    EXPECT_EQ(state()["sidebar"]["category"], "hair");
}

// The list and its panel go to one of two places, whatever the requests: a swipe of the bench, a
// brush, a drag of a palette hide it; choosers and palettes show it.
TEST_F(MakeupScene, TheListSlidesToAbsolutePlacesAndASwipeHidesIt) {
    enter();
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width,
                half = panel().getContentSize().width * panel().getScaleX() / 2;
    const float gap = sidebar().getPositionX() - panel().getPositionX();
    auto at = [&](bool shown) {
        const float x = shown ? right - half : right + half;
        return std::abs(panel().getPositionX() - x) < 0.5f &&
               std::abs(sidebar().getPositionX() - x - gap) < 0.5f;
    };
    EXPECT_TRUE(at(false)) << "hidden at once on entry";
    EXPECT_EQ(sidebar().getPositionY(), 570);

    // Show requests while showing, hide while showing, again and again: never past the places.
    showPage(1);
    for (int i = 0; i < 4; ++i) {
        host->tap(centreOf(tool(1, i % 2 + 1)));
        host->step(3);
    }
    host->advance(0.3);
    EXPECT_TRUE(at(true));
    host->tap(centreOf(tool(1, 1)));
    host->advance(0.5);
    EXPECT_TRUE(at(true)) << "shown again: stays";
    EXPECT_TRUE(state()["sidebar"]["shown"]);

    // A swipe to page 2 hides it.
    const Vec2 from = bench().convertToWorldSpace({500, 300});
    host->drag(from, from - Vec2{300, 0}, 10);
    host->advance(0.5);
    EXPECT_EQ(bench().currentPage, 2);
    EXPECT_TRUE(at(false));
    EXPECT_FALSE(state()["sidebar"]["shown"]);

    // A palette shows it, a brush hides it; a dragged lipstick hides it at its first move.
    tapTool(2, 6);
    EXPECT_TRUE(at(true));
    tapTool(2, 2);
    EXPECT_TRUE(at(false));
    tapTool(5, 1);
    EXPECT_TRUE(at(true));
    showPage(5);
    const Vec2 start = centreOf(tool(5, 1));
    host->touchBegan(start);
    host->step();
    host->touchMoved(start + Vec2{0, 40});
    host->advance(0.3);
    EXPECT_TRUE(at(false));
    host->touchEnded(start + Vec2{0, 40});
    host->advance(0.5);
}

// In portrait the open list stands beside a smaller close-up: the face from ear to ear, the eyes and
// the cheeks' outline down to the chin, left of the panel, above the bench and inside the frame; every
// way the list goes out brings the close-up back to its place and scale, however the requests cross.
// In landscape the close-up stays where it is.
TEST_F(MakeupScene, InPortraitTheOpenListStandsBesideTheWholeFace) {
    // The head in the body's picture (makeup/m2.png): the ears' outer edges, the chin, the ears' tops.
    const engine::Rect head{11, 300, 455, 260};
    auto worldOf = [](const engine::Node& node, const engine::Rect& r) {
        const Vec2 a = node.convertToWorldSpace(r.origin), b = node.convertToWorldSpace({r.maxX(), r.maxY()});
        return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Escape", [] { EXPECT_TRUE(app::backKey()); }},
        {"a brush", [this] { tapTool(2, 2); }},
        {"a swipe of the bench",
         [this] {
             const Vec2 from = bench().convertToWorldSpace({500, 300});
             host->drag(from, from - Vec2{300, 0}, 10);
         }},
        {"reset",
         [this] {
             menu().resetHandler(menu());
             ASSERT_TRUE(kit::answerOpenConfirmation(true));
         }},
        {"a dragged lipstick",
         [this] {
             tapTool(5, 1);
             const Vec2 start = centreOf(tool(5, 1));
             host->drag(start, start + Vec2{0, 60}, 6);
         }},
    };
    for (testing_app::Device d :
         {testing_app::Device::iphone4, testing_app::Device::iphone5, testing_app::Device::ipad}) {
        SCOPED_TRACE(testing_app::name(d));
        testing_app::useView(d);
        enter();
        const Vec2 closeUp = model().getPosition();
        const float closeUpScale = model().getScale();
        auto atCloseUp = [&] {
            return kit::isAt(model(), closeUp) && std::abs(model().getScale() - closeUpScale) < 0.001f;
        };

        tapTool(1, 1);
        ASSERT_TRUE(state()["sidebar"]["shown"]);
        EXPECT_LT(model().getScale(), closeUpScale);
        const engine::Rect frame{G::device.canvasOrigin, G::device.canvasSize};
        const float panelLeft = panel().worldRect().minX();
        const engine::Rect eyes = face().part(FaceTags::eyes)->worldRect();
        const engine::Rect face = worldOf(*model().getChildByTag(scene_makeup::kBodyTag), head);
        EXPECT_LT(eyes.maxX(), panelLeft);
        EXPECT_LT(face.maxX(), panelLeft);
        EXPECT_GE(face.minX(), frame.minX());
        EXPECT_GT(face.minY(), bench().worldRect().maxY()) << "the chin above the bench";
        EXPECT_LE(face.maxY(), frame.maxY());

        for (const auto& [name, close] : ways) {
            SCOPED_TRACE(name);
            tapTool(1, 1);
            EXPECT_FALSE(atCloseUp());
            close();
            host->advance(1.5);
            EXPECT_FALSE(state()["sidebar"]["shown"]);
            EXPECT_TRUE(atCloseUp());
        }
        // In and out again before the slide is over: back at the close-up, not past it.
        showPage(1);
        host->tap(centreOf(tool(1, 1)));
        host->step(4);
        EXPECT_TRUE(app::backKey());
        host->step(4);
        host->tap(centreOf(tool(1, 1)));
        host->step(2);
        EXPECT_TRUE(app::backKey());
        host->advance(0.5);
        EXPECT_TRUE(atCloseUp());
    }

    testing_app::useView(testing_app::Device::iphone5, true);
    enter();
    const Vec2 closeUp = model().getPosition();
    tapTool(1, 1);
    EXPECT_TRUE(state()["sidebar"]["shown"]);
    EXPECT_TRUE(kit::isAt(model(), closeUp)) << "landscape: beside the list already";
    EXPECT_FLOAT_EQ(model().getScale(), 0.85f);
}

TEST_F(MakeupScene, ForwardReachesTheMapAfterOneSecondAndAFadeWithoutTheLoadingScene) {
    enter();
    FaceLayer* f = &face();
    G::session.handOver.mapFromOtherScene = false;
    ads->calls.clear();
    menu().forwardHandler(menu());
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    std::set<std::string> seen;
    for (int frame = 0; frame < 57; ++frame) {
        host->step();
        seen.insert(app::runningSceneModule());
    }
    EXPECT_EQ(seen, std::set<std::string>{"scene_makeup"}) << "the first 0.95 s";
    host->advance(0.5);
    EXPECT_EQ(app::runningSceneModule(), "scene_map");
    host->step();
    EXPECT_EQ(G::session.madeUpHead.get(), f);
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "showInterstitial"), 0);
}

TEST_F(MakeupScene, TheNextActivityButtonLeadsToTheDressUpWithTheFaceAsTheHead) {
    enter();
    FaceLayer* f = &face();
    showPage(6);
    host->tap(centreOf(tool(6, 2)));
    host->step(7);
    EXPECT_EQ(app::runningSceneModule(), "scene_makeup") << "the click waits for the press animation";
    host->advance(0.2);
    for (int i = 0; i < 20 && app::runningSceneModule() != "scene_dress"; ++i) host->advance(0.5);
    EXPECT_EQ(app::runningSceneModule(), "scene_dress");
    EXPECT_EQ(G::session.madeUpHead.get(), f);
}

// Reset after "Yes": the face as a new game has it, but the lips look as before (the lips image lies
// under the emptied lipstick layer), the colours and the lipsticks' images stay. "Cancel" changes
// nothing.
TEST_F(MakeupScene, ResetKeepsTheLipsAndEmptiesTheLipstick) {
    G::session.characterId = 4;
    enter();
    tapTool(1, 1);
    pick(12);
    tapTool(1, 2);
    pick(2);
    tapTool(6, 1);
    pick(6);
    tapTool(2, 6);
    pick(7);
    dragTip(2, 2, across(220, 560, 520));
    tapTool(5, 1);
    pick(9);
    dragTip(5, 1, acrossLips());
    const float painted = layer(FaceTags::lipstick).getPercentageTransparent();

    menu().resetHandler(menu());
    ASSERT_TRUE(kit::answerOpenConfirmation(false));
    host->advance(1);
    EXPECT_FLOAT_EQ(layer(FaceTags::lipstick).getPercentageTransparent(), painted) << "Cancel";
    EXPECT_EQ(G::session.girlOutfit.hair, 12);

    showPage(3);
    menu().resetHandler(menu());
    ASSERT_TRUE(kit::answerOpenConfirmation(true));
    host->advance(0.45);
    EXPECT_EQ(G::session.girlOutfit.hair, 12) << "0.5 s after the answer";
    host->advance(1.2);
    MakeupScratchLayer& lipstick = layer(FaceTags::lipstick);
    EXPECT_FALSE(lipstick.scratchOut);
    EXPECT_EQ(lipstick.image(), "makeup/lipstick/normal/single/5.png");
    EXPECT_FLOAT_EQ(lipstick.getPercentageTransparent(), 1);
    EXPECT_TRUE(shows(*face().part(FaceTags::lips), "makeup/lipstick/normal/single/5.png"));
    EXPECT_TRUE(face().part(FaceTags::lips)->isVisible());
    EXPECT_TRUE(layer(FaceTags::brows).scratchOut);
    EXPECT_EQ(layer(FaceTags::brows).image(), "makeup/eyebrow/24.png");
    EXPECT_LT(layer(FaceTags::brows).getPercentageTransparent(), 0.95f);
    for (int tag : FaceTags::makeupLayers) {
        if (tag != FaceTags::brows) {
            EXPECT_FLOAT_EQ(layer(tag).getPercentageTransparent(), 1) << tag;
        }
    }
    EXPECT_EQ(layer(FaceTags::starryBlusher).image(), "makeup/blusher/starry/star.png");
    EXPECT_TRUE(shows(*face().part(FaceTags::hair), "makeup/hair/28.png"));
    EXPECT_FALSE(face().part(FaceTags::headwear)->isVisible());
    EXPECT_FALSE(face().part(FaceTags::pupils)->isVisible());
    const OutfitState::GirlOutfit& o = G::session.girlOutfit;
    EXPECT_EQ(o.hair, 28);
    EXPECT_EQ(o.eye, 0);
    EXPECT_EQ(o.headwear, 0);
    EXPECT_EQ(bench().currentPage, 1);
    EXPECT_FLOAT_EQ(bench().scrollView->getContentOffset().x, 0);
    EXPECT_EQ(G::session.paletteColours.eyeshadow, 7) << "the colours stay";
    EXPECT_TRUE(shows(tool(5, 1).normalSprite().get(), "makeup/lipstick/normal/tools/single/9.png"));
    EXPECT_FALSE(state()["sidebar"]["shown"]);
}

}  // namespace
