// The spa and makeup benches: what each (page, slot) holds, the builder's class value, where the
// tools stand on each device class, the shower's reach, and the working points against the art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "game/base/ErrorHandler.h"
#include "game/benches/config_bench.h"

using namespace game;

namespace {

using benchtest::Device;
using config_bench::BenchToolRecord;
using widgettest::Vec2;

// Written out here rather than taken from the builder, so a path changed there shows up as a
// failure.
constexpr const char* kClick = "sfx/common/bottom icon click.mp3";
constexpr const char* kSlice = "sfx/common/menu-item-click.mp3";

// What the scenes' wiring relies on for one (page, slot).
struct Slot {
    // Page and slot count from 1, as getTool(page, slot) takes them. A tag does not identify a
    // slot: the spa bench uses tag 6 on page 2 and again on page 4.
    int page, slot, tag;
    const char* image;
    // Compared with both canPickUp and moveOnTouch, which have to agree.
    bool pickable;
    float scale, turn;
    std::optional<Vec2> point;  // absent: the image's centre
    int z;
    std::string sound;  // the sound of a touch; "" silent
};

std::string spa(const char* name) {
    return std::string("sfx/spa/sounds/") + name + ".mp3";
}

// The table is a static local, so the references that the test's rows hold stay valid after the
// call. The order within a page matters: it gives the slot number, and the count of rows is
// compared with the count of tools on the bench.
const std::vector<Slot>& spaSlots() {
    static const std::vector<Slot> slots = {
        {1, 1, 11, "spa/tools/2.png", false, 1, 0, {}, 1, kClick},
        {1, 2, 12, "spa/tools/3a.png", true, 1.1f, 0, Vec2{60, 66}, 1, spa("p1_sponge select")},
        {1, 3, 3, "spa/tools/1.png", true, 1.1f, 0, Vec2{84, 934}, 0, ""},
        {2, 1, 41, "spa/tools/10.png", false, 1, 0, {}, 1, kClick},
        {2, 2, 42, "spa/tools/10a.png", true, 1.1f, 20, Vec2{20, 60}, 2, spa("p4_facial mask tool select")},
        {2, 3, 6, "spa/tools/1.png", true, 1.1f, 0, Vec2{84, 934}, 0, ""},
        {3, 1, 31, "spa/tools/6.png", true, 1, 0, {}, 1, spa("p3_steam machine select")},
        {3, 2, 32, "spa/tools/9a.png", true, 1, 20, Vec2{14, 85}, 1, spa("p3_pimple tool select")},
        {3, 3, 33, "spa/tools/8a.png", true, 1, 20, Vec2{20, 80}, 1, spa("p3_forcept select")},
        {4, 1, 21, "spa/tools/4.png", false, 1, 0, {}, 1, kClick},
        {4, 2, 22, "spa/tools/5.png", true, 1.1f, 30, Vec2{20, 60}, 1, spa("p2_scrub select")},
        {4, 3, 43, "spa/tools/11a.png", false, 1, 0, {}, 0, kClick},
        {4, 4, 44, "spa/tools/12.png", true, 1.5f, 0, {}, 6, kSlice},
        {4, 5, 14, "spa/tools/13.png", true, 1.5f, 0, {}, 5, kSlice},
        {4, 6, 6, "spa/tools/1.png", true, 1.1f, 0, Vec2{84, 934}, 0, ""},
        {5, 1, 51, "spa/tools/14a.png", false, 1, 0, {}, 1, kClick},
        {5, 2, 61, "spa/tools/15.png", false, 1, 0, {}, 1, kClick},
        {5, 3, 62, "spa/tools/16a.png", true, 1.1f, 0, {}, 2, spa("p6_powder sponge select")},
        {5, 4, 63, "menu/29a.png", false, 1, 0, {}, 1, kClick},
    };
    return slots;
}

// The cleanser and cotton images come back on pages 2 to 5, each time with tags of their own. The
// cotton can be picked up but is silent and keeps its size, unlike the tools with a tip, which
// grow to 1.1.
const std::vector<Slot>& makeupSlots() {
    const char* cleanser = "makeup/cleanser.png";
    const char* cotton = "makeup/cotton-1.png";
    static const std::vector<Slot> slots = {
        {1, 1, 1, "makeup/hair/0.png", false, 1, 0, {}, 1, kClick},
        {1, 2, 2, "makeup/pupil/0.png", false, 1, 0, {}, 1, kClick},
        {2, 1, 21, "makeup/eyebrow/tool/1.png", true, 1.1f, 0, Vec2{13, 88}, 1, kClick},
        {2, 2, 22, "makeup/eyeshadow/tool/5a.png", true, 1.1f, 0, Vec2{18, 85}, 100, kClick},
        {2, 3, 23, "makeup/eyeshadow/tool/6a.png", true, 1.1f, 0, Vec2{29, 85}, 1, kClick},
        {2, 4, 25, cleanser, false, 1, 0, {}, 1, kClick},
        {2, 5, 26, cotton, true, 1, 0, {}, 1, ""},
        {2, 6, 24, "makeup/eyeshadow/tool/0.png", false, 1, 0, {}, 1, kClick},
        {3, 1, 31, "makeup/eyeline/tool/8a.png", true, 1.1f, -45, Vec2{20, 146}, 1, kClick},
        {3, 2, 32, "makeup/eyeline/tool/4a.png", false, 1, 0, {}, 1, kClick},
        {3, 3, 33, "makeup/eyelash/tool/1.png", true, 1.1f, -45, Vec2{23, 126}, 1, kClick},
        {3, 4, 34, "makeup/eyelash/tool/0.png", false, 1, 0, {}, 1, kClick},
        {3, 5, 39, cleanser, false, 1, 0, {}, 1, kClick},
        {3, 6, 40, cotton, true, 1, 0, {}, 1, ""},
        {4, 1, 61, "makeup/blusher/normal/tool/8a.png", false, 1, 0, {}, 1, kClick},
        {4, 2, 62, "makeup/blusher/normal/tool/1a.png", true, 1.1f, 0, Vec2{60, 95}, 3, kClick},
        {4, 3, 66, "makeup/blusher/starry/13a.png", true, 1.1f, -30, Vec2{47, 81}, 2, kClick},
        {4, 4, 44, cleanser, false, 1, 0, {}, 1, kClick},
        {4, 5, 45, cotton, true, 1, 0, {}, 1, ""},
        {5, 1, 71, "makeup/lipstick/normal/tools/single/1.png", true, 1.1f, -30, Vec2{25, 146}, 1, kClick},
        {5, 2, 72, "makeup/lipstick/normal/tools/multiple/1.png", true, 1.1f, -30, Vec2{25, 146}, 1, kClick},
        {5, 3, 73, "makeup/lipstick/starry/13a.png", true, 1.1f, -30, Vec2{27, 154}, 1, kClick},
        {5, 4, 74, cleanser, false, 1, 0, {}, 1, kClick},
        {5, 5, 75, cotton, true, 1, 0, {}, 1, ""},
        {6, 1, 82, "makeup/headwear/0.png", false, 1, 0, {}, 1, kClick},
        {6, 2, 83, "menu/29a.png", false, 1, 0, {}, 1, kClick},
    };
    return slots;
}

// Whether the tool's sprite of that state shows the image (the texture the cache holds for it).
bool shows(const ToolLayer& tool, const std::string& image, const std::string& state = "normal") {
    auto sprite = tool.getStateSprite(state);
    // Compares textures by identity, not by pixels, which works because the cache hands out one
    // texture per path. A missing sprite or texture counts as not shown; without that check two
    // null textures could pass as equal.
    return sprite && sprite->getTexture() &&
           sprite->getTexture() == engine::TextureCache::shared().addImage(image);
}

// The content box of a tool in its bench's page (lower-left within the page).
engine::Rect boxInPage(const ToolLayer& tool, float pageWidth, int page) {
    // A tool's position is its centre within the container, where the pages lie side by side, so
    // the widths of the earlier pages are taken off x. With pages 640 wide, a tool 100 wide
    // centred at x 700 on page 2 starts at 700 - 50 - 640 = 10. The y needs no such shift.
    const engine::Size s = tool.getContentSize();
    const Vec2 c = tool.getPosition();
    return {c.x - s.width / 2 - float(page - 1) * pageWidth, c.y - s.height / 2, s.width, s.height};
}

// Its hit box in the same coordinates.
engine::Rect hitInPage(const ToolLayer& tool, float pageWidth, int page) {
    // The hit box grows or shrinks about the centre of the content box: a tool 20 wide with a hit
    // scale of 2 gets a box 40 wide, 10 more on each side.
    const engine::Rect b = boxInPage(tool, pageWidth, page);
    const float w = b.size.width * tool.touchHitScaleX, h = b.size.height * tool.touchHitScaleY;
    return {b.midX() - w / 2, b.midY() - h / 2, w, h};
}

// The comparisons are strict, so boxes that only share an edge, such as 0 to 10 and 10 to 20, do
// not overlap.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

class Benches : public benchtest::BenchTest {};

TEST_F(Benches, EveryPageAndSlotHoldsWhatTheScenesWireUp) {
    for (Device d : {Device::iphone4, Device::ipad}) {
        // Must come before the benches are built and the expectations worked out, since canvas
        // width and device class go into both.
        useScreen(d);
        const struct {
            const char* name;
            BenchLayer::Ptr bench;
            const std::vector<Slot>& slots;
            int pages;
        } benches[] = {{"spa", config_bench::createSpaBench(), spaSlots(), 5},
                       {"makeup", config_bench::createMakeupBench(), makeupSlots(), 6}};
        for (const auto& b : benches) {
            EXPECT_EQ(b.bench->pages, b.pages);
            EXPECT_EQ(b.bench->getContentSize(), (engine::Size{G::device.canvasSize.width, 350}));
            EXPECT_EQ(b.bench->onPagingDone, nullptr);
            // The loop over the expected slots would not notice a surplus tool on the bench, so
            // the totals are compared first.
            size_t count = 0;
            for (const auto& tools : b.bench->pageTools) count += tools.size();
            EXPECT_EQ(count, b.slots.size()) << b.name;
            for (const Slot& s : b.slots) {
                SCOPED_TRACE(testing::Message() << benchtest::name(d) << " " << b.name << " page " << s.page
                                                << " slot " << s.slot);
                ToolLayer::Ptr t = b.bench->getTool(s.page, s.slot);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->getTag(), s.tag);
                EXPECT_TRUE(shows(*t, s.image));
                EXPECT_EQ(t->canPickUp, s.pickable);
                EXPECT_EQ(t->moveOnTouch, s.pickable);
                EXPECT_FLOAT_EQ(t->scaleOnPickUp, s.scale);
                EXPECT_FLOAT_EQ(t->rotateOnPickUp, s.turn);
                const engine::Size size = t->getContentSize();
                // A slot without a point expects the middle of the art: spa/tools/2.png, 150 by
                // 96, works at (75, 48).
                EXPECT_EQ(t->toolPointLocal, s.point.value_or(Vec2{size.width / 2, size.height / 2}));
                EXPECT_EQ(t->getLocalZOrder(), s.z);
                // A tool's own sound wins over the default even when it is the empty string, which
                // is how a tool is made silent. The "-" stands for neither being set, so that case
                // cannot pass as silence.
                EXPECT_EQ(t->touchSound ? *t->touchSound : t->defaultTouchSound.value_or("-"), s.sound);
                EXPECT_EQ(t->getTouchPriority(), 1);
                EXPECT_FLOAT_EQ(t->minClickInterval, std::string(s.image) == "menu/29a.png" ? 2 : 0);
                // The shower is told by its image because it stands in three slots under two tags.
                // A pickup image and movement bounds are expected on it and on no other tool.
                const bool shower = std::string(s.image) == "spa/tools/1.png";
                EXPECT_EQ(t->spriteStateOnPickUp.has_value(), shower);
                EXPECT_EQ(t->moveBounds.has_value(), shower);
                if (shower) {
                    EXPECT_TRUE(shows(*t, "spa/tools/1b.png", "pickup"));
                    // The rectangles are origin and size, so the upper limit is -900 + 1776 = 876
                    // on phones and -2033 + 2900 = 867 on tablets. The negative origin lets the
                    // long hose hang far below the canvas.
                    EXPECT_EQ(*t->moveBounds, G::phoneOrTablet(engine::Rect{0, -900, 740, 1776},
                                                               engine::Rect{0, -2033, 768, 2900}));
                }
            }
        }
    }
}

