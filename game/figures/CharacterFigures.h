#pragma once
// The character figures: the girl of the dress-up and the show, and the boy of the boy dress-up and
// the show. A figure is a SpriteLayer without a sprite of its own, as large as the window and
// placed by its centre, holding one SpriteLayer per body part and garment in a fixed drawing order
// (higher z in front; equal z in build order, later in front). Changing an item means giving one
// part another image and showing or hiding it. The parts are the figure's children by the tags of
// GirlPart and BoyPart; each part's x and y at build are its lower-left corner in the figure. The
// parts are laid out for the portrait screen: in landscape a figure is as large as the window turned
// upright, and the scene fits the figure's parent to the screen (the show does).
//
// ---- How a scene uses a figure ----
//
// Build (in the scene's create):
//     SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(CharacterFigures::Variant::dressUp);
//     const CharacterFigures::Placement at = CharacterFigures::girlPlacement(Variant::dressUp);
//     background->addChild(girl, at.z);
//     girl->setPosition(at.position);
//     girl->setScale(at.scale);           // the show sets it on entry instead
// The boy: createBoyFigure(model) (the boy dress-up's model, the show's boyOutfit.model) and
// boyPlacement(variant). The show also makes both draggable: moveOnTouch and
// touchThroughTransparentStrict on the figure, then a responder of the stage layer; a figure is hit
// only where one of its visible parts is opaque.
//
// Fill (on entry, after the outfit state's own routines, e.g. OutfitState::defaultFill()):
//     CharacterFigures::showGirlOutfit(*girl);   // or showBoyOutfit(*boy)
//     CharacterFigures::attachHead(*girl);       // the made-up head, when one is held
//     if (auto pillow = OutfitState::designTakeOver()) CharacterFigures::showPillow(*girl, *pillow);
//
// Update (item choices, take-off, reset): part(*girl, GirlPart::bag) is the part itself;
// showPart(*girl, GirlPart::bag, n) gives it item n's art and shows it, hidePart hides it; showTop,
// showDress and setTopVisible, setDressVisible handle the three pieces of a top or a dress
// together. girlArt and boyArt give the image names ("dress/bags/7.png").
//
// Tear down (on exit): CharacterFigures::detachHead(*girl) in the scene root's onExit (which runs
// before its children's), so the held head survives the figure; the figure itself goes with its
// scene.
//
// The made-up head (G::session.madeUpHead) is the makeup scene's face layer; it is on one figure
// at a time. Attaching takes it off whatever holds it first; detaching takes it off only when this
// figure holds it, so a figure that was built later keeps it.
//
// Cost: from cached textures a figure is built in well under a millisecond; each part image not
// yet in the texture cache is read and decoded first (some tenths of a millisecond each, a girl
// has about 35 with her placeholders), so a scene's preload list should name them.
//
// Item numbers are used as they are: the outfit state holds only numbers for which art exists. An
// image that makes no sprite throws a G::GameError (for the error handler at the callback's
// boundary), except the designed pillow, whose file lives outside the pack: a pillow file that makes
// no sprite is one log line and the pillow stays as it was.
//
// Main thread only.
#include <string>

#include "engine/core/Geometry.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace CharacterFigures {

// The girl figure's variant: the dress-up's or the show's. They differ in two drawing depths (the
// top's front piece and the dress's front piece) and in the hair shown when built.
enum class Variant { dressUp, show };

// The girl figure's parts (their tags), in build order.
enum class GirlPart : int {
    body = 1,
    arm,
    hair,
    ghost,  // the shadow on the floor
    shoes,
    headwear,
    bottoms,
    topFront,
    topBack1,
    topBack2,
    bag,
    dressFront,
    dressBack,
    dressFront2,
    pillow,     // the designed pillow, drawn at the bag's depth
    plainFace,  // the bare face, shown while no made-up head is on
};

// The plain face's parts (its children's tags), in build order.
enum class FacePart : int { lips = 1, pupils, whites, eyeliner, eyebrows };

// The boy figure's parts (their tags), in build order.
enum class BoyPart : int { body = 1, head, shadow, shoes, suit, bag, trousers, shirt, headwear };

// The made-up head's drawing depth in the girl figure.
inline constexpr int kHeadZ = 125;
// The head's scale on the figure and the lower-left corner it is put at: half the figure's width
// minus 105 on phones, minus 170 on iPad-class; 498 up.
inline constexpr float kHeadScale = 0.425f;

