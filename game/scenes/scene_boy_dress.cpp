/*
 * Supplies the kit's shared dress-up with what is particular to the boys: a constant record of
 * lists, pictures, voices and ways out, and a figure object that the kit drives. A pick travels
 * from the kit to the figure as a category number and an item number, changes the session's outfit
 * record, and the picture is then redrawn from that record. Since the record lives in the session
 * and not in the figure, it outlasts the scene. The background has to be created before any other
 * call on the figure, because that is where the boy's layer comes into being.
 */
#include "game/scenes/scene_boy_dress.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/TextureCache.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/benches/config_bench.h"
#include "game/figures/CharacterFigures.h"
#include "game/scenes/kit/DressUp.h"

namespace game {

namespace scene_boy_dress {
namespace {

using CharacterFigures::BoyPart;

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::showLater,
                            .music = {kMusic},
                            .touchPause = true,
                            .purge = kit::Purge::allButTheHead};

constexpr int kFigureZ = 1000;

// Counts from 1 in the same order as kRecord.categories, so a category's number is its place in
// that list. The two have to be reordered together, or a tile would change the wrong garment.
enum Category { shirts = 1, trousers, suits, shoes, headwear, bags };

// The item counts given here are repeated in kGarments, which the state report searches. A list
// made longer only here would still dress the boy, but its new items would be absent from the
// report.
const kit::DressUpRecord kRecord{
    .categories = {{
        {"shirts", "dress-ladybro/icons/shirt/%d.png", 12},
        {"trousers", "dress-ladybro/icons/pants/%d.png", 12},
        {"suits", "dress-ladybro/icons/dress/%d.png", 12},
        {"shoes", "dress-ladybro/icons/shoes/%d.png", 10},
        {"headwear", "dress-ladybro/icons/headwear/%d.png", 10},
        {"bags", "dress-ladybro/icons/bags/%d.png", 12},
    }},
    .createBench = config_bench::createDressGroomBench,
    .closeImage = "menu/28b.png",
    .takeOffImage = kTakeOffImage,
    .designImage = nullptr,
    .voices =
        {
            "sfx/secondMod/2 - am I cute.mp3",
            "sfx/secondMod/3 - Fantastic.mp3",
            "sfx/secondMod/4 - nice.mp3",
            "sfx/secondMod/5 - is it cool.mp3",
            "sfx/secondMod/6 - so fashion and chic.mp3",
            "sfx/secondMod/7- love it.mp3",
            "sfx/secondMod/8 - Great.mp3",
            "sfx/secondMod/9 - my favorite.mp3",
            "sfx/secondMod/10 - Amazing.mp3",
        },
    .forward = {.to = kit::Destination::map,
                .way = kit::Way::fade,
                .delay = 1,
                .flag = &G::HandOverFlags::mapFromOtherScene},
    // The show's first stage, with the boy on.
    .next = {.to = kit::Destination::show,
             .handOver =
                 [] {
                     G::session.isShowGroom = true;
                     G::session.sceneId = 1;
                 }},
    .scanOnReset = false,
    .places =
        [] {
            // Worked out when the kit calls, not when kRecord is initialised, so the device class
            // and orientation are those of that moment. In landscape the bench and the list share
            // this one column picture and stand side by side; in portrait the bench has a panel
            // picture of its own.
            const char* column = G::byOrientation(
                G::byDeviceClass("menu/secondMod/dresslist/i4.png", "menu/secondMod/dresslist/i5.png",
                                 "menu/secondMod/dresslist/ipad.png"),
                G::byDeviceClass("menu/secondMod/dresslist/landscape/i4.png",
                                 "menu/secondMod/dresslist/landscape/i5.png",
                                 "menu/secondMod/dresslist/landscape/ipad.png"));
            return kit::DressUpPlaces{
                .benchPanel = G::byOrientation(
                    G::phoneOrTablet("menu/secondMod/2.png", "menu/secondMod/2-ipad.png"), column),
                .listPanel = column,
                .benchAlongSide = G::byOrientation(false, true),
                .figureLeft = 8};
        },
};

// The garments, as the state report names them.
struct GarmentName {
    BoyPart part;
    const char* name;
    // The highest item number that report() tries for this garment.
    int items;
};
constexpr GarmentName kGarments[] = {
    {BoyPart::shirt, "shirt", 12}, {BoyPart::trousers, "trousers", 12}, {BoyPart::suit, "suit", 12},
    {BoyPart::shoes, "shoes", 10}, {BoyPart::headwear, "headwear", 10}, {BoyPart::bag, "bag", 12},
};

// The boy on the show's first stage. Every pick, take-off and reset first updates the session's
// boyOutfit, then shows it on the figure the way the show's boy shows it, so the two never disagree.
class Boy : public kit::DressUpFigure {
  public:
    // Takes the number as it is; create() has already brought it into 1 to 4.
    explicit Boy(int model) : model_(model) {}
    Layer::Ptr createBackground(const engine::Rect& figureArea) override;
    void show() override;
    void pick(int category, int n) override;
    void takeOff(int category) override;
    void defaults() override;
    nlohmann::ordered_json report(const kit::DressUp& dressUp) const override;