TEST_F(Benches, ARecordWithoutZOrOptionsAndTagsUsedTwice) {
    // Slots are numbered within their page, so each record is slot 1 of its own page, and the
    // shared tag does not keep getTool(page, slot) from telling them apart. The first record
    // leaves out z and must get 1.
    BenchLayer::Ptr bench = config_bench::createBench(
        {{.image = "spa/tools/2.png", .tag = 5, .page = 1, .x = 10, .y = 20},
         {.image = "spa/tools/3a.png", .tag = 5, .page = 2, .x = 30, .y = 40, .z = 3}},
        2);
    ToolLayer::Ptr a = bench->getTool(1, 1), b = bench->getTool(2, 1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getLocalZOrder(), 1);
    EXPECT_EQ(b->getLocalZOrder(), 3);
    // With the options left out, a tool can be picked up and works at the middle of its image.
    EXPECT_TRUE(a->canPickUp);
    EXPECT_EQ(a->toolPointLocal, (Vec2{75, 48}));
    EXPECT_EQ(a->defaultTouchSound, kClick);
    EXPECT_EQ(bench->getTool(5), a);  // by tag: the first
}

TEST_F(Benches, ButtonsMadeAfterABenchHaveNoDefaultTouchSoundAlsoAfterAFailedBuild) {
    // The default touch sound is a class-wide value that new buttons take on. A build has to leave
    // it as it was, or buttons made later for other screens would click as well.
    config_bench::createSpaBench();
    EXPECT_EQ(ButtonLayer::create()->defaultTouchSound, std::nullopt);
    config_bench::createDressBench(640, 238);
    config_bench::createDesignBench();
    EXPECT_EQ(ButtonLayer::create()->defaultTouchSound, std::nullopt);

    // The first record is valid and the second asks for page 9, which the bench does not have. The
    // class value has to be restored when the build ends by an exception too.
    EXPECT_THROW(config_bench::createBench({{.image = "spa/tools/2.png", .tag = 1, .page = 1},
                                            {.image = "spa/tools/2.png", .tag = 2, .page = 9}}),
                 G::GameError);
    EXPECT_EQ(ButtonLayer::create()->defaultTouchSound, std::nullopt);

    // A value set around the build is put back, not cleared.
    ButtonLayer::classValues.defaultTouchSound = "sfx/common/arrow.mp3";
    config_bench::createMakeupBench();
    EXPECT_EQ(ButtonLayer::create()->defaultTouchSound, "sfx/common/arrow.mp3");
}

