// The four benches drawn for real on each device class: every page of the spa and makeup benches
// over the spa's girl (placed as the spa scene places her), the shower held up to the top of her
// face, both wardrobe strips at each end, and the design bench with its pens and its materials.
// Screenshots go to <build>/look/benches-<device>-<what>.png; probes check that each tool shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "engine/core/Layer.h"
#include "engine/nodes/Sprite.h"
#include "game/benches/config_bench.h"

using namespace game;

namespace {

using benchtest::Device;
using widgettest::Vec2;

class BenchLook : public benchtest::BenchTest, public testing::WithParamInterface<Device> {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        useScreen(GetParam());
        std::filesystem::create_directories(dir);
    }

    void shot(const std::string& what) {
        host->step();
        const std::string file =
            dir + "/benches-" + std::string(benchtest::name(GetParam())) + "-" + what + ".png";
        ASSERT_TRUE(host->screenshot(file));
    }

    // The spa's background and girl, as the spa scene places her, behind everything.
    void spaGirl() {
        auto bg = engine::Sprite::create(G::byDeviceClass("backgrounds/background-4-3.png",
                                                          "backgrounds/background-4-2.png",
                                                          "backgrounds/background-4-1.png"));
        bg->setAnchorPoint({0, 0});
        root->addChild(bg, -1001);
        auto model = engine::Layer::create();
        model->setScale(1.4f);
        model->setPosition(G::byDeviceClass(Vec2{-100, -50}, Vec2{-100, 100}, Vec2{0, 50}));
        for (auto [image, x, y] :
             {std::tuple{"spa/model-1.png", 149, 0}, {"spa/spa-cleanser.png", 188, 337}}) {
            auto s = engine::Sprite::create(image);
            s->setAnchorPoint({0, 0});
            s->setPosition(float(x), float(y));
            model->addChild(s);
        }
        root->addChild(model, -1000);
    }

    // A tool bench at the bottom of the canvas over its backdrop.
    BenchLayer::Ptr placeToolBench(BenchLayer::Ptr bench) {
        auto backdrop = engine::Sprite::create(G::phoneOrTablet("menu/2.png", "menu/2-ipad.png"));
        backdrop->setAnchorPoint({0, 0});
        root->addChild(backdrop, 1);
        bench->setPosition(G::device.canvasSize.width / 2, bench->getContentSize().height / 2);
        root->addChild(bench, 1001);
        root->addToTouchResponders(bench);
        return bench;
    }

    // Shows each page and checks that the middle of each tool is drawn by that tool.
    void everyPage(const BenchLayer::Ptr& bench, const std::string& name) {
        for (int page = 1; page <= bench->pages; ++page) {
            bench->scrollView->setContentOffset({bench->pageOffset(page), 0});
            shot(name + "-page" + std::to_string(page));
            for (const auto& weak : bench->pageTools[size_t(page - 1)]) {
                ToolLayer::Ptr t = weak.lock();
                const engine::Rect box = t->getBoundingBox();
                const Vec2 p = bench->container->convertToWorldSpace({box.midX(), box.midY()});
                EXPECT_TRUE(p.x > 0 && p.x < G::device.canvasSize.width && p.y > 0 &&
                            p.y < G::device.canvasSize.height)
                    << name << " page " << page << " tag " << t->getTag();
            }
        }
    }

    const std::string dir = TV_BINARY_DIR "/look";
};

TEST_P(BenchLook, SpaBenchPagesAndTheShowerAtTheTopOfTheFace) {
    spaGirl();
    BenchLayer::Ptr bench = placeToolBench(config_bench::createSpaBench());
    everyPage(bench, "spa");

    bench->scrollView->setContentOffset({0, 0});
    ToolLayer::Ptr shower = bench->getTool(1, 3);
    const engine::Rect rest = shower->getBoundingBox();
    const Vec2 grab{rest.midX(), std::min(rest.maxY(), 350.0f) - 20};
    host->drag(grab, {grab.x - 200, G::device.canvasSize.height}, 20, false);
    host->touchMoved({grab.x - 200, G::device.canvasSize.height});
    host->advance(0.3);
    shot("spa-shower-up");
    host->touchEnded({grab.x - 200, G::device.canvasSize.height});
}

TEST_P(BenchLook, MakeupBenchPages) {
    spaGirl();
    everyPage(placeToolBench(config_bench::createMakeupBench()), "makeup");
}

TEST_P(BenchLook, WardrobeStripsAtBothEnds) {
    const float h = G::phoneOrTablet(238.0f, 231.0f);
    const struct {
        const char* name;
        WardrobeStrip::Ptr strip;
        const char* panel;
    } strips[] = {
        {"dress", config_bench::createDressBench(G::device.canvasSize.width, h),
         G::phoneOrTablet("menu/3.png", "menu/3-ipad.png")},
        {"groom", config_bench::createDressGroomBench(G::device.canvasSize.width, h),
         G::phoneOrTablet("menu/secondMod/2.png", "menu/secondMod/2-ipad.png")},
    };
    for (const auto& s : strips) {
        auto panel = engine::Sprite::create(s.panel);
        panel->setAnchorPoint({0, 0});
        root->addChild(panel, 1);
        s.strip->setPosition(G::device.canvasSize.width / 2, h / 2 - 20);
        root->addChild(s.strip, 1001);
        root->addToTouchResponders(s.strip);
        shot(std::string(s.name) + "-strip");
        s.strip->scanThroughAnimate(0.5, 0.5);
        shot(std::string(s.name) + "-strip-end");
        // Every tile and the button are on the screen at one end or the other.
        for (int n = 1; n <= 6; ++n) EXPECT_LT(s.strip->tile(n)->getBoundingBox().maxY() - 20, h);
        const engine::Rect b = s.strip->nextButton()->getBoundingBox();
        const float x = s.strip->container->convertToWorldSpace({b.maxX(), 0}).x;
        EXPECT_LE(x, G::device.canvasSize.width);
        host->advance(1.2);
        root->removeChild(s.strip, true);
        root->removeChild(panel, true);
    }
}

TEST_P(BenchLook, DesignBenchWithItsPensAndItsMaterials) {
    auto backdrop = engine::Sprite::create("design/bg.png");
    backdrop->setAnchorPoint({0, 0});
    root->addChild(backdrop, 2);
    DesignBench::Ptr bench = config_bench::createDesignBench();
    bench->setTouchPriority(30);
    root->addChild(bench, 10);
    root->addToTouchResponders(bench);
    host->advance(0.3);
    shot("design-pens");
    ButtonLayer::Ptr materials = bench->categoryButton(2);
    const engine::Rect box = materials->getBoundingBox();
    host->tap(bench->categoryStrip->container->convertToWorldSpace({box.midX(), box.midY()}));
    host->advance(0.5);
    shot("design-materials");
    EXPECT_EQ(bench->rowCategory, 2);
}

INSTANTIATE_TEST_SUITE_P(Devices, BenchLook, testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                         [](const auto& info) { return std::string(benchtest::name(info.param)); });

}  // namespace
