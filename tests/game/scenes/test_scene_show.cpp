// The show under the headless host on an iPhone 5-class screen, touched as a player would: the stage
// cycle with its sounds, the boy toggle and the partner button behind it, the boy fallback, dragging
// the figures, the camera's picture, the designed pillow, and the ways out with the held head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TempFolder.h"
#include "engine/render/Image.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/figures/CharacterFigures.h"
#include "game/figures/figure_support.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_show.h"

using namespace game;

namespace {

using CharacterFigures::BoyPart;
using CharacterFigures::GirlPart;
using engine::Vec2;

class ShowScene : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::FileUtils::shared().setWritablePath(folder.path());
        for (kit::Destination d :
             {kit::Destination::characters, kit::Destination::map, kit::Destination::home})
            kit::registerDestination(d, [d](int) { return scenetest::standIn(kit::moduleName(d)); });
        G::session.characterId = 3;
    }

    void enter() {
        if (host->director().getRunningScene())
            host->director().replaceScene(scene_show::create());
        else
            host->director().runWithScene(scene_show::create());
        host->step();
    }
    engine::Scene& scene() { return *host->director().getRunningScene(); }
    Layer& root() { return dynamic_cast<Layer&>(*scene().getChildByTag(kit::kRootTag)); }
    Layer& stage() { return dynamic_cast<Layer&>(*root().getChildByTag(scene_show::kStageTag)); }
    SpriteLayer& girl() { return dynamic_cast<SpriteLayer&>(*stage().getChildByTag(scene_show::kGirlTag)); }
    SpriteLayer& boy() { return dynamic_cast<SpriteLayer&>(*stage().getChildByTag(scene_show::kBoyTag)); }
    ButtonLayer& button(int tag) { return dynamic_cast<ButtonLayer&>(*root().getChildByTag(tag)); }
    ButtonLayer& toggle() { return button(scene_show::kBoyToggleTag); }
    ButtonLayer& partner() { return button(scene_show::kPartnerTag); }
    MenuLayer& menu() { return dynamic_cast<MenuLayer&>(*root().getChildByTag(scene_show::kMenuTag)); }
    int backdropShown() {
        int shown = -1;
        for (int k = 0; k < 3; ++k)
            if (stage().getChildByTag(scene_show::kBackdropTag + k)->isVisible()) shown = shown < 0 ? k : 9;
        return shown;
    }
    // A tap at the button's place, with its press animation over.
    void tapAt(const engine::Node& b) {
        host->tap(b.getParent()->convertToWorldSpace(b.getPosition()));
        host->advance(0.25);
    }
    bool toggleShows(const char* image) {
        return toggle().getSprite()->getTexture() == engine::TextureCache::shared().get(image);
    }
    // A point on the girl's top (opaque), in the world.
    Vec2 onGirl() {
        const SpriteLayer& top = *CharacterFigures::part(girl(), GirlPart::topFront);
        return girl().convertToWorldSpace(top.getPosition());
    }
    Vec2 onBoy() {
        const SpriteLayer& shirt = *CharacterFigures::part(boy(), BoyPart::shirt);
        return boy().convertToWorldSpace(shirt.getPosition());
    }
    std::vector<std::string> audioSince(size_t from) const {
        return {audio->calls().begin() + long(from), audio->calls().end()};
    }
    // The calls of that prefix, whole.
    std::vector<std::string> audioOf(const std::vector<std::string>& calls, const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(0, c.find(" ->")));
        return out;
    }
    std::string moduleAfterLoading() {
        for (int i = 0; i < 30 && (app::runningSceneModule() == scene_loading::kModuleName ||
                                   app::runningSceneModule() == scene_show::kModuleName);
             ++i)
            host->advance(0.5);
        return app::runningSceneModule();
    }

    testing_io::TempFolder folder;
};

