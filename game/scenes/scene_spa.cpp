/*
 * Builds the spa's root layer and joins the bench's tools to the face they treat. build() makes
 * the scene layer with the girl, the backdrop, the menu bar and the bench; enter() then adds the
 * scratch layers, fills the shared Face record with brushes and nodes, and hands it to
 * spa_treatments::wire(). From then on the tools' handlers act on the face through that record,
 * calling back winkEyes() for the eyes, while onPagingDone() and resetFace() put it in order
 * between steps. Both of these use the scratch layers without a null check, so enter() has to run
 * first.
 */
#include "game/scenes/scene_spa.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/benches/config_bench.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/spa_treatments.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_spa {
namespace {

using engine::Vec2;
using spa_treatments::Face;
namespace spa_slots = config_bench::spa_slots;

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::show,
                            .music = {kMusic, kit::Music::onFlag, &G::HandOverFlags::spaFromMap},
                            .touchPause = true};

// Among the root's children the scene layer lies below, the backdrop over it and the bench over
// both. The bench also has the larger touch priority, 30 against 10.
constexpr int kSceneLayerZ = -1000, kBackdropZ = 1, kBenchZ = 1001;
constexpr int kSceneLayerPriority = 10, kBenchPriority = 30;
// Within the scene layer: the hints (31) are drawn over the girl (20), and the background is added
// at 0.
constexpr int kModelZ = 20, kHintZ = 31;
constexpr float kModelScale = 1.4f;
// winkEyes() finds its running blink by this tag, so no other action on the closed eyes may use
// it.
constexpr int kBlinkTag = 0x626c6e6b;
constexpr int kNextButtonTag = 63;

// Where things are on the running device class: the pictures, the cream step's hints (lower-left
// corners above the canvas origin), the model layer's place from the canvas origin, how much lower
// the girl is in the camera's picture, and the banner's band that the bench's tools stand on (the
// backdrop behind them reaches down behind a banner: without one it stands that much lower).
struct Places {
    const char* background;
    const char* backdrop;
    Vec2 dab, rubHint, fingerHint;
    Vec2 model;
    float screenshotDrop;
    // The records in places() stop at screenshotDrop, so this and backdropDrop come from their
    // initialisers. Members are initialised in the order declared, so band has to stand before
    // backdropDrop, which reads it.
    float band = kit::bannerBand();
    float backdropDrop = AdsPopupManager::bannerHeight() - band;
};

Places places() {
    return G::byDeviceClass(Places{"backgrounds/background-4-3.png",
                                   "menu/2.png",
                                   {506, 310},
                                   {480, 400},
                                   {398, 303},
                                   {-100, -50},
                                   0},
                            Places{"backgrounds/background-4-2.png",
                                   "menu/2.png",
                                   {506, 310},
                                   {480, 400},
                                   {398, 303},
                                   {-100, 100},
                                   100},
                            Places{"backgrounds/background-4-1.png",
                                   "menu/2-ipad.png",
                                   {596, 305},
                                   {566, 395},
                                   {468, 303},
                                   {0, 50},
                                   50});
}

// The girl's number in an image name.
std::string withGirl(const char* pattern) {
    // The pattern must hold a single %d: with girl 2, "spa/model-%d.png" becomes
    // "spa/model-2.png". snprintf cuts a name longer than 95 characters instead of overrunning the
    // buffer.
    char name[96];
    std::snprintf(name, sizeof name, pattern, OutfitState::girl());
    return name;
}

struct ScratchPlace {
    int tag;
    std::string image;
    // True for what lies on the face at the start and is rubbed away, false for what is painted
    // in.
    bool scratchOut;
    // In the model layer's own coordinates, before that layer's scale applies.
    Vec2 lowerLeft;
    int z;
};

class SpaLayer : public kit::Root<>, public kit::Reporting {
  public:
    using Root::Root;
    void build() override;
    nlohmann::ordered_json sceneState() const override;

