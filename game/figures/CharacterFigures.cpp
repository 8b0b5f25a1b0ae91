/*
 * Builds the dressed girl and boy as layers of tagged sprite children and later changes their
 * clothes through those tags. Constant tables give each part its art pattern, corner and z order;
 * the create functions turn the rows into layout records, with hidden parts included, so that
 * part() can find them afterwards. showGirlOutfit and showBoyOutfit then apply the numbers kept in
 * G::session, and attachHead and detachHead swap the plain face for the made-up head. The
 * placement functions only compute where a finished figure goes and leave applying it to the
 * caller.
 */
#include "game/figures/CharacterFigures.h"

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/figures/FaceTags.h"
#include "game/widgets/LayoutRecord.h"

namespace game {

namespace CharacterFigures {

namespace {

// "%d" in a pattern filled with n.
std::string fill(const char* pattern, int n) {
    // Only the first %d is replaced: "dress/%d/body.png" with 3 gives "dress/3/body.png". A
    // pattern without one, such as the eyeliner's, comes back unchanged.
    std::string s = pattern;
    const size_t at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
    return s;
}

// What a part is built with.
enum class BuiltWith {
    item1,       // its base item, 1
    girlNumber,  // the girl number
    hairstyle,   // dress-up: the girl's default hairstyle; show: the girl number
};

// One row of the girl's table. The enum value of part becomes the node's tag, and the two z values
// serve the two variants: the dress front, for example, lies at 5120 when dressing up and at 120
// on the show.
struct GirlRow {
    GirlPart part;
    const char* art;  // item art, "%d" for the item (or girl) number
    BuiltWith with;
    bool shown;
    float x, y;  // lower-left corner in the figure
    int zDressUp, zShow;
};

// In build order; the plain face comes after them.
constexpr GirlRow kGirl[] = {
    {GirlPart::body, "dress/%d/body.png", BuiltWith::girlNumber, true, 275, 175, 2, 2},
    {GirlPart::arm, "dress/%d/arm.png", BuiltWith::girlNumber, true, 275, 175, 5200, 5200},
    {GirlPart::hair, "dress/hair/%d.png", BuiltWith::hairstyle, true, 270, 540, 5150, 5150},
    {GirlPart::ghost, "dress/%d/ghost.png", BuiltWith::girlNumber, true, 246, 152, 0, 0},
    {GirlPart::shoes, "dress/shoes/%d.png", BuiltWith::item1, false, 360, 167, 5, 5},
    {GirlPart::headwear, "dress/headwear/%d.png", BuiltWith::item1, false, 236, 692, 5152, 5152},
    {GirlPart::bottoms, "dress/Bottoms/%d.png", BuiltWith::item1, true, 296, 225, 6, 6},
    {GirlPart::topFront, "dress/top/front/%d.png", BuiltWith::item1, true, 272, 449, 5200, 5000},
    {GirlPart::topBack1, "dress/top/b1/%d.png", BuiltWith::item1, true, 272, 449, 5000, 5000},
    {GirlPart::topBack2, "dress/top/b2/%d.png", BuiltWith::item1, true, 272, 449, 5000, 5000},
    {GirlPart::bag, "dress/bags/%d.png", BuiltWith::item1, false, 258, 458, 5160, 5160},
    {GirlPart::dressFront, "dress/dress/front/%d.png", BuiltWith::item1, false, 276, 220, 5120, 120},
    {GirlPart::dressBack, "dress/dress/back/%d.png", BuiltWith::item1, false, 276, 220, 120, 120},
    {GirlPart::dressFront2, "dress/dress/front1/%d.png", BuiltWith::item1, false, 276, 220, 5211, 5211},
    // A placeholder until a design is shown.
    {GirlPart::pillow, "dress/dress/back/%d.png", BuiltWith::item1, false, 258, 458, 5160, 5160},
};
constexpr int kPlainFaceZ = 120;

struct FaceRow {
    FacePart part;
    const char* art;  // "%d" for the girl number
    float x, y;
    int z;
};
constexpr FaceRow kFace[] = {
    {FacePart::lips, "dress/%d/Lips.png", 354, 660, 1},
    {FacePart::pupils, "dress/%d/pupilla.png", 318, 709, 3},
    {FacePart::whites, "dress/%d/whites.png", 318, 709, 2},
    {FacePart::eyeliner, "dress/3/eyeliner.png", 318, 709, 2},  // the same for every girl
    {FacePart::eyebrows, "dress/%d/eyebrows.png", 308, 743, 5},
};

struct BoyRow {
    BoyPart part;
    const char* art;  // "%d" for the item (or boy) number
    bool modelArt;    // built with the boy model, else with item 1
    bool shown;
    float x, y;
    int z;
};
// The suit at 14 lies over the shirt at 6 and the trousers at 5 but under the head at 15. A new
// figure starts in shirt and trousers, with the suit hidden.
constexpr BoyRow kBoy[] = {
    {BoyPart::body, "dress-ladybro/body/%d/1.png", true, true, 210, 179, 1},
    {BoyPart::head, "dress-ladybro/body/%d/2.png", true, true, 261, 538, 15},
    {BoyPart::shadow, "dress-ladybro/body/%d/shadow.png", true, true, 218, 140, 500},
    {BoyPart::shoes, "dress-ladybro/shoes/%d.png", false, false, 279, 173, 6},
    {BoyPart::suit, "dress-ladybro/dress/%d.png", false, false, 224, 244, 14},
    {BoyPart::bag, "dress-ladybro/bags/%d.png", false, false, 131, 282, 20},
    {BoyPart::trousers, "dress-ladybro/pants/%d.png", false, true, 286, 244, 5},
    {BoyPart::shirt, "dress-ladybro/shirt/%d.png", false, true, 224, 449, 6},
    {BoyPart::headwear, "dress-ladybro/headwear/%d.png", false, false, 262, 699, 20},
};

// The table is searched by part, not indexed, so the rows can stand in build order.
// GirlPart::plainFace has no row and throws.
const GirlRow& rowOf(GirlPart which) {
    for (const GirlRow& r : kGirl)
        if (r.part == which) return r;
    throw G::GameError("CharacterFigures: the plain face has no item art");
}

const BoyRow& rowOf(BoyPart which) {
    for (const BoyRow& r : kBoy)
        if (r.part == which) return r;
    throw G::GameError("CharacterFigures: no boy part " + std::to_string(int(which)));
}

SpriteLayer::Ptr childOf(const engine::Node& parent, int tag, const char* what) {
    auto child = std::dynamic_pointer_cast<SpriteLayer>(parent.getChildByTag(tag));
    // A missing child and a child of another class both end here, so callers can use the result
    // without testing it for null.
    if (!child)
        throw G::GameError(std::string("CharacterFigures: no ") + what + " part of tag " +
                           std::to_string(tag));
    return child;
}

// The layer shows the image (as a new sprite in the old one's place) and is shown.
void showImage(SpriteLayer& layer, const std::string& image) {
    layer.setSprite(image);
    layer.setVisible(true);
}

// A figure's size: the window's, as the portrait screen has it (a landscape window turned upright),
// because the parts are laid out for the portrait screen.
engine::Size figureSize() {
    const engine::Size window = engine::Director::shared().getWinSize();
    return G::device.isOrientationLandscape ? engine::Size{window.height, window.width} : window;
}

// An empty figure of that size, placed by its centre.
SpriteLayer::Ptr emptyFigure() {
    const engine::Size size = figureSize();
    return SpriteLayer::create(size.width, size.height);
}

constexpr GirlPart kTop[] = {GirlPart::topFront, GirlPart::topBack1, GirlPart::topBack2};
constexpr GirlPart kDress[] = {GirlPart::dressBack, GirlPart::dressFront, GirlPart::dressFront2};

}  // namespace

// --- building ---

SpriteLayer::Ptr createGirlFigure(Variant variant) {
    const int girl = OutfitState::girl();
    const bool show = variant == Variant::show;
    std::vector<LayoutRecord> records;
    records.reserve(std::size(kGirl) + 1);
    for (const GirlRow& r : kGirl) {
        // For girl 2 the body becomes "dress/2/body.png", while the shoes get "dress/shoes/1.png"
        // although they start hidden; showPart swaps in the chosen item later.
        const int n = r.with == BuiltWith::item1        ? 1
                      : r.with == BuiltWith::girlNumber ? girl
                      : show                            ? girl
                                                        : OutfitState::defaultHairstyle(girl);
        records.push_back(
            pictureRecord(fill(r.art, n), r.x, r.y, show ? r.zShow : r.zDressUp, int(r.part), r.shown));
    }
    // The plain face: as large as the figure, centred where the bare face belongs.
    const engine::Size window = figureSize();
    // The layer is placed by its lower-left corner, hence the half window taken off: a centre of
    // 320, 570 in a 640 x 1136 window gives 0, 2.
    const float cx = G::byDeviceClass(320.f, 320.f, 384.f), cy = G::byDeviceClass(480.f, 570.f, 513.f);
    LayoutRecord face{.class_ = widget<SpriteLayer>,
                      .x = cx - window.width / 2,
                      .y = cy - window.height / 2,
                      .z = kPlainFaceZ,
                      .tag = int(GirlPart::plainFace),
                      .touch = -1};
    for (const FaceRow& f : kFace)
        face.layout.push_back(pictureRecord(fill(f.art, girl), f.x, f.y, f.z, int(f.part), true));
    records.push_back(std::move(face));

    SpriteLayer::Ptr figure = emptyFigure();
    figure->layout(records);
    return figure;
}

SpriteLayer::Ptr createBoyFigure(int model) {
    std::vector<LayoutRecord> records;
    records.reserve(std::size(kBoy));
    for (const BoyRow& r : kBoy)
        records.push_back(
            pictureRecord(fill(r.art, r.modelArt ? model : 1), r.x, r.y, r.z, int(r.part), r.shown));
    SpriteLayer::Ptr figure = emptyFigure();
    figure->layout(records);
    return figure;
}

// --- showing the outfit state ---

void showGirlOutfit(SpriteLayer& girl) {
    // A number that is not set leaves its part as the figure has it, so this expects a newly built
    // figure: it does not take off a bag or shoes shown earlier.
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    // o refers to the session itself, so the default hairstyle chosen here is also remembered
    // there.
    if (o.hair <= 0) o.hair = OutfitState::defaultHairstyle(OutfitState::girl());
    part(girl, GirlPart::hair)->setSprite(girlArt(GirlPart::hair, o.hair));
    if (o.headwear != 0) showPart(girl, GirlPart::headwear, o.headwear);
    // Top and bottoms come as a pair: with up 4 and down 0 the girl wears top 4 and bottoms 1.
    if (o.up > 0 || o.down > 0) {
        showTop(girl, o.up > 0 ? o.up : 1);
        showPart(girl, GirlPart::bottoms, o.down > 0 ? o.down : 1);
    }
    // Tested after the separates so that a dress wins when both are set.
    if (o.dress > 0) {
        setTopVisible(girl, false);
        hidePart(girl, GirlPart::bottoms);
        showDress(girl, o.dress);
    }
    if (G::session.saveImageName) showPillow(girl, *G::session.saveImageName);
    if (o.handBag > 0) showPart(girl, GirlPart::bag, o.handBag);
    if (o.shoes > 0) showPart(girl, GirlPart::shoes, o.shoes);
}

void showBoyOutfit(SpriteLayer& boy) {
    const OutfitState::BoyOutfit& o = G::session.boyOutfit;
    // Shirt and trousers each take the suit off, but the suit is tested last and hides both, so it
    // wins when all are set.
    if (o.shirt > 0) {
        showPart(boy, BoyPart::shirt, o.shirt);
        hidePart(boy, BoyPart::suit);
    }
    if (o.pants > 0) {
        showPart(boy, BoyPart::trousers, o.pants);
        hidePart(boy, BoyPart::suit);
    }
    if (o.dress.value_or(-1) > 0) {
        showPart(boy, BoyPart::suit, *o.dress);
        hidePart(boy, BoyPart::shirt);
        hidePart(boy, BoyPart::trousers);
    }
    if (o.headwear != 0) showPart(boy, BoyPart::headwear, o.headwear);
    if (o.shoes > 0) showPart(boy, BoyPart::shoes, o.shoes);
    if (o.bags != 0) showPart(boy, BoyPart::bag, o.bags);
}

// --- the made-up head ---

void attachHead(SpriteLayer& girl) {
    const std::shared_ptr<engine::Node> head = G::session.madeUpHead;
    if (!head) return;
    // Off the makeup scene's model layer or an earlier figure, without stopping its timers.
    head->removeFromParent(false);
    head->setScale(kHeadScale);
    // With the anchor at the corner the position below is the head's lower-left corner: 215, 498
    // on a phone figure 640 wide, 214, 498 on a tablet figure 768 wide.
    head->setAnchorPoint({0, 0});
    head->setPosition(girl.getContentSize().width / 2 - G::phoneOrTablet(105.f, 170.f), 498);
    // The figure has hair and headwear parts of its own. detachHead does not show these two again.
    for (int tag : {FaceTags::hair, FaceTags::headwear})
        if (auto child = head->getChildByTag(tag)) child->setVisible(false);
    // The node can hang on one parent only, which is why it was removed above; the plain face is
    // hidden because the head takes its place.
    girl.addChild(head, kHeadZ);
    part(girl, GirlPart::plainFace)->setVisible(false);
}

void detachHead(SpriteLayer& girl) {
    const std::shared_ptr<engine::Node> head = G::session.madeUpHead;
    // The head may have moved to another figure since; then this one is left as it is.
    if (!head || head->getParent() != &girl) return;
    girl.removeChild(head, false);
    part(girl, GirlPart::plainFace)->setVisible(true);
}

// --- the pillow ---

void showPillow(SpriteLayer& girl, const std::string& file) {
    // Loaded before anything is touched: a file that yields no sprite leaves the pillow part as it
    // was.
    engine::Sprite::Ptr sprite = engine::Sprite::create(file);
    if (!sprite) {
        G::log("the designed pillow %s shows no picture", file.c_str());
        return;
    }
    SpriteLayer::Ptr pillow = part(girl, GirlPart::pillow);
    // A first sprite again: the layer takes the picture's size, so that its box is the pillow's.
    pillow->removeChildByTag(SpriteLayer::kSpriteTag);
    pillow->setSprite(std::move(sprite));
    pillow->setScale(0.5f);
    pillow->setRotation(-19);  // engine rotations turn clockwise
    pillow->setPosition(444.75f, 440.5f);
    pillow->setVisible(true);
}

// --- parts ---

SpriteLayer::Ptr part(const SpriteLayer& girl, GirlPart which) {
    return childOf(girl, int(which), "girl figure");
}

SpriteLayer::Ptr part(const SpriteLayer& boy, BoyPart which) {
    return childOf(boy, int(which), "boy figure");
}

SpriteLayer::Ptr facePart(const SpriteLayer& girl, FacePart which) {
    // The face layer is found first, then the feature in it, since the feature tags belong to that
    // layer's children.
    return childOf(*part(girl, GirlPart::plainFace), int(which), "plain face");
}

std::string girlArt(GirlPart which, int n) {
    return fill(rowOf(which).art, n);
}

std::string boyArt(BoyPart which, int n) {
    return fill(rowOf(which).art, n);
}

void showPart(SpriteLayer& girl, GirlPart which, int n) {
    // Parts that would clash are not hidden here; that is up to the caller, as in showGirlOutfit.
    showImage(*part(girl, which), girlArt(which, n));
}

void showPart(SpriteLayer& boy, BoyPart which, int n) {
    showImage(*part(boy, which), boyArt(which, n));
}

void hidePart(SpriteLayer& girl, GirlPart which) {
    part(girl, which)->setVisible(false);
}

void hidePart(SpriteLayer& boy, BoyPart which) {
    part(boy, which)->setVisible(false);
}

void showTop(SpriteLayer& girl, int n) {
    for (GirlPart p : kTop) showPart(girl, p, n);
}

void showDress(SpriteLayer& girl, int n) {
    for (GirlPart p : kDress) showPart(girl, p, n);
}

void setTopVisible(SpriteLayer& girl, bool visible) {
    // Only visibility changes, so a top taken off for a dress can come back without its number.
    for (GirlPart p : kTop) part(girl, p)->setVisible(visible);
}

void setDressVisible(SpriteLayer& girl, bool visible) {
    for (GirlPart p : kDress) part(girl, p)->setVisible(visible);
}

// --- placement ---

Placement girlPlacement(Variant scene) {
    const float scale = G::byDeviceClass(1.2f, 1.4f, 1.3f);
    if (scene == Variant::show)
        // On the show's phone stages a little smaller, so that both stand clear of the buttons and
        // the boy's bag, in his hand beside her, shows whole.
        return {{G::byDeviceClass(190.f, 192.f, 240.f), G::byDeviceClass(480.f, 685.f, 550.f)},
                G::byDeviceClass(1.1f, 1.15f, 1.3f),
                22};
    const engine::Size window = engine::Director::shared().getWinSize();
    return {
        {window.width / 2 - G::byDeviceClass(80.f, 80.f, 0.f),
         G::device.canvasOrigin.y + G::device.canvasSize.height / 2 + G::byDeviceClass(20.f, 150.f, 40.f)},
        scale,
        1000};
}

Placement boyPlacement(Variant scene) {
    const float scale = G::byDeviceClass(1.2f, 1.4f, 1.3f);
    // The girl's z of 22 on the show puts her in front of the boy at 21.
    if (scene == Variant::show)
        return {{G::byDeviceClass(445.f, 438.f, 560.f), G::byDeviceClass(480.f, 680.f, 550.f)},
                G::byDeviceClass(1.1f, 1.15f, 1.3f),
                21};
    // Unlike the girl's, x counts from the canvas and not from the window: a 640 x 960 canvas at
    // origin 0 gives 220, 510 with the first value of each choice.
    return {
        {G::device.canvasOrigin.x + G::device.canvasSize.width / 2 - G::byDeviceClass(100.f, 100.f, 0.f),
         G::device.canvasOrigin.y + G::device.canvasSize.height / 2 + G::byDeviceClass(30.f, 120.f, 30.f)},
        scale,
        1000};
}

Placement fitInto(const SpriteLayer& figure, const engine::Rect& area, float maxScale, int z) {
    const engine::Size size = figure.getContentSize();
    engine::Rect outline;
    // Collects the box around the parts in figure coordinates. Hidden parts count too, as
    // visibility is not tested.
    for (const engine::NodePtr& child : figure.getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        // The plain face is a layer as large as the window.
        if (box.size.width >= size.width || box.size.height >= size.height) continue;
        outline = outline.unionWith(box);
    }
    // Nothing to measure: the figure goes to the middle of the area at scale 1, and the divisions
    // below are avoided.
    if (outline.size.width <= 0 || outline.size.height <= 0) return {{area.midX(), area.midY()}, 1, z};
    // The tightest limit wins: an outline of 300 x 600 in an area of 200 x 300 with maxScale 1
    // gives min(1, 0.67, 0.5) = 0.5.
    const float scale =
        std::min({maxScale, area.size.width / outline.size.width, area.size.height / outline.size.height});
    // The figure is placed by its centre: the outline's centre lies that far from it, scaled.
    const engine::Vec2 fromCentre{outline.midX() - size.width / 2, outline.midY() - size.height / 2};
    // If the outline's centre is at x 380 in a figure 640 wide, it lies 60 right of the figure's
    // centre; at scale 0.5 the figure therefore goes 30 left of the area's middle.
    return {{area.midX() - fromCentre.x * scale, area.midY() - fromCentre.y * scale}, scale, z};
}

}  // namespace CharacterFigures

}  // namespace game
