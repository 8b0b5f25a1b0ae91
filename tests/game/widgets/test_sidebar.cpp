// config_sidebar: stacking from the bottom, selection, scrolling a tapped item into view, clear and
// the scan-through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/widgets/Sidebar.h"
#include "game/widgets/SpriteLayer.h"
#include "game/widgets/widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;

constexpr const char* kClick = "sfx/common/right side icon click.mp3";

class SidebarTest : public WidgetTest {
  protected:
    // A sidebar with its lower-left corner at the origin, a responder of the root.
    Sidebar::Ptr make(float w, float h, float xOffset, float spacing, bool noScale = false,
                      bool silent = false) {
        auto s = Sidebar::create(w, h, xOffset, spacing, noScale, silent);
        s->setPosition(w / 2, h / 2);
        root->addChild(s);
        root->addToTouchResponders(s);
        return s;
    }
    // n items of 80 x 100 (tags 1..n, bottom to top) whose taps are recorded.
    std::vector<Layer::Ptr> fill(Sidebar& s, int n, float scale = 1) {
        std::vector<Layer::Ptr> items;
        for (int i = 1; i <= n; ++i) {
            auto item = SpriteLayer::create(sprite(80, 100, kGreen));
            item->setScale(scale);
            s.addSubLayer(item, i, [this](Layer& it, float x, float y) {
                taps.push_back(std::to_string(it.getTag()) + " at " + std::to_string(int(x)) + "," +
                               std::to_string(int(y)));
            });
            items.push_back(item);
        }
        return items;
    }
    // The centre of an item in the world.
    static Vec2 world(const engine::Node& item) {
        const engine::Size size = item.getContentSize();
        return item.convertToWorldSpace({size.width / 2, size.height / 2});
    }
    static float offsetY(const Sidebar& s) { return s.scrollView->getContentOffset().y; }

    std::vector<std::string> taps;
};

TEST_F(SidebarTest, StacksFromTheBottomAndShowsTheTop) {
    auto s = make(204, 420, 25, 30);
    EXPECT_EQ(s->direction, SCROLL_DIRECTION_VERTICAL);
    EXPECT_FALSE(s->paginated);
    auto items = fill(*s, 2);
    EXPECT_EQ(items[0]->getPosition(), (Vec2{102 + 25, 50}));
    EXPECT_EQ(items[1]->getPosition(), (Vec2{127, 180}));
    EXPECT_EQ(s->container->getContentSize(), (engine::Size{204, 260}));
    EXPECT_EQ(s->totalItems, 2);
    EXPECT_FLOAT_EQ(s->totalItemHeight, 260);
    EXPECT_FLOAT_EQ(offsetY(*s), 420 - 260);  // shorter than the view: its top at the top
    EXPECT_EQ(items[1]->getLocalZOrder(), 1);
    EXPECT_EQ(items[1]->getTag(), 2);
    EXPECT_EQ(items[1]->touchDispatcher.lock(), s->container);

    // A taller list: the item added last at the very top, in view.
    fill(*s, 3);
    EXPECT_FLOAT_EQ(s->totalItemHeight, 650);
    EXPECT_FLOAT_EQ(offsetY(*s), 420 - 650);
    EXPECT_FLOAT_EQ(world(*s->container->getChildren().back()).y, 420 - 30 - 50);

    // A widget placed by its lower-left corner is centred all the same; a scaled one takes its
    // scaled height.
    auto row = Layer::create();
    row->setContentSize({100, 40});
    row->setScale(0.5f);
    s->addSubLayer(row, 9, nullptr);
    const engine::Rect box = row->getBoundingBox();
    EXPECT_FLOAT_EQ(box.midX(), 127);
    EXPECT_FLOAT_EQ(box.midY(), 700 - 30 - 10);
    EXPECT_FLOAT_EQ(s->totalItemHeight, 650 + 20 + 30);

    // attributes are set on the item.
    s->addItem("makeup/hair/1.png", 10, nullptr, [](Layer& item) { item.setName("hair"); });
    EXPECT_EQ(s->container->getChildByTag(10)->getName(), "hair");
}

