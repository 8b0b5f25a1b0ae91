// The wardrobe strips (tiles, the next-activity button, the tap-versus-scroll rule, the scan) and
// the design bench (categories, the row of items and its callbacks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/render/TextureCache.h"
#include "game/benches/config_bench.h"

using namespace game;

namespace {

using benchtest::Device;
using widgettest::Vec2;

// The centre of a node's content on the screen.
Vec2 centreOf(const engine::Node& n) {
    // Asking the node to convert its own middle takes in every parent's position and scroll
    // offset, so a tap aimed here hits what is drawn now. Take the centre again after a scroll,
    // because an older result still points at the former place.
    const engine::Size s = n.getContentSize();
    return n.convertToWorldSpace({s.width / 2, s.height / 2});
}

// Builds strips the way a screen does: full canvas width, at the bottom, drawn by the root and
// registered with it for touches.
class Wardrobe : public benchtest::BenchTest {
  protected:
    // The screen has to be chosen first, since both the height and the canvas width passed to the
    // factory depend on the device.
    WardrobeStrip::Ptr strip(Device d, bool groom = false) {
        useScreen(d);
        const float h = G::phoneOrTablet(238.0f, 231.0f);
        WardrobeStrip::Ptr s = groom ? config_bench::createDressGroomBench(G::device.canvasSize.width, h)
                                     : config_bench::createDressBench(G::device.canvasSize.width, h);
        s->setPosition(G::device.canvasSize.width / 2, h / 2);  // lower-left at the origin
        root->addChild(s);
        root->addToTouchResponders(s);
        return s;
    }
};

TEST_F(Wardrobe, TilesAndButtonWhereTheGeometrySaysThemForEachClass) {
    // The corner is the first tile's lower-left corner and the gap is the space between tiles. The
    // plain strip is checked on a phone and the groom strip on a tablet, so each row also covers
    // one device class.
    struct Case {
        Device device;
        bool groom;
        Vec2 corner;
        float gap;
        const char* firstTile;
    } const cases[] = {{Device::iphone5, false, {14, 140}, 14, "menu/19.png"},
                       {Device::ipad, true, {17, 117}, 17, "menu/secondMod/4.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(benchtest::name(c.device));
        WardrobeStrip::Ptr s = strip(c.device, c.groom);
        EXPECT_FALSE(s->paginated);
        EXPECT_EQ(s->direction, SCROLL_DIRECTION_HORIZONTAL);
        // The left margin equals the gap, so the length is seven equal steps, six for the tiles
        // and one for the button. With a gap of 14 that is 7 * 179 = 1253.
        EXPECT_FLOAT_EQ(s->container->getContentSize().width, 7 * (165 + c.gap));
        for (int n = 1; n <= 6; ++n) {
            WardrobeTile::Ptr t = s->tile(n);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getTag(), n);
            // Positions are centres, hence half of the 165 x 97 tile added to the corner. On the
            // phone tile 3 sits at x 14 + 82.5 + 2 * 179 = 454.5 and y 140 + 48.5 = 188.5.
            EXPECT_EQ(t->getPosition(),
                      (Vec2{c.corner.x + 82.5f + float(n - 1) * (165 + c.gap), c.corner.y + 48.5f}));
        }
        // The cache hands out one texture per path, so equal pointers mean the tile shows that
        // very picture.
        EXPECT_EQ(s->tile(1)->getSprite()->getTexture(),
                  engine::TextureCache::shared().addImage(c.firstTile));
        WardrobeButton::Ptr b = s->nextButton();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getTag(), 21);
        const engine::Rect drawn = b->getBoundingBox();  // as tall as a tile, on the tiles' line
        // The button begins exactly at the sixth tile's right edge, with no gap: on the phone 14 +
        // 5 * 179 + 165 = 1074.
        EXPECT_FLOAT_EQ(drawn.minX(), c.corner.x + 5 * (165 + c.gap) + 165);
        EXPECT_FLOAT_EQ(drawn.minY(), c.corner.y);
        EXPECT_FLOAT_EQ(drawn.size.height, 97);
        EXPECT_LE(drawn.maxY(), s->getContentSize().height) << "inside the strip's window";
        EXPECT_FLOAT_EQ(b->minClickInterval, 2);
        EXPECT_EQ(b->defaultTouchSound, "sfx/common/bottom icon click.mp3");
        // The next case builds its own strip for another screen, so this one must leave the root
        // first.
        root->removeChild(s, true);
    }
}