  protected:
    void enter() override;
    void exit() override;

  private:
    void buildSceneLayer();
    void buildMenu();
    void buildBench();
    void makeScratchLayers();
    void winkEyes(bool open);
    void onPagingDone(int newPage, int oldPage);
    void resetFace();
    // Dereferences the child at once, so the tag must be one that buildSceneLayer() or
    // makeScratchLayers() has already added.
    engine::Node& model(int tag) const { return *model_->getChildByTag(tag); }

    const Places places_ = places();
    Layer::Ptr sceneLayer_, model_;
    MenuLayer::Ptr menu_;
    BenchLayer::Ptr bench_;
    // The tools' handlers keep this record's address, not a copy, so it has to stay in place for
    // as long as the tools can be touched.
    Face face_;
    // The state last asked of winkEyes(). It stays true through a blink, when the closed eyes show
    // for a moment.
    bool eyesOpen_ = true;
};

// Gives null both for a missing child and for a child of another type.
template <class T>
std::shared_ptr<T> childAs(const engine::Node& parent, int tag) {
    return std::dynamic_pointer_cast<T>(parent.getChildByTag(tag));
}

// The scene layer has to be made before the menu, which takes it for the camera, and the bench
// before it is added at the end.
void SpaLayer::build() {
    buildSceneLayer();
    buildBench();

    auto backdrop = SpriteLayer::create(places_.backdrop);
    const engine::Size b = backdrop->getContentSize();
    // Positions are centres here, hence the half sizes. A backdrop 300 high with a drop of 20 is
    // centred 130 above the canvas origin, so its lowest 20 points hang below it.
    backdrop->setPosition(G::device.canvasOrigin + Vec2{b.width / 2, b.height / 2 - places_.backdropDrop});
    addChild(backdrop, kBackdropZ, kBackdropTag);

    addChild(sceneLayer_, kSceneLayerZ, kSceneLayerTag);
    addToTouchResponders(sceneLayer_, kSceneLayerPriority);
    buildMenu();
    addChild(bench_, kBenchZ, kBenchTag);
    addToTouchResponders(bench_, kBenchPriority);
}

