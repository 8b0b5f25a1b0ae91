/*
 * Describes the spa and makeup tools as lists of plain records, then turns such a list into a
 * paged bench. Small helpers fill in the records, choosing coordinates for the running device
 * class as the list is made, and the tools are lifted above the banner's band before the list is
 * returned. createBench then makes each tool through its record's function pointer, applies its
 * options, widens small touch areas and adds it to its page in list order. The wardrobe strips and
 * the design bench are delegated to their own classes. Each builder holds the bench click as the
 * buttons' default touch sound for the length of its call.
 */
#include "game/benches/config_bench.h"

#include <string_view>
#include <utility>

#include "game/base/DeviceProfile.h"
#include "game/widgets/Layer.h"

namespace game {

namespace config_bench {
namespace {

// Doubles as the key by which standAboveBand recognises the showers, so the picture and the
// exemption from lifting change together.
constexpr const char* kShower = "spa/tools/1.png";
constexpr const char* kShowerHeld = "spa/tools/1b.png";
// The same path as WardrobeStrip::kNextButtonImage but kept separately: a new picture for the
// button has to be entered in both places.
constexpr const char* kNext = "menu/29a.png";
constexpr const char* kCleanser = "makeup/cleanser.png";
constexpr const char* kCotton = "makeup/cotton-1.png";
// A whole path, passed to pickable as it stands, because this sound lies outside the folder that
// spaSound prepends.
constexpr const char* kSliceSound = "sfx/common/menu-item-click.mp3";

// A value for iPhone-class and one for iPad-class screens.
float at(float iphone, float ipad) {
    // The device class is read at the call, so a finished record holds one plain number and does
    // not follow a later change of the profile.
    return G::phoneOrTablet(iphone, ipad);
}

// The tools stand above the band the banner keeps free along the bottom of the screen, all but
// `except`.
void standAboveBand(std::vector<BenchToolRecord>& records, float band, std::string_view except = {}) {
    // Changes the records in place, so it must run once per list: a second pass would add the band
    // again. With a band of 50 the sponge goes from y 30 to 80. The exception is matched by image
    // text, so one name covers all three showers, which stay at -400.
    for (BenchToolRecord& record : records)
        if (record.image != except) record.y += band;
}

// Takes the bare name, spaces included: "p1_sponge select" becomes "sfx/spa/sounds/p1_sponge
// select.mp3".
std::string spaSound(const char* name) {
    return std::string("sfx/spa/sounds/") + name + ".mp3";
}

// Sets one field and leaves the rest absent, so applyTo does not touch the sounds and the tool
// keeps the bench click.
ToolOptions fixedItem() {
    return {.canPickUp = false};
}

// An absent point or sound stays absent in the options, which leaves the tool's own default in
// force. Scale and turn are set even when they are 1 and 0.
ToolOptions pickable(float scale, float turn, std::optional<engine::Vec2> point = std::nullopt,
                     std::optional<std::string> sound = std::nullopt) {
    return {.canPickUp = true,
            .scaleOnPickUp = scale,
            .rotateOnPickUp = turn,
            .toolPointLocal = point,
            .touchSound = std::move(sound)};
}

// Goes without the fixedItem helper because it also needs the rest time of 2 seconds between
// clicks.
BenchToolRecord nextButton(int tag, int page) {
    return {.image = kNext,
            .tag = tag,
            .page = page,
            .x = at(500, 620),
            .y = 80,
            .toolOptions = {.canPickUp = false, .minClickInterval = 2}};
}

// The shower, the same at each of its three places.
BenchToolRecord shower(int tag, int page) {
    return {.image = kShower,
            .pickupStateImage = kShowerHeld,
            .tag = tag,
            .page = page,
            .x = at(470, 576),
            .y = -400,
            .toolOptions = {.canPickUp = true,
                            .scaleOnPickUp = 1.1f,
                            .toolPointLocal = engine::Vec2{84, 934},
                            .defaultTouchSound = "",
                            .moveBounds = G::phoneOrTablet(engine::Rect{0, -900, 740, 2 * 888},
                                                           engine::Rect{0, -2033, 768, 2 * 1450})}};
}

// A tool at (x, y) within its page.
BenchToolRecord record(const char* image, int tag, int page, float x, float y, ToolOptions options,
                       int z = 1) {
    return {
        .image = image, .tag = tag, .page = page, .x = x, .y = y, .z = z, .toolOptions = std::move(options)};
}

// The same tool, of a class that keeps state of its own.
template <class T>
BenchToolRecord as(BenchToolRecord r) {
    // A plain function pointer is enough, since the class is the one thing that differs. The
    // record came in by value, so the caller's options, place and tag pass through unchanged.
    r.make = &makeTool<T>;
    return r;
}

BenchToolRecord cleanser(int tag, int page, float x, float y) {
    return record(kCleanser, tag, page, x, y, fixedItem());
}

// No scale, turn or working point is given, so those keep the tool's defaults, unlike the tools
// made by makeupTool.
BenchToolRecord cotton(int tag, int page, float x, float y) {
    return record(kCotton, tag, page, x, y, {.canPickUp = true, .defaultTouchSound = ""});
}

// A makeup tool that is picked up: scale 1.1, a turn, its working point.
BenchToolRecord makeupTool(const char* image, int tag, int page, float x, float y, float turn,
                           engine::Vec2 point, int z = 1) {
    return record(image, tag, page, x, y, pickable(1.1f, turn, point), z);
}

BenchToolRecord makeupItem(const char* image, int tag, int page, float x, float y) {
    return record(image, tag, page, x, y, fixedItem());
}

// Touch targets at least this wide and high: 5 % of the canvas width.
float leastTouchTarget() {
    // On a canvas 640 wide this gives 32. Heights are held to the same number, so the least target
    // is square.
    return 0.05f * G::device.canvasSize.width;
}

}  // namespace

void ToolOptions::applyTo(ToolLayer& tool) const {
    // Each test asks whether the field is present, not what it holds: a canPickUp of false or a
    // turn of 0 is still copied.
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
    // Must come after the sound is set above, and the tools below must be made while that object
    // is alive, or they would miss the bench click.
    BenchLayer::Ptr bench = BenchLayer::create(G::device.canvasSize.width, kToolBenchHeight, pages);
    const float least = leastTouchTarget();
    for (const BenchToolRecord& r : records) {
        // The callback refers to the record in the caller's list, which outlives this loop.
        ToolLayer::Ptr tool = r.make(r.image, [&r](ToolLayer& t) { r.toolOptions.applyTo(t); });
        const engine::Size size = tool->getContentSize();
        // Example: with a least size of 32, a tool 20 wide gets a factor of 1.6, and 20 x 1.6 =
        // 32. The test for more than 0 keeps an empty size from being a divisor.
        if (size.width > 0 && size.width < least) tool->touchHitScaleX = least / size.width;
        if (size.height > 0 && size.height < least) tool->touchHitScaleY = least / size.height;
        bench->addTool(tool, r.tag, r.page, r.x, r.y, r.z, r.shadow, r.shadowX, r.shadowY);
        // The state name must be the same in both calls, since the second one selects the sprite
        // that the first one stores.
        if (r.pickupStateImage) {
            tool->setStateSprite(*r.pickupStateImage, "pickup");
            tool->spriteStateOnPickUp = "pickup";
        }
    }
    return bench;
}

// The order of records within a page fixes their slots, so inserting or moving one shifts those
// behind it and spa_slots must follow. Tags cannot stand in for slots here: 6 marks the shower on
// both page 2 and page 4.
std::vector<BenchToolRecord> spaBenchRecords(float band) {
    std::vector<BenchToolRecord> records = {
        // Page 1: the cleansing foam.
        record("spa/tools/2.png", 11, 1, at(70, 110), 40, fixedItem()),
        record("spa/tools/3a.png", 12, 1, at(236, 276), 30,
               pickable(1.1f, 0, engine::Vec2{60, 66}, spaSound("p1_sponge select"))),
        shower(3, 1),
        // Page 2: the frosting mask.
        record("spa/tools/10.png", 41, 2, at(120, 170), 40, fixedItem()),
        record("spa/tools/10a.png", 42, 2, at(266, 316), 60,
               pickable(1.1f, 20, engine::Vec2{20, 60}, spaSound("p4_facial mask tool select")), 2),
        shower(6, 2),
        // Page 3: steam, pimples and stray brows.
        record("spa/tools/6.png", 31, 3, at(60, 90), 20,
               pickable(1, 0, std::nullopt, spaSound("p3_steam machine select"))),
        record("spa/tools/9a.png", 32, 3, at(300, 370), 60,
               pickable(1, 20, engine::Vec2{14, 85}, spaSound("p3_pimple tool select"))),
        as<ForcepsTool>(record("spa/tools/8a.png", 33, 3, at(420, 520), 60,
                               pickable(1, 20, engine::Vec2{20, 80}, spaSound("p3_forcept select")))),
        // Page 4: the ice mask and the cucumber slices, which lie above their dish.
        record("spa/tools/4.png", 21, 4, at(6, 40), 40, fixedItem()),
        record("spa/tools/5.png", 22, 4, at(152, 186), 60,
               pickable(1.1f, 30, engine::Vec2{20, 60}, spaSound("p2_scrub select"))),
        record("spa/tools/11a.png", 43, 4, at(204, 250), 20, fixedItem(), 0),
        record("spa/tools/12.png", 44, 4, at(220, 270), 130, pickable(1.5f, 0, std::nullopt, kSliceSound), 6),
        record("spa/tools/13.png", 14, 4, at(300, 360), 130, pickable(1.5f, 0, std::nullopt, kSliceSound), 5),
        shower(6, 4),
        // Page 5: cream and powder, and the way on.
        record("spa/tools/14a.png", 51, 5, at(40, 60), 40, fixedItem()),
        record("spa/tools/15.png", 61, 5, at(170, 210), 40, fixedItem()),
        as<PowderSpongeTool>(record("spa/tools/16a.png", 62, 5, at(336, 376), 44,
                                    pickable(1.1f, 0, std::nullopt, spaSound("p6_powder sponge select")), 2)),
        nextButton(63, 5),
    };
    // The shower's hose runs off the bottom anyway, and its head stays beside the eyes.
    standAboveBand(records, band, kShower);
    return records;
}

// Slots follow list order here too. The eyeshadow palette is therefore last on page 2 although its
// x of 112 lies left of its neighbours' 330 and 420: moved up beside its brush, it would push the
// starry brush, cleanser and pad off their makeup_slots.
std::vector<BenchToolRecord> makeupBenchRecords(float band) {
    std::vector<BenchToolRecord> records = {
        // Page 1: hair and pupils.
        as<ItemListTool>(makeupItem("makeup/hair/0.png", 1, 1, at(120, 160), 60)),
        as<ItemListTool>(makeupItem("makeup/pupil/0.png", 2, 1, at(370, 458), 60)),
        // Page 2: brows and eyeshadow; the palette stands right beside the brush it makes hop.
        as<ItemListTool>(makeupTool("makeup/eyebrow/tool/1.png", 21, 2, at(24, 30), 50, 0, {13, 88})),
        makeupTool("makeup/eyeshadow/tool/5a.png", 22, 2, at(70, 84), 50, 0, {18, 85}, 100),
        makeupTool("makeup/eyeshadow/tool/6a.png", 23, 2, at(330, 360), 50, 0, {29, 85}),
        cleanser(25, 2, at(420, 480), 30),
        cotton(26, 2, at(530, 620), 40),
        as<ItemListTool>(makeupItem("makeup/eyeshadow/tool/0.png", 24, 2, at(112, 126), 30)),
        // Page 3: eyeliner and mascara, each with its palette on its right; on iPhone-class screens
        // they stand close together, so that the cleanser and the cotton pad fit beside them.
        makeupTool("makeup/eyeline/tool/8a.png", 31, 3, at(4, 20), 40, -45, {20, 146}),
        as<ItemListTool>(makeupItem("makeup/eyeline/tool/4a.png", 32, 3, at(48, 66), 30)),
        makeupTool("makeup/eyelash/tool/1.png", 33, 3, at(222, 262), 40, -45, {23, 126}),
        as<ItemListTool>(makeupItem("makeup/eyelash/tool/0.png", 34, 3, at(272, 314), 30)),
        cleanser(39, 3, at(446, 520), 20),
        cotton(40, 3, at(540, 640), 40),
        // Page 4: blusher.
        as<ItemListTool>(makeupItem("makeup/blusher/normal/tool/8a.png", 61, 4, at(8, 20), 30)),
        makeupTool("makeup/blusher/normal/tool/1a.png", 62, 4, at(184, 196), 40, 0, {60, 95}, 3),
        makeupTool("makeup/blusher/starry/13a.png", 66, 4, at(322, 350), 40, -30, {47, 81}, 2),
        cleanser(44, 4, at(432, 480), 20),
        cotton(45, 4, at(536, 600), 40),
        // Page 5: lipsticks.
        as<ItemListTool>(
            makeupTool("makeup/lipstick/normal/tools/single/1.png", 71, 5, at(50, 70), 40, -30, {25, 146})),
        as<ItemListTool>(makeupTool("makeup/lipstick/normal/tools/multiple/1.png", 72, 5, at(140, 170), 40,
                                    -30, {25, 146})),
        makeupTool("makeup/lipstick/starry/13a.png", 73, 5, at(230, 270), 36, -30, {27, 154}),
        cleanser(74, 5, at(340, 400), 30),
        cotton(75, 5, at(470, 540), 40),
        // Page 6: headwear, and the way on.
        as<ItemListTool>(makeupItem("makeup/headwear/0.png", 82, 6, at(120, 160), 60)),
        nextButton(83, 6),
    };
    // No exception is named, as this list has no shower: with a band of 50 the hair chooser rises
    // from 60 to 110.
    standAboveBand(records, band);
    return records;
}

// The page count is written by hand and has to match the highest page in the records, here the one
// with the cream and powder.
BenchLayer::Ptr createSpaBench(float band) {
    return createBench(spaBenchRecords(band), 5);
}

BenchLayer::Ptr createMakeupBench(float band) {
    return createBench(makeupBenchRecords(band), 6);
}

WardrobeStrip::Ptr createDressBench(float width, float height) {
    // Needs a name: an unnamed temporary would put the old sound back at the end of this
    // statement, before the strip makes its button.
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    // Must hold exactly WardrobeStrip::kTiles images, because the strip computes its length and
    // the button's place from that constant and not from this list. The first image, 19, gets tag
    // 1 and the last, 24, tag 6.
    std::vector<std::string> tiles;
    for (int n = 19; n <= 24; ++n) tiles.push_back("menu/" + std::to_string(n) + ".png");
    return WardrobeStrip::create(width, height, tiles);
}

WardrobeStrip::Ptr createDressGroomBench(float width, float height) {
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    // Six images again, numbered 4 to 9 in the file names but reached as tile(1) to tile(6).
    std::vector<std::string> tiles;
    for (int n = 4; n <= 9; ++n) tiles.push_back("menu/secondMod/" + std::to_string(n) + ".png");
    return WardrobeStrip::create(width, height, tiles);
}

DesignBench::Ptr createDesignBench() {
    // Covers the buttons made inside create. One made after this function returns takes whatever
    // default is in force by then.
    ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound,
                           std::optional<std::string>(kBenchClickSound));
    return DesignBench::create();
}

}  // namespace config_bench

}  // namespace game
