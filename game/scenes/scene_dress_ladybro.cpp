/*
 * Lets the player dress one of four boys: a bench tile opens that category's item list, and a tap
 * in the list writes an item number into G::session.boyOutfit. The session's outfit is the one
 * source of truth: pick, takeOff and resetOutfit change it first and then call dressFigure, which
 * redraws the boy from it. The bench and the list take turns on screen, one sliding out as the
 * other slides in. build() makes the nodes that the other methods reach through members, so it has
 * to run before enter() and before any handler.
 */
#include "game/scenes/scene_dress_ladybro.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/benches/WardrobeStrip.h"
#include "game/benches/config_bench.h"
#include "game/benches/config_tools.h"
#include "game/figures/CharacterFigures.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_dress_ladybro {
namespace {

using CharacterFigures::BoyPart;
using engine::Vec2;

constexpr const char* kOpenSound = "sfx/common/bottom icon click.mp3";
constexpr const char* kCloseSound = "sfx/common/share close.mp3";
constexpr const char* kCloseImage = "menu/28b.png";
constexpr const char* kListPanelImage = "menu/secondMod/1.png";

// Picked on the second pick since a list was built.
const std::vector<std::string> kVoices = {
    "sfx/secondMod/2 - am I cute.mp3",
    "sfx/secondMod/3 - Fantastic.mp3",
    "sfx/secondMod/4 - nice.mp3",
    "sfx/secondMod/5 - is it cool.mp3",
    "sfx/secondMod/6 - so fashion and chic.mp3",
    "sfx/secondMod/7- love it.mp3",
    "sfx/secondMod/8 - Great.mp3",
    "sfx/secondMod/9 - my favorite.mp3",
    "sfx/secondMod/10 - Amazing.mp3",
};

// The values double as the bench tiles' tags and, less one, as indexes into kCategoryRows and
// picks_, so their order must stay that of the rows. The enum is unscoped so that it compares with
// the plain int a tile hands over.
enum Category { shirts = 1, trousers, suits, shoes, headwear, bags };
// Must match the enum and the rows: a larger count would leave trailing rows with null strings.
constexpr int kCategories = 6;

struct CategoryRow {
    const char* name;   // in the state report
    const char* icons;  // "%d" for the item number
    int items;
    BoyPart part;
};
// By the bench tile's tag, from 1.
constexpr CategoryRow kCategoryRows[kCategories] = {
    {"shirts", "dress-ladybro/icons/shirt/%d.png", 12, BoyPart::shirt},
    {"trousers", "dress-ladybro/icons/pants/%d.png", 12, BoyPart::trousers},
    {"suits", "dress-ladybro/icons/dress/%d.png", 12, BoyPart::suit},
    {"shoes", "dress-ladybro/icons/shoes/%d.png", 10, BoyPart::shoes},
    {"headwear", "dress-ladybro/icons/headwear/%d.png", 10, BoyPart::headwear},
    {"bags", "dress-ladybro/icons/bags/%d.png", 12, BoyPart::bag},
};

// Takes 1 to 6 and checks nothing: 4 gives row 3, the shoes, while 0 would read outside the array.
const CategoryRow& rowOf(int category) {
    return kCategoryRows[size_t(category - 1)];
}

// The garments, as the state report names them.
struct GarmentName {
    BoyPart part;
    const char* name;
    // The highest number sceneState tries for the part, so a garment that gains items needs the
    // new count here as well as in kCategoryRows.
    int items;
};
constexpr GarmentName kGarments[] = {
    {BoyPart::shirt, "shirt", 12}, {BoyPart::trousers, "trousers", 12}, {BoyPart::suit, "suit", 12},
    {BoyPart::shoes, "shoes", 10}, {BoyPart::headwear, "headwear", 10}, {BoyPart::bag, "bag", 12},
};

// Replaces the first "%d" only; a pattern without one comes back unchanged. The shirt pattern with
// 7 ends in "shirt/7.png".
std::string fill(const char* pattern, int n) {
    std::string s = pattern;
    const size_t at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
    return s;
}

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::showLater,
                            .music = {kMusic},
                            .touchPause = true,
                            .purge = kit::Purge::allButTheHead};

