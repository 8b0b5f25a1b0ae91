#include "game/benches/config_bench.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "game/base/DeviceProfile.h"
#include "game/widgets/Layer.h"

namespace game {

namespace config_bench {
namespace {

constexpr const char* kShower = "spa/tools/1.png";
constexpr const char* kShowerHeld = "spa/tools/1b.png";
constexpr const char* kNext = "menu/29a.png";
constexpr const char* kCleanser = "makeup/cleanser.png";
constexpr const char* kCotton = "makeup/cotton-1.png";
constexpr const char* kSliceSound = "sfx/common/menu-item-click.mp3";

// A value for iPhone-class and one for iPad-class screens.
float at(float iphone, float ipad) {
    return G::phoneOrTablet(iphone, ipad);
}

// A tool's lower-left corner within its page: in portrait x on iPhone-class and iPad-class screens
// and the y of both, in landscape one corner for every class (the column bench is as wide on all).
struct Spot {
    float phoneX, padX, y;
};
struct LandSpot {
    float x, y;
};
engine::Vec2 spot(Spot portrait, LandSpot landscape) {
    return G::byOrientation(engine::Vec2{at(portrait.phoneX, portrait.padX), portrait.y},
                            engine::Vec2{landscape.x, landscape.y});
}

// The tools stand above the band the banner keeps free along the bottom of the screen, all but
// `except`.
void standAboveBand(std::vector<BenchToolRecord>& records, float band, std::string_view except = {}) {
    for (BenchToolRecord& record : records)
        if (record.image != except) record.y += band;
}

std::string spaSound(const char* name) {
    return std::string("sfx/spa/sounds/") + name + ".mp3";
}

ToolOptions fixedItem() {
    return {.canPickUp = false};
}

ToolOptions pickable(float scale, float turn, std::optional<engine::Vec2> point = std::nullopt,
                     std::optional<std::string> sound = std::nullopt) {
    return {.canPickUp = true,
            .scaleOnPickUp = scale,
            .rotateOnPickUp = turn,
            .toolPointLocal = point,
            .touchSound = std::move(sound)};
}

BenchToolRecord nextButton(int tag, int page, engine::Vec2 corner) {
    return {.image = kNext,
            .tag = tag,
            .page = page,
            .x = corner.x,
            .y = corner.y,
            .toolOptions = {.canPickUp = false, .minClickInterval = 2}};
}

// The shower, the same at each of its three places: at the right of the page, its hose running off
// the bottom; it rests behind the other tools of its page, so that one held or gliding back over it
// stays in front. In landscape its head stays below the menu bar's corner, and while dragged it goes
// over the whole width of the frame.
BenchToolRecord shower(int tag, int page) {
    const engine::Vec2 corner = spot({470, 576, -400}, {175, -450});
    const float w = G::device.canvasSize.width;
    return {.image = kShower,
            .pickupStateImage = kShowerHeld,
            .tag = tag,
            .page = page,
            .x = corner.x,
            .y = corner.y,
            .z = 0,
            .toolOptions = {
                .canPickUp = true,
                .scaleOnPickUp = 1.1f,
                .toolPointLocal = engine::Vec2{84, 934},
                .defaultTouchSound = "",
                .moveBounds = G::byOrientation(G::phoneOrTablet(engine::Rect{0, -900, 740, 2 * 888},
                                                                engine::Rect{0, -2033, 768, 2 * 1450}),
                                               engine::Rect{0, -900, w, 1800})}};
}

// A tool with its lower-left corner within its page.
BenchToolRecord record(const char* image, int tag, int page, engine::Vec2 corner, ToolOptions options,
                       int z = 1) {
    return {.image = image,
            .tag = tag,
            .page = page,
            .x = corner.x,
            .y = corner.y,
            .z = z,
            .toolOptions = std::move(options)};
}

// The same tool, of a class that keeps state of its own.
template <class T>
BenchToolRecord as(BenchToolRecord r) {
    r.make = &makeTool<T>;
    return r;
}

BenchToolRecord cleanser(int tag, int page, engine::Vec2 corner) {
    return record(kCleanser, tag, page, corner, fixedItem());
}

BenchToolRecord cotton(int tag, int page, engine::Vec2 corner) {
    return record(kCotton, tag, page, corner, {.canPickUp = true, .defaultTouchSound = ""});
}

// A makeup tool that is picked up: scale 1.1, a turn, its working point.
BenchToolRecord makeupTool(const char* image, int tag, int page, engine::Vec2 corner, float turn,
                           engine::Vec2 point, int z = 1) {
    return record(image, tag, page, corner, pickable(1.1f, turn, point), z);
}

BenchToolRecord makeupItem(const char* image, int tag, int page, engine::Vec2 corner) {
    return record(image, tag, page, corner, fixedItem());
}

// Touch targets at least this wide and high: 5 % of the canvas width.
float leastTouchTarget() {
    return 0.05f * G::device.canvasSize.width;
}

// The hit scale along one side of a tool's art: art narrower than the least target gets a target of
// that size and at least kThinMargin beyond the art on either side, so a finger just beside a thin
// pencil still takes it.
constexpr float kThinMargin = 10;
float hitScale(float side, float least) {
    if (side <= 0 || side >= least) return 1;
    return std::max(least, side + 2 * kThinMargin) / side;
}

// A landscape bench is a column narrower than the canvas, and its scroll view does not clip (a held
// tool goes anywhere), so the pages beside the one on show would stand over the face. A tool resting
// at its place hides while it lies outside the column, and comes back as it returns into it if it
// was the column that hid it: one the scene hid (a cucumber slice on an eye, the cream tube during
// the cream step) stays hidden through a swipe, and one the scene shows outside the column shows as
// it comes in. A tool away from its place (held, gliding back, hopping) stays as it is.
void keepToTheColumn(BenchLayer& bench) {
    struct Rest {
        std::weak_ptr<ToolLayer> tool;
        engine::Vec2 place;
        bool hiddenByColumn = false;
    };
    auto rests = std::make_shared<std::vector<Rest>>();
    for (const auto& page : bench.pageTools)
        for (const auto& weak : page)
            if (ToolLayer::Ptr tool = weak.lock()) rests->push_back({weak, tool->getPosition()});
    BenchLayer* b = &bench;
    bench.schedule([b, rests](float) {
        const float offset = b->scrollView->getContentOffset().x;
        const float width = b->getContentSize().width;
        for (Rest& rest : *rests) {
            ToolLayer::Ptr tool = rest.tool.lock();
            if (!tool || tool->getPosition() != rest.place) continue;
            const engine::Rect box = tool->getBoundingBox();
            const bool inColumn = box.minX() + offset >= -0.5f && box.maxX() + offset <= width + 0.5f;
            if (!inColumn && tool->isVisible()) {
                tool->setVisible(false);
                rest.hiddenByColumn = true;
            } else if (inColumn && rest.hiddenByColumn) {
                tool->setVisible(true);
                rest.hiddenByColumn = false;
            }
        }
    });
}

}  // namespace

engine::Size toolBenchSize() {
    const engine::Size canvas = G::device.canvasSize;
    return G::byOrientation(engine::Size{canvas.width, kToolBenchHeight},
                            engine::Size{G::phoneOrTablet(350.0f, 360.0f), canvas.height - kCornerBand});
}

void ToolOptions::applyTo(ToolLayer& tool) const {
    if (canPickUp) tool.canPickUp = *canPickUp;
    if (scaleOnPickUp) tool.scaleOnPickUp = *scaleOnPickUp;
    if (rotateOnPickUp) tool.rotateOnPickUp = *rotateOnPickUp;
    if (toolPointLocal) tool.toolPointLocal = *toolPointLocal;
    if (touchSound) tool.touchSound = *touchSound;
    if (defaultTouchSound) tool.defaultTouchSound = *defaultTouchSound;
    if (moveBounds) tool.moveBounds = *moveBounds;
    if (minClickInterval) tool.minClickInterval = *minClickInterval;
}

BenchLayer::Ptr createBench(const std::vector<BenchToolRecord>& records, int pages) {
    // For this build only: put back also when a record fails.
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    const engine::Size size = toolBenchSize();
    BenchLayer::Ptr bench = BenchLayer::create(size.width, size.height, pages);
    const float least = leastTouchTarget();
    for (const BenchToolRecord& r : records) {
        ToolLayer::Ptr tool = r.make(r.image, [&r](ToolLayer& t) { r.toolOptions.applyTo(t); });
        const engine::Size size = tool->getContentSize();
        tool->touchHitScaleX = hitScale(size.width, least);
        tool->touchHitScaleY = hitScale(size.height, least);
        bench->addTool(tool, r.tag, r.page, r.x, r.y, r.z, r.shadow, r.shadowX, r.shadowY);
        if (r.pickupStateImage) {
            tool->setStateSprite(*r.pickupStateImage, "pickup");
            tool->spriteStateOnPickUp = "pickup";
        }
    }
    if (G::device.isOrientationLandscape) keepToTheColumn(*bench);
    return bench;
}

std::vector<BenchToolRecord> spaBenchRecords(float band) {
    std::vector<BenchToolRecord> records = {
        // Page 1: the cleansing foam.
        record("spa/tools/2.png", 11, 1, spot({70, 110, 40}, {10, 80}), fixedItem()),
        record("spa/tools/3a.png", 12, 1, spot({236, 276, 30}, {25, 250}),
               pickable(1.1f, 0, engine::Vec2{60, 66}, spaSound("p1_sponge select"))),
        shower(3, 1),
        // Page 2: the frosting mask.
        record("spa/tools/10.png", 41, 2, spot({120, 170, 40}, {20, 80}), fixedItem()),
        record("spa/tools/10a.png", 42, 2, spot({266, 316, 60}, {65, 290}),
               pickable(1.1f, 20, engine::Vec2{20, 60}, spaSound("p4_facial mask tool select")), 2),
        shower(6, 2),
        // Page 3: steam, pimples and stray brows.
        record("spa/tools/6.png", 31, 3, spot({60, 90, 20}, {90, 30}),
               pickable(1, 0, std::nullopt, spaSound("p3_steam machine select"))),
        record("spa/tools/9a.png", 32, 3, spot({300, 370, 60}, {80, 300}),
               pickable(1, 20, engine::Vec2{14, 85}, spaSound("p3_pimple tool select"))),
        as<ForcepsTool>(record("spa/tools/8a.png", 33, 3, spot({420, 520, 60}, {220, 300}),
                               pickable(1, 20, engine::Vec2{20, 80}, spaSound("p3_forcept select")))),
        // Page 4: the ice mask and the cucumber slices, which lie above their dish.
        record("spa/tools/4.png", 21, 4, spot({6, 40, 40}, {15, 10}), fixedItem()),
        record("spa/tools/5.png", 22, 4, spot({152, 186, 60}, {65, 130}),
               pickable(1.1f, 30, engine::Vec2{20, 60}, spaSound("p2_scrub select"))),
        record("spa/tools/11a.png", 43, 4, spot({204, 250, 20}, {2, 215}), fixedItem(), 0),
        record("spa/tools/12.png", 44, 4, spot({220, 270, 130}, {12, 320}),
               pickable(1.5f, 0, std::nullopt, kSliceSound), 6),
        record("spa/tools/13.png", 14, 4, spot({300, 360, 130}, {92, 320}),
               pickable(1.5f, 0, std::nullopt, kSliceSound), 5),
        shower(6, 4),
        // Page 5: cream and powder, and the way on.
        record("spa/tools/14a.png", 51, 5, spot({40, 60, 40}, {20, 40}), fixedItem()),
        record("spa/tools/15.png", 61, 5, spot({170, 210, 40}, {180, 40}), fixedItem()),
        as<PowderSpongeTool>(record("spa/tools/16a.png", 62, 5, spot({336, 376, 44}, {200, 160}),
                                    pickable(1.1f, 0, std::nullopt, spaSound("p6_powder sponge select")), 2)),
        nextButton(63, 5, spot({500, 620, 80}, {200, 280})),
    };
    // The shower's hose runs off the bottom anyway, and its head stays beside the eyes.
    standAboveBand(records, band, kShower);
    return records;
}

std::vector<BenchToolRecord> makeupBenchRecords(float band) {
    std::vector<BenchToolRecord> records = {
        // Page 1: hair and pupils.
        as<ItemListTool>(makeupItem("makeup/hair/0.png", 1, 1, spot({120, 160, 60}, {100, 250}))),
        as<ItemListTool>(makeupItem("makeup/pupil/0.png", 2, 1, spot({370, 458, 60}, {100, 70}))),
        // Page 2: brows and eyeshadow; the palette stands right beside the brush it makes hop.
        as<ItemListTool>(
            makeupTool("makeup/eyebrow/tool/1.png", 21, 2, spot({24, 30, 50}, {30, 300}), 0, {13, 88})),
        makeupTool("makeup/eyeshadow/tool/5a.png", 22, 2, spot({70, 84, 50}, {130, 300}), 0, {18, 85}, 100),
        makeupTool("makeup/eyeshadow/tool/6a.png", 23, 2, spot({330, 360, 50}, {230, 300}), 0, {29, 85}),
        cleanser(25, 2, spot({420, 480, 30}, {230, 130})),
        cotton(26, 2, spot({530, 620, 40}, {120, 15})),
        as<ItemListTool>(makeupItem("makeup/eyeshadow/tool/0.png", 24, 2, spot({112, 134, 30}, {20, 150}))),
        // Page 3: eyeliner and mascara, each with its palette on its right; on iPhone-class screens
        // they stand close together, so that the cleanser and the cotton pad fit beside them.
        makeupTool("makeup/eyeline/tool/8a.png", 31, 3, spot({4, 20, 40}, {15, 250}), -45, {20, 146}),
        as<ItemListTool>(makeupItem("makeup/eyeline/tool/4a.png", 32, 3, spot({48, 66, 30}, {70, 270}))),
        makeupTool("makeup/eyelash/tool/1.png", 33, 3, spot({222, 262, 40}, {15, 90}), -45, {23, 126}),
        as<ItemListTool>(makeupItem("makeup/eyelash/tool/0.png", 34, 3, spot({272, 314, 30}, {75, 100}))),
        cleanser(39, 3, spot({446, 520, 20}, {252, 60})),
        cotton(40, 3, spot({540, 640, 40}, {250, 280})),
        // Page 4: blusher.
        as<ItemListTool>(
            makeupItem("makeup/blusher/normal/tool/8a.png", 61, 4, spot({8, 20, 30}, {10, 280}))),
        makeupTool("makeup/blusher/normal/tool/1a.png", 62, 4, spot({184, 196, 40}, {200, 290}), 0, {60, 95},
                   3),
        makeupTool("makeup/blusher/starry/13a.png", 66, 4, spot({322, 350, 40}, {20, 140}), -30, {47, 81}, 2),
        cleanser(44, 4, spot({432, 480, 20}, {140, 110})),
        cotton(45, 4, spot({536, 600, 40}, {250, 150})),
        // Page 5: lipsticks.
        as<ItemListTool>(makeupTool("makeup/lipstick/normal/tools/single/1.png", 71, 5,
                                    spot({50, 70, 40}, {30, 240}), -30, {25, 146})),
        as<ItemListTool>(makeupTool("makeup/lipstick/normal/tools/multiple/1.png", 72, 5,
                                    spot({140, 170, 40}, {130, 240}), -30, {25, 146})),
        makeupTool("makeup/lipstick/starry/13a.png", 73, 5, spot({230, 270, 36}, {230, 236}), -30, {27, 154}),
        cleanser(74, 5, spot({340, 400, 30}, {50, 60})),
        cotton(75, 5, spot({470, 540, 40}, {200, 100})),
        // Page 6: headwear, and the way on.
        as<ItemListTool>(makeupItem("makeup/headwear/0.png", 82, 6, spot({120, 160, 60}, {100, 250}))),
        nextButton(83, 6, spot({500, 620, 80}, {115, 60})),
    };
    standAboveBand(records, band);
    return records;
}

BenchLayer::Ptr createSpaBench(float band) {
    return createBench(spaBenchRecords(band), 5);
}

BenchLayer::Ptr createMakeupBench(float band) {
    return createBench(makeupBenchRecords(band), 6);
}

WardrobeStrip::Ptr createDressBench(float width, float height) {
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    std::vector<std::string> tiles;
    for (int n = 19; n <= 24; ++n) tiles.push_back("menu/" + std::to_string(n) + ".png");
    return WardrobeStrip::create(width, height, tiles);
}

WardrobeStrip::Ptr createDressGroomBench(float width, float height) {
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    std::vector<std::string> tiles;
    for (int n = 4; n <= 9; ++n) tiles.push_back("menu/secondMod/" + std::to_string(n) + ".png");
    return WardrobeStrip::create(width, height, tiles);
}

DesignBench::Ptr createDesignBench() {
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    return DesignBench::create();
}

}  // namespace config_bench

}  // namespace game