// --- where the tools stand, per device class ---

class BenchLayout : public Benches, public testing::WithParamInterface<Device> {};

// (page, holder slot, slot of the tool it makes hop)
struct Pair {
    int page, holder, tool;
};

TEST_P(BenchLayout, ToolsStandInOrderBesideTheirPartnersInsideTheCanvasWithoutOverlapping) {
    useScreen(GetParam());
    const float W = G::device.canvasSize.width;
    const struct {
        const char* name;
        BenchLayer::Ptr bench;
        std::vector<Pair> pairs;
        Pair outOfOrder;  // a slot that stands beside its partner instead (page, slot, 0)
    } benches[] = {
        {"spa", config_bench::createSpaBench(), {{1, 1, 2}, {2, 1, 2}, {4, 1, 2}, {5, 2, 3}}, {0, 0, 0}},
        {"makeup",
         config_bench::createMakeupBench(),
         {{2, 6, 2}, {3, 2, 1}, {3, 4, 3}, {4, 1, 2}},
         {2, 6, 0}},
    };
    for (const auto& b : benches) {
        for (int page = 1; page <= b.bench->pages; ++page) {
            SCOPED_TRACE(testing::Message() << b.name << " page " << page);
            const auto& list = b.bench->pageTools[size_t(page - 1)];
            // Lies below the smallest left edge allowed, so the first tool of a page may stand at
            // 0.
            float lastX = -1;
            for (size_t i = 0; i < list.size(); ++i) {
                ToolLayer::Ptr t = list[i].lock();
                const int slot = int(i) + 1;
                SCOPED_TRACE(testing::Message() << "slot " << slot);
                const engine::Rect box = boxInPage(*t, W, page), hit = hitInPage(*t, W, page);
                // Movement bounds mark the shower here; the slot test above makes sure that no
                // other tool has them.
                const bool shower = t->moveBounds.has_value();
                // On the bench, inside the canvas; the shower's head rises above the bench and its
                // hose runs off the bottom.
                EXPECT_GE(box.minX(), 0);
                EXPECT_LE(box.maxX(), W);
                EXPECT_LE(box.maxY(), shower ? G::device.canvasSize.height : 350);
                if (!shower) {
                    EXPECT_GE(box.minY(), 0);
                }
                // A target a finger can take, also 8 points beside thin art.
                EXPECT_GE(hit.size.width, 0.05f * W - 0.01f);
                EXPECT_GE(hit.size.height, 0.05f * W - 0.01f);
                // For thin art the margin can ask for more than the least size: a tool 20 wide on
                // a 640 canvas needs a hit box of 20 + 8 + 8 = 36, not just 32.
                if (box.size.width < 0.05f * W) {
                    EXPECT_GE(box.minX() - hit.minX(), 8);
                    EXPECT_GE(hit.maxX() - box.maxX(), 8);
                }
                // In slot order from left to right.
                if (!(page == b.outOfOrder.page && slot == b.outOfOrder.holder)) {
                    // The slot named in outOfOrder is passed over and leaves lastX alone, so the
                    // tools after it are still compared with the one before it. The spa's {0, 0,
                    // 0} matches nothing, as pages count from 1.
                    EXPECT_GT(box.minX(), lastX);
                    lastX = box.minX();
                }
                // Every tool that can be picked up draws in front of the resting shower, also while
                // held or gliding back over it.
                if (shower) {
                    // Sorted children are in draw order, back to front, so a lower index means
                    // further behind. The slot table fits this: the shower has z 0, and the other
                    // tools on its pages that can be picked up have at least 1.
                    const auto& order = b.bench->container->getSortedChildren();
                    const auto at = [&](const engine::Node* n) {
                        return std::find(order.begin(), order.end(), n);
                    };
                    for (const auto& other : list)
                        if (ToolLayer::Ptr u = other.lock(); u && u != t && u->canPickUp) {
                            EXPECT_LT(at(t.get()), at(u.get()));
                        }
                }
                // Starting at i + 1 takes each pair once. Images and hit boxes are both compared,
                // since hit boxes scaled up can collide where the art does not.
                for (size_t j = i + 1; j < list.size(); ++j) {
                    ToolLayer::Ptr u = list[j].lock();
                    SCOPED_TRACE(testing::Message() << "and slot " << j + 1);
                    EXPECT_FALSE(overlap(box, boxInPage(*u, W, page)));
                    EXPECT_FALSE(overlap(hit, hitInPage(*u, W, page)));
                }
                // The next-activity button at the right end of its page.
                if (shows(*t, "menu/29a.png")) {
                    for (const auto& other : list)
                        EXPECT_LE(boxInPage(*other.lock(), W, page).maxX(), box.maxX());
                    // Its right edge must lie within 40 of the page's end, so at 600 or beyond on
                    // a 640 canvas.
                    EXPECT_GE(box.maxX(), W - 40);
                }
            }
        }
        for (const Pair& p : b.pairs) {
            SCOPED_TRACE(testing::Message() << b.name << " page " << p.page << " holder " << p.holder);
            const engine::Rect h = boxInPage(*b.bench->getTool(p.page, p.holder), W, p.page);
            const engine::Rect t = boxInPage(*b.bench->getTool(p.page, p.tool), W, p.page);
            // One difference is the gap when the tool stands to the right, the other when it
            // stands to the left; the larger one is the true gap. A holder from 100 to 200 and a
            // tool from 210 to 260 give 10 and -160, so 10. If the two overlap sideways, both are
            // negative and the next check fails.
            const float gap = std::max(t.minX() - h.maxX(), h.minX() - t.maxX());
            EXPECT_GE(gap, 0);
            EXPECT_LE(gap, 24) << "the holder stands right beside its tool";
            // A small sideways gap alone would also allow one to stand far above the other, so
            // their heights must overlap too.
            EXPECT_TRUE(h.minY() < t.maxY() && t.minY() < h.maxY()) << "side by side";
        }
    }
}

