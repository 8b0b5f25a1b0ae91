// The boy dress-up drawn for real on each device class, portrait and landscape: each boy in his defaults, in
// a mix with one item of every category (the list open, then closed), and in a suit. Screenshots go to
// <build>/look/boydress-*.png; probes check that the boy and the open list stand on the canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "dress_support.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/benches/WardrobeStrip.h"
#include "game/figures/CharacterFigures.h"
#include "game/scenes/kit/DressUp.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/scene_boy_dress.h"

using namespace game;

namespace {

namespace boydress = scene_boy_dress;
using CharacterFigures::BoyPart;
using testing_app::Device;

class BoyDressLook : public scenetest::SceneTest,
                     public testing::WithParamInterface<std::tuple<Device, bool>> {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        testing_app::useView(std::get<0>(GetParam()), std::get<1>(GetParam()));
        std::filesystem::create_directories(dir);
    }

    // The scene for the boy in the outfit as it stands (kept: he is the boy already chosen), at rest
    // (the bench's scan over); `touchable`: the touch pause over too.
    void enter(int boy, bool touchable = false) {
        OutfitState::boySelection(boy);
        host->director().replaceScene(boydress::create(boy));
        host->step(2);
        host->advance(touchable ? 1.8 : 1.1);
    }
    Layer& root() const {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    SpriteLayer& boy() const {
        return dynamic_cast<SpriteLayer&>(
            *root().getChildByTag(kit::dressup::kBackgroundTag)->getChildByTag(boydress::kBoyTag));
    }
    void tapTile(int category) {
        auto& bench = dynamic_cast<WardrobeStrip&>(*root().getChildByTag(kit::dressup::kBenchTag));
        const engine::Node& tile = *bench.tile(category);
        dresstest::scrollIntoView(bench, tile);
        host->step();
        const engine::Size s = tile.getContentSize();
        host->tap(tile.convertToWorldSpace({s.width / 2, s.height / 2}));
        host->advance(0.6);
    }
    void shot(const std::string& what) {
        host->step();
        EXPECT_TRUE(host->screenshot(
            (dir / ("boydress-" + dresstest::lookName(GetParam()) + "-" + what + ".png")).string()));
    }
    // The boy stands on the canvas, his head below its top.
    void boyOnCanvas() {
        const engine::Rect head = CharacterFigures::part(boy(), BoyPart::head)->worldRect();
        const engine::Rect body = CharacterFigures::part(boy(), BoyPart::body)->worldRect();
        EXPECT_GE(body.minX(), G::device.canvasOrigin.x);
        EXPECT_LE(body.maxX(), G::device.canvasOrigin.x + G::device.canvasSize.width);
        EXPECT_LE(head.maxY(), G::device.canvasOrigin.y + G::device.canvasSize.height);
    }

    std::filesystem::path dir = std::filesystem::path(TV_BINARY_DIR) / "look";
};

TEST_P(BoyDressLook, EachBoyInHisDefaultsInAMixWithTheListOpenAndInASuit) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const std::string boyName = "boy" + std::to_string(k);
        G::session = {};
        enter(k);
        boyOnCanvas();
        shot(boyName + "-default");

        // One of each: a shirt over trousers, shoes, headwear and a bag, seen with the bags' list.
        OutfitState::BoyOutfit& o = G::session.boyOutfit;
        o.shirt = 2 + k, o.pants = 12 - k, o.shoes = 2 * k, o.headwear = 3 + k, o.bags = 4 + 2 * k,
        o.dress = -1;
        enter(k, true);
        tapTile(6);
        const engine::Rect list = root().getChildByTag(kit::dressup::kListPanelTag)->worldRect();
        EXPECT_GE(list.minX(), G::device.canvasOrigin.x);
        EXPECT_NEAR(list.maxX(), G::device.canvasOrigin.x + G::device.canvasSize.width, 0.5);
        EXPECT_GE(list.minY(), G::device.canvasOrigin.y);
        EXPECT_LE(list.maxY(), G::device.canvasOrigin.y + G::device.canvasSize.height);
        shot(boyName + "-mix-list");

        o.shirt = -1, o.pants = -1, o.dress = 3 * k - 1, o.headwear = 0, o.bags = 0;
        enter(k);
        shot(boyName + "-suit");
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, BoyDressLook,
                         testing::Combine(testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                                          testing::Bool()),
                         [](const auto& info) { return dresstest::lookName(info.param); });

}  // namespace
