#include "game/scenes/scene_dress.h"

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
#include "game/benches/config_bench.h"
#include "game/benches/config_tools.h"
#include "game/figures/CharacterFigures.h"
#include "game/figures/FaceTags.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_dress {
namespace {

using CharacterFigures::GirlPart;
using engine::Vec2;

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::show,
                            .music = {kMusic, kit::Music::onFlag, &G::HandOverFlags::dressFromMap},
                            .touchPause = true,
                            .purge = kit::Purge::allButTheHead};

// Drawing order and touch priority of the root's children.
constexpr int kBackgroundZ = -1000, kPanelZ = 1, kButtonZ = 1, kSparkleZ = 100, kBenchZ = 1001, kListZ = 1002;
constexpr int kFigureZ = 1000;
constexpr int kButtonPriority = 1, kBenchPriority = 30, kListPriority = 40;
// The bench's bottom lies this far below the canvas bottom.
constexpr float kBenchDrop = 20;
// The item list: its size, the items' column right of its centre line, their spacing.
constexpr float kListWidth = 204, kListHeight = 420, kListItemOffset = 25, kListItemSpacing = 30;
// Between the list panel's top edge and the close button.
constexpr float kPanelMargin = 16;
// The list's scan after each build and the bench's on entry and reset.
constexpr double kListScanDelay = 0.1, kListScanTime = 0.3, kBenchScanDelay = 0.5, kBenchScanTime = 0.5;
constexpr double kResetDelay = 0.2, kForwardDelay = 1;
constexpr const char* kSparkleStopKey = "scene_dress.sparkleStop";

// The categories, in tile order.
struct CategoryRow {
    const char* name;  // as the driver's report shows it
    const char* icon;  // "%d": the item number
    int items;
    GirlPart part;  // the figure part the category dresses (a top and a dress have two more)
};
constexpr std::array<CategoryRow, 6> kCategories = {{
    {"tops", "dress/icons/top/%d.png", 30, GirlPart::topFront},
    {"bottoms", "dress/icons/Bottoms/%d.png", 30, GirlPart::bottoms},
    {"dresses", "dress/icons/dress/%d.png", 30, GirlPart::dressFront},
    {"shoes", "dress/icons/shoes/%d.png", 10, GirlPart::shoes},
    {"headwear", "dress/icons/headwear/%d.png", 12, GirlPart::headwear},
    {"bags", "dress/icons/bags/%d.png", 12, GirlPart::bag},
}};

const CategoryRow& rowOf(Category c) {
    return kCategories[size_t(c) - 1];
}

// Said after the second pick of a list.
const std::vector<std::string> kVoices = {
    "sfx/dress/2 - am I cute.mp3",  "sfx/dress/3 - Fantastic.mp3",           "sfx/dress/4 - nice.mp3",
    "sfx/dress/5 - is it cool.mp3", "sfx/dress/6 - so fashion and chic.mp3", "sfx/dress/7- love it.mp3",
    "sfx/dress/8 - Great.mp3",      "sfx/dress/9 - my favorite.mp3",         "sfx/dress/10 - Amazing.mp3",
};

std::string fill(const char* pattern, int n) {
    std::string s = pattern;
    const size_t at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
    return s;
}

// The figure parts the report names, with the highest item number each can show.
struct ReportedPart {
    const char* name;
    GirlPart part;
    int items;
};
constexpr ReportedPart kReported[] = {
    {"hair", GirlPart::hair, 36},
    {"headwear", GirlPart::headwear, 12},
    {"topFront", GirlPart::topFront, 30},
    {"topBack1", GirlPart::topBack1, 30},
    {"topBack2", GirlPart::topBack2, 30},
    {"bottoms", GirlPart::bottoms, 30},
    {"dressFront", GirlPart::dressFront, 30},
    {"dressBack", GirlPart::dressBack, 30},
    {"dressFront2", GirlPart::dressFront2, 30},
    {"bag", GirlPart::bag, 12},
    {"shoes", GirlPart::shoes, 10},
};

