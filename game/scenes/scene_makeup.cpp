#include "game/scenes/scene_makeup.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/benches/config_bench.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/figures/FaceTags.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/makeup_face.h"
#include "game/scenes/makeup_tools.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_makeup {
namespace {

constexpr const char* kMusic = "sfx/bgs/scene-2.mp3";
constexpr const char* kEntryVoice = "sfx/makeup/1 - party.mp3";

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::showAndAgainOnAndroid,
                            .music = {kMusic, kit::Music::onFlag, &G::HandOverFlags::makeupFromMap},
                            .touchPause = true};
constexpr double kSlideTime = 0.2;

// The makeup layers by name, for the driver.
struct LayerName {
    int tag;
    const char* name;
};
// resetMakeup and sceneState both walk this table, so a makeup layer left out of it is neither
// reset nor reported.
constexpr LayerName kLayerNames[] = {
    {FaceTags::brows, "brows"},
    {FaceTags::lashes, "lashes"},
    {FaceTags::eyeliner, "eyeliner"},
    {FaceTags::eyeshadow, "eyeshadow"},
    {FaceTags::starryEyeshadow, "starryEyeshadow"},
    {FaceTags::lipstick, "lipstick"},
    {FaceTags::starryLipstick, "starryLipstick"},
    {FaceTags::blusher, "blusher"},
    {FaceTags::starryBlusher, "starryBlusher"},
};

// What reset gives each makeup layer but the brows (emptied, scratch in).
std::string resetImage(int tag, int girl) {
    // The default case serves starryBlusher, the one tag of the table without a case here besides
    // the brows, which resetMakeup handles itself. A tag added to the table needs its own case, or
    // it gets the starry blusher's image.
    switch (tag) {
        case FaceTags::lashes:
            return "makeup/eyelash/1.png";
        case FaceTags::eyeliner:
            return "makeup/eyeline/1.png";
        case FaceTags::eyeshadow:
            return "makeup/eyeshadow/1.png";
        case FaceTags::starryEyeshadow:
            return "makeup/eyeshadow/star.png";
        case FaceTags::lipstick:
            return makeup_face::lipsImage(girl);
        case FaceTags::starryLipstick:
            return "makeup/lipstick/starry/star.png";
        case FaceTags::blusher:
            return "makeup/blusher/normal/1.png";
        default:
            return "makeup/blusher/starry/star.png";
    }
}

// Where things are on the running device class and orientation. In portrait the bench runs along
// the bottom and, while the list is in at the right, the close-up eases to a smaller face left of
// it, whole from ear to ear, above the bench; in landscape the bench is a column at
// the left below the menu bar's corner, the face stands right of it, whole from the hair to the
// chin, and the list comes in right of the face, below the forward button.
struct Places {
    const char* background;
    const char* backdrop;                // behind the bench
    engine::Vec2 sidebar;                // the item list's centre
    engine::Vec2 panel;                  // the list panel's lower-left corner
    engine::Vec2 closeUp;                // the model layer's move into the close-up
    float screenshotDrop;                // the girl lower in the camera's picture
    float modelScale = 1.4f;             // the close-up's scale
    float sidebarHeight = 580;           // the list's window: three whole items and more
    engine::Vec2 panelScale{0.75f, 1};   // narrow: it covers as little of the face as it can
    engine::Vec2 besideList = closeUp;   // the model layer's move while the list is in
    float besideListScale = modelScale;  // and its scale then
    // The banner's band that the bench's tools stand on; the backdrop reaches down behind a banner,
    // so without one it stands that much lower.
    float band = kit::bannerBand();
    float backdropDrop = AdsPopupManager::bannerHeight() - band;
};

