/*
 * Builds the close-up head of a girl out of numbered images, and the scratch layers that makeup is
 * painted on. The helpers in makeup_face turn a girl's number into the names of her images;
 * FaceLayer::create lays out the parts from them, and createMakeupLayers then adds the paintable
 * layers, which callers find again by tag. Wearing and taking off change a part's picture and
 * visibility, while item numbers are kept beside them for shown(). A makeup layer keeps its
 * image's name apart from the sprite, so the sprite can go on exit and be made again on entry.
 */
#include "game/scenes/makeup_face.h"

#include <array>
#include <stdexcept>

#include "game/base/ErrorHandler.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/figures/FaceTags.h"
#include "game/widgets/LayoutRecord.h"

namespace game {

namespace makeup_face {
namespace {

// Checks and converts in one step: girls 1 to 4 become 0 to 3, ready to index a table, while 0 or
// 5 throws before a table is read out of bounds.
int girlIndex(int girl) {
    if (girl < 1 || girl > 4) throw std::out_of_range("makeup_face: no girl " + std::to_string(girl));
    return girl - 1;
}

// Turns a null sprite into an error that names the image, so callers use the result without a
// test.
engine::Sprite::Ptr spriteOf(const std::string& image) {
    engine::Sprite::Ptr sprite = engine::Sprite::create(image);
    if (!sprite) throw G::GameError("makeup_face: no sprite can be made from \"" + image + "\"");
    return sprite;
}

}  // namespace

// Replaces the first "%d" alone, cutting out its two characters; a pattern without one comes back
// unchanged.
std::string format(const std::string& pattern, int n) {
    const std::string::size_type at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

std::string defaultHairImage(int girl) {
    // Called for its range check; the index is dropped, as defaultHairstyle takes the girl's own
    // number.
    girlIndex(girl);
    return format("makeup/hair/%d.png", OutfitState::defaultHairstyle(girl));
}

// The lips follow no rule, hence the table: girl 4 has index 3, which holds 5, so her image is
// "makeup/lipstick/normal/single/5.png".
std::string lipsImage(int girl) {
    static constexpr std::array<int, 4> lips = {6, 7, 7, 5};
    return format("makeup/lipstick/normal/single/%d.png", lips[size_t(girlIndex(girl))]);
}

std::string eyebrowImage(int girl) {
    // Girl 3 has index 2, so 21 + 2 picks "makeup/eyebrow/23.png".
    return format("makeup/eyebrow/%d.png", 21 + girlIndex(girl));
}

}  // namespace makeup_face

// --- MakeupScratchLayer ---

MakeupScratchLayer::Ptr MakeupScratchLayer::create(const std::string& image, bool scratchOut) {
    auto layer = engine::make<MakeupScratchLayer>();
    layer->give(image, scratchOut, true);
    return layer;
}

void MakeupScratchLayer::give(const std::string& image, bool out, bool reset) {
    // Made before a member changes: if the image makes no sprite, the throw leaves the layer with
    // its old image, mode and source.
    engine::Sprite::Ptr source = makeup_face::spriteOf(image);
    image_ = image;
    scratchOut = out;
    scratchSprite = std::move(source);
    setupScratch(false);
    // The parameter hides the method of the same name, hence this->.
    if (reset) this->reset();
}

void MakeupScratchLayer::onEnter() {
    // Back on a stage after another scene held the head: a source to paint from again.
    if (!scratchSprite && !image_.empty()) {
        // There is no reset here, so the painted surface stays. On the first entry after create()
        // the source still exists and this is skipped.
        scratchSprite = makeup_face::spriteOf(image_);
        setupScratch(false);
    }
    ScratchLayer::onEnter();
}

void MakeupScratchLayer::onExit() {
    ScratchLayer::onExit();
    G::log("cleanup the scratch layer (tag %d) on exit", getTag());
    // image_ is kept, since onEnter() makes the next source from it.
    scratchSprite.reset();
}

// --- FaceLayer ---

namespace {

// x and y are the layer's lower-left corner, not its centre; z is its depth among the face's
// children.
struct LayerPlace {
    int tag;
    float x, y;
    int z;
};
// Where each makeup layer lies on the face, in the order they are created.
constexpr std::array<LayerPlace, 9> kLayerPlaces = {{
    {FaceTags::brows, 224, 574, 70},
    {FaceTags::lashes, 217, 475, 60},
    {FaceTags::eyeliner, 226, 499, 50},
    {FaceTags::eyeshadow, 209, 465, 40},
    {FaceTags::starryEyeshadow, 209, 465, 41},
    {FaceTags::lipstick, 320, 385, 80},
    {FaceTags::starryLipstick, 320, 385, 80},
    {FaceTags::blusher, 167, 325, 20},
    {FaceTags::starryBlusher, 167, 325, 90},
}};

}  // namespace

FaceLayer::Ptr FaceLayer::create(int girl) {
    using makeup_face::format;
    auto face = engine::make<FaceLayer>();
    face->girl = girl;
    face->setAnchorPoint({0, 0});
    face->setPosition(0, 0);
    const std::string k = std::to_string(girl);
    // These pictures do not go through wear(), so the three numbers set below must name the same
    // items. The depths leave room for makeup: the eyeshadows at 40 and 41 lie between the eyes at
    // 3 and the pupils at 43.
    face->layout({
        pictureRecord(makeup_face::defaultHairImage(girl), 129, 100, 100, FaceTags::hair, true),
        pictureRecord("spa/eyeLine.png", 237, 487, 45, FaceTags::eyeLine, true),
        pictureRecord("makeup/pupil/" + k + ".png", 242, 473, 43, FaceTags::pupils, false),
        pictureRecord("makeup/headwear/1.png", 23, 457, 122, FaceTags::headwear, false),
        pictureRecord("makeup/e" + k + ".png", 248, 502, 3, FaceTags::eyes, true),
        pictureRecord("spa/whites.png", 248, 502, 2, FaceTags::eyeWhites, true),
        pictureRecord(makeup_face::lipsImage(girl), 320, 385, 2, FaceTags::lips, true),
    });
    face->hairShown_ = OutfitState::defaultHairstyle(girl);
    face->pupilsShown_ = girl;
    face->headwearShown_ = 1;
    return face;
}

// Meant for one call per face: a second would add another set under the same tags. The girl must
// be set first, as she decides the brows and lips.
void FaceLayer::createMakeupLayers() {
    for (const LayerPlace& place : kLayerPlaces) {
        std::string image;
        bool out = false;
        switch (place.tag) {
            case FaceTags::brows:
                image = makeup_face::eyebrowImage(girl);
                break;
            case FaceTags::lashes:
                image = "makeup/eyelash/1.png";
                break;
            case FaceTags::eyeliner:
                image = "makeup/eyeline/1.png";
                break;
            case FaceTags::eyeshadow:
                image = "makeup/eyeshadow/1.png";
                break;
            case FaceTags::starryEyeshadow:
                image = "makeup/eyeshadow/star.png";
                break;
            case FaceTags::lipstick:
                image = makeup_face::lipsImage(girl);
                out = true;
                break;
            case FaceTags::starryLipstick:
                image = "makeup/lipstick/starry/star.png";
                break;
            default:  // the blusher and the starry blusher (whose surface takes the blusher's size)
                image = "makeup/blusher/normal/1.png";
                break;
        }
        MakeupScratchLayer::Ptr layer = MakeupScratchLayer::create(image, out);
        const engine::Size size = layer->getContentSize();
        // The table holds corners but a layer is placed by its centre, so half its size is added:
        // a lipstick layer of 100 by 40 would go to (320 + 50, 385 + 20) = (370, 405).
        layer->setPosition(place.x + size.width / 2, place.y + size.height / 2);
        addChild(layer, place.z, place.tag);
    }
}

MakeupScratchLayer::Ptr FaceLayer::makeupLayer(int tag) const {
    return std::dynamic_pointer_cast<MakeupScratchLayer>(getChildByTag(tag));
}

SpriteLayer::Ptr FaceLayer::part(int tag) const {
    return std::dynamic_pointer_cast<SpriteLayer>(getChildByTag(tag));
}

// A number is kept for hair, pupils and headwear; any other part changes its picture, but shown()
// still gives 0 for it. A missing part throws here, while takeOff() lets it pass.
void FaceLayer::wear(int tag, const std::string& pattern, int n) {
    SpriteLayer::Ptr p = part(tag);
    if (!p) throw G::GameError("FaceLayer: no part of tag " + std::to_string(tag));
    p->setSprite(makeup_face::format(pattern, n));
    p->setVisible(true);
    if (tag == FaceTags::hair) hairShown_ = n;
    if (tag == FaceTags::pupils) pupilsShown_ = n;
    if (tag == FaceTags::headwear) headwearShown_ = n;
}

void FaceLayer::takeOff(int tag) {
    if (SpriteLayer::Ptr p = part(tag)) p->setVisible(false);
}

int FaceLayer::shown(int tag) const {
    SpriteLayer::Ptr p = part(tag);
    // Visibility decides before the kept number: after pupils 4 are worn and taken off,
    // pupilsShown_ is still 4 but the answer is 0.
    if (!p || !p->isVisible()) return 0;
    if (tag == FaceTags::hair) return hairShown_;
    if (tag == FaceTags::pupils) return pupilsShown_;
    if (tag == FaceTags::headwear) return headwearShown_;
    return 0;
}

}  // namespace game