// The landscape dress-ups' side bench: a strip taller than wide.
TEST_F(Wardrobe, AColumnStacksFromItsTopScrollsAndClicksAlongItsHeight) {
    useScreen(Device::iphone4);
    // Only the proportions differ from the other strips: 180 wide and 480 high makes the same
    // factory lay out a column.
    WardrobeStrip::Ptr s = config_bench::createDressBench(180, 480);
    s->setPosition(90, 240);
    root->addChild(s);
    root->addToTouchResponders(s);
    EXPECT_EQ(s->direction, SCROLL_DIRECTION_VERTICAL);
    // Six steps of 97 + 14 hold the tiles with the margin above them, then come 30 of free space,
    // the button's 120 and a bottom margin of 14: 666 + 164 = 830.
    const float length = 6 * (97 + 14) + 30 + 120 + 14;
    EXPECT_FLOAT_EQ(s->container->getContentSize().height, length);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(s->tile(n)->getPosition(), (Vec2{90, length - 14 - 48.5f - float(n - 1) * 111}));
    const engine::Rect sixth = s->tile(6)->getBoundingBox(), next = s->nextButton()->getBoundingBox();
    // Tile 6 has its centre at 830 - 62.5 - 555 = 212.5 and its lower edge at 164, so the button's
    // top is at 134 and its foot at 14.
    EXPECT_FLOAT_EQ(next.maxY(), sixth.minY() - 30) << "room for a hop of a quarter of its height";
    EXPECT_FLOAT_EQ(next.midX(), 90);

    // Its start is its top: the scan shows the bottom end, then scrolls up to the top.
    s->scanThroughAnimate(0.1, 0.2);
    EXPECT_FLOAT_EQ(s->scrollView->getContentOffset().y, 0);
    host->advance(0.5);
    // Offsets count from the content's lower end, so 0 shows the bottom, and the top is reached at
    // the window height less the content: 480 - 830 = -350.
    EXPECT_FLOAT_EQ(s->scrollView->getContentOffset().y, 480 - length);

    // The click rule counts the movement along the column: sideways jitter still clicks.
    int clicks = 0;
    WardrobeTile::Ptr t = s->tile(1);
    t->clickHandler = [&] { ++clicks; };
    // The first touch goes from x 100 to 130 to 70, which is 30 + 60 sideways and nothing along
    // the column. The second moves only from y 400 to 421. The tile is called directly, so its own
    // rule decides without the scroll view.
    for (const std::vector<Vec2>& moves : {std::vector<Vec2>{{130, 400}, {70, 400}}, {{100, 421}}}) {
        t->onTouch(engine::TouchPhase::Began, 100, 400);
        for (Vec2 m : moves) t->onTouch(engine::TouchPhase::Moved, m.x, m.y);
        t->onTouch(engine::TouchPhase::Ended, moves.back().x, moves.back().y);
    }
    EXPECT_EQ(clicks, 1) << "sideways 90 clicks, 21 along the column does not";
}

TEST_F(Wardrobe, ATileClicksUnlessItsSidewaysMovementPassesTheThreshold) {
    // The rule adds up the length of every move and ignores where the finger ends. On the phone
    // 110, 100 gives 10 + 10 = 20 and still clicks, while 110, 99 gives 21 and does not. The
    // tablet's limit is 40, itself included: 120, 100, 101 gives 20 + 20 + 1 = 41.
    struct Case {
        Device device;
        std::vector<float> xs;  // the touch's moves after beginning at x 100
        bool clicks;
    } const cases[] = {
        {Device::iphone4, {110, 100}, true},     // 20 back and forth
        {Device::iphone4, {110, 99}, false},     // 21
        {Device::iphone4, {100, 100}, true},     // up and down only
        {Device::ipad, {120, 100}, true},        // 40
        {Device::ipad, {120, 100, 101}, false},  // 41
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << benchtest::name(c.device) << " " << c.xs.size() << " moves");
        WardrobeTile::Ptr t = strip(c.device)->tile(3);
        int clicks = 0;
        t->clickHandler = [&] { ++clicks; };
        t->onTouch(engine::TouchPhase::Began, 100, 50);
        float y = 50;
        // Each move also climbs 30, so even two moves make 60 vertically, beyond either limit. A
        // rule that counted height would fail the clicking cases.
        for (float x : c.xs) t->onTouch(engine::TouchPhase::Moved, x, y += 30);
        t->onTouch(engine::TouchPhase::Ended, c.xs.back(), y);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The tile must not stay dimmed after the touch, whether it clicked or was taken for a
        // scroll.
        EXPECT_FALSE(utils->dim[t.get()]);
    }
}