// In landscape each tool bench is a column at the left, below the menu bar's corner band: every tool
// in it, also above a banner's band, a finger's size, none over another; a resting tool shows only while its
// page is in the column, and a held one wherever it goes.
TEST_P(BenchLayout, InLandscapeTheToolsStandInTheColumnAndOnlyThePageOnShowIsSeen) {
    useScreen(GetParam(), true);
    const float W = G::device.canvasSize.width;
    // Without a banner (the desktop) and above one (the phones' platforms).
    const float banner = AdsPopupManager::bannerHeight();
    for (BenchLayer::Ptr bench :
         {config_bench::createSpaBench(0), config_bench::createMakeupBench(0),
          config_bench::createSpaBench(banner), config_bench::createMakeupBench(banner)}) {
        // In landscape a page is as wide as the column, not the canvas, so the boxes below are
        // worked out with this width. The least finger size is still taken from the canvas width.
        const engine::Size size = bench->getContentSize();
        EXPECT_LE(size.width, 0.4f * W) << "a column, the face beside it";
        EXPECT_EQ(size.height, G::device.canvasSize.height - config_bench::kCornerBand);
        for (int page = 1; page <= bench->pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            const auto& list = bench->pageTools[size_t(page - 1)];
            for (size_t i = 0; i < list.size(); ++i) {
                ToolLayer::Ptr t = list[i].lock();
                SCOPED_TRACE(testing::Message() << "slot " << i + 1);
                const engine::Rect box = boxInPage(*t, size.width, page),
                                   hit = hitInPage(*t, size.width, page);
                EXPECT_GE(box.minX(), 0);
                EXPECT_LE(box.maxX(), size.width);
                EXPECT_LE(box.maxY(), size.height);
                // Only the shower may run below the lower edge, as in portrait.
                if (!t->moveBounds) {
                    EXPECT_GE(box.minY(), 0);
                }
                EXPECT_GE(hit.size.width, 0.05f * W - 0.01f);
                EXPECT_GE(hit.size.height, 0.05f * W - 0.01f);
                if (box.size.width < 0.05f * W) {
                    EXPECT_GE(box.minX() - hit.minX(), 8);
                }
                for (size_t j = i + 1; j < list.size(); ++j) {
                    ToolLayer::Ptr u = list[j].lock();
                    SCOPED_TRACE(testing::Message() << "and slot " << j + 1);
                    EXPECT_FALSE(overlap(box, boxInPage(*u, size.width, page)));
                    EXPECT_FALSE(overlap(hit, hitInPage(*u, size.width, page)));
                }
            }
        }
        // From here on visibility is tested in the running scene. Each scroll is followed by a
        // step before anything is read, so the bench has had a frame to react to the new offset.
        bench->setPosition(size.width / 2, size.height / 2);
        root->addChild(bench);
        root->addToTouchResponders(bench);
        // Gives the pages whose tools are all visible. A page with some visible and some hidden
        // fails at once, so tools may not be hidden in a page on show before this is called.
        auto shownPages = [&] {
            std::vector<int> shown;
            for (int page = 1; page <= bench->pages; ++page) {
                bool all = true, none = true;
                for (const auto& weak : bench->pageTools[size_t(page - 1)]) {
                    const bool visible = weak.lock()->isVisible();
                    all = all && visible;
                    none = none && !visible;
                }
                EXPECT_TRUE(all || none) << "page " << page << " shows in part";
                if (all) shown.push_back(page);
            }
            return shown;
        };
        host->step();
        EXPECT_EQ(shownPages(), std::vector<int>{1});
        // The offset is minus the widths of the pages before the wanted one: 0 for page 1, one
        // column width for page 2, two for page 3.
        bench->scrollView->setContentOffset({-size.width, 0});
        host->step();
        EXPECT_EQ(shownPages(), std::vector<int>{2});
        // One the scene hid stays hidden through a swipe away and back; one it shows off the column
        // hides until its page comes in.
        ToolLayer::Ptr hidden = bench->getTool(2, 1), shown = bench->getTool(3, 1);
        // Page 2 is on show, so this hides a tool that would otherwise be seen, while the next
        // line shows one on page 3, which is out of the column.
        hidden->setVisible(false);
        shown->setVisible(true);
        // This is 40 past page 2, so the left 40 of page 3 already reach into the column, yet the
        // first tool of page 3 must be hidden again.
        bench->scrollView->setContentOffset({-size.width - 40, 0});
        host->step();
        EXPECT_FALSE(shown->isVisible());
        bench->scrollView->setContentOffset({-size.width, 0});
        host->step();
        // Bringing the page back must not undo a hiding that came from outside the bench.
        EXPECT_FALSE(hidden->isVisible());
        hidden->setVisible(true);
        // The tool shown while its page was away has to appear now without another call.
        bench->scrollView->setContentOffset({-2 * size.width, 0});
        host->step();
        EXPECT_TRUE(shown->isVisible());
        bench->scrollView->setContentOffset({-size.width, 0});
        host->step();
        // A tool of page 2 held out over the face stays in view while its page turns away.
        ToolLayer::Ptr held = bench->getTool(2, 2);
        // No touch takes part: standing well away from its place is enough for the tool to stay in
        // view. Going back to page 1 moves the container right by one more column width, taking
        // the tool with it.
        held->setPosition(held->getPosition() + Vec2{400, 100});
        bench->scrollView->setContentOffset({0, 0});
        host->step();
        EXPECT_TRUE(held->isVisible());
        root->removeChild(bench);
    }
}