Places places() {
    return G::byOrientation(G::byDeviceClass(Places{"backgrounds/background-4-3.png",
                                                    "menu/2.png",
                                                    {720, 572},
                                                    {603, 320},
                                                    {-210, -230},
                                                    0,
                                                    1.4f,
                                                    480,
                                                    {0.75f, 0.8f},
                                                    {-126, 140},
                                                    0.86f},
                                             Places{"backgrounds/background-4-2.png",
                                                    "menu/2.png",
                                                    {720, 570},
                                                    {603, 290},
                                                    {-210, -120},
                                                    100,
                                                    1.4f,
                                                    500,
                                                    {0.75f, 0.85f},
                                                    {-126, 190},
                                                    0.86f},
                                             Places{"backgrounds/background-4-1.png",
                                                    "menu/2-ipad.png",
                                                    {751, 570},
                                                    {634, 250},
                                                    {-150, -180},
                                                    50,
                                                    1.4f,
                                                    530,
                                                    {0.75f, 1},
                                                    {-136, 134},
                                                    1.05f}),
                            G::byDeviceClass(Places{"backgrounds/landscape/background-4-3.png",
                                                    "menu/landscape/2.png",
                                                    {852, 255},
                                                    {735, 10},
                                                    {254, 5},
                                                    0,
                                                    0.75f,
                                                    460,
                                                    {0.75f, 0.78f}},
                                             Places{"backgrounds/landscape/background-4-2.png",
                                                    "menu/landscape/2.png",
                                                    {1028, 255},
                                                    {911, 10},
                                                    {303, -75},
                                                    0,
                                                    0.85f,
                                                    460,
                                                    {0.75f, 0.78f}},
                                             Places{"backgrounds/landscape/background-4-1.png",
                                                    "menu/landscape/2-ipad.png",
                                                    {916, 318},
                                                    {799, 10},
                                                    {252, 53},
                                                    0,
                                                    0.85f,
                                                    580,
                                                    {0.75f, 0.98f}}));
}

// Places a widget placed by its centre at the lower-left corner `corner`.
void placeCorner(engine::Node& node, engine::Vec2 corner) {
    // Half the scaled size leads from the corner to the centre: a 200 x 100 widget at scale 1 with
    // its corner at (603, 210) is set to (703, 260). The scale must be final before the call.
    const engine::Size s = node.getContentSize();
    node.setPosition(corner.x + s.width / 2 * node.getScaleX(), corner.y + s.height / 2 * node.getScaleY());
}

// The scene root: everything of the scene and what its handlers share.
class MakeupRoot : public kit::Root<>, public kit::Reporting, public kit::BackAction {
  public:
    using Root::Root;
    void build() override;
    nlohmann::ordered_json sceneState() const override;
    // Escape: the open list slides away.
    bool closeOpen() override {
        if (!sidebarAskedIn_) return false;
        slideSidebar(false, true);
        return true;
    }

  protected:
    void enter() override;
    void exit() override;

  private:
    // The background and the model layer with the body, the top and the face.
    void buildSceneLayer();
    void addMenuBar();

    void showOutfit();
    void slideSidebar(bool show, bool animated);
    bool sidebarShown() const;
    void scanBench();
    void resetMakeup();
    void next();

    const Places places_ = places();
    int girl_ = 1;
    bool headWasHeld_ = false;
    Layer::Ptr sceneLayer_;
    SpriteLayer::Ptr model_;
    FaceLayer::Ptr face_;
    MenuLayer::Ptr menu_;
    BenchLayer::Ptr bench_;
    Sidebar::Ptr sidebar_;
    SpriteLayer::Ptr panel_;
    float sidebarFromPanel_ = 0;   // the list's centre right of the panel's
    bool sidebarAskedIn_ = false;  // the last slide asked for the list in
    engine::Vec2 modelBuiltAt_;
    engine::Sprite::Ptr mediumBrush_, smallBrush_;
    std::unique_ptr<makeup_tools::MakeupTools> tools_;
};

void MakeupRoot::build() {
    girl_ = OutfitState::girl();
    buildSceneLayer();

    // The bench at the bottom of the canvas, the list.
    bench_ = config_bench::createMakeupBench(places_.band);
    const engine::Size b = bench_->getContentSize();
    bench_->setPosition(G::device.canvasOrigin.x + b.width / 2, G::device.canvasOrigin.y + b.height / 2);
    bench_->onPagingDone = [this](ScrollLayer&, int, int) { slideSidebar(false, true); };
    sidebar_ = Sidebar::create(204, places_.sidebarHeight, 25, 30);
    sidebar_->setPosition(places_.sidebar);

    // The root, back to front.
    auto backdrop = SpriteLayer::create(places_.backdrop);
    placeCorner(*backdrop, G::device.canvasOrigin - engine::Vec2{0, places_.backdropDrop});
    addChild(backdrop, 1, kBackdropTag);
    panel_ = SpriteLayer::create("menu/1.png");
    panel_->setScale(places_.panelScale.x, places_.panelScale.y);
    placeCorner(*panel_, places_.panel);
    addChild(panel_, 1, kPanelTag);
    sidebarFromPanel_ = sidebar_->getPositionX() - panel_->getPositionX();

    addChild(sceneLayer_, -1000, kSceneLayerTag);
    addToTouchResponders(sceneLayer_, 10);
    addMenuBar();
    addChild(bench_, 1001, kBenchTag);
    addToTouchResponders(bench_, 30);
    addChild(sidebar_, 1002, kSidebarTag);
    addToTouchResponders(sidebar_, 35);
    setTouchPriority(40);
}