// The stages follow each other first, second, third, first from whichever the scene opened with;
// each plays its music and announcement and sets G::session.sceneId.
TEST_F(ShowScene, TheNextStageButtonWalksTheStagesWithTheirSounds) {
    struct Step {
        int backdrop;  // 0 first, 1 second, 2 third
        int sceneId;
        const char* music;
        const char* announcement;
    };
    const Step first{0, 1, "sfx/bgs/scene-2.mp3", "sfx/show/1 - Scene1.mp3"};
    const Step second{1, 2, "sfx/bgs/scene-1.mp3", "sfx/show/1 - Scene2.mp3"};
    const Step third{2, 0, "sfx/bgs/scene-1.mp3", "sfx/show/1 - Scene3.mp3"};
    const struct {
        int enteredWith;
        std::vector<Step> steps;  // on entry, then after each tap
    } cases[] = {
        {0, {third, first, second, third}},
        {2, {second, third, first}},
        {1, {first, second}},
        {7, {third, first}},  // an unknown stage opens the third
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enteredWith);
        G::session.sceneId = c.enteredWith;
        ads->calls.clear();
        size_t mark = audio->calls().size();
        enter();
        EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "showBannerAd"), 1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            if (i > 0) {
                tapAt(button(scene_show::kNextStageTag));
                host->advance(0.5);  // the button's rest
            }
            EXPECT_EQ(backdropShown(), s.backdrop);
            if (i > 0) {
                EXPECT_EQ(G::session.sceneId, s.sceneId);
            }
            // Entry stops no effects; a stage change stops them before the announcement.
            std::vector<std::string> want = {
                "playEffect sfx/common/menu-item-click.mp3 loop=0", "stopMusic release=1",
                std::string("playMusic ") + s.music + " loop=1", "stopAllEffects",
                std::string("playEffect ") + s.announcement + " loop=0"};
            if (i == 0) want = {want[1], want[2], want[4]};
            const std::vector<std::string> calls = audioSince(mark);
            std::vector<std::string> got;
            for (const std::string& l : calls)
                if (l.rfind("preload", 0) != 0) got.push_back(l.substr(0, l.find(" ->")));
            EXPECT_EQ(got, want);
            mark = audio->calls().size();
        }
    }

    // Two taps in a row change the stage once: the button rests 0.5 s.
    G::session.sceneId = 1;
    enter();
    tapAt(button(scene_show::kNextStageTag));
    tapAt(button(scene_show::kNextStageTag));
    EXPECT_EQ(backdropShown(), 1);
    host->advance(0.5);
    tapAt(button(scene_show::kNextStageTag));
    EXPECT_EQ(backdropShown(), 2);
}

// Entering with the boy off, the partner button slides behind the toggle, where a tap flips the boy
// instead of opening the partner selection; with the boy on it stands out above the toggle. Stage
// changes and flips that come while a slide runs never walk it off its two places.
TEST_F(ShowScene, BoyTogglePutsThePartnerButtonBehindItOrAboveIt) {
    enter();
    const Vec2 behind = toggle().getPosition();
    const Vec2 out = behind + Vec2{0, 104};  // one gap above
    host->advance(0.35);
    EXPECT_EQ(partner().getPosition(), behind);
    EXPECT_FALSE(boy().isVisible());
    EXPECT_TRUE(toggleShows(scene_show::kBoyOffImage));

    tapAt(partner());  // behind the toggle: the toggle takes it
    EXPECT_TRUE(boy().isVisible());
    EXPECT_TRUE(G::session.isShowGroom);
    EXPECT_TRUE(toggleShows(scene_show::kBoyOnImage));
    host->advance(0.35);
    EXPECT_EQ(partner().getPosition(), out);
    EXPECT_EQ(app::runningSceneModule(), scene_show::kModuleName);

    host->advance(0.5);
    tapAt(toggle());
    EXPECT_FALSE(boy().isVisible());
    EXPECT_FALSE(G::session.isShowGroom);
    EXPECT_TRUE(toggleShows(scene_show::kBoyOffImage));
    host->advance(0.35);
    EXPECT_EQ(partner().getPosition(), behind);
    EXPECT_EQ(kit::sceneStateOf(scene())->at("partnerOut"), false);

    // A stage change in the middle of each slide (the entry's, then the toggle's), and flips in a
    // row: the button ends at the place the boy's presence gives it.
    enter();
    tapAt(button(scene_show::kNextStageTag));
    host->advance(0.4);
    EXPECT_EQ(partner().getPosition(), behind);
    for (bool boyOn : {true, false, true, true, false}) {
        SCOPED_TRACE(boyOn);
        host->advance(0.5);
        if (boy().isVisible() != boyOn) tapAt(toggle());
        tapAt(button(scene_show::kNextStageTag));
        host->advance(0.1);
        tapAt(button(scene_show::kNextStageTag));  // refused: resting
        host->advance(0.6);
        EXPECT_EQ(boy().isVisible(), boyOn);
        EXPECT_EQ(partner().getPosition(), boyOn ? out : behind);
    }

    // Entered with the boy on: the button is out at once and stays out.
    G::session.isShowGroom = true;
    enter();
    EXPECT_TRUE(boy().isVisible());
    host->advance(0.35);
    EXPECT_EQ(partner().getPosition(), out);
    EXPECT_TRUE(toggleShows(scene_show::kBoyOnImage));
}