// The bench and the list are children of the root, not of their panels, so they need their own
// places above them. The sparkle lies over the boy and the panels but under the tiles and items.
constexpr int kBackgroundZ = -1000, kPanelZ = 1, kSparkleZ = 100, kBenchZ = 1001, kListZ = 1002;
constexpr int kClosePriority = 1, kBenchPriority = 30, kListPriority = 40;
constexpr double kSlideTime = 0.2;
constexpr double kSparkleTime = 2;
// The bench stands this far below the canvas bottom.
constexpr float kBenchDrop = 20;
// The item list: 204 x 420, its items 25 right of its centre line and 30 apart.
constexpr float kListWidth = 204, kListHeight = 420, kListItemOffset = 25, kListSpacing = 30;
// On the list panel (from its centre): the list, so that the items stand on the panel's centre
// line, and above it the close button.
constexpr Vec2 kListOnPanel{-kListItemOffset, -45};
constexpr Vec2 kCloseOnPanel{0, 240};

// Holds only the view's state. What the boy wears is kept in the session, so it is still there for
// the show when this layer is gone.
class BoyDressLayer : public kit::Root<>, public kit::Reporting {
  public:
    BoyDressLayer(const kit::Entry& entry, int model) : Root(entry), model_(model) {}
    void build() override;
    nlohmann::ordered_json sceneState() const override;

  protected:
    void enter() override;

  private:
    // The list panel's centre with the list in or out.
    Vec2 listPanelPlace(bool in) const;
    Vec2 benchPanelPlace(bool in) const;
    Vec2 benchPlace(bool in) const;
    void slideList(bool in, double duration);
    void slideBench(bool in);

    void openCategory(int category);
    void buildList(int category);
    void closeList();
    void pick(int category, int n);
    void takeOff(int category);
    void resetOutfit();
    void leaveForTheShow();
    // The figure shows boyOutfit: what a show boy built from it shows.
    void dressFigure();
    void startSparkle();

    const int model_;
    SpriteLayer::Ptr background_, boy_, benchPanel_, listPanel_;
    ButtonLayer::Ptr close_;
    // Null when the particle system could not be made; the scene then works without it.
    std::shared_ptr<engine::ParticleSystem> sparkle_;
    MenuLayer::Ptr menu_;
    WardrobeStrip::Ptr bench_;
    Sidebar::Ptr list_;
    // Empty until a tile is first tapped. It keeps its value when the list closes, which lets
    // openCategory reuse the list.
    std::optional<int> workingCategory_;  // the category the list shows
    // Picks since each category's list was last built, at index category - 1.
    std::array<int, kCategories> picks_{};
    // Set when a slide starts, so it tells where the list is heading, not whether it has arrived.
    bool listIn_ = false;
};

// --- building ---

