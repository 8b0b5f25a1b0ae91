// The partner selection under the headless host, touched as a player would: the entry turn, drags,
// releases, taps on the boys, the choice and the back button, and the music rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SceneTestSupport.h"
#include "game/app/ScriptDriver.h"
#include "game/benches/config_charactersrevolver.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_characters.h"

using namespace game;

namespace {

namespace carousel = config_charactersrevolver;
using carousel::CharacterFigure;
using carousel::CharactersRevolver;
using engine::Vec2;

// Points in a boy's image (300 x 560, y up) that are on his drawn body.
constexpr Vec2 kTorso{150, 300};
constexpr Vec2 kFace{150, 460};

class CharactersScene : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The boy dress-up, as it is asked for.
        kit::registerDestination(kit::Destination::boyDress, [this](int partner) {
            dressedPartners.push_back(partner);
            return scenetest::standIn("scene_dress_ladybro");
        });
    }
    void enter(bool fromMap = true) {
        G::session.handOver.characterSceneFromMap = fromMap;
        host->director().runWithScene(scene_characters::create());
        host->step();
    }
    // Entered, and the full turn over.
    void enterAndSettle() {
        enter();
        host->advance(2.2);
    }
    Layer& layer() {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    CharactersRevolver& revolver() {
        return dynamic_cast<CharactersRevolver&>(*layer().getChildByTag(scene_characters::kCarouselTag));
    }
    CharacterFigure& boy(int partner) { return *revolver().characters[size_t(partner - 1)]; }
    Vec2 on(int partner, Vec2 imagePoint) { return boy(partner).convertToWorldSpace(imagePoint); }
    int front() { return revolver().findCenteredCharacter().figure->partner(); }
    float frontDistance() { return revolver().findCenteredCharacter().distance; }
    // One move straight from `from` by dx, released there: the drag of exactly that angle.
    void swipe(Vec2 from, float dx) {
        host->touchBegan(from);
        host->step();
        host->touchMoved(from + Vec2{dx, 0});
        host->step();
        host->touchEnded(from + Vec2{dx, 0});
    }
    int count(const std::string& prefix) const {
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    int logged(const testing_app::LogCapture& log, const std::string& line) const {
        return int(std::count(log.lines.begin(), log.lines.end(), line));
    }
    int voices() const { return count("playEffect sfx/characters/"); }
    int arrows() const { return count("playEffect sfx/common/arrow.mp3 "); }
    // Lets the confirmation, the loading scene and the rest run out.
    std::string moduleAfterLoading() {
        for (int i = 0; i < 30 && (app::runningSceneModule() == scene_loading::kModuleName ||
                                   app::runningSceneModule() == scene_characters::kModuleName);
             ++i)
            host->advance(0.5);
        return app::runningSceneModule();
    }

    std::vector<int> dressedPartners;
};

TEST_F(CharactersScene, EnteringFromTheMapKeepsTheMusicFromTheShowRestartsIt) {
    for (bool fromMap : {true, false}) {
        SCOPED_TRACE(fromMap);
        engine::Director::reset();
        audio->clearCalls();
        ads->calls.clear();
        testing_app::LogCapture log;
        enter(fromMap);
        EXPECT_EQ(count("stopMusic release=1"), fromMap ? 0 : 1);
        EXPECT_EQ(count("playMusic sfx/bgs/scene-1.mp3 loop=1"), fromMap ? 0 : 1);
        EXPECT_FALSE(G::session.handOver.characterSceneFromMap);
        EXPECT_EQ(logged(log, "register characters-revolver tick callback"), 1);
        EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "hideBannerAd"), 0) << "Android only";
    }
}

TEST_F(CharactersScene, TapsDuringTheFirstTurnDoNothing) {
    testing_app::LogCapture log;
    enter();
    for (double t : {0.3, 0.6, 0.6}) {
        host->advance(t);
        host->tap(on(front(), kTorso));
        host->drag(on(front(), kTorso), on(front(), kTorso) + Vec2{200, 0}, 5);
    }
    EXPECT_EQ(arrows(), 0);
    EXPECT_EQ(voices(), 0);
    host->advance(0.6);  // 2.1 s in: the turn is over
    EXPECT_EQ(front(), 1);
    EXPECT_NEAR(frontDistance(), 0, 0.01) << "the full turn ends where it began";
    EXPECT_NEAR(boy(2).revolvingAngle, 90, 0.01);
    EXPECT_TRUE(boy(1).nameShown);
    EXPECT_EQ(count("playEffect sfx/characters/character1.mp3 "), 1);
    EXPECT_EQ(voices(), 1);
    host->advance(0.3);
    EXPECT_TRUE(revolver().isTouchEnabled) << "after the plate has faded in";
    EXPECT_EQ(dressedPartners.size(), 0u);
}