TEST_F(ShowScene, NoBoyChosenGivesBoyOneInHisDefaultsOffStage) {
    ASSERT_EQ(G::session.boyOutfit.model, -1);
    enter();
    const OutfitState::BoyOutfit& b = G::session.boyOutfit;
    EXPECT_EQ(b.model, 1);
    EXPECT_EQ(b.shirt, 8);
    EXPECT_EQ(b.pants, 10);
    EXPECT_EQ(b.shoes, 1);
    EXPECT_EQ(b.dress, -1);
    EXPECT_FALSE(boy().isVisible());
    auto shows = [&](BoyPart p, const char* image) {
        return CharacterFigures::part(boy(), p)->getSprite()->getTexture() ==
               engine::TextureCache::shared().get(image);
    };
    EXPECT_TRUE(shows(BoyPart::body, "dress-ladybro/body/1/1.png"));
    EXPECT_TRUE(shows(BoyPart::shirt, "dress-ladybro/shirt/8.png"));
    EXPECT_TRUE(shows(BoyPart::trousers, "dress-ladybro/pants/10.png"));
    // The figures are scaled for the device on entry (the show's iPhone 5-class size).
    EXPECT_FLOAT_EQ(girl().getScale(), 1.15f);
    EXPECT_FLOAT_EQ(boy().getScale(), 1.15f);
}

// The girl follows the finger with her head and pillow; the boy is picked up where both figures are
// opaque; a touch on the backdrop moves nothing.
TEST_F(ShowScene, DraggingAFigureByItsOpaquePixels) {
    OutfitState::headHandOver(figuretest::standInHead(3));
    G::session.saveImageName = engine::FileUtils::shared().fullPath("design/bg/default.png");
    enter();
    const engine::NodePtr head = G::session.madeUpHead;
    ASSERT_EQ(head->getParent(), &girl());
    const SpriteLayer& pillow = *CharacterFigures::part(girl(), GirlPart::pillow);
    ASSERT_TRUE(pillow.isVisible());
    auto world = [](const engine::Node& n) { return n.getParent()->convertToWorldSpace(n.getPosition()); };
    const Vec2 girlAt = girl().getPosition(), headAt = world(*head), pillowAt = world(pillow);

    const Vec2 from = onGirl(), by{60, -40};
    host->drag(from, from + by, 6);
    EXPECT_EQ(girl().getPosition(), girlAt + by);
    const Vec2 headMoved = world(*head) - headAt, pillowMoved = world(pillow) - pillowAt;
    EXPECT_NEAR(headMoved.x, by.x, 0.01f);
    EXPECT_NEAR(headMoved.y, by.y, 0.01f);
    EXPECT_NEAR(pillowMoved.x, by.x, 0.01f);
    EXPECT_NEAR(pillowMoved.y, by.y, 0.01f);

    // The backdrop: nothing moves. Then off the screen: she stays there.
    host->drag({450, 900}, {350, 800}, 4);
    EXPECT_EQ(girl().getPosition(), girlAt + by);
    host->drag(onGirl(), onGirl() + Vec2{-600, 0}, 6);
    EXPECT_EQ(girl().getPosition(), (girlAt + by + Vec2{-600, 0}));
    const nlohmann::ordered_json state = *kit::sceneStateOf(scene());
    EXPECT_FLOAT_EQ(state["girl"]["x"].get<float>(), girlAt.x + by.x - 600);

    // The boy on stage, moved over the girl: where both are opaque he is picked up, although she is
    // drawn in front.
    enter();
    host->advance(0.4);
    tapAt(toggle());
    ASSERT_TRUE(boy().isVisible());
    const Vec2 boyAt = onBoy();
    const Vec2 girlPlace = girl().getPosition();
    host->drag(boyAt, onGirl(), 8);
    ASSERT_TRUE(girl().touchHit(onGirl().x, onGirl().y));
    ASSERT_TRUE(boy().touchHit(onGirl().x, onGirl().y));
    const Vec2 boyPlace = boy().getPosition();
    host->drag(onGirl(), onGirl() + Vec2{0, 50}, 5);
    EXPECT_EQ(boy().getPosition(), (boyPlace + Vec2{0, 50}));
    EXPECT_EQ(girl().getPosition(), girlPlace);
}