  private:
    // The figure shows boyOutfit: what a show boy built from it shows.
    void dressFigure();

    const int model_;
    // Null until createBackground has run; the other methods use it without a check.
    SpriteLayer::Ptr boy_;
};

Layer::Ptr Boy::createBackground(const engine::Rect& figureArea) {
    SpriteLayer::Ptr background = SpriteLayer::create(std::string(
        G::byOrientation(G::byDeviceClass("backgrounds/background-5-3.png", "backgrounds/background-5-2.png",
                                          "backgrounds/background-5-1.png"),
                         G::byDeviceClass("backgrounds/landscape/background-5-3.png",
                                          "backgrounds/landscape/background-5-2.png",
                                          "backgrounds/landscape/background-5-1.png"))));
    background->setPosition(G::device.canvasCenter);
    boy_ = CharacterFigures::createBoyFigure(model_);
    const CharacterFigures::Placement at =
        CharacterFigures::fitInto(*boy_, figureArea, kit::dressup::kMaxFigureScale, kFigureZ);
    // The fitted place is converted into the background's own coordinates, because the boy becomes
    // its child. The background must therefore have its final position before this line.
    boy_->setPosition(background->convertToNodeSpace(at.position));
    boy_->setScale(at.scale);
    background->addChild(boy_, at.z, kBoyTag);
    return background;
}

// A boy chosen again keeps his outfit, another starts in his defaults.
void Boy::show() {
    OutfitState::boySelection(model_);
    // Comes after the selection because it draws whatever the session's outfit holds at that
    // moment.
    dressFigure();
}

// A shirt or trousers go with the other of the two, never with a suit; a suit goes alone. What the
// figure shows beside them is recorded as worn, so that the show dresses him the same.
void Boy::pick(int category, int n) {
    // A reference into the session, so each assignment below changes the stored outfit itself.
    OutfitState::BoyOutfit& o = G::session.boyOutfit;
    const OutfitState::BoyDefaults& own = OutfitState::boyDefaultsOf(model_);
    switch (category) {
        case shirts:
            o.shirt = n;
            o.dress = -1;
            // The test takes in both 0 and -1. With suit 5 on, the record is dress 5, shirt -1,
            // pants -1; picking shirt 3 gives shirt 3 and dress -1, and the pants become this
            // boy's default. Had pants 7 been recorded, they would stay 7.
            if (o.pants <= 0) o.pants = own.pants;
            break;
        case trousers:
            o.pants = n;
            o.dress = -1;
            if (o.shirt <= 0) o.shirt = own.shirt;
            break;
        case suits:
            // Both other garments go to -1 so that a later shirt or trousers pick sees its partner
            // as missing and fills it in.
            o.dress = n;
            o.shirt = -1;
            o.pants = -1;
            break;
        case shoes:
            // Shoes, headwear and bags change no field but their own, so they stay on when the boy
            // changes between a suit and a shirt with trousers.
            o.shoes = n;
            break;
        case headwear:
            o.headwear = n;
            break;
        case bags:
            o.bags = n;
            break;
    }
    dressFigure();
}

// Shirts, trousers and suits fall back to their base item 1; shoes, headwear and bags come off.
void Boy::takeOff(int category) {
    OutfitState::BoyOutfit& o = G::session.boyOutfit;
    switch (category) {
        case shirts:
            o.shirt = 1;
            o.dress = -1;
            // The missing partner becomes item 1 here, not the boy's default as in pick(). With
            // suit 4 on, taking off the shirt leaves shirt 1, pants 1 and no suit.
            if (o.pants <= 0) o.pants = 1;
            break;
        case trousers:
            o.pants = 1;
            o.dress = -1;
            if (o.shirt <= 0) o.shirt = 1;
            break;
        case suits:
            // Unlike a picked suit, this leaves the shirt and pants fields alone: shirt 3 and
            // pants 2 stay recorded, and picking shirt 6 afterwards brings back pants 2 with it.
            o.dress = 1;
            break;
        case shoes:
            o.shoes = 0;
            break;
        case headwear:
            o.headwear = 0;
            break;
        case bags:
            o.bags = 0;
            break;
    }
    dressFigure();
}

void Boy::defaults() {
    OutfitState::boyDefaults(model_);
    dressFigure();
}

void Boy::dressFigure() {
    // As built, but for the shirt and trousers, which the outfit always names (or a suit hides).
    for (BoyPart p : {BoyPart::suit, BoyPart::shoes, BoyPart::headwear, BoyPart::bag})
        CharacterFigures::hidePart(*boy_, p);
    // Has to follow the hiding: the other way round, the loop would take off the pieces just put
    // on.
    CharacterFigures::showBoyOutfit(*boy_);
}

// Reads the garments back from the figure and not from the outfit record, so the report tells what
// is really drawn. An item is recognised by its texture: the sprite's texture object is compared
// with the cached one of each item picture in turn.
nlohmann::ordered_json Boy::report(const kit::DressUp& dressUp) const {
    nlohmann::ordered_json shown = nlohmann::ordered_json::object();
    const engine::TextureCache& cache = engine::TextureCache::shared();
    for (const GarmentName& g : kGarments) {
        const SpriteLayer::Ptr part = CharacterFigures::part(*boy_, g.part);
        const SpriteLayer::SpritePtr sprite = part->getSprite();
        // A hidden part may still carry the picture of its last item, so visibility is checked
        // before any texture is compared.
        if (!part->isVisible() || !sprite) continue;
        // The item whose picture it draws.
        for (int n = 1; n <= g.items; ++n)
            if (auto texture = cache.get(CharacterFigures::boyArt(g.part, n));
                texture && texture == sprite->getTexture()) {
                // For headwear 4, numbers 1 to 3 find no match, 4 does, and the search stops with
                // "headwear": 4. A part that matches no cached picture gets no entry.
                shown[g.name] = n;
                break;
            }
    }
    // Starts as JSON null and stays so when no category is open.
    nlohmann::ordered_json category = nullptr;
    if (std::optional<int> open = dressUp.openCategory()) category = dressUp.categoryName(*open);
    return {{"category", category}, {"listShown", dressUp.listAskedIn()}, {"shown", shown}};
}

}  // namespace

std::shared_ptr<engine::Scene> create(int model) {
    if (model < 1 || model > 4) {
        // Logged before the number is replaced, so the line shows the one that was asked for: 0 or
        // 5 appears as such, and boy 1 is built.
        G::log("boy dress-up: there is no boy %d, boy 1 comes instead", model);
        model = 1;
    }
    return kit::create<kit::DressUp>(kEntry, kRecord, std::make_unique<Boy>(model));
}

}  // namespace scene_boy_dress

}  // namespace game