void MakeupRoot::buildSceneLayer() {
    sceneLayer_ = Layer::create();
    auto background = SpriteLayer::create(places_.background);
    background->setPosition(G::device.canvasCenter);
    sceneLayer_->addChild(background, 0, kBackgroundTag);

    model_ = SpriteLayer::create();
    model_->setAnchorPoint({0, 0});
    model_->setPosition(0, 0);
    modelBuiltAt_ = model_->getPosition();
    const std::string k = std::to_string(girl_);
    model_->layout({
        {.class_ = widget<SpriteLayer>,
         .image = "makeup/m" + k + ".png",
         .x = 149,
         .y = 0,
         .z = 1,
         .tag = kBodyTag,
         .touch = -1},
        {.class_ = widget<SpriteLayer>,
         .image = "makeup/bra.png",
         .x = 183,
         .y = 0,
         .z = 6,
         .tag = kBraTag,
         .touch = -1},
    });

    // 1. The held head is the face, taken off whatever showed it before; otherwise a new face.
    if (auto held = std::dynamic_pointer_cast<FaceLayer>(G::session.madeUpHead)) {
        held->removeFromParent(false);
        held->setAnchorPoint({0, 0});
        held->setPosition(0, 0);
        held->setScale(1);
        if (auto hair = held->part(FaceTags::hair)) hair->setVisible(true);
        face_ = held;
        headWasHeld_ = true;
    } else {
        face_ = FaceLayer::create(girl_);
    }

    // 2. Into the model layer and the scene layer; touches pass where no responder is hit.
    model_->addChild(face_, 1000, kFaceTag);
    model_->addToTouchResponders(face_);
    model_->touchThroughTransparent = true;
    sceneLayer_->addChild(model_, 10, kModelLayerTag);
    sceneLayer_->addToTouchResponders(model_);
    sceneLayer_->touchThroughTransparent = true;
}

// The menu bar: forward to the map 1 s later with a fade, the camera on the scene layer, the reset
// after its question.
void MakeupRoot::addMenuBar() {
    menu_ = kit::addMenuBar(*this, config_menu::createMakeupMenu({.screenshotLayer = sceneLayer_}),
                            {.forward = {.to = kit::Destination::map,
                                         .way = kit::Way::fade,
                                         .delay = 1,
                                         .flag = &G::HandOverFlags::mapFromOtherScene},
                             .resetDelay = 0.5,
                             .reset = [this] { resetMakeup(); },
                             .tag = kMenuTag});
    // The picture shows the close-up, whether the list is in or out.
    menu_->screenshotHandler = [this](MenuLayer& menu) {
        const engine::Vec2 was = model_->getPosition();
        const float scale = model_->getScale();
        model_->setPosition(modelBuiltAt_ + places_.closeUp);
        model_->setScale(places_.modelScale);
        kit::shiftedScreenshot(menu, *sceneLayer_, *model_, {0, -places_.screenshotDrop});
        model_->setPosition(was);
        model_->setScale(scale);
    };
}

void MakeupRoot::enter() {
    showOutfit();
    mediumBrush_ = engine::Sprite::create("dot-medium.png");
    smallBrush_ = engine::Sprite::create("dot-small.png");
    model_->setScale(places_.modelScale);
    model_->setPosition(modelBuiltAt_ + places_.closeUp);
    engine::AudioEngine::shared().playEffect(kEntryVoice, false);
    if (!headWasHeld_) face_->createMakeupLayers();

    tools_ = std::make_unique<makeup_tools::MakeupTools>(makeup_tools::Parts{
        .bench = bench_,
        .sidebar = sidebar_,
        .face = face_,
        .slideSidebar = [this](bool show) { slideSidebar(show, true); },
        .smallBrush = std::function<engine::Sprite::Ptr()>([this] { return smallBrush_; }),
        .mediumBrush = std::function<engine::Sprite::Ptr()>([this] { return mediumBrush_; }),
        .next = [this] { next(); },
        .headWasHeld = headWasHeld_,
    });
    tools_->wire();

    slideSidebar(false, false);
    if (ToolLayer::Ptr button = bench_->getTool(config_bench::makeup_slots::next)) kit::attentionHop(*button);
    scanBench();
}

