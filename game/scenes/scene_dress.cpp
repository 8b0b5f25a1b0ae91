/*
 * Sets up the dressing scene and carries each choice the player makes onto the girl. The constant
 * tables describe the scene's entry, item categories, exits and panels, and go to kit::DressUp
 * together with a Girl, which does the work specific to this figure. A pick or take-off changes
 * two things that must stay in step: the parts visible on girl_, and the item numbers in
 * G::session.girlOutfit, which outlive the figure. createBackground has to come before any other
 * Girl method, since it builds the figure they all use. The report reads the figure's textures
 * rather than the session, so it tells what is really drawn.
 */
#include "game/scenes/scene_dress.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/base/common.h"
#include "game/benches/config_bench.h"
#include "game/figures/CharacterFigures.h"
#include "game/figures/FaceTags.h"
#include "game/scenes/kit/DressUp.h"

namespace game {

namespace scene_dress {
namespace {

using CharacterFigures::GirlPart;

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::show,
                            .music = {kMusic, kit::Music::onFlag, &G::HandOverFlags::dressFromMap},
                            .touchPause = true,
                            .purge = kit::Purge::allButTheHead};

constexpr int kFigureZ = 1000;
constexpr double kForwardDelay = 1;

// The number closing each category row agrees with the limit in kReported for that category's
// parts, such as 10 for shoes and 12 for bags. Raise both together, or the report gives null for
// the added items.
const kit::DressUpRecord kRecord{
    .categories = {{
        {"tops", "dress/icons/top/%d.png", 30},
        {"bottoms", "dress/icons/Bottoms/%d.png", 30},
        {"dresses", "dress/icons/dress/%d.png", 30},
        {"shoes", "dress/icons/shoes/%d.png", 10},
        {"headwear", "dress/icons/headwear/%d.png", 12},
        {"bags", "dress/icons/bags/%d.png", 12},
    }},
    .createBench = config_bench::createDressBench,
    .closeImage = kCloseImage,
    .takeOffImage = kTakeOffImage,
    .designImage = kDesignImage,
    .voices =
        {
            "sfx/dress/2 - am I cute.mp3",
            "sfx/dress/3 - Fantastic.mp3",
            "sfx/dress/4 - nice.mp3",
            "sfx/dress/5 - is it cool.mp3",
            "sfx/dress/6 - so fashion and chic.mp3",
            "sfx/dress/7- love it.mp3",
            "sfx/dress/8 - Great.mp3",
            "sfx/dress/9 - my favorite.mp3",
            "sfx/dress/10 - Amazing.mp3",
        },
    .forward = {.to = kit::Destination::map,
                .delay = kForwardDelay,
                .flag = &G::HandOverFlags::mapFromOtherScene},
    // The show's first stage, without the boy.
    .next = {.to = kit::Destination::design,
             .handOver =
                 [] {
                     G::session.sceneId = 1;
                     G::session.isShowGroom = false;
                 }},
    .scanOnReset = true,
    .places =
        [] {
            // The paths are chosen inside the lambda, so orientation and device class are read
            // when it is called, not while the program's constants are being initialised.
            const char* column = G::byOrientation(
                G::byDeviceClass("menu/dresslist/i4.png", "menu/dresslist/i5.png", "menu/dresslist/ipad.png"),
                G::byDeviceClass("menu/dresslist/landscape/i4.png", "menu/dresslist/landscape/i5.png",
                                 "menu/dresslist/landscape/ipad.png"));
            // In portrait the bench has a panel of its own and only the list uses the column
            // picture; in landscape both use the column and the bench stands along the side.
            return kit::DressUpPlaces{
                .benchPanel = G::byOrientation(G::phoneOrTablet("menu/3.png", "menu/3-ipad.png"), column),
                .listPanel = column,
                .benchAlongSide = G::byOrientation(false, true)};
        },
};

// The figure parts the report names, with the highest item number each can show.
struct ReportedPart {
    const char* name;
    GirlPart part;
    // Inclusive upper bound of the search in report, which counts from 1.
    int items;
};
// A top is spread over three parts and so is a dress, so one pick can change several entries. The
// pillow is left out because it has no item number; report gives only its visibility.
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

// The girl, her makeup on, in the boutique.
class Girl : public kit::DressUpFigure {
  public:
    Layer::Ptr createBackground(const engine::Rect& figureArea) override;
    void show() override;
    void pick(int category, int n) override;
    void takeOff(int category) override;
    void defaults() override;
    // Counterpart of attachHead in show: the made-up head belongs to the session, so it must not
    // stay a child of a girl who is going away.
    void leave() override { CharacterFigures::detachHead(*girl_); }
    nlohmann::ordered_json report(const kit::DressUp& dressUp) const override;

