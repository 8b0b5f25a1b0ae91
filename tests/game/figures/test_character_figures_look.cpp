// The figures drawn for real on each device class, where their scenes put them: each girl in her
// default outfit in the dress-up, mixes of picked items with and without the made-up head and with
// the pillow, each boy in his defaults and in a suit. Screenshots go to <build>/look/figures-*.png;
// probes check that the body is on the screen and that the pillow lies in the arm.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/base/OutfitState.h"
#include "game/figures/figure_support.h"

using namespace game;

namespace {

using CharacterFigures::BoyPart;
using CharacterFigures::GirlPart;
using CharacterFigures::Variant;
using figuretest::Device;

class FigureLook : public figuretest::FigureTest, public ::testing::WithParamInterface<Device> {
  protected:
    void SetUp() override {
        FigureTest::SetUp();
        useDevice(GetParam());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (girl) CharacterFigures::detachHead(*girl);
        FigureTest::TearDown();
    }

    // The backdrop of a scene: "backgrounds/background-<n>-<3|2|1>.png" over the canvas.
    void backdrop(int n) {
        const char* cls = G::byDeviceClass("3", "2", "1");
        auto bg = SpriteLayer::create("backgrounds/background-" + std::to_string(n) + "-" + cls + ".png");
        bg->setPosition(G::device.canvasCenter);
        root->addChild(bg, -1000);
    }
    void putGirl(Variant scene) {
        girl = CharacterFigures::createGirlFigure(scene);
        const CharacterFigures::Placement at = CharacterFigures::girlPlacement(scene);
        root->addChild(girl, at.z);
        girl->setPosition(at.position);
        girl->setScale(at.scale);
        OutfitState::defaultFill();
        CharacterFigures::showGirlOutfit(*girl);
        CharacterFigures::attachHead(*girl);
    }
    void putBoy(Variant scene) {
        OutfitState::showBoyFallback();
        boy = CharacterFigures::createBoyFigure(G::session.boyOutfit.model);
        const CharacterFigures::Placement at = CharacterFigures::boyPlacement(scene);
        root->addChild(boy, at.z);
        boy->setPosition(at.position);
        boy->setScale(at.scale);
        CharacterFigures::showBoyOutfit(*boy);
    }
    void holdHead(int k) { OutfitState::headHandOver(figuretest::standInHead(k)); }
    // The pack's blank cloth stands for a saved design.
    void designedPillow() {
        G::session.saveImageName = engine::FileUtils::shared().fullPath("design/bg/default.png");
    }
    void shot(const std::string& what) {
        host->step();
        EXPECT_TRUE(host->screenshot(
            (dir / ("figures-" + std::string(figuretest::name(GetParam())) + "-" + what + ".png")).string()));
    }
    // The node's box in world coordinates.
    static engine::Rect box(const engine::Node& n) {
        const engine::Vec2 lo = n.convertToWorldSpace({0, 0});
        const engine::Vec2 hi = n.convertToWorldSpace({n.getContentSize().width, n.getContentSize().height});
        return {lo, {hi.x - lo.x, hi.y - lo.y}};
    }
    void bodyOnScreen(const SpriteLayer& figure, int bodyTag) {
        const engine::Rect b = box(*figure.getChildByTag(bodyTag));
        EXPECT_GE(b.minX(), 0);
        EXPECT_LE(b.maxX(), G::device.canvasSize.width);
        EXPECT_GE(b.minY(), 0);
        EXPECT_LE(b.maxY(), G::device.canvasSize.height);
    }

    std::filesystem::path dir = std::filesystem::path(TV_BINARY_DIR) / "look";
    SpriteLayer::Ptr girl, boy;
};

TEST_P(FigureLook, EachGirlInHerDefaultOutfit) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        useDevice(GetParam());
        G::session = {};
        G::session.characterId = k;
        G::session.girlOutfit.hair = OutfitState::defaultHairstyle(k);
        backdrop(2);
        putGirl(Variant::dressUp);
        bodyOnScreen(*girl, int(GirlPart::body));
        shot("girl" + std::to_string(k) + "-default");
    }
}

TEST_P(FigureLook, PickedItemsWithAndWithoutTheHead) {
    // A top and bottoms with headwear, a bag and shoes, in the dress-up, bare-faced.
    G::session.characterId = 2;
    G::session.girlOutfit = {};
    auto& o = G::session.girlOutfit;
    o.up = 14, o.down = 3, o.headwear = 6, o.handBag = 5, o.shoes = 4, o.hair = 17;
    backdrop(2);
    putGirl(Variant::dressUp);
    shot("girl2-top-bottoms");

    // The same with the made-up head and the pillow, on the show's stage beside the boy.
    useDevice(GetParam());
    G::session.characterId = 3;
    o.handBag = 0;
    holdHead(3);
    designedPillow();
    backdrop(5);
    putGirl(Variant::show);
    putBoy(Variant::show);
    shot("girl3-top-bottoms-head-pillow");
    // The pillow's centre lies on the hand of the arm.
    const engine::Rect arm = box(*CharacterFigures::part(*girl, GirlPart::arm));
    const engine::Vec2 pillow =
        CharacterFigures::part(*girl, GirlPart::pillow)
            ->getParent()
            ->convertToWorldSpace(CharacterFigures::part(*girl, GirlPart::pillow)->getPosition());
    EXPECT_TRUE(arm.contains(pillow));
    CharacterFigures::detachHead(*girl);

    // A dress with headwear, a bag and shoes and the head, in the dress-up.
    useDevice(GetParam());
    G::session.characterId = 1;
    G::session.saveImageName.reset();
    o = {};
    o.dress = 17, o.headwear = 9, o.handBag = 8, o.shoes = 6, o.hair = 20;
    holdHead(1);
    backdrop(2);
    putGirl(Variant::dressUp);
    shot("girl1-dress-head");
    CharacterFigures::detachHead(*girl);

    // A dress and the pillow without the head, in the show, with the boy in a suit.
    useDevice(GetParam());
    G::session.madeUpHead.reset();
    G::session.characterId = 4;
    o = {};
    o.dress = 9, o.shoes = 3, o.hair = 33;
    designedPillow();
    OutfitState::boySelection(4);
    G::session.boyOutfit.dress = 3, G::session.boyOutfit.shirt = -1, G::session.boyOutfit.pants = -1;
    backdrop(7);
    putGirl(Variant::show);
    putBoy(Variant::show);
    shot("girl4-dress-pillow-boy4-suit");
}

TEST_P(FigureLook, EachBoyInHisDefaultsAndInASuit) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        useDevice(GetParam());
        G::session = {};
        OutfitState::boySelection(k);
        backdrop(5);
        putBoy(Variant::dressUp);
        bodyOnScreen(*boy, int(BoyPart::body));
        shot("boy" + std::to_string(k) + "-default");

        useDevice(GetParam());
        auto& b = G::session.boyOutfit;
        b.dress = k + 4, b.shirt = -1, b.pants = -1, b.headwear = k + 1, b.bags = k + 2, b.shoes = k + 5;
        backdrop(5);
        putBoy(Variant::dressUp);
        shot("boy" + std::to_string(k) + "-suit");
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, FigureLook,
                         ::testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                         [](const auto& info) { return std::string(figuretest::name(info.param)); });

}  // namespace