void MakeupRoot::exit() {
    mediumBrush_.reset();
    smallBrush_.reset();
    // The face goes on as the made-up head.
    OutfitState::headHandOver(face_);
}

void MakeupRoot::showOutfit() {
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    if (o.headwear > 0) face_->wear(FaceTags::headwear, "makeup/headwear/%d.png", o.headwear);
    if (o.hair > 0)
        face_->wear(FaceTags::hair, "makeup/hair/%d.png", o.hair);
    else
        o.hair = OutfitState::defaultHairstyle(girl_);
    if (o.eye > 0) face_->wear(FaceTags::pupils, "makeup/pupil/%d.png", o.eye);
}

// All to absolute places (shown: the panel's right edge on the canvas's, the close-up beside it;
// hidden: just outside it, the close-up back), so requests never add up, whatever runs.
void MakeupRoot::slideSidebar(bool show, bool animated) {
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width;
    const float half = panel_->getContentSize().width * panel_->getScaleX() / 2;
    const float x = show ? right - half : right + half;
    const double time = animated ? kSlideTime : 0;
    sidebarAskedIn_ = show;
    kit::slideTo(*panel_, {x, panel_->getPositionY()}, time);
    kit::slideTo(*sidebar_, {x + sidebarFromPanel_, sidebar_->getPositionY()}, time);
    kit::slideTo(*model_, modelBuiltAt_ + (show ? places_.besideList : places_.closeUp), time);
    kit::scaleTo(*model_, show ? places_.besideListScale : places_.modelScale, time);
}

bool MakeupRoot::sidebarShown() const {
    const float right = G::device.canvasOrigin.x + G::device.canvasSize.width;
    const float half = panel_->getContentSize().width * panel_->getScaleX() / 2;
    return kit::isAt(*panel_, {right - half, panel_->getPositionY()});
}

void MakeupRoot::scanBench() {
    // Pages count from 1, so this jumps straight to the last one. currentPage is left alone during
    // the scan.
    bench_->scrollView->setContentOffset({bench_->pageOffset(bench_->pages), 0});
    scheduleOnce([this] { bench_->scrollView->setContentOffsetInDuration({0, 0}, 1); }, 0.5);
}

void MakeupRoot::resetMakeup() {
    slideSidebar(false, true);
    face_->wear(FaceTags::hair, "makeup/hair/%d.png", OutfitState::defaultHairstyle(girl_));
    face_->takeOff(FaceTags::headwear);
    face_->takeOff(FaceTags::pupils);
    for (const LayerName& l : kLayerNames) {
        MakeupScratchLayer::Ptr layer = face_->makeupLayer(l.tag);
        if (!layer) continue;
        if (l.tag == FaceTags::brows)
            layer->give(makeup_face::eyebrowImage(girl_), true, true);
        else
            layer->give(resetImage(l.tag, girl_), false, true);
    }
    bench_->scrollView->setContentOffsetInDuration({bench_->pageOffset(1), 0}, 1);
    bench_->currentPage = 1;
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    o.hair = OutfitState::defaultHairstyle(girl_);
    o.eye = 0;
    o.earrings = 0;
    o.headwear = 0;
}

void MakeupRoot::next() {
    kit::leave(*this, {.to = kit::Destination::dress});
}

nlohmann::ordered_json MakeupRoot::sceneState() const {
    const makeup_tools::SidebarWork& work = tools_ ? tools_->sidebarWork() : makeup_tools::SidebarWork{};
    const G::PaletteColours& c = G::session.paletteColours;
    nlohmann::ordered_json transparent = nlohmann::ordered_json::object();
    for (const LayerName& l : kLayerNames)
        if (MakeupScratchLayer::Ptr layer = face_->makeupLayer(l.tag))
            transparent[l.name] = std::round(double(layer->getPercentageTransparent()) * 100) / 100;
    return {
        {"page", bench_->currentPage},
        {"sidebar",
         {{"shown", sidebarShown()},
          {"category",
           work.category.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(work.category)}}},
        {"hair", face_->shown(FaceTags::hair)},
        {"pupils", face_->shown(FaceTags::pupils)},
        {"headwear", face_->shown(FaceTags::headwear)},
        {"colours",
         {{"eyeshadow", c.eyeshadow},
          {"eyeliner", c.eyeliner},
          {"mascara", c.mascara},
          {"blusher", c.blusher}}},
        {"transparent", transparent},
    };
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    return kit::create<MakeupRoot>(kEntry);
}

}  // namespace scene_makeup

}  // namespace game