void BoyDressLayer::build() {
    // The background: the show's first stage, on the canvas.
    background_ = SpriteLayer::create(
        std::string(G::byDeviceClass("backgrounds/background-5-3.png", "backgrounds/background-5-2.png",
                                     "backgrounds/background-5-1.png")));
    background_->setPosition(G::device.canvasCenter);
    addChild(background_, kBackgroundZ, kBackgroundTag);

    // The boy.
    boy_ = CharacterFigures::createBoyFigure(model_);
    const CharacterFigures::Placement at = CharacterFigures::boyPlacement(CharacterFigures::Variant::dressUp);
    // The placement is given outside the background's own space, while the boy is its child. The
    // background must therefore be positioned and attached before this conversion.
    boy_->setPosition(background_->convertToNodeSpace(at.position));
    boy_->setScale(at.scale);
    background_->addChild(boy_, at.z, kBoyTag);

    // The panels and the close button.
    benchPanel_ = SpriteLayer::create(
        std::string(G::phoneOrTablet("menu/secondMod/2.png", "menu/secondMod/2-ipad.png")));
    benchPanel_->setPosition(benchPanelPlace(true));
    addChild(benchPanel_, kPanelZ, kBenchPanelTag);
    listPanel_ = SpriteLayer::create(kListPanelImage);
    // listPanelPlace reads the panel's width, so the panel has to exist before its place, or that
    // of the close button and the list, is asked for.
    listPanel_->setPosition(listPanelPlace(false));
    addChild(listPanel_, kPanelZ, kListPanelTag);
    close_ = ButtonLayer::create(std::string(kCloseImage));
    close_->minClickInterval = 0.5f;
    close_->setPosition(listPanelPlace(false) + kCloseOnPanel);
    close_->clickHandler = [this](ButtonLayer&) { closeList(); };
    addChild(close_, kPanelZ, kCloseButtonTag);
    close_->setTouchPriority(kClosePriority);
    addToTouchResponders(close_);

    // The sparkle, stopped.
    sparkle_ = engine::ParticleSystem::create(
        G::phoneOrTablet("particles/dressblink.plist", "particles/dressblink-ipad.plist"));
    if (sparkle_) {
        sparkle_->stop();
        sparkle_->setPosition(G::device.canvasCenter);
        addChild(sparkle_, kSparkleZ, kSparkleTag);
    }

    // The menu bar.
    menu_ = kit::addMenuBar(*this, config_menu::createDressMenu({.screenshotLayer = background_}),
                            {.forward = {.to = kit::Destination::map,
                                         .way = kit::Way::fade,
                                         .delay = 1,
                                         .flag = &G::HandOverFlags::mapFromOtherScene},
                             .resetDelay = 0.2,
                             .reset = [this] { resetOutfit(); },
                             .tag = kMenuTag});

    // The bench: the six tiles and the next-activity button.
    bench_ =
        config_bench::createDressGroomBench(G::device.canvasSize.width, G::phoneOrTablet(238.0f, 231.0f));
    bench_->setPosition(benchPlace(true));
    // Each handler keeps its own copy of n, which is the category. A tile the bench does not have
    // is passed over.
    for (int n = 1; n <= kCategories; ++n)
        if (WardrobeTile::Ptr tile = bench_->tile(n)) tile->onClick = [this, n] { openCategory(n); };
    if (WardrobeButton::Ptr next = bench_->nextButton()) {
        next->enableOnTouchAnimation = true;
        next->onClick = [this] { leaveForTheShow(); };
    }
    addChild(bench_, kBenchZ, kBenchTag);
    bench_->setTouchPriority(kBenchPriority);
    addToTouchResponders(bench_);

    // The item list, out of sight.
    list_ = Sidebar::create(kListWidth, kListHeight, kListItemOffset, kListSpacing);
    list_->setPosition(listPanelPlace(false) + kListOnPanel);
    addChild(list_, kListZ, kListTag);
    list_->setTouchPriority(kListPriority);
    addToTouchResponders(list_);
}

void BoyDressLayer::enter() {
    // The session is told which boy this is before dressFigure reads from it.
    OutfitState::boySelection(model_);
    dressFigure();
    slideList(false, 0);
    if (WardrobeButton::Ptr next = bench_->nextButton())
        kit::attentionHop(*next, next->getContentSize().height / 2);
    bench_->scanThroughAnimate(0.5, 0.5);
}

// --- sliding ---

Vec2 BoyDressLayer::listPanelPlace(bool in) const {
    // In, the panel's right edge lies on the canvas's right edge; out, its left edge does, just
    // out of sight. On a canvas from 0 to 640 with a panel 200 wide, the centre is at x 540 in and
    // at 740 out.
    const float half = listPanel_->getContentSize().width / 2;
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width;
    return {in ? right - half : right + half, G::device.canvasCenter.y};
}

Vec2 BoyDressLayer::benchPanelPlace(bool in) const {
    return kit::bottomEdgePlace(*benchPanel_, in);
}

Vec2 BoyDressLayer::benchPlace(bool in) const {
    return kit::bottomEdgePlace(*bench_, in, kBenchDrop);
}