TEST_F(SidebarTest, TapSelectsClicksAndCallsOnTap) {
    auto s = make(204, 420, 25, 30);
    auto items = fill(*s, 3, 0.5f);  // the base scale is the items' own
    host->tap(world(*items[0]));
    EXPECT_FLOAT_EQ(items[0]->getScale(), 0.6f);
    EXPECT_EQ(s->lastItemSelected.lock(), items[0]);
    host->tap(world(*items[1]));
    EXPECT_FLOAT_EQ(items[0]->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(items[1]->getScale(), 0.6f);
    // Tapped again: stays enlarged, onTap again.
    const Vec2 p = world(*items[1]);
    host->tap(p);
    EXPECT_FLOAT_EQ(items[1]->getScale(), 0.6f);
    EXPECT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps.back(), "2 at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    EXPECT_EQ(plays(kClick), 3);
    EXPECT_FLOAT_EQ(items[2]->getScale(), 0.5f);

    // A touch that scrolls the list is no tap.
    host->drag(world(*items[2]), world(*items[2]) + Vec2{0, -60}, 6);
    EXPECT_EQ(taps.size(), 3u);
}

struct FlagCase {
    bool noScale, silent;
};

class SidebarFlags : public SidebarTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SidebarFlags, NoScaleAndSilent) {
    const FlagCase c = GetParam();
    auto s = make(204, 420, 25, 30, c.noScale, c.silent);
    auto items = fill(*s, 2);
    host->tap(world(*items[0]));
    host->tap(world(*items[1]));
    EXPECT_FLOAT_EQ(items[0]->getScale(), 1);
    EXPECT_FLOAT_EQ(items[1]->getScale(), c.noScale ? 1 : 1.2f);
    EXPECT_EQ(plays(kClick), c.silent ? 0 : 2);
    EXPECT_EQ(taps.size(), 2u);
    EXPECT_EQ(s->lastItemSelected.lock(), items[1]);
}

INSTANTIATE_TEST_SUITE_P(Sidebar, SidebarFlags,
                         ::testing::Values(FlagCase{false, false}, FlagCase{true, false},
                                           FlagCase{false, true}, FlagCase{true, true}));

struct ItemMoveCase {
    bool ipad;
    float there;  // up and back down again: the movement is twice this
    bool tap;
};

class SidebarItemMove : public SidebarTest, public ::testing::WithParamInterface<ItemMoveCase> {};

// An item that gets the moves of a touch (it owns the touch) counts its own vertical movement.
TEST_P(SidebarItemMove, TapThreshold) {
    const ItemMoveCase c = GetParam();
    G::device.isIPAD = c.ipad;
    auto s = make(204, 420, 25, 30);
    auto item = fill(*s, 1)[0];
    const Vec2 p = world(*item);
    item->onTouch(engine::TouchPhase::Began, p.x, p.y);
    item->onTouch(engine::TouchPhase::Moved, p.x + 30, p.y + c.there);
    item->onTouch(engine::TouchPhase::Moved, p.x, p.y);
    item->onTouch(engine::TouchPhase::Ended, p.x, p.y);
    EXPECT_EQ(taps.size(), c.tap ? 1u : 0u);
    EXPECT_FLOAT_EQ(item->getScale(), c.tap ? 1.2f : 1);
}

// 20 points on iPhone-class devices, 40 on iPad-class devices; sideways movement does not count.
INSTANTIATE_TEST_SUITE_P(Sidebar, SidebarItemMove,
                         ::testing::Values(ItemMoveCase{false, 10, true}, ItemMoveCase{false, 10.5f, false},
                                           ItemMoveCase{true, 20, true}, ItemMoveCase{true, 20.5f, false}));

TEST_F(SidebarTest, TappedItemScrollsFullyIntoView) {
    auto s = make(204, 300, 25, 30);
    auto items = fill(*s, 6);            // container 780 high; centres 50, 180, 310, 440, 570, 700
    ASSERT_FLOAT_EQ(offsetY(*s), -480);  // band 480..780

    // Item 4 (390..490) shows only its top 10 points: its bottom, less the spacing, goes to the
    // bottom edge in 0.1 s.
    host->tap({127, 5});
    EXPECT_EQ(taps, std::vector<std::string>{"4 at 127,5"});
    host->step(3);
    EXPECT_GT(offsetY(*s), -480);
    EXPECT_LT(offsetY(*s), -360);
    host->step(3);
    EXPECT_FLOAT_EQ(offsetY(*s), -360);

    // Fully in view: nothing moves.
    host->tap(world(*items[4]));
    host->advance(0.2);
    EXPECT_FLOAT_EQ(offsetY(*s), -360);

    // Item 3 (260..360) partly above the band 0..300: its top, plus the spacing, to the top edge.
    s->scrollView->setContentOffset({0, 0});
    host->tap({127, 290});
    EXPECT_EQ(taps.back(), "3 at 127,290");
    host->advance(0.1);
    EXPECT_FLOAT_EQ(offsetY(*s), -(360 + 30 - 300));
}

