// The show drawn for real on each device class (the desktop preview's frames), and on an iPhone
// 5-class screen in landscape (the portrait stage fitted above the banner): each stage with the
// girl and the boy, the made-up head and a designed pillow, the save-picture dialog and the picture
// it saves. Screenshots go to <build>/look/show-*.png; probes check that the figures stand on the
// canvas above the banner and that the buttons lie inside it, clear of each other and of the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SceneTestSupport.h"
#include "engine/io/TempFolder.h"
#include "engine/render/Image.h"
#include "game/base/OutfitState.h"
#include "game/figures/CharacterFigures.h"
#include "game/figures/figure_support.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/config_popup_dialogs.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_show.h"

using namespace game;

namespace {

using CharacterFigures::BoyPart;
using CharacterFigures::GirlPart;
using testing_app::Device;

struct Screen {
    Device device;
    bool landscape;
};
std::string name(const Screen& s) {
    return std::string(testing_app::name(s.device)) + (s.landscape ? "_landscape" : "");
}

class ShowLook : public scenetest::SceneTest, public ::testing::WithParamInterface<Screen> {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        host.reset();
        // The view and the profile as start-up sets them for the device class and orientation.
        testing_app::useView(GetParam().device, GetParam().landscape);
        host = std::make_unique<engine::HeadlessHost>();

        engine::FileUtils::shared().setWritablePath(folder.path());
        auto utils = std::make_shared<DesktopUtils>();
        utils->settings().picturesDir = folder / "album";
        Utils::install(utils);
        std::filesystem::create_directories(dir);
        G::session.characterId = 3;
    }