// The panel, the list and the close button go together, to absolute places.
void BoyDressLayer::slideList(bool in, double duration) {
    listIn_ = in;
    // All three places come from this one centre, which keeps the parts aligned: with the panel at
    // (540, 480), the list goes to (515, 435) and the close button to (540, 720).
    const Vec2 panel = listPanelPlace(in);
    kit::slideTo(*listPanel_, panel, duration);
    kit::slideTo(*list_, panel + kListOnPanel, duration);
    kit::slideTo(*close_, panel + kCloseOnPanel, duration);
}

void BoyDressLayer::slideBench(bool in) {
    kit::slideTo(*benchPanel_, benchPanelPlace(in), kSlideTime);
    kit::slideTo(*bench_, benchPlace(in), kSlideTime);
}

// --- the list ---

void BoyDressLayer::openCategory(int category) {
    engine::AudioEngine::shared().playEffect(kOpenSound, false);
    slideBench(false);
    slideList(true, kSlideTime);
    // Reopening the category shown last keeps its items and its pick count. Shirts, close, shirts
    // builds once; shirts, bags, shirts builds three times, and the shirts count from 0 again. The
    // empty value before the first tap differs from every category, so the first tap builds.
    if (workingCategory_ != category) {
        workingCategory_ = category;
        buildList(category);
    }
}

void BoyDressLayer::buildList(int category) {
    const CategoryRow& row = rowOf(category);
    list_->clear();
    // A fresh list starts a fresh count, so its second pick can bring a voice again.
    picks_[size_t(category - 1)] = 0;
    // Items go in from the highest number down to 1, with the take-off item last: for shoes 10, 9
    // and so on to 1. The tag carries the item number to pick().
    for (int n = row.items; n >= 1; --n)
        list_->addItem(fill(row.icons, n), n,
                       [this, category](Layer& item, float, float) { pick(category, item.getTag()); });
    // Has its own handler, so that its tag never reaches pick(), which would store it as an item
    // number.
    list_->addItem(kTakeOffImage, kTakeOffTag, [this, category](Layer&, float, float) { takeOff(category); });
    list_->scanThroughAnimate(0.1, 0.3);
    // Comes after clear() has let the former icons go and the new ones are in place, so that the
    // new list's pictures count as used.
    engine::TextureCache::shared().removeUnused();
}

void BoyDressLayer::closeList() {
    // Only the places change: the items, workingCategory_ and the pick count stay, and the report
    // goes on naming the category with listShown false.
    slideList(false, kSlideTime);
    slideBench(true);
    engine::AudioEngine::shared().playEffect(kCloseSound, false);
}

// --- the outfit ---