class DressLayer : public kit::Root<>, public kit::Reporting {
  public:
    using Root::Root;
    void build() override;
    nlohmann::ordered_json sceneState() const override;

  protected:
    void enter() override;
    void exit() override;

  private:
    // Where the list panel's centre is with the list in or out; the list and the close button keep
    // their places beside it.
    Vec2 listPanelPlace(bool in) const;
    Vec2 benchPanelPlace(bool in) const;
    Vec2 benchPlace(bool in) const;
    void slideList(bool in, bool animated);
    void slideBench(bool in);

    void openCategory(Category c);
    void buildList(Category c);
    void pick(Category c, int n);
    void takeOff(Category c);
    void closeList();
    void reset();
    void sparkle();

    SpriteLayer& figure() const { return *figure_; }

    Layer::Ptr background_;
    SpriteLayer::Ptr figure_;
    SpriteLayer::Ptr benchPanel_, listPanel_;
    ButtonLayer::Ptr closeButton_, designButton_;
    std::shared_ptr<engine::ParticleSystem> sparkle_;
    MenuLayer::Ptr menu_;
    WardrobeStrip::Ptr bench_;
    Sidebar::Ptr list_;
    // The list's category (its workingCategory), and each category's picks since its list was built.
    std::optional<Category> workingCategory_;
    std::array<int, 7> picks_{};
};

void DressLayer::build() {
    // The background layer: the boutique and the girl; what the menu bar photographs.
    background_ = Layer::create();
    auto picture = SpriteLayer::create(G::byDeviceClass("backgrounds/background-2-3.png",
                                                        "backgrounds/background-2-2.png",
                                                        "backgrounds/background-2-1.png"));
    picture->setPosition(G::device.canvasCenter);
    background_->addChild(picture, 0);
    figure_ = CharacterFigures::createGirlFigure(CharacterFigures::Variant::dressUp);
    const CharacterFigures::Placement at =
        CharacterFigures::girlPlacement(CharacterFigures::Variant::dressUp);
    figure_->setPosition(at.position);
    figure_->setScale(at.scale);
    background_->addChild(figure_, kFigureZ, kFigureTag);
    addChild(background_, kBackgroundZ, kBackgroundTag);

    // The panels behind the bench and the list.
    benchPanel_ = SpriteLayer::create(G::phoneOrTablet("menu/3.png", "menu/3-ipad.png"));
    benchPanel_->setPosition(benchPanelPlace(true));
    addChild(benchPanel_, kPanelZ, kBenchPanelTag);
    listPanel_ = SpriteLayer::create("menu/1.png");
    listPanel_->setPosition(listPanelPlace(true));
    addChild(listPanel_, kPanelZ, kListPanelTag);

    // The close button rides at the top of the list panel.
    closeButton_ = ButtonLayer::create(std::string(kCloseImage));
    closeButton_->minClickInterval = 0.5f;
    addChild(closeButton_, kButtonZ, kCloseButtonTag);
    closeButton_->setTouchPriority(kButtonPriority);
    addToTouchResponders(closeButton_);

    // The design button, in the free corner left of the girl, above the bench.
    designButton_ = ButtonLayer::create(std::string(kDesignImage));
    const engine::Size d = designButton_->getContentSize();
    const float margin = 12;
    designButton_->setPosition(
        G::device.canvasOrigin.x + margin + d.width / 2,
        G::device.canvasOrigin.y + benchPanel_->getContentSize().height + margin + d.height / 2);
    designButton_->clickHandler = [this](ButtonLayer&) {
        kit::leave(*this, {.to = kit::Destination::design});
    };
    addChild(designButton_, kButtonZ, kDesignButtonTag);
    designButton_->setTouchPriority(kButtonPriority);
    addToTouchResponders(designButton_);

    // The sparkle, made once and stopped; each pick restarts it in place.
    sparkle_ = engine::ParticleSystem::create(
        G::phoneOrTablet("particles/dressblink.plist", "particles/dressblink-ipad.plist"));
    if (sparkle_) {
        sparkle_->stop();
        sparkle_->setPosition(G::device.canvasCenter);
        addChild(sparkle_, kSparkleZ, kSparkleTag);
    }

    // The menu bar: forward to the map, the reset, the camera on the background layer, home.
    menu_ = kit::addMenuBar(*this, config_menu::createDressMenu({.screenshotLayer = background_}),
                            {.forward = {.to = kit::Destination::map,
                                         .delay = kForwardDelay,
                                         .flag = &G::HandOverFlags::mapFromOtherScene},
                             .resetDelay = kResetDelay,
                             .reset = [this] { reset(); },
                             .tag = kMenuTag});

    // The bench: the six tiles and the next-activity button.
    bench_ = config_bench::createDressBench(G::device.canvasSize.width, G::phoneOrTablet(238.0f, 231.0f));
    bench_->setPosition(benchPlace(true));
    addChild(bench_, kBenchZ, kBenchTag);
    bench_->setTouchPriority(kBenchPriority);
    addToTouchResponders(bench_);

    // The item list.
    list_ = Sidebar::create(kListWidth, kListHeight, kListItemOffset, kListItemSpacing);
    addChild(list_, kListZ, kListTag);
    list_->setTouchPriority(kListPriority);
    addToTouchResponders(list_);
    slideList(true, false);
}