TEST_F(Wardrobe, TapsClickScrollsDoNotAndTheButtonRests) {
    WardrobeStrip::Ptr s = strip(Device::iphone4);
    std::vector<std::string> clicked;
    for (int n : {1, 3})
        s->tile(n)->clickHandler = [&clicked, n] { clicked.push_back("tile " + std::to_string(n)); };
    // Tile 2 is left without a handler on purpose, to show that tapping such a tile is harmless.
    s->nextButton()->clickHandler = [&] { clicked.push_back("next"); };

    host->tap(centreOf(*s->tile(1)));
    host->tap(centreOf(*s->tile(2)));                                             // no clickHandler: nothing
    host->drag(centreOf(*s->tile(3)), centreOf(*s->tile(3)) + Vec2{-120, 0}, 6);  // a scroll
    EXPECT_EQ(clicked, (std::vector<std::string>{"tile 1"}));

    // Canvas width less content width is the negative offset that brings the right end, and with
    // it the button, into view. The button's centre may only be taken after this.
    s->scrollView->setContentOffset({G::device.canvasSize.width - s->container->getContentSize().width, 0});
    const Vec2 next = centreOf(*s->nextButton());
    // The taps come at about 0, 1 and 2.1 s against a rest of 2 s. The third one counts although
    // it follows the ignored tap by only 1.1 s, so an ignored tap does not prolong the rest. It
    // makes no sound either, hence two plays.
    host->tap(next);
    host->advance(1);
    host->tap(next);  // resting
    host->advance(1.1);
    host->tap(next);
    EXPECT_EQ(clicked, (std::vector<std::string>{"tile 1", "next", "next"}));
    EXPECT_EQ(plays("sfx/common/bottom icon click.mp3"), 2);
}

TEST_F(Wardrobe, ScanShowsTheRightEndThenScrollsBackWithoutAnActionOnTheStrip) {
    WardrobeStrip::Ptr s = strip(Device::ipad);
    // The first time is the wait at the right end, the second the scroll back. The checks fall at
    // 0.45 s (still waiting), 0.75 s (about halfway) and 1.15 s (arrived).
    s->scanThroughAnimate(0.5, 0.5);
    const float end = G::device.canvasSize.width - s->container->getContentSize().width;
    EXPECT_FLOAT_EQ(s->scrollView->getContentOffset().x, end);
    // The scan must be run by some other node than the strip, during the wait and, as checked
    // again below, during the scroll.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    host->advance(0.45);
    EXPECT_FLOAT_EQ(s->scrollView->getContentOffset().x, end);
    host->advance(0.3);
    EXPECT_GT(s->scrollView->getContentOffset().x, end);
    EXPECT_LT(s->scrollView->getContentOffset().x, 0);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    host->advance(0.4);
    EXPECT_FLOAT_EQ(s->scrollView->getContentOffset().x, 0);
}

// --- the design bench ---

class Design : public benchtest::BenchTest {
  protected:
    // The three callbacks write into one list of strings, so a test can compare which were called,
    // with what arguments and in what order. They are set after the bench has made its first
    // selection.
    void SetUp() override {
        BenchTest::SetUp();
        useScreen(Device::iphone5);
        bench = config_bench::createDesignBench();
        bench->setTouchPriority(30);
        root->addChild(bench, 10);
        root->addToTouchResponders(bench);
        bench->itemCallBack = [this](int k) { calls.push_back("item " + std::to_string(k)); };
        bench->subItemCallBack = [this](int k, int i) {
            calls.push_back("sub " + std::to_string(k) + " " + std::to_string(i));
        };
        bench->itemsClearHandler = [this](int k, int same) {
            calls.push_back("clear " + std::to_string(k) + " " + std::to_string(same));
        };
        host->advance(0.3);
    }
    // A tap on category k, and the press animation's 0.2 s (the click comes at its end).
    void category(int k) {
        host->tap(centreOf(*bench->categoryButton(k)));
        host->advance(0.25);
    }
    // Looks the button up anew on each call, because a category tap replaces the whole row and an
    // older pointer would refer to a removed button. The position counts from 1, and a place
    // without a button gives null.
    ButtonLayer::Ptr item(int position) {
        return std::dynamic_pointer_cast<ButtonLayer>(
            bench->subItemRow->container->getChildByTag(DesignBench::kSubItemTagBase + position));
    }
    std::vector<std::string> states() {
        std::vector<std::string> out;
        for (int k = 1; k <= 3; ++k) out.push_back(bench->categoryButton(k)->state);
        return out;
    }

    DesignBench::Ptr bench;
    std::vector<std::string> calls;
};