// Where the spa scene puts the face mask: the model layer spans the screen, is scaled 1.4
// about its centre and placed per class; the mask's lower-left corner is (188, 337) in it.
float faceMaskTop() {
    // Gives the world height of the mask's topmost painted row. The scale, positions and corner
    // repeat those of the girl in test_benches_look.cpp and have to change together with them. The
    // screen must be set first, because the layer's size and the chosen position depend on it.
    auto model = engine::Layer::create();
    model->setScale(1.4f);
    model->setPosition(
        G::byDeviceClass(engine::Vec2{-100, -50}, engine::Vec2{-100, 100}, engine::Vec2{0, 50}));
    auto mask = engine::Sprite::create("spa/spa-cleanser.png");
    const engine::Image& image = mask->getTexture()->image();
    int top = 0;  // the highest row (from the top) with any paint
    while (top < image.height()) {
        bool paint = false;
        // Any alpha above 0 counts as paint, and the scan of a row ends at the first such pixel.
        // The clear rows above the art are left out, so the shower is measured against the mask
        // itself and not its image frame.
        for (int x = 0; x < image.width() && !paint; ++x) paint = (image.pixel(x, top).a > 0);
        if (paint) break;
        ++top;
    }
    // Rows count down from the top while node heights count up from the bottom, hence the
    // subtraction. An image 300 high with 20 clear rows would put the point at 337 + 280 = 617 in
    // the layer, before its scale and position are applied.
    return model->convertToWorldSpace({188, 337 + float(image.height() - top)}).y;
}