Vec2 DressLayer::listPanelPlace(bool in) const {
    const engine::Size p = listPanel_->getContentSize();
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width;
    const float bottom = G::device.canvasOrigin.y + G::byDeviceClass(210.0f, 360.0f, 250.0f);
    return {in ? right - p.width / 2 : right + p.width / 2, bottom + p.height / 2};
}

Vec2 DressLayer::benchPanelPlace(bool in) const {
    const float h = benchPanel_->getContentSize().height;
    return {G::device.canvasCenter.x, G::device.canvasOrigin.y + (in ? h / 2 : -h / 2)};
}

Vec2 DressLayer::benchPlace(bool in) const {
    const float h = bench_->getContentSize().height;
    return {G::device.canvasOrigin.x + G::device.canvasSize.width / 2,
            G::device.canvasOrigin.y + (in ? h / 2 : -h / 2) - kBenchDrop};
}

void DressLayer::slideList(bool in, bool animated) {
    const double time = animated ? kSlideTime : 0;
    // The close button at the top of the panel, the list centred below it; the list's items stand
    // kListItemOffset right of its centre line, so the list stands that much left of the panel's.
    const Vec2 panel = listPanelPlace(in);
    const float bottom = panel.y - listPanel_->getContentSize().height / 2;
    const float close = closeButton_->getContentSize().height;
    const float listMiddle = bottom + (listPanel_->getContentSize().height - close - kPanelMargin) / 2;
    const float closeMiddle = bottom + listPanel_->getContentSize().height - kPanelMargin - close / 2;
    kit::slideTo(*listPanel_, panel, time);
    kit::slideTo(*list_, {panel.x - kListItemOffset, listMiddle}, time);
    kit::slideTo(*closeButton_, {panel.x, closeMiddle}, time);
}

void DressLayer::slideBench(bool in) {
    kit::slideTo(*benchPanel_, benchPanelPlace(in), kSlideTime);
    kit::slideTo(*bench_, benchPlace(in), kSlideTime);
}

void DressLayer::enter() {
    OutfitState::defaultFill();
    CharacterFigures::showGirlOutfit(figure());
    engine::AudioEngine::shared().playEffect(kGreeting, false);
    CharacterFigures::attachHead(figure());
    slideList(false, false);

    closeButton_->clickHandler = [this](ButtonLayer&) { closeList(); };
    for (int n = 1; n <= WardrobeStrip::kTiles; ++n)
        if (WardrobeTile::Ptr tile = bench_->tile(n))
            tile->onClick = [this, n] { openCategory(Category(n)); };
    if (WardrobeButton::Ptr next = bench_->nextButton()) {
        next->onClick = [this] {
            kit::leave(*this, {.to = kit::Destination::design, .handOver = [] {
                                   G::session.sceneId = 1;
                                   G::session.isShowGroom = false;
                               }});
        };
        next->enableOnTouchAnimation = true;
        kit::attentionHop(*next, next->getContentSize().height / 2, 1);
    }
    bench_->scanThroughAnimate(kBenchScanDelay, kBenchScanTime);
    if (std::optional<std::string> pillow = OutfitState::designTakeOver())
        CharacterFigures::showPillow(figure(), *pillow);
}