// The camera's picture is the stage layer: backdrop and figures (the boy only while on stage), none
// of the buttons, the menu bar or the banner.
TEST_F(ShowScene, ThePictureShowsTheStageWithoutTheButtons) {
    G::session.sceneId = 1;
    enter();
    host->advance(0.4);
    ASSERT_EQ(menu().screenshotLayer.get(), &stage());
    const engine::Image backdrop =
        *engine::loadImage(*engine::FileUtils::shared().fullPath("backgrounds/background-5-2.png"));
    auto near = [](engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
    };
    auto probe = [&](const engine::Image& img, Vec2 p) {
        return img.pixel(int(p.x), img.height() - 1 - int(p.y));
    };
    const Vec2 buttons[] = {button(scene_show::kNextStageTag).getPosition(), toggle().getPosition(),
                            menu().convertToWorldSpace(menu().getButton(MenuLayer::typeMenu)->getPosition())};
    for (bool boyOn : {false, true}) {
        SCOPED_TRACE(boyOn);
        if (boyOn) {
            tapAt(toggle());
            host->advance(0.4);
        }
        const engine::Image picture = menu().pictureOf(stage())->newImage();
        ASSERT_EQ(picture.width(), 640);
        ASSERT_EQ(picture.height(), 1136);
        for (Vec2 b : buttons) {
            EXPECT_FALSE(near(probe(host->lastFrame(), b), probe(backdrop, b))) << "on the screen " << b.x;
            EXPECT_TRUE(near(probe(picture, b), probe(backdrop, b))) << "not in the picture " << b.x;
        }
        EXPECT_FALSE(near(probe(picture, onGirl()), probe(backdrop, onGirl())));
        EXPECT_EQ(near(probe(picture, onBoy()), probe(backdrop, onBoy())), !boyOn);
    }

    // The camera button opens the save-picture dialog over the show.
    const size_t children = root().getChildrenCount();
    tapAt(*menu().getButton(MenuLayer::typeMenu));
    host->advance(0.6);
    tapAt(*menu().getButton(MenuLayer::typeCamera));
    host->advance(0.5);
    EXPECT_GT(root().getChildrenCount(), children);
}