void SpaLayer::buildSceneLayer() {
    sceneLayer_ = Layer::create();
    sceneLayer_->touchThroughTransparent = true;

    auto background = SpriteLayer::create(places_.background);
    background->setPosition(G::device.canvasCenter);
    sceneLayer_->addChild(background, 0, kBackgroundTag);

    // The cream step's hints, hidden; the dab takes (and ignores) a touch while shown. The dab and
    // the finger's round stand above the bench backdrop (300 high), which would hide them: the dab
    // beside the neck, the finger's round over the cheeks.
    const Vec2 o = G::device.canvasOrigin;
    // Turns a corner measured from the canvas origin into a place in the scene layer and starts
    // the picture hidden; wireTube() shows the hints later.
    auto hint = [&](const char* image, Vec2 lowerLeft, int tag, int touch) -> LayoutRecord {
        return {.class_ = widget<SpriteLayer>,
                .image = image,
                .x = o.x + lowerLeft.x,
                .y = o.y + lowerLeft.y,
                .visible = false,
                .z = kHintZ,
                .tag = tag,
                .touch = touch};
    };
    sceneLayer_->layout({
        hint(spa_treatments::kDabImage, places_.dab, kDabTag, 1),
        hint("spa/tools/14d.png", places_.rubHint, kRubHintTag, -1),
        hint("spa/tools/14e.png", places_.fingerHint, kFingerHintTag, -1),
    });

    // The model layer: the screen's size, scaled about its centre; hit only where a responder is.
    model_ = Layer::create();
    model_->touchThroughTransparent = true;
    model_->setScale(kModelScale);
    model_->setPosition(G::device.canvasOrigin + places_.model);
    // The defaults fit a part that is visible and takes no touch, so the list below spells out
    // just the exceptions.
    auto part = [](std::string image, float x, float y, int z, int tag, bool visible = true,
                   int touch = -1) -> LayoutRecord {
        return {.class_ = widget<SpriteLayer>,
                .image = std::move(image),
                .x = x,
                .y = y,
                .visible = visible,
                .z = z,
                .tag = tag,
                .touch = touch};
    };
    // The z values leave gaps for the scratch layers: the skin colour (3) goes between the body
    // (1) and the head (5), and the eyelid cream (76) just over the closed eyes (75). Body,
    // eyebrows and closed eyes share their corners with the skin, stray brow and eyelid layers in
    // makeScratchLayers(), so a part moved here has to be moved there too.
    model_->layout({
        part(withGirl("spa/model-%d.png"), 149, 0, 1, kBodyTag),
        part("spa/eyeLine.png", 237, 487, 70, kEyeLineTag),
        part(withGirl("spa/spa-closedeyes-%d.png"), 237, 487, 75, kClosedEyesTag, false),
        part("spa/whites.png", 248, 502, 10, kWhitesTag),
        part("spa/bra.png", 183, 0, 66, kBraTag),
        part(withGirl("spa/%d/1.png"), 224, 574, 11, kEyebrowsTag),
        part(withGirl("spa/%d/m.png"), 320, 385, 11, kMouthTag),
        part(withGirl("spa/b%d.png"), 246, 616, 5, kHeadTag),
        part("spa/spa-eyemask-left.png", 225, 468, 200, kLeftEyeMaskTag, false, 1),
        part("spa/spa-eyemask-right.png", 422, 470, 200, kRightEyeMaskTag, false, 1),
        part("spa/left-dark-circle.png", 236, 462, 11, kLeftDarkCircleTag),
        part("spa/right-dark-circle.png", 432, 462, 11, kRightDarkCircleTag),
        part("spa/freckle.png", 268, 457, 12, kFrecklesTag),
        part(withGirl("makeup/e%d.png"), 248, 502, 12, kEyesTag),
        part("spa/water.png", 262, 338, 100, kWaterTag, false),
    });
    sceneLayer_->addChild(model_, kModelZ, kModelTag);
    sceneLayer_->addToTouchResponders(model_);
}

void SpaLayer::buildMenu() {
    menu_ = kit::addMenuBar(
        *this, config_menu::createSpaMenu({.screenshotLayer = sceneLayer_}),
        {.forward = {.to = kit::Destination::map, .delay = 1, .flag = &G::HandOverFlags::mapFromOtherScene},
         .resetDelay = 0.5,
         .reset = [this] { resetFace(); },
         .tag = kMenuTag});
    // The bench, the backdrop and the menu bar are siblings of the scene layer, so they stay out
    // of the picture; the shift applies to the girl and not to the background.
    menu_->screenshotHandler = [this](MenuLayer& menu) {
        kit::shiftedScreenshot(menu, *sceneLayer_, *model_, {0, -places_.screenshotDrop});
    };
}

void SpaLayer::buildBench() {
    bench_ = config_bench::createSpaBench(places_.band);
    // The decoration of page 4 reacts to nothing.
    if (ToolLayer::Ptr decoration = bench_->getTool(spa_slots::decoration))
        bench_->container->removeFromTouchResponders(decoration);
    // Half the size puts the bench's lower-left corner on the canvas origin.
    const engine::Size size = bench_->getContentSize();
    bench_->setPosition(G::device.canvasOrigin + Vec2{size.width / 2, size.height / 2});
    bench_->onPagingDone = [this](ScrollLayer&, int newPage, int oldPage) { onPagingDone(newPage, oldPage); };
}