TEST_P(BenchLayout, TheShowerReachesTheTopOfTheFaceMaskInsideItsBounds) {
    useScreen(GetParam());
    BenchLayer::Ptr bench = config_bench::createSpaBench();
    // The bench is 350 high, so a centre at 175 puts its lower-left corner at the canvas origin.
    // With page 1 on show, the shower's box in the container can then be used directly as touch
    // coordinates.
    bench->setPosition(G::device.canvasSize.width / 2, 175);
    root->addChild(bench);
    root->addToTouchResponders(bench);
    ToolLayer::Ptr shower = bench->getTool(1, 3);
    const engine::Rect rest = shower->getBoundingBox();
    // Grabs 20 below the top of the shower, or 20 below the top of the bench where the shower
    // rises above it: a top at 900 gives 350 - 20 = 330.
    const Vec2 grab{rest.midX(), std::min(rest.maxY(), 350.0f) - 20};
    // The final false keeps the finger down, so the checks below see the shower while it is held.
    // Aiming 200 above the canvas makes the bounds, not the finger, decide how high it gets.
    host->drag(grab, {grab.x, G::device.canvasSize.height + 200}, 20, false);
    ASSERT_TRUE(bench->hasContainerItemTouched());
    host->touchMoved({grab.x, G::device.canvasSize.height + 200});
    EXPECT_EQ(shower->state, "pickup");
    EXPECT_GE(shower->toolPoint.y, faceMaskTop());
    // The image box (unscaled, as the bounds go) stays inside the bounds.
    const engine::Rect bounds = *shower->moveBounds;
    const engine::Size s = shower->getContentSize();
    // A held shower is drawn at 1.1, but scaling about the centre leaves the centre in place, so
    // centre plus or minus half the content size gives back the unscaled box.
    const Vec2 c = shower->convertToWorldSpace({s.width / 2, s.height / 2});
    EXPECT_LE(c.y + s.height / 2, bounds.maxY() + 0.01f);
    // Pulls far to the lower left to test the two other limits in the same touch.
    host->touchMoved({-500, -3000});
    const Vec2 low = shower->convertToWorldSpace({s.width / 2, s.height / 2});
    EXPECT_GE(low.x - s.width / 2, bounds.minX() - 0.01f);
    EXPECT_GE(low.y - s.height / 2, bounds.minY() - 0.01f);
    host->touchEnded({-500, -3000});
}