TEST_F(SidebarTest, ClearEmptiesTheList) {
    auto s = make(204, 420, 25, 30);
    auto items = fill(*s, 5);
    host->tap(world(*items[4]));
    ASSERT_EQ(s->lastItemSelected.lock(), items[4]);
    std::weak_ptr<Layer> gone = items[4];
    items.clear();

    s->clear();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(s->container->getContentSize(), (engine::Size{204, 420}));
    EXPECT_EQ(s->container->getChildrenCount(), 0u);
    EXPECT_TRUE(s->container->touchResponders.empty());
    EXPECT_EQ(s->totalItems, 0);
    EXPECT_FLOAT_EQ(s->totalItemHeight, 0);
    EXPECT_TRUE(s->lastItemSelected.expired());

    // Filled again from the bottom.
    auto again = fill(*s, 1);
    EXPECT_FLOAT_EQ(again[0]->getPositionY(), 50);
    EXPECT_EQ(s->container->getContentSize(), (engine::Size{204, 130}));
}

TEST_F(SidebarTest, ClearFromInsideATap) {
    auto s = make(204, 420, 25, 30);
    s->addSubLayer(SpriteLayer::create(sprite(80, 100, kGreen)), 1,
                   [&s](Layer&, float, float) { s->clear(); });
    host->tap({127, 420 - 30 - 50});
    host->step();
    EXPECT_EQ(s->container->getChildrenCount(), 0u);
    EXPECT_FALSE(s->hasContainerItemTouched());
}

TEST_F(SidebarTest, ScanThroughShowsTheBottomThenScrollsToTheTop) {
    auto s = make(204, 420, 25, 30);
    std::vector<float> seen;
    auto watch = [&](double seconds) {
        host->advance(seconds);
        seen.push_back(offsetY(*s));
    };

    // Empty: from 0 to 0.
    s->scanThroughAnimate(0.1, 0.3);
    EXPECT_FLOAT_EQ(offsetY(*s), 0);
    for (int i = 0; i < 5; ++i) watch(0.1);
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 0, 0, 0}));

    fill(*s, 5);  // 650 high: the top at 420 - 650
    seen.clear();
    s->scanThroughAnimate(0.1, 0.3);
    EXPECT_FLOAT_EQ(offsetY(*s), 0);
    watch(0.05);
    EXPECT_FLOAT_EQ(seen.back(), 0);
    watch(0.15);
    EXPECT_LT(seen.back(), 0);
    EXPECT_GT(seen.back(), -230);
    watch(0.25);
    EXPECT_FLOAT_EQ(seen.back(), -230);
}

}  // namespace

namespace {

// The mouse wheel over the list scrolls it one item a notch, up showing what lies above, and never
// past either end; a wheel beside the list does nothing.
TEST_F(SidebarTest, TheWheelScrollsAnItemANotchWithinTheEnds) {
    auto s = make(204, 420, 25, 30);
    fill(*s, 8);                    // 8 x 130 = 1040: 620 more than the list shows
    const float top = offsetY(*s);  // the list opens on its top
    EXPECT_FLOAT_EQ(top, 420 - 1040);
    EXPECT_TRUE(host->wheel({100, 200}, -2));  // towards the user: further down the list
    EXPECT_FLOAT_EQ(offsetY(*s), top + 2 * 130);
    EXPECT_TRUE(host->wheel({100, 200}, 0.5f));  // half a notch of a fine wheel
    EXPECT_FLOAT_EQ(offsetY(*s), top + 1.5f * 130);
    host->wheel({100, 200}, 50);
    EXPECT_FLOAT_EQ(offsetY(*s), top) << "not past the top";
    host->wheel({100, 200}, -50);
    EXPECT_FLOAT_EQ(offsetY(*s), 0) << "not past the bottom";
    EXPECT_FALSE(host->wheel({300, 200}, 1)) << "beside the list";
    EXPECT_FLOAT_EQ(offsetY(*s), 0);
}

}  // namespace