// The order matters: the brushes and scratch layers are made first, then Face is filled, and only
// then does wire() run, since it reads both.
void SpaLayer::enter() {
    engine::AudioEngine::shared().playEffect(kEntryVoice, false);

    // The finger hint rubs round the face, then starts again where it was.
    engine::Node& finger = *sceneLayer_->getChildByTag(kFingerHintTag);
    // One round adds up to (-100, +300), so without the Place at its end the finger would drift
    // further away with each repeat. Home is read before any action moves the finger. A round
    // takes 4 x 0.7 + 0.5 = 3.3 s.
    const Vec2 home = finger.getPosition();
    finger.runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.7, {100, 200}), engine::MoveBy::create(0.7, {-200, -100}),
        engine::MoveBy::create(0.7, {200, 300}), engine::MoveBy::create(0.7, {-200, -100}),
        engine::DelayTime::create(0.5), engine::Place::create(home))));

    face_.largeBrush = engine::Sprite::createOrPlaceholder("dot-large.png");
    face_.mediumBrush = engine::Sprite::createOrPlaceholder("dot-medium.png");
    face_.smallBrush = engine::Sprite::createOrPlaceholder("dot-small.png");

    makeScratchLayers();

    face_.bench = bench_;
    face_.root = this;
    face_.sceneLayer = sceneLayer_.get();
    face_.model = model_.get();
    // Left comes first: these pairs are indexed by Eye, and areasOf() lists the eyes' rectangles
    // in the same order.
    face_.eyeMasks = {childAs<SpriteLayer>(*model_, kLeftEyeMaskTag),
                      childAs<SpriteLayer>(*model_, kRightEyeMaskTag)};
    face_.darkCircles = {childAs<SpriteLayer>(*model_, kLeftDarkCircleTag),
                         childAs<SpriteLayer>(*model_, kRightDarkCircleTag)};
    face_.freckles = childAs<SpriteLayer>(*model_, kFrecklesTag);
    face_.water = childAs<SpriteLayer>(*model_, kWaterTag);
    face_.dab = childAs<SpriteLayer>(*sceneLayer_, kDabTag);
    face_.rubHint = childAs<SpriteLayer>(*sceneLayer_, kRubHintTag);
    face_.fingerHint = childAs<SpriteLayer>(*sceneLayer_, kFingerHintTag);
    // Lets the treatments work the eyes without knowing this class. It captures a plain this, so
    // the record does not keep its own layer alive.
    face_.winkEyes = [this](bool open) { winkEyes(open); };
    // wire() measures the face's areas once, here, so the scratch layers and eye masks must
    // already be in their final places.
    spa_treatments::wire(face_);

    // Hides the new eyelid cream along with the closed eyes and starts the first blink cycle, so
    // it has to follow makeScratchLayers().
    winkEyes(true);

    // A hop 30 high once a second with no distance of its own, run beside the round above.
    finger.runAction(engine::RepeatForever::create(engine::JumpBy::create(1, {0, 0}, 30, 1)));

    // Unlike the tools that wire() asks for, this button may be absent; the scene then simply has
    // no such way on.
    if (ToolLayer::Ptr next = bench_->getTool(spa_slots::next)) {
        kit::attentionHop(*next);
        next->enableOnTouchAnimation = true;
        next->clickHandler = [this](ButtonLayer&) { kit::leave(*this, {.to = kit::Destination::makeup}); };
    }

    // The bench shows its last page at once, then scrolls back to the first.
    bench_->scrollView->setContentOffset({-float(bench_->pages - 1) * bench_->getContentSize().width, 0});
    // The callback is scheduled on the bench itself, so it holds a plain pointer; a shared one
    // would have the bench keep itself alive until it ran.
    BenchLayer* bench = bench_.get();
    bench_->scheduleOnce([bench] { bench->scrollView->setContentOffsetInDuration({0, 0}, 1); }, 0.5);
}

// Lets go of the brushes that enter() made; the other pointers in the record stay as they are.
void SpaLayer::exit() {
    face_.largeBrush.reset();
    face_.mediumBrush.reset();
    face_.smallBrush.reset();
}