void DressLayer::exit() {
    CharacterFigures::detachHead(figure());
}

void DressLayer::openCategory(Category c) {
    engine::AudioEngine::shared().playEffect(kTileSound, false);
    slideBench(false);
    slideList(true, true);
    if (workingCategory_ != c) {
        workingCategory_ = c;
        buildList(c);
    }
}

void DressLayer::buildList(Category c) {
    const CategoryRow& row = rowOf(c);
    list_->clear();
    picks_[size_t(c)] = 0;
    for (int n = row.items; n >= 1; --n)
        list_->addItem(fill(row.icon, n), n,
                       [this, c](Layer& item, float, float) { pick(c, item.getTag()); });
    list_->addItem(kTakeOffImage, kTakeOffTag, [this, c](Layer&, float, float) { takeOff(c); });
    list_->scanThroughAnimate(kListScanDelay, kListScanTime);
    engine::TextureCache::shared().removeUnused();
}

void DressLayer::pick(Category c, int n) {
    SpriteLayer& girl = figure();
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    switch (c) {
        case Category::dresses:
            o.dress = n, o.up = -1, o.down = -1;
            CharacterFigures::setTopVisible(girl, false);
            CharacterFigures::hidePart(girl, GirlPart::bottoms);
            CharacterFigures::showDress(girl, n);
            break;
        case Category::headwear:
            CharacterFigures::showPart(girl, GirlPart::headwear, n);
            o.headwear = n;
            if (o.hair <= 0) o.hair = OutfitState::defaultHairstyle(OutfitState::girl());
            break;
        case Category::tops:
            o.up = n, o.dress = -1;
            CharacterFigures::showTop(girl, n);
            CharacterFigures::setDressVisible(girl, false);
            if (o.down <= 0) CharacterFigures::showPart(girl, GirlPart::bottoms, 1);
            break;
        case Category::bottoms:
            CharacterFigures::showPart(girl, GirlPart::bottoms, n);
            o.down = n, o.dress = -1;
            CharacterFigures::setTopVisible(girl, true);
            CharacterFigures::setDressVisible(girl, false);
            if (o.up <= 0) CharacterFigures::showTop(girl, 1);
            break;
        case Category::bags:
            CharacterFigures::showPart(girl, GirlPart::bag, n);
            o.handBag = n;
            break;
        case Category::shoes:
            CharacterFigures::showPart(girl, GirlPart::shoes, n);
            o.shoes = n;
            break;
    }
    sparkle();
    if (++picks_[size_t(c)] == 2) config_tools::playSoundInArray(kVoices);
}

