#include "game/scenes/kit/DressUp.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/base/DeviceProfile.h"
#include "game/benches/config_tools.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"

namespace game {

namespace kit {
namespace {

using namespace dressup;
using engine::Vec2;

constexpr const char* kOpenSound = "sfx/common/bottom icon click.mp3";
constexpr const char* kCloseSound = "sfx/common/share close.mp3";
constexpr const char* kSparkleStopKey = "dressUp.sparkleStop";

constexpr int kBackgroundZ = -1000, kPanelZ = 1, kButtonZ = 1, kSparkleZ = 100, kBenchZ = 1001, kListZ = 1002;
constexpr int kButtonPriority = 1, kBenchPriority = 30, kListPriority = 40;
// The bench's bottom lies this far below the canvas bottom.
constexpr float kBenchDrop = 20;
// The margin kept around the list, the side bench and the figure.
constexpr float kMargin = 8;
// The list's items (their art is 120 points square) and their spacing at full size; the list shows
// at least kWholeItems whole ones, its items made smaller where it is too short for that.
constexpr float kItemSide = 120, kItemSpacing = 30;
constexpr int kWholeItems = 3;
// Between the list panel's top edge and the close button.
constexpr float kPanelMargin = 16;
// Between the design button and the canvas's left edge and the bench panel's top.
constexpr float kDesignMargin = 12;
// The list's scan after each build, and the bench's on entry and reset.
constexpr double kListScanDelay = 0.1, kListScanTime = 0.3, kBenchScanDelay = 0.5, kBenchScanTime = 0.5;
constexpr double kResetDelay = 0.2;

float canvasTop() {
    return G::device.canvasOrigin.y + G::device.canvasSize.height;
}

float canvasRight() {
    return G::device.canvasOrigin.x + G::device.canvasSize.width;
}

std::string fill(const char* pattern, int n) {
    std::string s = pattern;
    const size_t at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
    return s;
}

}  // namespace

DressUp::DressUp(const Entry& entry, const DressUpRecord& record, std::unique_ptr<DressUpFigure> figure)
    : Root(entry), record_(record), places_(record.places()), figure_(std::move(figure)) {}

void DressUp::build() {
    // The panels behind the bench and the list, and the close button at the top of the list's; the
    // figure takes the place they leave.
    benchPanel_ = SpriteLayer::create(places_.benchPanel);
    listPanel_ = SpriteLayer::create(places_.listPanel);
    close_ = ButtonLayer::create(std::string(record_.closeImage));
    const engine::Rect area = figureArea();
    background_ = figure_->createBackground(area);
    addChild(background_, kBackgroundZ, kBackgroundTag);

    benchPanel_->setPosition(benchPanelPlace(true));
    addChild(benchPanel_, kPanelZ, kBenchPanelTag);
    listPanel_->setPosition(listPanelPlace(false));
    addChild(listPanel_, kPanelZ, kListPanelTag);
    close_->minClickInterval = 0.5f;
    close_->clickHandler = [this](ButtonLayer&) { closeList(); };
    addChild(close_, kButtonZ, kCloseButtonTag);
    addToTouchResponders(close_, kButtonPriority);

    // The design button, in the free corner left of the figure, above the bench (or the band).
    if (record_.designImage) {
        ButtonLayer::Ptr design = ButtonLayer::create(std::string(record_.designImage));
        const engine::Size d = design->getContentSize();
        const float above =
            places_.benchAlongSide
                ? sideBottom()
                : G::device.canvasOrigin.y + benchPanel_->getContentSize().height - places_.benchDrop;
        design->setPosition(G::device.canvasOrigin.x + kDesignMargin + d.width / 2,
                            above + kDesignMargin + d.height / 2);
        design->clickHandler = [this](ButtonLayer&) { leave(*this, {.to = Destination::design}); };
        addChild(design, kButtonZ, kDesignButtonTag);
        addToTouchResponders(design, kButtonPriority);
    }

    // The sparkle over the figure, made once and stopped; each pick restarts it in place.
    sparkle_ = engine::ParticleSystem::create(
        G::phoneOrTablet("particles/dressblink.plist", "particles/dressblink-ipad.plist"));
    if (sparkle_) {
        sparkle_->stop();
        sparkle_->setPosition(area.midX(), area.midY());
        addChild(sparkle_, kSparkleZ, kSparkleTag);
    }

    // The menu bar: forward, the reset, the camera on the background, home.
    menu_ = addMenuBar(*this, config_menu::createDressMenu({.screenshotLayer = background_}),
                       {.forward = record_.forward,
                        .resetDelay = kResetDelay,
                        .reset = [this] { reset(); },
                        .tag = kMenuTag});

    // The bench: the six tiles and the next-activity button.
    const engine::Size bench = benchSize();
    bench_ = record_.createBench(bench.width, bench.height);
    bench_->setPosition(benchPlace(true));
    for (int n = 1; n <= kCategories; ++n)
        if (WardrobeTile::Ptr tile = bench_->tile(n)) tile->clickHandler = [this, n] { open(n); };
    if (WardrobeButton::Ptr next = bench_->nextButton()) {
        next->enableOnTouchAnimation = true;
        next->clickHandler = [this] { leave(*this, record_.next); };
    }
    addChild(bench_, kBenchZ, kBenchTag);
    addToTouchResponders(bench_, kBenchPriority);

    // The item list, out of sight.
    const engine::Size list = listSize();
    itemScale_ = std::min(1.0f, list.height / (kWholeItems * (kItemSide + kItemSpacing) + kItemSpacing));
    list_ = Sidebar::create(list.width, list.height, 0, kItemSpacing * itemScale_);
    addChild(list_, kListZ, kListTag);
    addToTouchResponders(list_, kListPriority);
    slideList(false, 0);
}

void DressUp::enter() {
    figure_->show();
    slideList(false, 0);
    if (WardrobeButton::Ptr next = bench_->nextButton())
        // In a side column the button hops only as high as the room the strip leaves above it.
        attentionHop(*next, next->getBoundingBox().size.height / (places_.benchAlongSide ? 4 : 2));
    bench_->scanThroughAnimate(kBenchScanDelay, kBenchScanTime);
}

void DressUp::exit() {
    figure_->leave();
}

// --- places ---

// Right of the menu bar's corner (or the record's nearer edge), left of the list's column, above the
// bench (or the band) and below the canvas's top.
engine::Rect DressUp::figureArea() const {
    const float left = G::device.canvasOrigin.x + places_.figureLeft;
    const float right = canvasRight() - listPanel_->getContentSize().width - kMargin;
    const float bottom =
        places_.benchAlongSide
            ? sideBottom()
            : G::device.canvasOrigin.y + benchPanel_->getContentSize().height - places_.benchDrop + kMargin;
    const float top = canvasTop() - kMargin;
    return {left, bottom, right - left, top - bottom};
}

// A panel of the side column: at the right edge (out: just beyond it), its top below the forward
// button's corner.
Vec2 DressUp::sidePlace(const engine::Node& panel, bool in) const {
    const engine::Size p = panel.getContentSize();
    return {in ? canvasRight() - p.width / 2 : canvasRight() + p.width / 2,
            canvasTop() - kCorner - p.height / 2};
}

// What the side column holds keeps above the banner's band.
float DressUp::sideBottom() const {
    return G::device.canvasOrigin.y + bannerBand() + kMargin;
}

// The list: the panel's width, from the side column's bottom to below the close button.
engine::Size DressUp::listSize() const {
    const float closeBottom = canvasTop() - kCorner - kPanelMargin - close_->getContentSize().height;
    return {listPanel_->getContentSize().width - 2 * kMargin, closeBottom - kMargin - sideBottom()};
}

// Along the bottom: the canvas's width; in the side column: the panel's width, from the column's
// bottom to its top.
engine::Size DressUp::benchSize() const {
    if (!places_.benchAlongSide) return {G::device.canvasSize.width, G::phoneOrTablet(238.0f, 231.0f)};
    return {benchPanel_->getContentSize().width, canvasTop() - kCorner - kMargin - sideBottom()};
}

// --- sliding ---

Vec2 DressUp::listPanelPlace(bool in) const {
    return sidePlace(*listPanel_, in);
}

Vec2 DressUp::benchPanelPlace(bool in) const {
    if (places_.benchAlongSide) return sidePlace(*benchPanel_, in);
    return bottomEdgePlace(*benchPanel_, in, places_.benchDrop);
}

Vec2 DressUp::benchPlace(bool in) const {
    if (places_.benchAlongSide)
        return {sidePlace(*benchPanel_, in).x, sideBottom() + bench_->getContentSize().height / 2};
    return bottomEdgePlace(*bench_, in, kBenchDrop + places_.benchDrop);
}

// The panel, the list and the close button go together, to absolute places: the close button at the
// top of the panel, the list below it down to the column's bottom.
void DressUp::slideList(bool in, double duration) {
    listAskedIn_ = in;
    const Vec2 panel = listPanelPlace(in);
    slideTo(*listPanel_, panel, duration);
    const float panelTop = panel.y + listPanel_->getContentSize().height / 2;
    const float close = close_->getContentSize().height;
    slideTo(*list_, {panel.x, sideBottom() + list_->getContentSize().height / 2}, duration);
    slideTo(*close_, {panel.x, panelTop - kPanelMargin - close / 2}, duration);
}

void DressUp::slideBench(bool in) {
    slideTo(*benchPanel_, benchPanelPlace(in), kSlideTime);
    slideTo(*bench_, benchPlace(in), kSlideTime);
}

bool DressUp::listIn() const {
    return isAt(*listPanel_, listPanelPlace(true));
}

bool DressUp::benchIn() const {
    return isAt(*bench_, benchPlace(true));
}

// --- the list ---

const char* DressUp::categoryName(int category) const {
    return record_.categories[size_t(category - 1)].name;
}

void DressUp::open(int category) {
    engine::AudioEngine::shared().playEffect(kOpenSound, false);
    slideBench(false);
    slideList(true, kSlideTime);
    if (workingCategory_ != category) {
        workingCategory_ = category;
        buildList(category);
    }
}

void DressUp::buildList(int category) {
    const DressUpCategory& row = record_.categories[size_t(category - 1)];
    list_->clear();
    picks_[size_t(category - 1)] = 0;
    const auto item = [this](const std::string& image) {
        SpriteLayer::Ptr icon = SpriteLayer::create(image);
        icon->setScale(itemScale_);
        return icon;
    };
    for (int n = row.items; n >= 1; --n)
        list_->addSubLayer(item(fill(row.icons, n)), n,
                           [this, category](Layer& item, float, float) { pick(category, item.getTag()); });
    list_->addSubLayer(item(record_.takeOffImage), kTakeOffTag,
                       [this, category](Layer&, float, float) { figure_->takeOff(category); });
    list_->scanThroughAnimate(kListScanDelay, kListScanTime);
    engine::TextureCache::shared().removeUnused();
}

void DressUp::pick(int category, int n) {
    figure_->pick(category, n);
    sparkle();
    if (++picks_[size_t(category - 1)] == 2) config_tools::playSoundInArray(record_.voices);
}

void DressUp::closeList() {
    slideList(false, kSlideTime);
    slideBench(true);
    engine::AudioEngine::shared().playEffect(kCloseSound, false);
}

bool DressUp::closeOpen() {
    if (!listAskedIn_) return false;
    closeList();
    return true;
}

void DressUp::reset() {
    figure_->defaults();
    if (record_.scanOnReset) bench_->scanThroughAnimate(kBenchScanDelay, kBenchScanTime);
    slideList(false, kSlideTime);
    slideBench(true);
}

void DressUp::sparkle() {
    if (!sparkle_ || sparkle_->isActive()) return;
    sparkle_->resetSystem();
    engine::ParticleSystem* s = sparkle_.get();
    scheduleOnce([s] { s->stop(); }, kSparkleTime, kSparkleStopKey);
}

nlohmann::ordered_json DressUp::sceneState() const {
    return figure_->report(*this);
}

}  // namespace kit

}  // namespace game