void SpaLayer::makeScratchLayers() {
    // The order of these rows is fixed by the indices used at the end of this method; a new row
    // belongs at the end.
    const std::vector<ScratchPlace> places = {
        {kDirtTag, "spa/spa-dirty.png", true, {252, 390}, 10},
        {kAcneTag, "spa/spa-acne.png", true, {292, 446}, 11},
        {kStrayBrowsTag, withGirl("spa/%d/2.png"), true, {224, 574}, 12},
        {kMaskTag, "spa/spa-cleanser.png", false, {188, 337}, 13},
        {kSkinTag, withGirl("spa/spa-skin-color-%d.png"), false, {149, 0}, 3},
        // Over the closed eyes (75), which would hide it; below the slices (200).
        {kEyelidsTag, withGirl("spa/spa-closedeyes-suncream-%d.png"), false, {237, 487}, 76},
    };
    std::vector<SpaScratchLayer::Ptr> made;
    for (const ScratchPlace& place : places) {
        auto layer = SpaScratchLayer::create();
        // The mode and the picture are set before setupScratch() and reset(), the same order
        // onPagingDone() keeps.
        layer->scratchOut = place.scratchOut;
        layer->setImage(place.image);
        layer->setupScratch();
        layer->reset();
        // The size is read after the picture is set. A layer of 200 x 100 with its corner at (252,
        // 390) is centred at (352, 440).
        const engine::Size size = layer->getContentSize();
        layer->setPosition(place.lowerLeft + Vec2{size.width / 2, size.height / 2});
        model_->addChild(layer, place.z, place.tag);
        made.push_back(layer);
    }
    // Each index is the row's place in the table above.
    face_.dirt = made[0];
    face_.acne = made[1];
    face_.brows = made[2];
    face_.mask = made[3];
    face_.skin = made[4];
    face_.eyelids = made[5];
}

// Sets the eyes open and blinking, or shut until the next call. Calling it again with the same
// value is harmless, which the tools rely on, as they call it at the start and end of a touch.
void SpaLayer::winkEyes(bool open) {
    engine::Node& closed = model(kClosedEyesTag);
    engine::Node* closedEyes = &closed;
    engine::Node* cream = face_.eyelids.get();
    engine::Node* line = &model(kEyeLineTag);
    // Stopped in both cases: shut eyes must not be opened by an old cycle, and opening twice must
    // not leave two cycles running.
    closed.stopActionByTag(kBlinkTag);
    eyesOpen_ = open;
    closed.setVisible(!open);
    if (cream) cream->setVisible(!open);
    line->setVisible(true);
    if (!open) return;
    // Plain pointers are enough, because the action runs on the closed eyes and the other two
    // nodes are their siblings in the model layer.
    auto shut = [closedEyes, cream, line](bool shown) {
        closedEyes->setVisible(shown);
        if (cream) cream->setVisible(shown);
        if (!shown) line->setVisible(true);
    };
    // The cycle begins with the open half, so after a call the eyes stay open for 3 s before the
    // first 0.3 s blink.
    auto blink = engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([shut] { shut(false); }), engine::DelayTime::create(3),
        engine::CallFunc::create([shut] { shut(true); }), engine::DelayTime::create(0.3)));
    blink->setTag(kBlinkTag);
    closed.runAction(blink);
}

