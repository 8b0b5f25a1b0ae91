// The dress-up drawn for real on each device class, portrait and landscape: each girl in her default outfit,
// and picks of every category with the list open and closed, bare-faced and with the made-up head and the
// pillow. Screenshots go to <build>/look/dress-*.png; probes check that the list and the bench stay on the
// screen and the head sits on the figure's neck.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "dress_support.h"
#include "engine/io/FileUtils.h"
#include "game/scenes/kit/DressUp.h"

namespace {

using CharacterFigures::GirlPart;
using scene_dress::Category;
using testing_app::Device;

class DressLook : public dresstest::DressTest,
                  public ::testing::WithParamInterface<std::tuple<Device, bool>> {
  protected:
    void SetUp() override {
        DressTest::SetUp();
        useDevice(device(), landscape());
        std::filesystem::create_directories(dir);
    }
    void shot(const std::string& what) {
        host->step();
        EXPECT_TRUE(host->screenshot(
            (dir / ("dress-" + dresstest::lookName(GetParam()) + "-" + what + ".png")).string()));
    }
    static engine::Rect box(const engine::Node& n) {
        const engine::Vec2 lo = n.convertToWorldSpace({0, 0});
        const engine::Vec2 hi = n.convertToWorldSpace({n.getContentSize().width, n.getContentSize().height});
        return {lo, {hi.x - lo.x, hi.y - lo.y}};
    }
    void onScreen(const engine::Node& n) {
        const engine::Rect b = box(n);
        EXPECT_GE(b.minX(), G::device.canvasOrigin.x - 0.5f);
        EXPECT_LE(b.maxX(), G::device.canvasOrigin.x + G::device.canvasSize.width + 0.5f);
        EXPECT_GE(b.minY(), G::device.canvasOrigin.y - 0.5f);
        EXPECT_LE(b.maxY(), G::device.canvasOrigin.y + G::device.canvasSize.height + 0.5f);
    }
    void closeList() {
        host->tap(centreOf(child<Layer>(kit::dressup::kCloseButtonTag)));
        host->advance(0.5);
    }
    Device device() const { return std::get<0>(GetParam()); }
    bool landscape() const { return std::get<1>(GetParam()); }
    // A fresh director and host on the device, the outfit state at its start.
    void again() {
        useDevice(device(), landscape());
        G::session = {};
    }

    std::filesystem::path dir = std::filesystem::path(TV_BINARY_DIR) / "look";
};

TEST_P(DressLook, EachGirlInHerDefaultOutfit) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        again();
        enter(k);
        onScreen(*bench().tile(1));
        shot("girl" + std::to_string(k) + "-default");
    }
}

TEST_P(DressLook, PicksOfEveryCategoryBareFaced) {
    enter(2);
    pick(Category::tops, 14);
    pick(Category::bottoms, 3);
    pick(Category::headwear, 6);
    pick(Category::bags, 5);
    pick(Category::shoes, 4);
    onScreen(list());
    onScreen(child<Layer>(kit::dressup::kListPanelTag));
    shot("girl2-picks-list");
    closeList();
    shot("girl2-picks");
}

TEST_P(DressLook, PicksWithTheMadeUpHeadAndThePillow) {
    for (int k : {3, 1}) {
        SCOPED_TRACE(k);
        again();
        G::session.characterId = k;
        OutfitState::headHandOver(figuretest::standInHead(k));
        G::session.saveImageName = *engine::FileUtils::shared().fullPath("design/bg/default.png");
        enter(k);
        pick(Category::dresses, k == 3 ? 7 : 21);
        pick(Category::headwear, k == 3 ? 2 : 9);
        pick(Category::shoes, k == 3 ? 5 : 6);
        shot("girl" + std::to_string(k) + "-head-pillow-list");
        closeList();
        // The head sits on the neck: its box straddles the body's centre line, above the top.
        const engine::Rect head = box(*G::session.madeUpHead);
        const engine::Rect body = box(*CharacterFigures::part(girl(), GirlPart::body));
        EXPECT_LT(head.minX(), body.midX());
        EXPECT_GT(head.maxX(), body.midX());
        EXPECT_GT(head.midY(), box(*CharacterFigures::part(girl(), GirlPart::dressFront)).maxY());
        shot("girl" + std::to_string(k) + "-head-pillow");
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DressLook,
                         ::testing::Combine(::testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                                            ::testing::Bool()),
                         [](const auto& info) { return dresstest::lookName(info.param); });

}  // namespace