// A design saved just before shows on the girl at half size, turned 19 degrees anticlockwise, as soon
// as the show opens.
TEST_F(ShowScene, ADesignSavedJustBeforeIsThePillow) {
    engine::Image design(120, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) design.setPixel(x, y, {30, 160, 220, 255});
    const std::string file = folder / OutfitState::designSlotFileName(2);
    ASSERT_TRUE(engine::saveImage(design, file, engine::ImageFormat::Png));
    engine::KeyValueStore::shared().setInt(OutfitState::DESIGN_SAVE_INDEX, 2);
    G::session.designToDress = true;

    enter();
    const SpriteLayer& pillow = *CharacterFigures::part(girl(), GirlPart::pillow);
    EXPECT_TRUE(pillow.isVisible());
    EXPECT_FLOAT_EQ(pillow.getScale(), 0.5f);
    EXPECT_FLOAT_EQ(pillow.getRotation(), -19);
    EXPECT_EQ(pillow.getContentSize(), (engine::Size{120, 100}));
    EXPECT_EQ(G::session.saveImageName,
              engine::FileUtils::shared().writablePath() + OutfitState::designSlotFileName(2));
    EXPECT_FALSE(G::session.designToDress);
    // Drawn: the pillow's centre on the screen has the design's colour.
    const Vec2 c = girl().convertToWorldSpace(pillow.getPosition());
    const engine::Color4B seen = host->lastFrame().pixel(int(c.x), 1136 - 1 - int(c.y));
    EXPECT_NEAR(seen.r, 30, 6);
    EXPECT_NEAR(seen.g, 160, 6);
    EXPECT_NEAR(seen.b, 220, 6);
}

// Forward and the partner button leave once, with what the next scene reads; leaving purges the
// texture cache and takes the head off the girl, and the held head still shows on the next girl.
TEST_F(ShowScene, WaysOutHandOverAndKeepTheHead) {
    OutfitState::headHandOver(figuretest::standInHead(3));
    const engine::NodePtr head = G::session.madeUpHead;

    // Forward: G::session.handOver.mapFromOtherScene at once, the map 1 s later.
    enter();
    tapAt(*menu().getButton(MenuLayer::typeForward));
    EXPECT_TRUE(G::session.handOver.mapFromOtherScene);
    host->advance(0.5);
    EXPECT_EQ(app::runningSceneModule(), scene_show::kModuleName);
    EXPECT_EQ(moduleAfterLoading(), "scene_map");
    EXPECT_EQ(head->getParent(), nullptr);
    EXPECT_EQ(G::session.madeUpHead, head);

    // The partner button with the boy on: the boy's presence and a music restart for the selection.
    G::session.handOver.characterSceneFromMap = true;
    enter();
    host->advance(0.4);
    ASSERT_EQ(head->getParent(), &girl());
    tapAt(toggle());
    host->advance(0.6);
    G::session.isShowGroom = false;  // whatever it was, the button records what is shown
    tapAt(partner());
    EXPECT_TRUE(G::session.isShowGroom);
    EXPECT_FALSE(G::session.handOver.characterSceneFromMap);
    EXPECT_EQ(moduleAfterLoading(), "scene_characters");
    EXPECT_EQ(head->getParent(), nullptr);

    // Back in the show: the head, whose textures the purge let go, still draws on the new girl.
    enter();
    host->advance(0.4);
    ASSERT_EQ(head->getParent(), &girl());
    auto* eyes = dynamic_cast<SpriteLayer*>(head->getChildByTag(FaceTags::eyes).get());
    ASSERT_NE(eyes, nullptr);
    ASSERT_NE(eyes->getSprite()->getTexture(), nullptr);
    // The pixels of the eyes' box, with the head on and after taking it off again.
    const Vec2 a = eyes->convertToWorldSpace({0, 0});
    const Vec2 b = eyes->convertToWorldSpace({eyes->getContentSize().width, eyes->getContentSize().height});
    auto box = [&] {
        std::vector<engine::Color4B> px;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x) px.push_back(host->lastFrame().pixel(x, 1136 - 1 - y));
        return px;
    };
    const std::vector<engine::Color4B> withHead = box();
    CharacterFigures::detachHead(girl());
    host->step();
    const std::vector<engine::Color4B> without = box();
    ASSERT_EQ(withHead.size(), without.size());
    ASSERT_GT(withHead.size(), 400u);
    size_t differ = 0;
    for (size_t i = 0; i < withHead.size(); ++i) differ += withHead[i] != without[i];
    EXPECT_GT(differ, withHead.size() / 10) << "the eyes drawn were the head's";
}

}  // namespace