// --- building ---

// The girl G::session.characterId (OutfitState::girl(): an unset number becomes 1), with her plain face.
// Shown when built: body, arm, hair, ghost, bottoms and the top's three pieces (base item 1), and
// the plain face. The hair shows the girl's default hairstyle in the dress-up, "dress/hair/<girl>.png"
// in the show until showGirlOutfit gives it hers.
SpriteLayer::Ptr createGirlFigure(Variant variant);
// Boy `model` (1-4). Shown when built: his body, head, shadow, and shirt 1 over trousers 1.
SpriteLayer::Ptr createBoyFigure(int model);

// --- showing the outfit state ---

// Applies G::session.girlOutfit, in this order: the hair (a hairstyle of 0 or less becomes the
// girl's default, in the state too); headwear other than 0; top and bottoms when either is chosen
// (the unchosen one shows its base item 1); a dress, which hides the top and bottoms; the pillow
// when G::session.saveImageName is set; a bag; shoes. It only shows: a part whose value is 0 or less keeps
// the visibility it has.
void showGirlOutfit(SpriteLayer& girl);
// Applies G::session.boyOutfit, in this order: a shirt or trousers (each hides the suit), a suit
// (hides shirt and trousers), headwear and a bag other than 0, shoes. A shirt or trousers of 0 or
// less leaves base item 1 in view unless a suit is worn.
void showBoyOutfit(SpriteLayer& boy);

// --- the made-up head ---

// With no head held, nothing changes (the plain face stays). Otherwise the head leaves whatever
// holds it (without cleanup: its timers and actions go on) and goes onto the figure at kHeadZ:
// anchored and placed by its lower-left corner, at kHeadScale, its hair and headwear (FaceTags.h)
// hidden because the figure's own take their place; the plain face is hidden.
void attachHead(SpriteLayer& girl);
// When the held head is on this figure: takes it off (without cleanup) and shows the plain face
// again. Otherwise nothing changes. The outfit state keeps holding the head.
void detachHead(SpriteLayer& girl);

// --- the pillow ---

// The pillow part shows the image file (a full path or a resource name) at scale 0.5, turned 19
// degrees anticlockwise, its centre at (444.75, 440.5) in the figure, and is shown. A file that
// makes no sprite: one log line, the pillow unchanged.
void showPillow(SpriteLayer& girl, const std::string& file);

// --- parts ---

// The part of that tag; a figure without it (another node) throws a G::GameError.
SpriteLayer::Ptr part(const SpriteLayer& girl, GirlPart which);
SpriteLayer::Ptr part(const SpriteLayer& boy, BoyPart which);
// The plain face's part.
SpriteLayer::Ptr facePart(const SpriteLayer& girl, FacePart which);

// Item n's image for a part ("dress/top/front/%d.png" with n). The body, arm and ghost take a girl
// number; the pillow has no item art (its placeholder, "dress/dress/back/1.png") and the plain face
// none at all (a G::GameError).
std::string girlArt(GirlPart which, int n);
// The body, head and shadow take a boy model.
std::string boyArt(BoyPart which, int n);

// The part shows item n's art and is shown; hidePart hides it.
void showPart(SpriteLayer& girl, GirlPart which, int n);
void showPart(SpriteLayer& boy, BoyPart which, int n);
void hidePart(SpriteLayer& girl, GirlPart which);
void hidePart(SpriteLayer& boy, BoyPart which);

// The top's three pieces (front, back 1, back 2) or the dress's three (front, back, front 2) show
// item n and are shown; setTopVisible / setDressVisible show or hide the three as they are.
void showTop(SpriteLayer& girl, int n);
void showDress(SpriteLayer& girl, int n);
void setTopVisible(SpriteLayer& girl, bool visible);
void setDressVisible(SpriteLayer& girl, bool visible);

// --- placement in the scenes ---

// Where a scene puts a figure: its parent's z, the position of its centre, its scale (applied to
// the whole figure, head and pillow included). Read on the running device class and canvas.
struct Placement {
    engine::Vec2 position;
    float scale = 1;
    int z = 0;
};
// Dress-up: on the background layer at z 1000; show: on the stage layer at z 22.
Placement girlPlacement(Variant scene);
// Boy dress-up (Variant::dressUp): on the background layer at z 1000; show: on the stage at z 21.
Placement boyPlacement(Variant scene);

}  // namespace CharacterFigures

}  // namespace game