// Runs after the bench has settled on a page; pages count from 1.
void SpaLayer::onPagingDone(int newPage, int) {
    SpaScratchLayer& mask = *face_.mask;
    // The showers rub out this same layer, so it is put back to painting in before the new page's
    // tool uses it.
    mask.scratchOut = false;
    const char* image = newPage == 1   ? "spa/spa-cleanser.png"
                        : newPage == 2 ? "spa/spa-frosting.png"
                        : newPage == 4 ? "spa/spa-ice-mask.png"
                                       : nullptr;
    if (image) mask.setImage(image);
    mask.setupScratch();
    mask.reset();

    if (newPage != 4) {
        spa_treatments::takeMasksOff(face_);
        // takeMasksOff() leaves the eyes alone, so eyes held shut by slices are opened here. If a
        // blink happens to be in its closed moment, this merely restarts the cycle.
        if (model(kClosedEyesTag).isVisible()) winkEyes(true);
    }
    if (newPage != 5) {
        face_.dab->setVisible(false);
        face_.rubHint->setVisible(false);
        face_.fingerHint->setVisible(false);
        // Picking the tube up hides it until a stroke on the skin ends; leaving the page before
        // that stroke would otherwise leave it hidden.
        if (ToolLayer::Ptr tube = bench_->getTool(spa_slots::creamTube)) tube->setVisible(true);
        spa_treatments::endFingerPainting(face_);
    }
}

void SpaLayer::resetFace() {
    for (SpaScratchLayer* layer :
         {face_.dirt.get(), face_.acne.get(), face_.brows.get(), face_.skin.get(), face_.eyelids.get()})
        layer->reset();
    // slideOff() hides a dark circle for good once its slice comes off, and this is where it
    // returns.
    for (const SpriteLayer::Ptr& circle : face_.darkCircles) circle->setVisible(true);
    // Kept out of the loop above because the mask's mode has to be set back before it is reset.
    face_.mask->scratchOut = false;
    face_.mask->reset();
    spa_treatments::resetTools(face_);
    bench_->scrollView->setContentOffsetInDuration({0, 0}, 1);
    // Set at once, not when the 1 s scroll arrives.
    bench_->currentPage = 1;
}

// Three decimals.
double rounded(float fraction) {
    // For example 0.12345 becomes 123.45, is rounded to 123 and gives 0.123.
    return std::round(double(fraction) * 1000) / 1000;
}

// Needs build() to have run, but not enter(): the scratch layers, eye masks and tools are checked
// for null.
nlohmann::ordered_json SpaLayer::sceneState() const {
    nlohmann::ordered_json transparent = nlohmann::ordered_json::object();
    const std::pair<const char*, ScratchLayer*> layers[] = {
        {"dirt", face_.dirt.get()}, {"acne", face_.acne.get()}, {"brows", face_.brows.get()},
        {"mask", face_.mask.get()}, {"skin", face_.skin.get()}, {"eyelids", face_.eyelids.get()}};
    // A layer that is absent or has no render texture is left out of the object, which tells it
    // apart from one reported as 0.
    for (const auto& [name, layer] : layers)
        if (layer && layer->renderTexture) transparent[name] = rounded(layer->getPercentageTransparent());
    const auto powder = bench_->getTool<PowderSpongeTool>(spa_slots::powderSponge);
    const auto forceps = bench_->getTool<ForcepsTool>(spa_slots::forceps);
    nlohmann::ordered_json eyeMasks = nlohmann::ordered_json::array();
    // A slice still sliding off counts as lying on the eye, since its mask is hidden at the end of
    // the slide.
    for (const SpriteLayer::Ptr& mask : face_.eyeMasks) eyeMasks.push_back(mask && mask->isVisible());
    // Read from the model's responders and not from the layers' fingerPaint flag, which stays set
    // after endFingerPainting().
    bool fingerPainting = false;
    for (const auto& weak : model_->touchResponders)
        if (auto r = weak.lock(); r && (r == face_.skin || r == face_.eyelids)) fingerPainting = true;
    return {{"page", bench_->currentPage},
            {"maskCount", face_.maskCount},
            {"eyeMasks", eyeMasks},
            {"eyesClosed", !eyesOpen_},
            {"maskImage", face_.mask ? face_.mask->image : std::string()},
            {"fingerPainting", fingerPainting},
            {"frecklesFaded", powder && powder->isFade},
            {"forcepsQuiet", forceps && forceps->noAnimation},
            {"transparent", transparent}};
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    return kit::create<SpaLayer>(kEntry);
}

}  // namespace scene_spa

}  // namespace game