TEST_F(CharactersScene, AReleaseCentresTheNearestBoyWithinTheStopWindow) {
    // iPhone 5-class: 320 points of drag turn the carousel by 90 degrees.
    const struct {
        float dx;
        int front;
    } cases[] = {{160, 1}, {-160, 1}, {163, 4}, {-163, 2}, {60, 1}, {-300, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        engine::Director::reset();
        enterAndSettle();
        audio->clearCalls();
        swipe({320, 300}, c.dx);
        host->advance(0.5);
        EXPECT_EQ(front(), c.front);
        EXPECT_LE(frontDistance(), 2);
        EXPECT_TRUE(boy(c.front).nameShown);
        EXPECT_EQ(voices(), 1);
        EXPECT_EQ(count("playEffect sfx/characters/character" + std::to_string(c.front) + ".mp3 "), 1);
        EXPECT_TRUE(revolver().isTouchEnabled);
        EXPECT_EQ(arrows(), 0) << "the release was on no boy's body";
        // A plain tap chooses him now.
        testing_app::LogCapture log;
        host->tap(on(c.front, kTorso));
        EXPECT_EQ(arrows(), 1);
        host->advance(0.3);
        EXPECT_EQ(logged(log, "character " + std::to_string(c.front) + " chosen"), 1);
    }
}

TEST_F(CharactersScene, ADragOf15DegreesHidesThePlateAShorterOneCanStillChoose) {
    // 15 degrees are 53.3 points of drag; a choice needs the boy within 3 degrees (10.7 points).
    const struct {
        float dx;
        bool plateStays, chooses;
    } cases[] = {
        {8, true, true}, {-10, true, true}, {30, true, false}, {53, true, false}, {54, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        engine::Director::reset();
        enterAndSettle();
        audio->clearCalls();
        testing_app::LogCapture log;
        const Vec2 start = on(1, kTorso);
        host->touchBegan(start);
        host->step();
        host->touchMoved(start + Vec2{c.dx, 0});
        EXPECT_EQ(boy(1).nameShown, c.plateStays);
        host->step();
        host->touchEnded(on(1, kTorso));  // on the front boy wherever he went
        EXPECT_EQ(arrows(), c.chooses ? 1 : 0);
        host->advance(0.5);
        EXPECT_EQ(logged(log, "character 1 chosen"), c.chooses ? 1 : 0);
        if (!c.chooses) {
            EXPECT_TRUE(boy(1).nameShown) << "the centring shows the plate again";
            EXPECT_EQ(voices(), 1);
        }
    }
}

TEST_F(CharactersScene, TapsOnTheSideAndBackBoysNeverChoose) {
    enterAndSettle();
    // Left and right boys on their shirts, outer and inner side (the inner side lies in the front
    // boy's image rectangle, where he is transparent), and the back boy's face above the front boy's
    // head.
    const struct {
        int partner;
        Vec2 at;
    } taps[] = {{4, {100, 300}}, {4, {200, 300}}, {2, {100, 300}}, {2, {200, 300}}, {3, kFace}};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.at.x + 1000 * t.partner);
        host->tap(on(t.partner, t.at));
        host->advance(0.5);
        EXPECT_EQ(arrows(), 0);
        EXPECT_EQ(front(), 1);
    }
    EXPECT_EQ(app::runningSceneModule(), scene_characters::kModuleName);
    EXPECT_TRUE(dressedPartners.empty());
    // The front boy himself, and beside him in his rectangle where no other boy is drawn.
    host->tap(on(1, {40, 100}));
    EXPECT_EQ(arrows(), 1);
}

TEST_F(CharactersScene, AChoicePlaysTheArrowNoVoiceAndHappensOnce) {
    testing_app::LogCapture log;
    enterAndSettle();
    audio->clearCalls();
    // Partner 3 comes to the front with two drags of one step each.
    swipe({500, 300}, -320);
    host->advance(0.5);
    swipe({500, 300}, -320);
    host->advance(0.5);
    ASSERT_EQ(front(), 3);
    audio->clearCalls();
    const Vec2 onHim = on(3, kTorso);
    auto held = std::static_pointer_cast<CharactersRevolver>(revolver().shared_from_this());
    host->tap(onHim);
    EXPECT_EQ(arrows(), 1);
    EXPECT_FALSE(held->isTouchEnabled);
    // Tapping again during the confirmation, while the centring ends, and after it.
    for (int i = 0; i < 4; ++i) {
        host->advance(0.06);
        host->tap(onHim);
        EXPECT_FALSE(held->isTouchEnabled);
    }
    EXPECT_EQ(arrows(), 1);
    EXPECT_EQ(voices(), 0) << "the centring after a choice says nothing";
    EXPECT_EQ(logged(log, "character 3 chosen"), 1);
    EXPECT_EQ(logged(log, "characterid your choice  == 3"), 1);
    EXPECT_EQ(moduleAfterLoading(), "scene_dress_ladybro");
    EXPECT_EQ(dressedPartners, std::vector<int>{3});
    EXPECT_EQ(voices(), 0);
}