INSTANTIATE_TEST_SUITE_P(Devices, BenchLayout,
                         testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                         [](const auto& info) { return std::string(benchtest::name(info.param)); });

// --- the working points against the art ---

// The tip= of the manifest line that makes the image, if it has one.
std::optional<Vec2> manifestTip(const std::string& image) {
    // The first image line whose path pattern fits decides. If that line has no tip the result is
    // empty without complaint, while an image that fits no line also fails the test.
    std::ifstream in(TV_SOURCE_DIR "/tools/assetgen/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("image", 0) != 0) continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, '|');) {
            // Trims spaces at both ends. For a blank field the first erase empties it and the
            // position of the second wraps round to 0, so nothing is left to remove.
            f.erase(0, f.find_first_not_of(' '));
            f.erase(f.find_last_not_of(' ') + 1);
            fields.push_back(f);
        }
        // The path is field 1 and the options start at field 4; shorter lines cannot be used.
        if (fields.size() < 4) continue;
        // The path as a pattern: "%d" stands for a number, everything else for itself.
        std::string pattern;
        // A path such as spa/tools/%da.png then fits spa/tools/3a.png but not spa/tools/a.png, as
        // at least one digit is needed. Other characters that are not alphanumeric are escaped; a
        // bare dot would fit any character.
        for (size_t i = 0; i < fields[1].size(); ++i) {
            if (fields[1].compare(i, 2, "%d") == 0) {
                pattern += "[0-9]+";
                ++i;
            } else {
                // The cast is needed because isalnum is undefined for negative values, which a
                // plain char can hold.
                pattern += std::string(std::isalnum(static_cast<unsigned char>(fields[1][i])) ? "" : "\\") +
                           fields[1][i];
            }
        }
        // The whole path must match, so a pattern that fits only part of a longer path is passed
        // over.
        if (!std::regex_match(image, std::regex(pattern))) continue;
        for (size_t i = 4; i < fields.size(); ++i)
            if (fields[i].rfind("tip=", 0) == 0) {
                float x = 0, y = 0;
                // An option of tip=84,934 gives the point (84, 934).
                std::sscanf(fields[i].c_str(), "tip=%f,%f", &x, &y);
                return Vec2{x, y};
            }
        return std::nullopt;
    }
    ADD_FAILURE() << image << " is not in the manifest";
    return std::nullopt;
}