  private:
    // Null until createBackground has run; the other methods dereference it without a check.
    SpriteLayer::Ptr girl_;
};

Layer::Ptr Girl::createBackground(const engine::Rect& figureArea) {
    auto background = Layer::create();
    auto picture = SpriteLayer::create(
        G::byOrientation(G::byDeviceClass("backgrounds/background-2-3.png", "backgrounds/background-2-2.png",
                                          "backgrounds/background-2-1.png"),
                         G::byDeviceClass("backgrounds/landscape/background-2-3.png",
                                          "backgrounds/landscape/background-2-2.png",
                                          "backgrounds/landscape/background-2-1.png")));
    picture->setPosition(G::device.canvasCenter);
    background->addChild(picture, 0);
    girl_ = CharacterFigures::createGirlFigure(CharacterFigures::Variant::dressUp);
    const CharacterFigures::Placement at =
        CharacterFigures::fitInto(*girl_, figureArea, kit::dressup::kMaxFigureScale, kFigureZ);
    girl_->setPosition(at.position);
    girl_->setScale(at.scale);
    background->addChild(girl_, at.z, kFigureTag);
    return background;
}

// The session's outfit is filled in before the figure is drawn from it. The pillow comes last, and
// only when designTakeOver yields a picture name.
void Girl::show() {
    OutfitState::defaultFill();
    CharacterFigures::showGirlOutfit(*girl_);
    engine::AudioEngine::shared().playEffect(kGreeting, false);
    CharacterFigures::attachHead(*girl_);
    if (std::optional<std::string> pillow = OutfitState::designTakeOver())
        CharacterFigures::showPillow(*girl_, *pillow);
}

// A dress excludes a top and bottoms, so choosing one side writes -1 to the other. For example,
// dress 5 gives dress 5, up -1, down -1; top 7 after that gives up 7, dress -1, and since down is
// still below 1, bottoms 1 are shown to complete the outfit. A category outside the enum matches
// no case and changes nothing.
void Girl::pick(int category, int n) {
    SpriteLayer& girl = *girl_;
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    switch (Category(category)) {
        case Category::dresses:
            o.dress = n, o.up = -1, o.down = -1;
            CharacterFigures::setTopVisible(girl, false);
            CharacterFigures::hidePart(girl, GirlPart::bottoms);
            CharacterFigures::showDress(girl, n);
            break;
        case Category::headwear:
            CharacterFigures::showPart(girl, GirlPart::headwear, n);
            o.headwear = n;
            // Only the record gets the default hairstyle here, and only when none is stored; the
            // hair part itself is not redrawn.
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
            // Brings back a top that a dress had hidden. When none is recorded, top 1 is then
            // shown in its place, again without being stored in up.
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
}

// Clothes are never simply removed: tops, bottoms and dresses fall back to item 1 and shoes to the
// girl's default pair, while headwear and bags are hidden. The record gets 0 or -1, and the tests
// here treat both as nothing chosen. Taking off a top while down is 4 leaves bottoms 4 on and
// shows top 1.
void Girl::takeOff(int category) {
    SpriteLayer& girl = *girl_;
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    switch (Category(category)) {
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

// Her default outfit with her hairstyle and made-up head, without headwear, bag or pillow.
void Girl::defaults() {
    G::log("reset");
    SpriteLayer& girl = *girl_;
    CharacterFigures::setTopVisible(girl, false);
    CharacterFigures::hidePart(girl, GirlPart::bottoms);
    CharacterFigures::setDressVisible(girl, false);
    CharacterFigures::hidePart(girl, GirlPart::headwear);
    CharacterFigures::hidePart(girl, GirlPart::bag);
    CharacterFigures::showPart(girl, GirlPart::shoes, OutfitState::girlDefaults(OutfitState::girl()).shoes);

    // The stored picture name goes together with the pillow part, so the session and the figure
    // agree that there is no pillow.
    G::session.saveImageName.reset();
    CharacterFigures::hidePart(girl, GirlPart::pillow);

    // Must precede showGirlOutfit, which would otherwise draw the outfit being reset.
    OutfitState::defaultOutfit();
    CharacterFigures::showGirlOutfit(girl);
}

nlohmann::ordered_json Girl::report(const kit::DressUp& dressUp) const {
    nlohmann::ordered_json state;
    const std::optional<int> open = dressUp.openCategory();
    state["category"] = open ? nlohmann::ordered_json(dressUp.categoryName(*open)) : nullptr;
    state["picks"] = dressUp.picks();
    state["listIn"] = dressUp.listIn();
    state["benchIn"] = dressUp.benchIn();

    // The item each part shows, found by its texture; null while the part is hidden.
    const engine::TextureCache& cache = engine::TextureCache::shared();
    nlohmann::ordered_json layers;
    for (const ReportedPart& r : kReported) {
        const SpriteLayer::Ptr part = CharacterFigures::part(*girl_, r.part);
        nlohmann::ordered_json item = nullptr;
        const SpriteLayer::SpritePtr sprite = part->isVisible() ? part->getSprite() : nullptr;
        // Textures are compared by identity, not by name. If the shoes show the texture cached for
        // item 3, numbers 1 and 2 fail, 3 is stored and the search stops. A part without a sprite
        // or texture, or one matching no number up to its limit, stays null.
        if (sprite && sprite->getTexture())
            for (int n = 1; n <= r.items; ++n)
                if (cache.get(CharacterFigures::girlArt(r.part, n)) == sprite->getTexture()) {
                    item = n;
                    break;
                }
        layers[r.name] = item;
    }
    layers["pillow"] = CharacterFigures::part(*girl_, GirlPart::pillow)->isVisible();
    // Having a made-up head in the session is not enough: it must hang on this very girl,
    // otherwise the face is reported as plain.
    const bool headOn = G::session.madeUpHead && G::session.madeUpHead->getParent() == girl_.get();
    layers["face"] = headOn ? "madeUp" : "plain";
    state["layers"] = layers;
    return state;
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    // Every call makes a fresh Girl and hands over its ownership, while the two tables are
    // constants that last as long as the program.
    return kit::create<kit::DressUp>(kEntry, kRecord, std::make_unique<Girl>());
}

}  // namespace scene_dress

}  // namespace game