    void enter() {
        if (host->director().getRunningScene())
            host->director().replaceScene(scene_show::create());
        else
            host->director().runWithScene(scene_show::create());
        host->advance(0.5);  // the partner button's slide
    }
    Layer& root() {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    Layer& stage() { return dynamic_cast<Layer&>(*root().getChildByTag(scene_show::kStageTag)); }
    SpriteLayer& figure(int tag) { return dynamic_cast<SpriteLayer&>(*stage().getChildByTag(tag)); }
    MenuLayer& menu() { return dynamic_cast<MenuLayer&>(*root().getChildByTag(scene_show::kMenuTag)); }
    static engine::Rect box(const engine::Node& n) {
        const engine::Vec2 lo = n.convertToWorldSpace({0, 0});
        const engine::Vec2 hi = n.convertToWorldSpace({n.getContentSize().width, n.getContentSize().height});
        return {lo, {hi.x - lo.x, hi.y - lo.y}};
    }
    void tapAt(const engine::Node& b) {
        host->tap(b.getParent()->convertToWorldSpace(b.getPosition()));
        host->advance(0.3);
    }
    std::string file(const std::string& what) {
        return (dir / ("show-" + name(GetParam()) + "-" + what + ".png")).string();
    }
    void shot(const std::string& what) {
        host->step();
        EXPECT_TRUE(host->screenshot(file(what)));
    }
    // The girl's and the boy's bodies inside the canvas, their feet above the banner; the buttons
    // inside the canvas, apart from each other and from the menu bar's column.
    void layoutHolds() {
        const engine::Rect canvas{G::device.canvasOrigin, G::device.canvasSize};
        const float banner = G::device.canvasOrigin.y + G::phoneOrTablet(100.f, 90.f);
        for (auto [tag, body] : {std::pair{scene_show::kGirlTag, int(GirlPart::body)},
                                 std::pair{scene_show::kBoyTag, int(BoyPart::body)}}) {
            SCOPED_TRACE(tag);
            const engine::Rect b = box(*figure(tag).getChildByTag(body));
            EXPECT_GE(b.minX(), canvas.minX());
            EXPECT_LE(b.maxX(), canvas.maxX());
            EXPECT_GE(b.minY(), banner);
            EXPECT_LE(b.maxY(), canvas.maxY());
        }
        const engine::Rect next = box(*root().getChildByTag(scene_show::kNextStageTag));
        const engine::Rect toggle = box(*root().getChildByTag(scene_show::kBoyToggleTag));
        const engine::Rect partner = box(*root().getChildByTag(scene_show::kPartnerTag));
        for (const engine::Rect& r : {next, toggle, partner}) {
            EXPECT_GE(r.minX(), canvas.minX());
            EXPECT_LE(r.maxX(), canvas.maxX());
            EXPECT_GE(r.minY(), banner);
            EXPECT_LE(r.maxY(), canvas.maxY());
        }
        EXPECT_FALSE(next.intersects(toggle));
        EXPECT_FALSE(toggle.intersects(partner)) << "the boy is on: the partner button is out";
        const engine::Rect forward = box(*menu().getButton(MenuLayer::typeForward));
        EXPECT_LT(partner.maxY(), forward.minY());
    }

    testing_io::TempFolder folder;
    std::filesystem::path dir = std::filesystem::path(TV_BINARY_DIR) / "look";
};

TEST_P(ShowLook, EachStageWithTheGirlAndTheBoy) {
    G::session.isShowGroom = true;
    for (int sceneId : {1, 2, 0}) {
        SCOPED_TRACE(sceneId);
        G::session.sceneId = sceneId;
        enter();
        layoutHolds();
        shot("stage" + std::to_string(sceneId == 0 ? 3 : sceneId));
    }
    // Without the boy the partner button rests behind the toggle.
    G::session.isShowGroom = false;
    G::session.sceneId = 1;
    enter();
    EXPECT_EQ(box(*root().getChildByTag(scene_show::kPartnerTag)),
              box(*root().getChildByTag(scene_show::kBoyToggleTag)));
    shot("stage1-girl-only");
}

TEST_P(ShowLook, TheHeadAndAPillowAndThePictureSaved) {
    // A design saved in slot 1 (the blank cloth with a painted band), taken over on entry.
    engine::Image design = *engine::loadImage(*engine::FileUtils::shared().fullPath("design/bg/default.png"));
    for (int y = design.height() / 3; y < design.height() / 2; ++y)
        for (int x = 0; x < design.width(); ++x)
            if (design.pixel(x, y).a > 200) design.setPixel(x, y, {220, 40, 120, 255});
    ASSERT_TRUE(
        engine::saveImage(design, folder / OutfitState::designSlotFileName(1), engine::ImageFormat::Png));
    G::session.designToDress = true;
    OutfitState::headHandOver(figuretest::standInHead(3));
    G::session.isShowGroom = true;
    G::session.sceneId = 2;
    enter();
    ASSERT_EQ(G::session.madeUpHead->getParent(), &figure(scene_show::kGirlTag));
    ASSERT_TRUE(CharacterFigures::part(figure(scene_show::kGirlTag), GirlPart::pillow)->isVisible());
    layoutHolds();
    shot("stage2-head-pillow");

    // The camera: the save-picture dialog, then the picture it saves.
    tapAt(*menu().getButton(MenuLayer::typeMenu));
    host->advance(0.6);
    tapAt(*menu().getButton(MenuLayer::typeCamera));
    host->advance(0.6);
    shot("dialog");
    Layer* dialog = nullptr;
    for (const engine::NodePtr& child : root().getChildren())
        if (child->getLocalZOrder() == 1000000) dialog = dynamic_cast<Layer*>(child.get());
    ASSERT_NE(dialog, nullptr);
    const engine::NodePtr save = dialog->getChildByTag(config_popup::kSaveTag);
    ASSERT_NE(save, nullptr);
    tapAt(*save);
    host->advance(0.5);
    const std::string picture = engine::FileUtils::shared().writablePath() + "screenshot.jpg";
    ASSERT_TRUE(std::filesystem::exists(picture));
    const std::optional<engine::Image> saved = engine::loadImage(picture);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(engine::saveImage(*saved, file("picture"), engine::ImageFormat::Png));
    EXPECT_EQ(saved->width(), int(G::device.frameSize.width));
    CharacterFigures::detachHead(figure(scene_show::kGirlTag));
}

INSTANTIATE_TEST_SUITE_P(Devices, ShowLook,
                         ::testing::Values(Screen{Device::iphone4, false}, Screen{Device::iphone5, false},
                                           Screen{Device::ipad, false}, Screen{Device::iphone5, true}),
                         [](const auto& info) { return name(info.param); });

}  // namespace