TEST_F(Benches, EveryWorkingPointIsWhereTheArtHasItsTip) {
    // Works on the records themselves, without building a bench or choosing a device, so each
    // record is checked once.
    std::vector<BenchToolRecord> records = config_bench::spaBenchRecords();
    const std::vector<BenchToolRecord> makeup = config_bench::makeupBenchRecords();
    records.insert(records.end(), makeup.begin(), makeup.end());
    int checked = 0;
    for (const BenchToolRecord& r : records) {
        // Tools without a point of their own work at the middle of the image, which needs no mark
        // in the manifest.
        if (!r.toolOptions.toolPointLocal) continue;
        SCOPED_TRACE(r.image);
        EXPECT_EQ(manifestTip(r.image), r.toolOptions.toolPointLocal);
        if (r.pickupStateImage) {
            // A tool has one working point for both of its images, so the art for the held state
            // must have its tip in the same place.
            EXPECT_EQ(manifestTip(*r.pickupStateImage), r.toolOptions.toolPointLocal);
        }
        ++checked;
    }
    // Eight records come from the spa and ten from the makeup bench, with the shower counted three
    // times. The total catches a record that lost its point, which the loop would otherwise pass
    // over in silence.
    EXPECT_EQ(checked, 18);  // every tool the scenes use by its tip
}

}  // namespace