void DressLayer::takeOff(Category c) {
    SpriteLayer& girl = figure();
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    switch (c) {
        case Category::tops:
            CharacterFigures::setDressVisible(girl, false);
            CharacterFigures::showTop(girl, 1);
            if (o.down <= 0) CharacterFigures::showPart(girl, GirlPart::bottoms, 1);
            CharacterFigures::part(girl, GirlPart::bottoms)->setVisible(true);
            o.up = 0, o.dress = 0;
            break;
        case Category::bottoms:
            CharacterFigures::setDressVisible(girl, false);
            CharacterFigures::showPart(girl, GirlPart::bottoms, 1);
            if (o.up <= 0) CharacterFigures::showTop(girl, 1);
            CharacterFigures::part(girl, GirlPart::topFront)->setVisible(true);
            o.down = -1, o.dress = -1;
            break;
        case Category::dresses:
            CharacterFigures::setTopVisible(girl, false);
            CharacterFigures::hidePart(girl, GirlPart::bottoms);
            CharacterFigures::showDress(girl, 1);
            o.dress = -1, o.up = -1, o.down = -1;
            break;
        case Category::shoes:
            CharacterFigures::showPart(girl, GirlPart::shoes,
                                       OutfitState::girlDefaults(OutfitState::girl()).shoes);
            o.shoes = 0;
            break;
        case Category::headwear:
            CharacterFigures::hidePart(girl, GirlPart::headwear);
            // The headwear chosen in makeup comes off the made-up head too.
            if (G::session.madeUpHead)
                if (engine::NodePtr worn = G::session.madeUpHead->getChildByTag(FaceTags::headwear))
                    worn->setVisible(false);
            o.headwear = 0;
            break;
        case Category::bags:
            CharacterFigures::hidePart(girl, GirlPart::bag);
            o.handBag = 0;
            break;
    }
}

void DressLayer::sparkle() {
    if (!sparkle_ || sparkle_->isActive()) return;
    sparkle_->resetSystem();
    engine::ParticleSystem* s = sparkle_.get();
    scheduleOnce([s] { s->stop(); }, kSparkleTime, kSparkleStopKey);
}

void DressLayer::closeList() {
    slideList(false, true);
    slideBench(true);
    engine::AudioEngine::shared().playEffect(kCloseSound, false);
}

void DressLayer::reset() {
    G::log("reset");
    bench_->scanThroughAnimate(kBenchScanDelay, kBenchScanTime);
    slideList(false, true);
    slideBench(true);

    SpriteLayer& girl = figure();
    CharacterFigures::setTopVisible(girl, false);
    CharacterFigures::hidePart(girl, GirlPart::bottoms);
    CharacterFigures::setDressVisible(girl, false);
    CharacterFigures::hidePart(girl, GirlPart::headwear);
    CharacterFigures::hidePart(girl, GirlPart::bag);
    CharacterFigures::showPart(girl, GirlPart::shoes, OutfitState::girlDefaults(OutfitState::girl()).shoes);

    G::session.saveImageName.reset();
    CharacterFigures::hidePart(girl, GirlPart::pillow);

    OutfitState::defaultOutfit();
    CharacterFigures::showGirlOutfit(girl);
}

nlohmann::ordered_json DressLayer::sceneState() const {
    nlohmann::ordered_json state;
    state["category"] = workingCategory_ ? nlohmann::ordered_json(rowOf(*workingCategory_).name) : nullptr;
    state["picks"] = workingCategory_ ? picks_[size_t(*workingCategory_)] : 0;
    state["listIn"] = kit::isAt(*listPanel_, listPanelPlace(true));
    state["benchIn"] = kit::isAt(*bench_, benchPlace(true));

    // The item each part shows, found by its texture; null while the part is hidden.
    const engine::TextureCache& cache = engine::TextureCache::shared();
    nlohmann::ordered_json layers;
    for (const ReportedPart& r : kReported) {
        const SpriteLayer::Ptr part = CharacterFigures::part(figure(), r.part);
        nlohmann::ordered_json item = nullptr;
        const SpriteLayer::SpritePtr sprite = part->isVisible() ? part->getSprite() : nullptr;
        if (sprite && sprite->getTexture())
            for (int n = 1; n <= r.items; ++n)
                if (cache.get(CharacterFigures::girlArt(r.part, n)) == sprite->getTexture()) {
                    item = n;
                    break;
                }
        layers[r.name] = item;
    }
    layers["pillow"] = CharacterFigures::part(figure(), GirlPart::pillow)->isVisible();
    const bool headOn = G::session.madeUpHead && G::session.madeUpHead->getParent() == figure_.get();
    layers["face"] = headOn ? "madeUp" : "plain";
    state["layers"] = layers;
    return state;
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    return kit::create<DressLayer>(kEntry);
}

}  // namespace scene_dress

}  // namespace game