TEST_F(Design, StartsWithThePensAndTheFirstCategorySelected) {
    EXPECT_EQ(bench->rowCategory, 1);
    EXPECT_EQ(bench->subItemRow->container->getChildren().size(), 13u);
    // The first place holds picture 14 and is the entry that clears; the pens follow it, so place
    // 13 shows picture 12.
    EXPECT_EQ(item(1)->normalSprite()->getTexture(),
              engine::TextureCache::shared().addImage("design/pen/14.png"));
    EXPECT_EQ(item(13)->normalSprite()->getTexture(),
              engine::TextureCache::shared().addImage("design/pen/12.png"));
    // Centres start at 60 and step by 120, so the third is at 60 + 2 * 120 = 300. The thirteenth
    // is at 1500, and the row ends 50 beyond it, at 1550.
    EXPECT_EQ(item(3)->getPosition(), (Vec2{300, 80}));
    EXPECT_FLOAT_EQ(bench->subItemRow->container->getContentSize().width, 13 * 120 - 60 + 50);
    EXPECT_EQ(states(), (std::vector<std::string>{"selected", "normal", "normal"}));
    EXPECT_EQ(bench->categoryButton(2)->getTag(), 1002);
    EXPECT_EQ(bench->categoryButton(2)->defaultTouchSound, "sfx/common/menu-item-click.mp3");
    EXPECT_EQ(item(2)->defaultTouchSound, "sfx/common/bottom icon click.mp3");
}

TEST_F(Design, ACategoryTapRebuildsTheRowEvenForTheCategoryShown) {
    category(2);
    // A single entry also shows that the selection of category 1 at the start was not reported.
    EXPECT_EQ(calls, (std::vector<std::string>{"item 2"}));
    EXPECT_EQ(bench->rowCategory, 2);
    EXPECT_EQ(item(1)->normalSprite()->getTexture(),
              engine::TextureCache::shared().addImage("design/material/icons/13.png"));
    EXPECT_EQ(states(), (std::vector<std::string>{"normal", "selected", "normal"}));

    // The same category again: a new row, scrolled back to its start, and the callback again.
    host->drag(centreOf(*item(4)), centreOf(*item(4)) + Vec2{-150, 0}, 5);
    host->advance(0.3);
    // Without a row that really scrolled, the offset of 0 expected at the end would prove nothing.
    ASSERT_LT(bench->subItemRow->scrollView->getContentOffset().x, -100);
    // A weak pointer does not keep the button alive, so its expiry shows that the old row was
    // destroyed and not merely hidden.
    std::weak_ptr<ButtonLayer> before = item(2);
    category(2);
    host->advance(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"item 2", "item 2"}));
    EXPECT_TRUE(before.expired());
    EXPECT_FLOAT_EQ(bench->subItemRow->scrollView->getContentOffset().x, 0);
}

TEST_F(Design, TouchesAreIgnoredForAMomentAfterACategoryTap) {
    // Tapped directly instead of through category(), whose wait would let the moment of ignoring
    // pass before the second tap.
    host->tap(centreOf(*bench->categoryButton(2)));
    EXPECT_TRUE(bench->isIgnoringTouches());
    host->tap(centreOf(*bench->categoryButton(3)));  // within 0.2 s: nothing
    // Long enough for the press animation of either button, so a wrongly accepted second tap would
    // show up in the list.
    host->advance(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"item 2"}));
    EXPECT_EQ(states(), (std::vector<std::string>{"normal", "selected", "normal"}));
    category(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"item 2", "item 3"}));
}

TEST_F(Design, ItemsCallTheClearOrThePickWithTheirCategory) {
    category(3);
    host->advance(0.3);
    host->tap(centreOf(*item(1)));
    host->advance(0.3);
    host->tap(centreOf(*item(3)));
    host->advance(0.3);
    // Place 1 goes to the clear handler, which gets the category twice. Place 3 goes to the pick
    // with the category and its place in the row.
    EXPECT_EQ(calls, (std::vector<std::string>{"item 3", "clear 3 3", "sub 3 3"}));

    // Without callbacks nothing happens.
    bench->itemCallBack = nullptr;
    bench->subItemCallBack = nullptr;
    bench->itemsClearHandler = nullptr;
    // Calling an empty std::function throws, so each call has to be guarded. The row must still
    // change to category 1 with nobody listening.
    category(1);
    host->advance(0.3);
    host->tap(centreOf(*item(1)));
    host->tap(centreOf(*item(5)));
    host->advance(0.3);
    EXPECT_EQ(bench->rowCategory, 1);
}

TEST_F(Design, TheBenchTakesNoTouchesBesideItsStripAndRow) {
    // A layer the size of the screen under the bench counts the touches that the bench lets
    // through. Of the four taps only the first two may reach it.
    auto below = box(0, 0, G::device.canvasSize.width, G::device.canvasSize.height, 1);
    int touched = 0;
    below->touchBeganHandler = [&](Layer&, float, float) -> std::optional<bool> {
        ++touched;
        return true;
    };
    host->tap({320, 800});                           // the board above the toolbar
    host->tap({620, 40});                            // the toolbar beside the strip
    host->tap(centreOf(*item(2)));                   // the row: the bench's
    host->tap(centreOf(*bench->categoryButton(1)));  // the strip: the bench's
    EXPECT_EQ(touched, 2);
}

}  // namespace
