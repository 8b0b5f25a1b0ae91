/*
 * Runs the fashion show scene, where create() has the kit make a ShowLayer with kEntry. The
 * layer's build() lays out the stage, menu bar, buttons and figures with the boy hidden, and
 * enter() then dresses the figures and shows the stage and boy that the session asks for. Taps go
 * through the button handlers, which write the stage and the boy's presence back to G::session, so
 * both carry over to the next scene. kStages ties each sceneId to its backdrops, music and
 * announcement. exit() gives back the head that enter() attached, so the two calls must stay
 * paired.
 */
#include "game/scenes/scene_show.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/figures/CharacterFigures.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_show {
namespace {

using CharacterFigures::Variant;

// The three stages in the order the next-stage button walks them.
struct Stage {
    const char* backdrop[3];  // iPhone 4-class, iPhone 5-class, iPad-class
    const char* music;
    const char* announcement;
    // The value G::session.sceneId takes for this stage, which is not its index in kStages: index
    // 0 has 1, index 1 has 2 and index 2 has 0.
    int sceneId;
};
constexpr Stage kStages[] = {
    {{"backgrounds/background-5-3.png", "backgrounds/background-5-2.png", "backgrounds/background-5-1.png"},
     "sfx/bgs/scene-2.mp3",
     "sfx/show/1 - Scene1.mp3",
     1},
    {{"backgrounds/background-6-3.png", "backgrounds/background-6-2.png", "backgrounds/background-6-1.png"},
     "sfx/bgs/scene-1.mp3",
     "sfx/show/1 - Scene2.mp3",
     2},
    {{"backgrounds/background-7-3.png", "backgrounds/background-7-2.png", "backgrounds/background-7-1.png"},
     "sfx/bgs/scene-1.mp3",
     "sfx/show/1 - Scene3.mp3",
     0},
};
// An index into kStages, not a sceneId. It is also the fallback for a sceneId outside 0 to 2.
constexpr int kThirdStage = 2;

// The stage G::session.sceneId names (1 the first, 2 the second, anything else the third).
int stageOf(int sceneId) {
    return sceneId == 1 ? 0 : sceneId == 2 ? 1 : kThirdStage;
}

// The music is the stage's (enter, nextStage).
constexpr kit::Entry kEntry{
    .module = kModuleName, .banner = kit::Banner::show, .purge = kit::Purge::allButTheHead};

constexpr int kStageZ = -1000, kStagePriority = 0;
constexpr int kButtonZ = 11, kButtonPriority = 1;
constexpr float kMargin = 14;

class ShowLayer : public kit::Root<>, public kit::Reporting {
  public:
    using Root::Root;
    void build() override;
    nlohmann::ordered_json sceneState() const override;

  protected:
    void enter() override;
    void exit() override;

  private:
    ButtonLayer::Ptr addButton(const char* image, int tag, engine::Vec2 centre);
    SpriteLayer::Ptr addFigure(SpriteLayer::Ptr figure, const CharacterFigures::Placement& at, int tag);
    void showBackdrop(int stage);
    void putBoyOnStage(bool on);
    void rest(std::initializer_list<ButtonLayer*> buttons);

    void nextStage();
    void toggleBoy();
    void toPartnerSelection();

