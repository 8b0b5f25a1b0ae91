#pragma once
// clang-format off
// config_bench: the benches of the activity scenes, built from records.
//
// ---- Tool benches (spa, makeup) ----
// A tool bench is a BenchLayer (BenchLayer.h) as wide as the canvas and 350 high, not yet placed: the
// scene puts its centre at canvas origin + half its size (the bottom of the canvas) and sets its
// onPagingDone. The scene addresses a tool by its slot, named below (spa_slots, makeup_slots):
// bench->getTool(spa_slots::sponge), a page and the tool's place among its page's records (from 1).
// Tools keep their record's options and class (BenchTools.h: the forceps, the powder sponge, the
// makeup choosers and palettes keep state of their own); the scene then adds behaviours
// (config_tools.h, toolsGet.h). While a bench is built, every button made
// takes the bench click "sfx/common/bottom icon click.mp3" as its default touch sound; the builder
// puts the class value back afterwards, also when a record's image is missing (the build then
// throws a GameError). Tools narrower or lower than 5 % of the canvas width get a hit box that size.
//
// Spa bench, createSpaBench(band) (5 pages). static: cannot be picked up; pick-up: scale while held,
// turn while held, working point (the image centre when none). "click": the bench click; "-": silent.
//   page slot tag image              kind and pick-up           touch sound                       z
//   1    1    11  spa/tools/2.png    static                     click                             1
//   1    2    12  spa/tools/3a.png   1.1, 0, (60, 66)           p1_sponge select                  1
//   1    3    3   shower             (below)                    -                                 1
//   2    1    41  spa/tools/10.png   static                     click                             1
//   2    2    42  spa/tools/10a.png  1.1, 20, (20, 60)          p4_facial mask tool select        2
//   2    3    6   shower                                        -                                 1
//   3    1    31  spa/tools/6.png    1, 0, centre               p3_steam machine select           1
//   3    2    32  spa/tools/9a.png   1, 20, (14, 85)            p3_pimple tool select             1
//   3    3    33  spa/tools/8a.png   1, 20, (20, 80)            p3_forcept select                 1
//   4    1    21  spa/tools/4.png    static                     click                             1
//   4    2    22  spa/tools/5.png    1.1, 30, (20, 60)          p2_scrub select                   1
//   4    3    43  spa/tools/11a.png  static                     click                             0
//   4    4    44  spa/tools/12.png   1.5, 0, centre             sfx/common/menu-item-click.mp3    6
//   4    5    14  spa/tools/13.png   1.5, 0, centre             sfx/common/menu-item-click.mp3    5
//   4    6    6   shower                                        -                                 1
//   5    1    51  spa/tools/14a.png  static                     click                             1
//   5    2    61  spa/tools/15.png   static                     click                             1
//   5    3    62  spa/tools/16a.png  1.1, 0, centre             p6_powder sponge select           2
//   5    4    63  menu/29a.png       static, rest 2 s           click                             1
// (the spa sounds are "sfx/spa/sounds/NAME.mp3"). Roles: 1/1 holds the sponge 1/2; 2/1 holds the
// frosting applicator 2/2; 3/1 steam machine, 3/2 pimple tool, 3/3 forceps; 4/1 holds the ice-mask
// scrub 4/2; 4/3 decoration (the scene takes it out of the responders); 4/4, 4/5 cucumber slices;
// 5/1 cream tube; 5/2 holds the powder sponge 5/3; 5/4 next-activity button.
// The shower (1/3, 2/3, 4/6): "spa/tools/1.png", held "spa/tools/1b.png" (the "pickup" state),
// scale 1.1 while held, working point (84, 934), lower-left (470, -400) (576 on iPad-class): its
// head rises above the bench, its hose runs off the bottom. While dragged its box stays inside
// (0, -900, 740, 1776) on iPhone-class and (0, -2033, 768, 2900) on iPad-class screens; there its
// working point reaches the top of the face mask.
//
// Makeup bench, createMakeupBench(band) (6 pages); every item has the bench click but the cotton pads
// (silent). cleanser: "makeup/cleanser.png", static; cotton: "makeup/cotton-1.png", pickable.
//   page slot tag image                                         kind and pick-up      z
//   1    1    1   makeup/hair/0.png                             static                1
//   1    2    2   makeup/pupil/0.png                            static                1
//   2    1    21  makeup/eyebrow/tool/1.png                     1.1, 0, (13, 88)      1
//   2    2    22  makeup/eyeshadow/tool/5a.png                  1.1, 0, (18, 85)      100
//   2    3    23  makeup/eyeshadow/tool/6a.png                  1.1, 0, (29, 85)      1
//   2    4    25  cleanser                                                            1
//   2    5    26  cotton                                                              1
//   2    6    24  makeup/eyeshadow/tool/0.png                   static                1
//   3    1    31  makeup/eyeline/tool/8a.png                    1.1, -45, (20, 146)   1
//   3    2    32  makeup/eyeline/tool/4a.png                    static                1
//   3    3    33  makeup/eyelash/tool/1.png                     1.1, -45, (23, 126)   1
//   3    4    34  makeup/eyelash/tool/0.png                     static                1
//   3    5    39  cleanser                                                            1
//   3    6    40  cotton                                                              1
//   4    1    61  makeup/blusher/normal/tool/8a.png             static                1
//   4    2    62  makeup/blusher/normal/tool/1a.png             1.1, 0, (60, 95)      3
//   4    3    66  makeup/blusher/starry/13a.png                 1.1, -30, (47, 81)    2
//   4    4    44  cleanser                                                            1
//   4    5    45  cotton                                                              1
//   5    1    71  makeup/lipstick/normal/tools/single/1.png     1.1, -30, (25, 146)   1
//   5    2    72  makeup/lipstick/normal/tools/multiple/1.png   1.1, -30, (25, 146)   1
//   5    3    73  makeup/lipstick/starry/13a.png                1.1, -30, (27, 154)   1
//   5    4    74  cleanser                                                            1
//   5    5    75  cotton                                                              1
//   6    1    82  makeup/headwear/0.png                         static                1
//   6    2    83  menu/29a.png                                  static, rest 2 s      1
// Roles: 1/1 hair and 1/2 pupil choosers; 2/1 eyebrow pencil, 2/2 eyeshadow brush (2/6, its
// palette, makes it hop), 2/3 starry eyeshadow brush, 2/5 eye-area remover; 3/1 eyeliner (3/2, its
// palette), 3/3 mascara (3/4, its palette), 3/6 liner and mascara remover; 4/1 blusher palette
// (makes 4/2, the blusher brush, hop), 4/3 starry blusher brush, 4/5 blusher remover; 5/1 lipstick,
// 5/2 multi-colour lipstick, 5/3 starry lipstick, 5/5 lipstick remover; 6/1 headwear chooser, 6/2
// next-activity button.
//
// Where the tools stand (per device class): in slot order from left to right, each holder right
// beside the tool it makes hop, the next-activity button at the right end of its page, nothing
// overlapping, every tool inside the canvas width; the spa's tools (not the shower) and the makeup
// bench's stand above the band that the banner keeps free along the bottom (the ys above are
// measured from its top; no band on the desktop). One exception: on makeup page 2 the eyeshadow palette (slot 6)
// stands right of the eyeshadow brush (slot 2) that it makes hop.
//
// ---- Wardrobe strips (dress-up, boy dress-up): WardrobeStrip.h ----
//   auto strip = config_bench::createDressBench(G::device.canvasSize.width, 238);
//   for (int n = 1; n <= 6; ++n) strip->tile(n)->clickHandler = [n] { openCategory(n); };
//   strip->nextButton()->clickHandler = [] { goToDesign(); };
//   strip->scanThroughAnimate(0.5, 0.5);
//
// ---- Design bench (design studio): DesignBench.h ----
//   auto bench = config_bench::createDesignBench();
//   bench->itemCallBack = [](int category) { ... };               // a category button, 1 to 3
//   bench->subItemCallBack = [](int category, int position) { ... };   // positions 2 to 13
//   bench->itemsClearHandler = [](int category, int) { ... };     // position 1, the clear item
// clang-format on
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/benches/BenchTools.h"
#include "game/benches/DesignBench.h"
#include "game/benches/WardrobeStrip.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/ToolLayer.h"