// A shirt or trousers go with the other of the two, never with a suit; a suit goes alone. What the
// figure shows beside them is recorded as worn, so that the show dresses him the same.
void BoyDressLayer::pick(int category, int n) {
    // A reference, so the assignments below change the session itself.
    OutfitState::BoyOutfit& o = G::session.boyOutfit;
    const OutfitState::BoyDefaults& own = OutfitState::boyDefaultsOf(model_);
    switch (category) {
        case shirts:
            o.shirt = n;
            o.dress = -1;
            // Catches both 0 and the -1 a suit leaves. From suit 4 (shirt and trousers -1),
            // picking shirt 7 gives shirt 7, no suit and this boy's own default trousers; picking
            // trousers 3 next keeps shirt 7.
            if (o.pants <= 0) o.pants = own.pants;
            break;
        case trousers:
            o.pants = n;
            o.dress = -1;
            if (o.shirt <= 0) o.shirt = own.shirt;
            break;
        case suits:
            o.dress = n;
            o.shirt = -1;
            o.pants = -1;
            break;
        case shoes:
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
    startSparkle();
    // Equal to 2, not at least 2: the first pick and those from the third on bring no voice.
    // Picking the same item twice counts as two picks.
    if (++picks_[size_t(category - 1)] == 2) config_tools::playSoundInArray(kVoices);
}

// Shirts, trousers and suits fall back to their base item 1; shoes, headwear and bags come off.
void BoyDressLayer::takeOff(int category) {
    OutfitState::BoyOutfit& o = G::session.boyOutfit;
    switch (category) {
        case shirts:
            o.shirt = 1;
            o.dress = -1;
            // The missing half becomes item 1 here, not the boy's own default as in pick(). Taking
            // the shirt off after a suit leaves shirt 1 with trousers 1.
            if (o.pants <= 0) o.pants = 1;
            break;
        case trousers:
            o.pants = 1;
            o.dress = -1;
            if (o.shirt <= 0) o.shirt = 1;
            break;
        case suits:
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

void BoyDressLayer::resetOutfit() {
    slideList(false, kSlideTime);
    slideBench(true);
    // The outfit must be back at the defaults before the figure is redrawn from it. The list's
    // items and pick count are left as they were.
    OutfitState::boyDefaults(model_);
    dressFigure();
}

void BoyDressLayer::dressFigure() {
    // As built, but for the shirt and trousers, which the outfit always names (or a suit hides).
    for (BoyPart p : {BoyPart::suit, BoyPart::shoes, BoyPart::headwear, BoyPart::bag})
        CharacterFigures::hidePart(*boy_, p);
    // Has to follow the hiding: the other way round, the garments just shown would vanish, and
    // without the hiding a bag taken off could stay in view.
    CharacterFigures::showBoyOutfit(*boy_);
}

void BoyDressLayer::startSparkle() {
    // A pick during a running sparkle neither restarts nor prolongs it, so a run has just one stop
    // waiting. With picks at 0 and 1.5 s it still ends at 2 s; a pick after that starts a new run.
    if (!sparkle_ || sparkle_->isActive()) return;
    sparkle_->resetSystem();
    // A plain pointer is enough, as the layer owns both the sparkle and the timer.
    engine::ParticleSystem* s = sparkle_.get();
    scheduleOnce([s] { s->stop(); }, kSparkleTime);
}

// --- ways out ---

void BoyDressLayer::leaveForTheShow() {
    // The outfit needs no handing over, being in the session already; only the groom flag and the
    // scene number are set on the way out.
    kit::leave(*this, {.to = kit::Destination::show, .handOver = [] {
                           G::session.isShowGroom = true;
                           G::session.sceneId = 1;
                       }});
}

// --- the report ---

nlohmann::ordered_json BoyDressLayer::sceneState() const {
    // An explicit object, since a default JSON value would be reported as null when no garment is
    // shown.
    nlohmann::ordered_json shown = nlohmann::ordered_json::object();
    const engine::TextureCache& cache = engine::TextureCache::shared();
    for (const GarmentName& g : kGarments) {
        const SpriteLayer::Ptr part = CharacterFigures::part(*boy_, g.part);
        // The report reads what the figure draws, not boyOutfit. The part's texture is compared
        // with the cached picture of each item number, and a picture not in the cache is skipped.
        // With trousers 3 drawn, 1 and 2 do not match and 3 is reported; a part that is hidden or
        // matches no item is left out.
        const SpriteLayer::SpritePtr sprite = part->getSprite();
        if (!part->isVisible() || !sprite) continue;
        // The item whose picture it draws.
        for (int n = 1; n <= g.items; ++n)
            if (auto texture = cache.get(CharacterFigures::boyArt(g.part, n));
                texture && texture == sprite->getTexture()) {
                shown[g.name] = n;
                break;
            }
    }
    // Stays null until a category has been opened.
    nlohmann::ordered_json category = nullptr;
    if (workingCategory_) category = rowOf(*workingCategory_).name;
    return {{"category", category}, {"listShown", listIn_}, {"shown", shown}};
}

}  // namespace

std::shared_ptr<engine::Scene> create(int model) {
    // The model is checked only here, before the layer uses it for the figure and the defaults; 0
    // or 5 becomes boy 1, with a line in the log.
    if (model < 1 || model > 4) {
        G::log("boy dress-up: there is no boy %d, boy 1 comes instead", model);
        model = 1;
    }
    return kit::create<BoyDressLayer>(kEntry, model);
}

}  // namespace scene_dress_ladybro

}  // namespace game