    // build() fills these pointers. enter(), exit() and the handlers use them without a null
    // check, so build() has to run first.
    Layer::Ptr stage_;
    SpriteLayer::Ptr girl_, boy_;
    ButtonLayer::Ptr next_, partner_, toggle_;
    // The partner button's two places: out above the toggle, and behind it.
    engine::Vec2 partnerOut_, partnerBehind_;
    // The stage counter: G::session.sceneId of the stage shown (1, 2, 0).
    int counter_ = 0;
    int toggleTaps_ = 0;
};

void ShowLayer::build() {
    // Has to come before the boy figure is created further down, because that reads
    // G::session.boyOutfit.model.
    OutfitState::showBoyFallback();
    stage_ = Layer::create();
    stage_->touchThroughTransparent = true;
    // The stage and its figures are laid out for the portrait screen; a landscape canvas shows all of
    // it, smaller, centred above the banner's band.
    engine::Vec2 backdropAt = G::device.canvasCenter;
    if (G::device.isOrientationLandscape) {
        // The landscape design size with its sides swapped gives the portrait size, and the
        // smaller of the two ratios keeps the whole stage in view. For example, a 768 by 1024
        // portrait in a room of 1024 by 700 gets min(1.33, 0.68) = 0.68; it is then about 525 wide
        // and starts about 249 from the left edge.
        const engine::Size design = G::designResolution();
        const engine::Size portrait{design.height, design.width};
        const float banner = kit::bannerBand();
        const engine::Size room{G::device.canvasSize.width, G::device.canvasSize.height - banner};
        const float fit = std::min(room.width / portrait.width, room.height / portrait.height);
        stage_->setContentSize(portrait);
        // With the anchor in the corner, the position set below is the lower-left corner of the
        // scaled stage, which is what the centring sum works out.
        stage_->setAnchorPoint({0, 0});
        stage_->setScale(fit);
        stage_->setPosition(G::device.canvasOrigin +
                            engine::Vec2{(room.width - portrait.width * fit) / 2, banner});
        // From here on the centre is in the stage's own unscaled coordinates, because the stage
        // itself now carries the offset and the scale.
        backdropAt = {portrait.width / 2, portrait.height / 2};
    }
    for (int k = 0; k < 3; ++k) {
        const Stage& s = kStages[k];
        auto backdrop = SpriteLayer::create(G::byDeviceClass(s.backdrop[0], s.backdrop[1], s.backdrop[2]));
        backdrop->setPosition(backdropAt);
        // Only a starting state: enter() picks the backdrop again from the session.
        backdrop->setVisible(k == kThirdStage);
        stage_->addChild(backdrop, 0, kBackdropTag + k);
    }

    addChild(stage_, kStageZ, kStageTag);
    addToTouchResponders(stage_, kStagePriority);
    kit::addMenuBar(*this, config_menu::createShowMenu({.screenshotLayer = stage_}),
                    {.forward = {.to = kit::Destination::map,
                                 .delay = kForwardDelay,
                                 .flag = &G::HandOverFlags::mapFromOtherScene},
                     .tag = kMenuTag});

    counter_ = G::session.sceneId;
    // Agrees with stageOf(), which also sends such values to the third stage, so the first tap on
    // the next-stage button leads on to the first stage.
    if (counter_ < 0 || counter_ > 2) counter_ = 0;  // the third stage is what shows

    // One column at the right, above the banner's band: next stage, then the toggle, then the partner
    // button one gap higher, which is where it goes out to.
    const float gap = G::phoneOrTablet(104.f, 109.f);
    // This sprite is made only to be measured. Its width and height place the whole column, so all
    // three buttons share one centre line.
    const engine::Size button = SpriteLayer::create(kNextStageImage)->getContentSize();
    const float x = G::device.canvasOrigin.x + G::device.canvasSize.width - kMargin - button.width / 2;
    const float lowest = G::device.canvasOrigin.y + kit::bannerBand() + 20 + button.height / 2;
    // With the phone gap of 104 the toggle's centre is 104 above the next-stage button's, and the
    // partner button's outer place is 208 above it.
    const engine::Vec2 toggleAt{x, lowest + gap};
    partnerBehind_ = toggleAt;
    partnerOut_ = toggleAt + engine::Vec2{0, gap};
    next_ = addButton(kNextStageImage, kNextStageTag, {x, lowest});
    partner_ = addButton(kPartnerImage, kPartnerTag, partnerOut_);
    toggle_ = addButton(kBoyOffImage, kBoyToggleTag, toggleAt);
    next_->clickHandler = [this](ButtonLayer&) { nextStage(); };
    partner_->clickHandler = [this](ButtonLayer&) { toPartnerSelection(); };
    toggle_->clickHandler = [this](ButtonLayer&) { toggleBoy(); };

    girl_ = addFigure(CharacterFigures::createGirlFigure(Variant::show),
                      CharacterFigures::girlPlacement(Variant::show), kGirlTag);
    boy_ = addFigure(CharacterFigures::createBoyFigure(G::session.boyOutfit.model),
                     CharacterFigures::boyPlacement(Variant::show), kBoyTag);
    boy_->setVisible(false);
}

ButtonLayer::Ptr ShowLayer::addButton(const char* image, int tag, engine::Vec2 centre) {
    ButtonLayer::Ptr b = ButtonLayer::create(std::string(image));
    b->touchSound = std::string();  // the handlers play the click themselves
    b->setPosition(centre);
    addChild(b, kButtonZ, tag);
    addToTouchResponders(b, kButtonPriority);
    return b;
}

// Sets the place and the draw order only; the placement's scale is applied in enter().
SpriteLayer::Ptr ShowLayer::addFigure(SpriteLayer::Ptr figure, const CharacterFigures::Placement& at,
                                      int tag) {
    figure->moveOnTouch = true;
    figure->touchThroughTransparentStrict = true;
    figure->setPosition(at.position);
    stage_->addChild(figure, at.z, tag);
    stage_->addToTouchResponders(figure, kStagePriority);
    return figure;
}

void ShowLayer::showBackdrop(int stage) {
    for (int k = 0; k < 3; ++k) stage_->getChildByTag(kBackdropTag + k)->setVisible(k == stage);
}

// The single place where the boy's visibility, the toggle's picture, the partner button's place
// and the session flag change together. Change the boy through here, or they drift apart. Calling
// it again with the same value is how enter() and nextStage() bring the buttons into line with the
// session.
void ShowLayer::putBoyOnStage(bool on) {
    boy_->setVisible(on);
    toggle_->setStateSprite(on ? kBoyOnImage : kBoyOffImage, "normal");
    kit::slideTo(*partner_, on ? partnerOut_ : partnerBehind_, kSlideTime);
    G::session.isShowGroom = on;
}

void ShowLayer::rest(std::initializer_list<ButtonLayer*> buttons) {
    for (ButtonLayer* b : buttons) {
        b->isTouchEnabled = false;
        // The pointer is captured by value because the initializer list no longer exists when the
        // timer fires.
        b->scheduleOnce([b] { b->isTouchEnabled = true; }, kButtonRest, "rest");
    }
}

void ShowLayer::nextStage() {
    rest({next_.get()});
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.playEffect(kClickSound, false);

    // counter_ holds a sceneId, while the result is an index into kStages. With counter_ at 1 the
    // index is 1, whose sceneId is 2; the next tap gives index 2 and sceneId 0, and the one after
    // that index 0 and sceneId 1.
    const int stage = counter_ == 1 ? 1 : counter_ == 2 ? kThirdStage : 0;  // the one after
    const Stage& s = kStages[stage];
    audio.stopMusic(true);
    audio.playMusic(s.music, true);
    // Must stay ahead of the new announcement, which it would otherwise cut off.
    audio.stopAllEffects();
    audio.playEffect(s.announcement, false);
    showBackdrop(stage);
    // Both are set together, so the next tap and a later entry start from the same stage.
    counter_ = G::session.sceneId = s.sceneId;

    girl_->setVisible(true);
    partner_->setVisible(true);
    toggle_->setVisible(true);
    putBoyOnStage(G::session.isShowGroom);
}

void ShowLayer::toggleBoy() {
    // The partner button rests too because it is about to slide. The 0.5 s rest outlasts the 0.3 s
    // slide, so it takes taps again only once it has arrived.
    rest({toggle_.get(), partner_.get()});
    engine::AudioEngine::shared().playEffect(kClickSound, false);
    ++toggleTaps_;
    putBoyOnStage(!boy_->isVisible());
}

void ShowLayer::toPartnerSelection() {
    engine::AudioEngine::shared().playEffect(kClickSound, false);
    // Read now and copied into the hand-over, which therefore needs nothing from this layer when
    // it runs.
    const bool boyOn = boy_->isVisible();
    kit::leave(*this, {.to = kit::Destination::characters, .handOver = [boyOn] {
                           G::session.isShowGroom = boyOn;
                           G::session.handOver.characterSceneFromMap = false;
                       }});
}

void ShowLayer::enter() {
    // An empty result means there is no design to take over, and the girl's pillow is left as it
    // is.
    if (std::optional<std::string> pillow = OutfitState::designTakeOver())
        CharacterFigures::showPillow(*girl_, *pillow);

    // Comes before both outfits are shown, so that the figures are drawn with the filled-in
    // choices.
    OutfitState::defaultFill();
    CharacterFigures::showGirlOutfit(*girl_);
    CharacterFigures::showBoyOutfit(*boy_);
    girl_->setScale(CharacterFigures::girlPlacement(Variant::show).scale);
    boy_->setScale(CharacterFigures::boyPlacement(Variant::show).scale);
    CharacterFigures::attachHead(*girl_);

    partner_->setVisible(true);
    toggle_->setVisible(true);
    const int stage = stageOf(G::session.sceneId);
    showBackdrop(stage);
    kit::restartMusic(kStages[stage].music);
    engine::AudioEngine::shared().playEffect(kStages[stage].announcement, false);

    girl_->setVisible(true);
    putBoyOnStage(G::session.isShowGroom);
}

void ShowLayer::exit() {
    toggleTaps_ = 0;
    CharacterFigures::detachHead(*girl_);
}

// Reads the nodes rather than the session, so it reports what is on screen. Figure positions are
// in the stage layer's coordinates, before any landscape scaling.
nlohmann::ordered_json ShowLayer::sceneState() const {
    auto place = [](const engine::Node& n) {
        // Rounds to one decimal: 123.46 becomes 1234.6, then 1235, then 123.5.
        auto round = [](float v) { return std::round(double(v) * 10) / 10; };
        return nlohmann::ordered_json{{"x", round(n.getPositionX())}, {"y", round(n.getPositionY())}};
    };
    // Counts from 1, so 0 would mean that no backdrop is visible.
    int shown = 0;
    for (int k = 0; k < 3; ++k)
        if (stage_->getChildByTag(kBackdropTag + k)->isVisible()) shown = k + 1;
    return {{"stage", shown},
            {"boyOnStage", boy_->isVisible()},
            {"partnerOut", kit::isAt(*partner_, partnerOut_)},
            {"girl", place(*girl_)},
            {"boy", place(*boy_)}};
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    return kit::create<ShowLayer>(kEntry);
}

}  // namespace scene_show

}  // namespace game