namespace game {

namespace config_bench {

// The slots of the spa bench and the makeup bench, by what each holds (the tables above).
using Slot = BenchLayer::Slot;
namespace spa_slots {
inline constexpr Slot spongeHolder{1, 1}, sponge{1, 2}, cleansingShower{1, 3};
inline constexpr Slot frostingHolder{2, 1}, frosting{2, 2}, frostingShower{2, 3};
inline constexpr Slot steamer{3, 1}, pimpleTool{3, 2}, forceps{3, 3};
inline constexpr Slot scrubHolder{4, 1}, scrub{4, 2}, decoration{4, 3}, firstSlice{4, 4}, secondSlice{4, 5},
    iceMaskShower{4, 6};
inline constexpr Slot creamTube{5, 1}, powderHolder{5, 2}, powderSponge{5, 3}, next{5, 4};
}  // namespace spa_slots
namespace makeup_slots {
inline constexpr Slot hairChooser{1, 1}, pupilChooser{1, 2};
inline constexpr Slot eyebrowPencil{2, 1}, eyeshadowBrush{2, 2}, starryEyeshadowBrush{2, 3},
    eyeCleanser{2, 4}, eyePad{2, 5}, eyeshadowPalette{2, 6};
inline constexpr Slot eyelinerBrush{3, 1}, eyelinerPalette{3, 2}, mascaraBrush{3, 3}, mascaraPalette{3, 4},
    linerCleanser{3, 5}, linerPad{3, 6};
inline constexpr Slot blusherPalette{4, 1}, blusherBrush{4, 2}, starryBlusherBrush{4, 3},
    blusherCleanser{4, 4}, blusherPad{4, 5};
inline constexpr Slot lipstick{5, 1}, multiLipstick{5, 2}, starryLipstick{5, 3}, lipstickCleanser{5, 4},
    lipstickPad{5, 5};
inline constexpr Slot headwearChooser{6, 1}, next{6, 2};
}  // namespace makeup_slots

// The default touch sound of every button made while a bench is built.
inline constexpr const char* kBenchClickSound = "sfx/common/bottom icon click.mp3";
// The height of the tool benches.
inline constexpr float kToolBenchHeight = 350;

// Fields copied onto a ToolLayer when it is made (after the class values, so a record's own
// defaultTouchSound wins); absent ones keep the tool's defaults.
// Every field has an initialiser, so that records written with designated initialisers may leave
// any of them out.
struct ToolOptions {
    std::optional<bool> canPickUp{};
    std::optional<float> scaleOnPickUp{};
    std::optional<float> rotateOnPickUp{};
    std::optional<engine::Vec2> toolPointLocal{};  // image coordinates (default: the image centre)
    std::optional<std::string> touchSound{};
    std::optional<std::string> defaultTouchSound{};  // "" is silent
    std::optional<engine::Rect> moveBounds{};        // screen coordinates
    std::optional<float> minClickInterval{};         // seconds

