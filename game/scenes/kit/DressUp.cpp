#include "game/scenes/kit/DressUp.h"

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
// The item list: its size, the items' column right of its centre line, their spacing.
constexpr float kListWidth = 204, kListHeight = 420, kListItemOffset = 25, kListItemSpacing = 30;
// Between the list panel's top edge and the close button.
constexpr float kPanelMargin = 16;
// Between the design button and the canvas's left edge and the bench panel's top.
constexpr float kDesignMargin = 12;
// The list's scan after each build, and the bench's on entry and reset.
constexpr double kListScanDelay = 0.1, kListScanTime = 0.3, kBenchScanDelay = 0.5, kBenchScanTime = 0.5;
constexpr double kResetDelay = 0.2;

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
    background_ = figure_->createBackground();
    addChild(background_, kBackgroundZ, kBackgroundTag);

    // The panels behind the bench and the list, and the close button at the top of the list's.
    benchPanel_ = SpriteLayer::create(places_.benchPanel);
    benchPanel_->setPosition(benchPanelPlace(true));
    addChild(benchPanel_, kPanelZ, kBenchPanelTag);
    listPanel_ = SpriteLayer::create(record_.listPanel);
    listPanel_->setPosition(listPanelPlace(false));
    addChild(listPanel_, kPanelZ, kListPanelTag);
    close_ = ButtonLayer::create(std::string(record_.closeImage));
    close_->minClickInterval = 0.5f;
    close_->clickHandler = [this](ButtonLayer&) { closeList(); };
    addChild(close_, kButtonZ, kCloseButtonTag);
    addToTouchResponders(close_, kButtonPriority);

    // The design button, in the free corner left of the figure, above the bench.
    if (record_.designImage) {
        ButtonLayer::Ptr design = ButtonLayer::create(std::string(record_.designImage));
        const engine::Size d = design->getContentSize();
        design->setPosition(G::device.canvasOrigin.x + kDesignMargin + d.width / 2,
                            G::device.canvasOrigin.y + benchPanel_->getContentSize().height -
                                places_.benchDrop + kDesignMargin + d.height / 2);
        design->clickHandler = [this](ButtonLayer&) { leave(*this, {.to = Destination::design}); };
        addChild(design, kButtonZ, kDesignButtonTag);
        addToTouchResponders(design, kButtonPriority);
    }

    // The sparkle, made once and stopped; each pick restarts it in place.
    sparkle_ = engine::ParticleSystem::create(
        G::phoneOrTablet("particles/dressblink.plist", "particles/dressblink-ipad.plist"));
    if (sparkle_) {
        sparkle_->stop();
        sparkle_->setPosition(G::device.canvasCenter);
        addChild(sparkle_, kSparkleZ, kSparkleTag);
    }

    // The menu bar: forward, the reset, the camera on the background, home.
    menu_ = addMenuBar(*this, config_menu::createDressMenu({.screenshotLayer = background_}),
                       {.forward = record_.forward,
                        .resetDelay = kResetDelay,
                        .reset = [this] { reset(); },
                        .tag = kMenuTag});

    // The bench: the six tiles and the next-activity button.
    bench_ = record_.createBench(G::device.canvasSize.width, G::phoneOrTablet(238.0f, 231.0f));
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
    list_ = Sidebar::create(kListWidth, kListHeight, kListItemOffset, kListItemSpacing);
    addChild(list_, kListZ, kListTag);
    addToTouchResponders(list_, kListPriority);
    slideList(false, 0);
}

void DressUp::enter() {
    figure_->show();
    slideList(false, 0);
    if (WardrobeButton::Ptr next = bench_->nextButton())
        attentionHop(*next, next->getContentSize().height / 2);
    bench_->scanThroughAnimate(kBenchScanDelay, kBenchScanTime);
}

void DressUp::exit() {
    figure_->leave();
}

// --- sliding ---

Vec2 DressUp::listPanelPlace(bool in) const {
    const engine::Size p = listPanel_->getContentSize();
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width;
    const float x = in ? right - p.width / 2 : right + p.width / 2;
    if (!places_.listPanelBottom) return {x, G::device.canvasCenter.y};
    return {x, G::device.canvasOrigin.y + *places_.listPanelBottom + p.height / 2};
}

Vec2 DressUp::benchPanelPlace(bool in) const {
    return bottomEdgePlace(*benchPanel_, in, places_.benchDrop);
}

Vec2 DressUp::benchPlace(bool in) const {
    return bottomEdgePlace(*bench_, in, kBenchDrop + places_.benchDrop);
}

// The panel, the list and the close button go together, to absolute places.
void DressUp::slideList(bool in, double duration) {
    listAskedIn_ = in;
    const Vec2 panel = listPanelPlace(in);
    slideTo(*listPanel_, panel, duration);
    if (places_.listOnPanel && places_.closeOnPanel) {
        slideTo(*list_, panel + *places_.listOnPanel, duration);
        slideTo(*close_, panel + *places_.closeOnPanel, duration);
        return;
    }
    // The close button at the top of the panel, the list centred below it; the list's items stand
    // kListItemOffset right of its centre line, so the list stands that much left of the panel's.
    const float height = listPanel_->getContentSize().height;
    const float bottom = panel.y - height / 2;
    const float close = close_->getContentSize().height;
    slideTo(*list_, {panel.x - kListItemOffset, bottom + (height - close - kPanelMargin) / 2}, duration);
    slideTo(*close_, {panel.x, bottom + height - kPanelMargin - close / 2}, duration);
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
    for (int n = row.items; n >= 1; --n)
        list_->addItem(fill(row.icons, n), n,
                       [this, category](Layer& item, float, float) { pick(category, item.getTag()); });
    list_->addItem(record_.takeOffImage, kTakeOffTag,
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