TEST_F(CharactersScene, APlateChangeMidCentringLetsNoTouchIn) {
    enterAndSettle();
    // The plate hides at once (touch off for 0.2 s); the release comes 0.13 s later, so the
    // centring still runs when the 0.2 s are up.
    const Vec2 start{320, 300};
    host->touchBegan(start);
    host->step();
    host->touchMoved(start + Vec2{150, 0});  // 42 degrees
    ASSERT_FALSE(boy(1).nameShown);
    host->step(8);
    host->touchEnded(start + Vec2{150, 0});
    host->step(4);  // past the plate's 0.2 s
    ASSERT_TRUE(revolver().doingAutoCenter);
    EXPECT_FALSE(revolver().isTouchEnabled);
    swipe({100, 300}, 100);
    host->advance(0.5);
    EXPECT_EQ(front(), 1);
    EXPECT_LE(frontDistance(), 2);
}

TEST_F(CharactersScene, TheBackButtonLeadsToTheMapInTheCrossPromotionMode) {
    testing_app::LogCapture log;
    enter();
    auto& back = dynamic_cast<ButtonLayer&>(*layer().getChildByTag(scene_characters::kBackButtonTag));
    EXPECT_TRUE(back.getSprite()->isFlippedX()) << "the forward arrow turned to point back";
    host->advance(0.5);  // also during the entry turn
    host->tap(back.convertToWorldSpace({46, 46}));
    EXPECT_EQ(count("playEffect sfx/common/menu-item-click.mp3 "), 1);
    host->advance(0.3);
    EXPECT_EQ(app::runningSceneModule(), scene_loading::kModuleName);
    EXPECT_EQ(logged(log, "crossPromote"), 1);
    EXPECT_EQ(moduleAfterLoading(), "scene_map");
}

TEST_F(CharactersScene, TheStateReportShowsTheAnglesTheFrontBoyAndHisPlate) {
    enterAndSettle();
    swipe({320, 300}, 32);
    const auto state = app::stateReport()["sceneState"];
    EXPECT_EQ(state["angles"], nlohmann::json::parse("[9.0, 99.0, 189.0, 279.0]"));
    EXPECT_EQ(state["front"], 1);
    EXPECT_EQ(state["nameShown"], true);
}

// Where the carousel and the buttons stand on each device class, also on a tall Android screen, where
// entering also hides the banner.
class CharactersLayout : public CharactersScene, public testing::WithParamInterface<testing_app::Device> {};

TEST_P(CharactersLayout, TheCarouselCoversTheCanvasAndTheButtonsHangFromTheTop) {
    const testing_app::Device device = GetParam();
    testing_app::useView(device);
    G::moreGamesData = MoreGamesData::new_("http://127.0.0.1:9/apps?x=1");
    // Entered, no frame run: the boys stand at their initial angles.
    host->director().runWithScene(scene_characters::create());

    const engine::Rect box = revolver().worldRect();
    const float lower = device == testing_app::Device::ipad ? 20 : 0;
    EXPECT_NEAR(box.minX(), G::device.canvasOrigin.x, 0.5);
    EXPECT_NEAR(box.minY(), G::device.canvasOrigin.y - lower, 0.5);
    EXPECT_NEAR(box.size.width, G::device.canvasSize.width, 0.5);
    EXPECT_NEAR(box.size.height, G::device.canvasSize.height, 0.5);
    // Boy 1 in front on the circle's front height, above the bottom of the screen.
    const float frontY = device == testing_app::Device::iphone4 ? 410
                         : device == testing_app::Device::ipad  ? 470
                                                                : 490;
    const Vec2 centre = boy(1).getParent()->convertToWorldSpace(boy(1).getPosition());
    EXPECT_NEAR(centre.x, G::device.canvasCenter.x, 0.5);
    EXPECT_NEAR(centre.y, G::device.canvasOrigin.y - lower + frontY, 0.5);

    const float top = G::device.visibleOrigin.y + G::device.visibleSize.height;
    const float drop = device == testing_app::Device::android ? 140 : 120;
    for (int tag : {scene_characters::kBackButtonTag, scene_characters::kMoreGamesTag}) {
        SCOPED_TRACE(tag);
        engine::Node* button = layer().getChildByTag(tag).get();
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->worldRect().minY(), top - drop, 0.5);
        EXPECT_GE(button->worldRect().minX(), G::device.visibleOrigin.x);
    }
    EXPECT_LT(layer().getChildByTag(scene_characters::kBackButtonTag)->worldRect().maxX(),
              layer().getChildByTag(scene_characters::kMoreGamesTag)->worldRect().minX());
    const bool android = device == testing_app::Device::android;
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "hideBannerAd"), android ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, CharactersLayout,
                         testing::Values(testing_app::Device::iphone4, testing_app::Device::iphone5,
                                         testing_app::Device::ipad, testing_app::Device::android),
                         [](const auto& info) { return std::string(testing_app::name(info.param)); });

}  // namespace