    void applyTo(ToolLayer& tool) const;
};

template <class T>
ToolLayer::Ptr makeTool(ToolLayer::SpriteSource image, const ToolLayer::Options& options) {
    return ToolLayer::create<T>(std::move(image), options);
}

// One tool of a bench. x and y are the tool's lower-left corner within its page, for the running
// device class (the record lists read the device profile when they are made).
struct BenchToolRecord {
    using Make = ToolLayer::Ptr (*)(ToolLayer::SpriteSource image, const ToolLayer::Options& options);
    std::string image{};
    std::optional<std::string> pickupStateImage{};  // shown while the tool is held
    int tag = 0;                                    // need not be unique
    int page = 1;
    float x = 0, y = 0;
    int z = 1;
    BenchLayer::ShadowSource shadow{};
    std::optional<float> shadowX{}, shadowY{};
    ToolOptions toolOptions{};
    Make make = &makeTool<ToolLayer>;  // the tool's class (BenchTools.h)
};

// A bench of canvas width x 350 with `pages` pages holding the records' tools, in list order.
BenchLayer::Ptr createBench(const std::vector<BenchToolRecord>& records, int pages = 6);

// The record lists, for the running device class, the tools standing above the band that the
// banner keeps free along the bottom of the screen (`band` high: the scenes pass the scene kit's
// bannerBand(); by default the banner's whole height).
std::vector<BenchToolRecord> spaBenchRecords(float band = AdsPopupManager::bannerHeight());
std::vector<BenchToolRecord> makeupBenchRecords(float band = AdsPopupManager::bannerHeight());

// New benches of the spa (5 pages) and the makeup scene (6 pages), above a band that high.
BenchLayer::Ptr createSpaBench(float band = AdsPopupManager::bannerHeight());
BenchLayer::Ptr createMakeupBench(float band = AdsPopupManager::bannerHeight());

// The wardrobe strips of the dress-up (tiles "menu/19.png" to "menu/24.png") and of the boy
// dress-up ("menu/secondMod/4.png" to "menu/secondMod/9.png"), width x height (the scenes pass the
// canvas width and 238 on iPhone-class, 231 on iPad-class screens).
WardrobeStrip::Ptr createDressBench(float width, float height);
WardrobeStrip::Ptr createDressGroomBench(float width, float height);

// The design studio's toolbar with its three categories and the row of their items.
DesignBench::Ptr createDesignBench();

}  // namespace config_bench

}  // namespace game
