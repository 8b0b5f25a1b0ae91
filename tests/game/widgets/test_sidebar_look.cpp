// A small scene drawn for real: a five-page bench of spa tools along the bottom and a sidebar of
// thirty wardrobe icons at the right. Screenshots go to <build>/look/ (mid-swipe, after the swipe,
// a tool held above the bench, the list mid-scroll and after a tap); pixel probes check what they
// show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Sprite.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;

constexpr float W = 1024, H = 768, kBenchH = 350;
constexpr engine::Color4B kBackdrop{250, 226, 236, 255}, kStrip{214, 180, 150, 255};

struct ToolSpot {
    const char* image;
    int tag, page;
    float x, y;
    bool pick;
};

// The spa tools, a few per page.
constexpr ToolSpot kTools[] = {
    {"spa/tools/2.png", 11, 1, 150, 60, false},  {"spa/tools/3a.png", 12, 1, 360, 60, true},
    {"spa/tools/10.png", 41, 2, 150, 60, false}, {"spa/tools/10a.png", 42, 2, 360, 80, true},
    {"spa/tools/6.png", 31, 3, 150, 40, true},   {"spa/tools/9a.png", 32, 3, 420, 80, true},
    {"spa/tools/8a.png", 33, 3, 520, 80, true},  {"spa/tools/4.png", 21, 4, 150, 60, false},
    {"spa/tools/5.png", 22, 4, 360, 80, true},   {"spa/tools/12.png", 44, 4, 480, 80, true},
    {"spa/tools/13.png", 14, 4, 600, 80, true},  {"spa/tools/14a.png", 51, 5, 150, 60, false},
    {"spa/tools/16a.png", 62, 5, 360, 60, true}, {"menu/29a.png", 63, 5, 600, 80, false},
};

class Look : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        engine::Director::shared().getView().setFrameSize({W, H});
        engine::Director::shared().getView().setDesignResolutionSize({W, H},
                                                                     engine::ResolutionPolicy::ExactFit);
        std::filesystem::create_directories(dir);

        scene->addChild(engine::ColorLayer::create(kBackdrop, W, H), -2);
        root->addChild(engine::ColorLayer::create(kStrip, W, kBenchH), -1);

        bench = BenchLayer::create(W, kBenchH, 5);
        bench->setPosition(W / 2, kBenchH / 2);
        root->addChild(bench, 1);
        root->addToTouchResponders(bench);
        for (const ToolSpot& t : kTools) {
            auto tool = ToolLayer::create(t.image, [&t](ToolLayer& tl) {
                tl.canPickUp = t.pick;
                tl.scaleOnPickUp = t.pick ? 1.1f : 1;
                tl.rotateOnPickUp = t.pick ? 20 : 0;
            });
            BenchLayer::ShadowSource shadow;
            if (t.pick) {
                auto s = engine::Sprite::create(t.image);
                s->setColor({60, 40, 40});
                s->setOpacity(90);
                shadow = s;
            }
            bench->addTool(tool, t.tag, t.page, t.x, t.y, 1, shadow, t.x + 6, t.y - 6);
        }

        sidebar = Sidebar::create(204, 420, 25, 30);
        sidebar->setPosition(W - 102 - 10, H - 210 - 10);  // x 810..1014, y 338..758
        root->addChild(sidebar, 2);
        root->addToTouchResponders(sidebar, 5);
        for (int n = 30; n >= 1; --n)
            sidebar->addItem("dress/icons/top/" + std::to_string(n) + ".png", n,
                             [this](Layer& item, float, float) { tapped = item.getTag(); });
        host->step();
    }

    void shot(const std::string& name) {
        host->step();
        ASSERT_TRUE(host->screenshot(dir + "/" + name + ".png"));
    }
    engine::Color4B at(float x, float y) const { return host->lastFrame().pixel(int(x), int(H - 1 - y)); }
    static bool same(engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    }
    // Somewhere on the tool's picture: its centre in the world.
    static Vec2 centre(const engine::NodePtr& n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }

    const std::string dir = TV_BINARY_DIR "/look";
    BenchLayer::Ptr bench;
    Sidebar::Ptr sidebar;
    int tapped = 0;
};

TEST_F(Look, BenchSwipeAndHeldTool) {
    shot("bench-page1");
    auto sponge = bench->getTool(1, 2);
    const Vec2 home = centre(sponge);
    EXPECT_FALSE(same(at(home.x, home.y), kStrip));

    // Half a page to the left, finger still down: page 1 moved with it, page 2 coming in.
    host->drag({700, 30}, {300, 30}, 10, false);
    shot("bench-mid-swipe");
    EXPECT_FLOAT_EQ(bench->scrollView->getContentOffset().x, -400);
    EXPECT_FALSE(same(at(home.x - 400, home.y), kStrip));
    host->touchEnded({300, 30});
    host->advance(0.3);
    shot("bench-page2");
    EXPECT_EQ(bench->currentPage, 2);
    const Vec2 applicator = centre(bench->getTool(2, 2));
    EXPECT_FLOAT_EQ(applicator.x, 360 + 20);
    EXPECT_FALSE(same(at(applicator.x, applicator.y), kStrip));

    // Pulled up and held high above the bench: the bench does not clip it, its shadow marks its place.
    host->drag(applicator, applicator + Vec2{0, 60}, 2, false);
    ASSERT_TRUE(bench->hasContainerItemTouched());
    host->touchMoved({500, 600});
    host->advance(0.3);
    shot("bench-held");
    EXPECT_FALSE(same(at(500, 600), kBackdrop));
    host->touchEnded({500, 600});
    host->advance(0.3);
    shot("bench-released");
    EXPECT_TRUE(same(at(500, 600), kBackdrop));
    EXPECT_FLOAT_EQ(centre(bench->getTool(2, 2)).x, applicator.x);
}

TEST_F(Look, SidebarScrollAndTap) {
    shot("sidebar-top");
    // The list is clipped to its band: just above and below it there is only the backdrop.
    EXPECT_TRUE(same(at(912, 762), kBackdrop));
    EXPECT_TRUE(same(at(912, 334), kStrip) || same(at(912, 334), kBackdrop));

    // Dragged up by 230 points, finger still down.
    host->drag({912, 400}, {912, 630}, 8, false);
    shot("sidebar-mid-scroll");
    EXPECT_TRUE(same(at(912, 762), kBackdrop));
    host->touchEnded({912, 630});
    host->advance(0.3);

    // Tap the item cut by the bottom edge: it grows and comes fully into view.
    const float bottom = 338;
    engine::NodePtr cut;
    for (const auto& child : sidebar->container->getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        const float low = box.minY() + sidebar->scrollView->getContentOffset().y + bottom;
        if (low < bottom && low + box.size.height > bottom + 10) cut = child;
    }
    ASSERT_NE(cut, nullptr);
    host->tap({912, bottom + 5});  // on the bench's band too: the list is in front
    host->advance(0.2);
    shot("sidebar-tapped");
    EXPECT_EQ(tapped, cut->getTag());
    EXPECT_FLOAT_EQ(cut->getScale(), 1.2f);
    const Vec2 c = centre(cut);
    EXPECT_FLOAT_EQ(c.y - 60 - 30, bottom);  // its unscaled bottom, less the spacing, at the edge
}

}  // namespace
