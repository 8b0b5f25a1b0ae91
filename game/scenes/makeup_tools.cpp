/*
 * Connects the tools on the makeup bench to the face, the sidebar's item list and the session.
 * wire() looks the tools up by slot and hangs touch actions on them. A chooser's pick swaps a part
 * of the face and goes into the girl's outfit; a palette's pick gives a makeup layer its image
 * and, where a brush goes with it, sets the session colour which that brush reads when touched.
 * The face must have its makeup layers before wire() runs. work_ records whose list the sidebar
 * holds and what was picked from it.
 */
#include "game/scenes/makeup_tools.h"

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "game/base/ErrorHandler.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/benches/BenchTools.h"
#include "game/benches/config_bench.h"
#include "game/benches/toolsGet.h"
#include "game/figures/FaceTags.h"

namespace game {

namespace makeup_tools {

namespace {

using makeup_face::format;
namespace makeup_slots = config_bench::makeup_slots;

// For the third pick on the pupil and headwear choosers; the hair chooser has its own line,
// kHairThirdPickVoice.
const std::vector<std::string> kChooserVoices = {
    "sfx/makeup/7 - that's my style.mp3", "sfx/makeup/8 - Great.mp3",    "sfx/makeup/9 - my favorite.mp3",
    "sfx/makeup/10 - love it.mp3",        "sfx/makeup/11 - Amazing.mp3", "sfx/makeup/12 - nice.mp3",
    "sfx/makeup/13 - Fantastic.mp3",
};
// For the third pick on a palette, counted for each palette tool apart.
const std::vector<std::string> kPaletteVoices = {
    "sfx/makeup/2 - It's.mp3",
    "sfx/makeup/3 - Vow,that's a pretty makeup.mp3",
    "sfx/makeup/4- yeah thats my style.mp3",
    "sfx/makeup/5 - Forest protection.mp3",
    "sfx/makeup/6 - Fabulous.mp3",
    "sfx/makeup/7 - Wow~.mp3",
    "sfx/makeup/8 - awesome.mp3",
    "sfx/makeup/9 - that's cool!.mp3",
    "sfx/makeup/10 - that's amazing.mp3",
    "sfx/makeup/11 - gorgious.mp3",
    "sfx/makeup/12 - Perfect!.mp3",
};

// Passed to performScratch as its callback. It does nothing but log, so no step of the makeup
// tools depends on how much has been painted.
void logFraction(float fraction) {
    G::log("%.2f transparent of scratch layer", fraction);
}

}  // namespace

// A chooser: the face part it dresses, its list and what a pick writes into the outfit state.
struct MakeupTools::Chooser {
    using Slot = BenchLayer::Slot;
    // Decides which field of the outfit a pick writes and what taking the item off puts back.
    enum class Kind { hair, pupils, headwear };
    Kind kind;
    Slot slot;
    int target;  // the face part (FaceTags)
    // A pattern whose "%d" takes the item number. It must number the items as itemImage does,
    // since one number picks both the icon in the list and the picture on the face.
    const char* icons;
    // Items are numbered from 1 to count, so both patterns need an image for each of these
    // numbers.
    int count;
    const char* itemImage;
    const char* category;
};

// A palette: the layer it colours, its list, and what a pick also changes.
struct MakeupTools::Palette {
    using Slot = BenchLayer::Slot;
    // What the layer gets when the palette is touched with nothing picked from its list: nothing
    // new, the fixed defaultImage, or the brows that belong to this face's girl.
    enum class Default { none, image, girlsBrows };
    Slot slot;
    int layer;  // FaceTags
    const char* icons;
    int count;
    const char* layerImage;
    // A pointer to a member, so one pick handler can write whichever colour field the palette
    // names. Null where the tool paints by itself and no brush has to read the colour later.
    int G::PaletteColours::*colour;  // the colour a pick sets, or null
    const char* toolImage;           // the tool's own image for the pick (the lipsticks), or null
    Default fallback;
    // Must not be null with Default::image, as a std::string is built from it; the other two
    // settings leave it unread.
    const char* defaultImage;  // with Default::image
    const char* category;
};

namespace {

using Chooser = MakeupTools::Chooser;
using Palette = MakeupTools::Palette;

// The touch actions hold these choosers and palettes by reference, so they must live as long as
// the tools do; as constants at namespace scope they do. The values are matched to the fields by
// position, so a new field must be added at the same place in each of them.
const Chooser kHair{Chooser::Kind::hair,
                    makeup_slots::hairChooser,
                    FaceTags::hair,
                    "makeup/hair/icon/%d.png",
                    36,
                    "makeup/hair/%d.png",
                    "hair"};
const Chooser kPupils{Chooser::Kind::pupils,
                      makeup_slots::pupilChooser,
                      FaceTags::pupils,
                      "makeup/pupil/icon/%d.png",
                      12,
                      "makeup/pupil/%d.png",
                      "pupils"};
// The icons come from the dress-up's folder and the worn pictures from the makeup's: item 5 is
// listed as "dress/icons/headwear/5.png" and worn as "makeup/headwear/5.png", so the two sets must
// stay numbered alike.
const Chooser kHeadwear{Chooser::Kind::headwear,
                        makeup_slots::headwearChooser,
                        FaceTags::headwear,
                        "dress/icons/headwear/%d.png",
                        12,
                        "makeup/headwear/%d.png",
                        "headwear"};

const Palette kEyeshadowPalette{makeup_slots::eyeshadowPalette,
                                FaceTags::eyeshadow,
                                "makeup/eyeshadow/icon/%d.png",
                                16,
                                "makeup/eyeshadow/%d.png",
                                &G::PaletteColours::eyeshadow,
                                nullptr,
                                Palette::Default::image,
                                "makeup/eyeshadow/1.png",
                                "eyeshadow"};
// The pencil draws the brows itself, so no session colour is set. Its list ends at 16 while the
// girls' own brows are images 21 to 24, so those come back through the fallback or the eye pad and
// not through a pick.
const Palette kEyebrowPencil{makeup_slots::eyebrowPencil,
                             FaceTags::brows,
                             "makeup/eyebrow/icon/%d.png",
                             16,
                             "makeup/eyebrow/%d.png",
                             nullptr,
                             nullptr,
                             Palette::Default::girlsBrows,
                             nullptr,
                             "eyebrow"};
const Palette kEyelinerPalette{makeup_slots::eyelinerPalette,
                               FaceTags::eyeliner,
                               "makeup/eyeline/icon/%d.png",
                               16,
                               "makeup/eyeline/%d.png",
                               &G::PaletteColours::eyeliner,
                               nullptr,
                               Palette::Default::image,
                               "makeup/eyeline/1.png",
                               "eyeliner"};
// Without a fallback, touching this palette leaves the lashes layer's source as it was until an
// item is picked or the brush is touched.
const Palette kMascaraPalette{makeup_slots::mascaraPalette,
                              FaceTags::lashes,
                              "makeup/eyelash/icon/%d.png",
                              16,
                              "makeup/eyelash/%d.png",
                              &G::PaletteColours::mascara,
                              nullptr,
                              Palette::Default::none,
                              nullptr,
                              "mascara"};
const Palette kBlusherPalette{makeup_slots::blusherPalette,
                              FaceTags::blusher,
                              "makeup/blusher/normal/icon/%d.png",
                              16,
                              "makeup/blusher/normal/%d.png",
                              &G::PaletteColours::blusher,
                              nullptr,
                              Palette::Default::image,
                              "makeup/blusher/normal/1.png",
                              "blusher"};
// A pick also changes the look of the tool: item 3 gives it
// "makeup/lipstick/normal/tools/single/3.png" and the layer "makeup/lipstick/normal/single/3.png".
const Palette kLipstick{makeup_slots::lipstick,
                        FaceTags::lipstick,
                        "makeup/lipstick/normal/color/single/%d.png",
                        12,
                        "makeup/lipstick/normal/single/%d.png",
                        nullptr,
                        "makeup/lipstick/normal/tools/single/%d.png",
                        Palette::Default::image,
                        "makeup/lipstick/normal/single/1.png",
                        "lipstick"};
// Shares the lipstick layer with kLipstick. Going from one to the other clears the picked item, so
// the layer's source becomes the new tool's default; what is already painted stays.
const Palette kMultiLipstick{makeup_slots::multiLipstick,
                             FaceTags::lipstick,
                             "makeup/lipstick/normal/color/multiple/%d.png",
                             12,
                             "makeup/lipstick/normal/multiple/%d.png",
                             nullptr,
                             "makeup/lipstick/normal/tools/multiple/%d.png",
                             Palette::Default::image,
                             "makeup/lipstick/normal/multiple/1.png",
                             "multiLipstick"};

}  // namespace

// Stores the parts and nothing more; the tools do not react until wire() is called.
MakeupTools::MakeupTools(Parts parts) : parts_(std::move(parts)) {}

template <class T>
std::shared_ptr<T> MakeupTools::tool(Slot slot) const {
    // Null from the bench becomes an error here, so callers can dereference the result at once.
    // Since wire() looks its tools up while wiring, a wrong slot shows up then and not at the
    // first touch.
    std::shared_ptr<T> t = parts_.bench->getTool<T>(slot);
    if (!t)
        throw G::GameError("makeup tools: no such tool on page " + std::to_string(slot.page) + ", slot " +
                           std::to_string(slot.index));
    return t;
}

// The touch handlers call this anew each time instead of keeping the layer, and a face without
// that layer throws instead of giving null.
MakeupScratchLayer::Ptr MakeupTools::layer(int tag) const {
    MakeupScratchLayer::Ptr l = parts_.face->makeupLayer(tag);
    if (!l) throw G::GameError("makeup tools: the face has no makeup layer of tag " + std::to_string(tag));
    return l;
}

// Replaces the sidebar's list. Picks arrive as item numbers 1 to count, or as kTakeOffTag, which
// therefore must lie outside that range.
void MakeupTools::fill(const std::string& icons, int count, bool takeOff, std::function<void(int)> pick) {
    Sidebar& sidebar = *parts_.sidebar;
    sidebar.clear();
    // Added from the last item down to the first, with the take-off entry after them: a list of 12
    // goes in as 12, 11, ... 1, take off.
    for (int n = count; n >= 1; --n)
        sidebar.addItem(format(icons, n), n, [pick, n](Layer&, float, float) { pick(n); });
    if (takeOff)
        sidebar.addItem(kTakeOffImage, kTakeOffTag, [pick](Layer&, float, float) { pick(kTakeOffTag); });
    sidebar.scanThroughAnimate(0.1, 0.3);
    // Done once the new list is in, so that images left over from the list before can be let go
    // without dropping those the new one uses.
    engine::TextureCache::shared().removeUnused();
}

// Touching a chooser opens its list; the outfit and the face change later, when an item is picked.
void MakeupTools::wireChooser(const Chooser& chooser) {
    std::shared_ptr<ItemListTool> t = tool<ItemListTool>(chooser.slot);
    t->itemChangedCount = 0;
    // The action is stored in the tool itself, so a shared pointer in it would make the tool own
    // itself and never be freed.
    std::weak_ptr<ItemListTool> weak = t;
    t->addTouchBeganAction([this, &chooser, weak](ToolLayer& self, float, float) {
        // Before the test below, so that touching the same chooser again still brings back a list
        // that was slid away.
        parts_.slideSidebar(true);
        // The sidebar already holds this tool's list, and work_ keeps the item picked from it.
        if (work_.workingBenchTool.lock().get() == &self) return;
        work_.workingBenchTool = weak;
        work_.selectedItem.reset();
        work_.category = chooser.category;
        fill(chooser.icons, chooser.count, true, [this, &chooser, weak](int item) {
            if (std::shared_ptr<ItemListTool> owner = weak.lock()) pickOnChooser(chooser, *owner, item);
        });
    });
}

// For a girl whose default hair is 8, picking hair 20 shows "makeup/hair/20.png" and stores 20;
// taking it off shows and stores 8. The head is thus never left bald, whereas pupils and headwear
// are stored as 0 when taken off.
void MakeupTools::pickOnChooser(const Chooser& chooser, ItemListTool& t, int item) {
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    FaceLayer& face = *parts_.face;
    const int defaultHair = OutfitState::defaultHairstyle(face.girl);
    t.itemChangedCount += 1;
    if (item == kTakeOffTag) {
        face.takeOff(chooser.target);
        switch (chooser.kind) {
            case Chooser::Kind::hair:
                // takeOff() above has just hidden the hair; wear() makes it visible again along
                // with the default picture.
                face.wear(FaceTags::hair, "makeup/hair/%d.png", defaultHair);
                o.hair = defaultHair;
                break;
            case Chooser::Kind::pupils:
                o.eye = 0;
                break;
            case Chooser::Kind::headwear:
                o.headwear = 0;
                // The hair is put on again from the outfit, which holds 0 or less when no
                // hairstyle was stored; the default is then worn, but the outfit is not changed.
                face.wear(FaceTags::hair, "makeup/hair/%d.png", o.hair > 0 ? o.hair : defaultHair);
                break;
        }
        return;
    }
    face.wear(chooser.target, chooser.itemImage, item);
    switch (chooser.kind) {
        case Chooser::Kind::hair:
            o.hair = item;
            break;
        case Chooser::Kind::pupils:
            o.eye = item;
            break;
        case Chooser::Kind::headwear:
            o.headwear = item;
            break;
    }
    // Taking an item off counts as a pick but returns before this line. Picks 4, take off, 7 speak
    // at the 7; picks 4, 7, take off stay silent, and the next pick is already the fourth. The
    // count starts again when the chooser is wired.
    if (t.itemChangedCount != 3) return;
    if (chooser.kind == Chooser::Kind::hair)
        engine::AudioEngine::shared().playEffect(kHairThirdPickVoice, false);
    else
        config_tools::playSoundInArray(kChooserVoices);
}

// Works like wireChooser, but picks change what is painted with, not what is worn, so the list has
// no take-off entry.
void MakeupTools::wirePalette(const Palette& palette) {
    std::shared_ptr<ItemListTool> t = tool<ItemListTool>(palette.slot);
    t->itemChangedCount = 0;
    std::weak_ptr<ItemListTool> weak = t;
    t->addTouchBeganAction([this, &palette, weak](ToolLayer& self, float, float) {
        parts_.slideSidebar(true);
        // Unlike a chooser, a palette does not return when its list is already shown, because the
        // fallback below may still have to be given.
        if (work_.workingBenchTool.lock().get() != &self) {
            work_.workingBenchTool = weak;
            work_.selectedItem.reset();
            work_.category = palette.category;
            fill(palette.icons, palette.count, false, [this, &palette, weak](int item) {
                if (std::shared_ptr<ItemListTool> owner = weak.lock()) pickOnPalette(palette, *owner, item);
            });
        }
        // selectedItem was cleared above if another tool's list was showing, so a palette returned
        // to after another one starts from its fallback again, even if an item was picked on it
        // earlier.
        if (work_.selectedItem || palette.fallback == Palette::Default::none) return;
        const std::string image = palette.fallback == Palette::Default::girlsBrows
                                      ? makeup_face::eyebrowImage(parts_.face->girl)
                                      : std::string(palette.defaultImage);
        // Scratch in and without a reset: the new source affects the next strokes, and the painted
        // ones stay.
        layer(palette.layer)->give(image, false, false);
    });
    // Dragging a palette that can be picked up (the pencil, the lipsticks) slides the list away.
    t->addTouchMovedAction([this](ToolLayer&, float, float) { parts_.slideSidebar(false); });
}

void MakeupTools::pickOnPalette(const Palette& palette, ItemListTool& t, int item) {
    t.itemChangedCount += 1;
    if (t.itemChangedCount == 3) config_tools::playSoundInArray(kPaletteVoices);
    // Picking eyeshadow 9 stores 9, from which the brush builds "makeup/eyeshadow/9.png" at its
    // next touch, the same image the layer is given below.
    if (palette.colour) G::session.paletteColours.*palette.colour = item;
    if (palette.toolImage) t.setStateSprite(format(palette.toolImage, item), "normal");
    layer(palette.layer)->give(format(palette.layerImage, item), false, false);
    // Set last, after the layer has taken the image. From now on, touching this palette again does
    // not bring the fallback.
    work_.selectedItem = item;
}

// image is called at each touch, so the brush follows the latest pick. work_ is left alone, so the
// palette's list and its picked item still stand when the child goes back to it.
void MakeupTools::wireBrush(Slot slot, int layerTag, std::function<std::string()> image) {
    tool(slot)->addTouchBeganAction([this, layerTag, image = std::move(image)](ToolLayer&, float, float) {
        parts_.slideSidebar(false);
        layer(layerTag)->give(image(), false, false);
    });
}

// Call it once, when the face has its makeup layers: a missing tool or layer throws. Actions add
// up on a tool, as the eye pad shows with its wiping and painting, so a second call would double
// them.
void MakeupTools::wire() {
    using namespace makeup_slots;
    // The first touch of three tools speaks.
    toolsGet::playSoundOnBegin(*tool(hairChooser), "sfx/makeup/2 - Tarvennet is so much fun.mp3", true);
    toolsGet::playSoundOnBegin(*tool(eyebrowPencil), "sfx/makeup/3 - Tossing pillow is my favorite part.mp3",
                               true);
    toolsGet::playSoundOnBegin(*tool(eyeshadowBrush), "sfx/makeup/4 - eye shadow is really important.mp3",
                               true);

    wireChooser(kHair);
    wireChooser(kPupils);
    wireChooser(kHeadwear);
    wirePalettesAndBrushes();
    // A palette makes the brush that goes with it hop.
    config_tools::bounceAnotherTool(*tool(blusherPalette), tool(blusherBrush));
    config_tools::bounceAnotherTool(*tool(eyeshadowPalette), tool(eyeshadowBrush));
    config_tools::bounceAnotherTool(*tool(eyelinerPalette), tool(eyelinerBrush));
    config_tools::bounceAnotherTool(*tool(mascaraPalette), tool(mascaraBrush));
    wirePainting();

    // The way on.
    ToolLayer::Ptr way = tool(next);
    way->enableOnTouchAnimation = true;
    // parts_.next is tested at the click, not at the wiring; while it is empty the button does
    // nothing. The slot named next and this callback are two different things.
    way->clickHandler = [this](ButtonLayer&) {
        if (parts_.next) parts_.next();
    };
}

void MakeupTools::wirePalettesAndBrushes() {
    using namespace makeup_slots;
    using namespace FaceTags;
    // This lambda and the next keep the bare pointer, not a copy of the text. That holds for
    // string literals, which live as long as the program; a temporary string's characters would be
    // gone by the first touch.
    auto fixed = [](const char* image) { return [image] { return std::string(image); }; };
    // The colour as it is at the touch, not at the wiring.
    auto colourOf = [](const char* pattern, int G::PaletteColours::*colour) {
        return [pattern, colour] { return format(pattern, G::session.paletteColours.*colour); };
    };
    wirePalette(kEyeshadowPalette);
    wireBrush(eyeshadowBrush, eyeshadow, colourOf("makeup/eyeshadow/%d.png", &G::PaletteColours::eyeshadow));
    wirePalette(kEyebrowPencil);
    wireBrush(starryEyeshadowBrush, starryEyeshadow, fixed("makeup/eyeshadow/star.png"));
    wireBrush(eyelinerBrush, eyeliner, colourOf("makeup/eyeline/%d.png", &G::PaletteColours::eyeliner));
    wirePalette(kEyelinerPalette);
    wirePalette(kMascaraPalette);
    wireBrush(mascaraBrush, lashes, colourOf("makeup/eyelash/%d.png", &G::PaletteColours::mascara));
    wirePalette(kBlusherPalette);
    wireBrush(blusherBrush, blusher, colourOf("makeup/blusher/normal/%d.png", &G::PaletteColours::blusher));
    wireBrush(starryBlusherBrush, starryBlusher, fixed("makeup/blusher/starry/star.png"));
    wirePalette(kLipstick);
    wirePalette(kMultiLipstick);
    // Both namespaces opened above have a starryLipstick, so the slot and the layer tag must be
    // written in full; the plain name would be ambiguous.
    wireBrush(makeup_slots::starryLipstick, FaceTags::starryLipstick,
              fixed("makeup/lipstick/starry/star.png"));
}

// Painting in, each with an eraser stamp first but the starry blusher and lipstick; the cotton pads
// wiping their page's layers off.
void MakeupTools::wirePainting() {
    using namespace makeup_slots;
    using namespace FaceTags;
    // Looks up the tool and the layer while wiring. Later calls of give() change the source on
    // that same layer, so a pick alters the paint without wiring again.
    auto paint = [this](Slot slot, int layerTag, const config_tools::Brush& brush, float opacity,
                        bool preErase) {
        config_tools::performScratch(*tool(slot), layer(layerTag), false, brush, logFraction, opacity,
                                     preErase);
    };
    const config_tools::Brush& small = parts_.smallBrush;
    const config_tools::Brush& medium = parts_.mediumBrush;
    const std::string girlsBrows = makeup_face::eyebrowImage(parts_.face->girl);
    // For a new face, the brows layer gets its full set of own brows just below; a held head skips
    // that step, as it would replace the brows already painted on it.
    paint(eyebrowPencil, brows, small, 1, true);
    paint(eyeshadowBrush, eyeshadow, small, 1, true);
    paint(starryEyeshadowBrush, starryEyeshadow, small, 1, true);
    // A new face shows the girl's own brows in full.
    if (!parts_.headWasHeld) layer(brows)->give(girlsBrows, true, true);
    paint(eyelinerBrush, eyeliner, small, 1, true);
    paint(mascaraBrush, lashes, small, 1, true);
    // The blushers go on with the larger brush and at 0.6 opacity, where the other makeup uses the
    // small brush at full opacity.
    paint(blusherBrush, blusher, medium, 0.6f, true);
    paint(starryBlusherBrush, starryBlusher, medium, 0.6f, false);
    // This tool and the multi-colour lipstick both paint on the one lipstick layer, so each goes
    // over what the other has painted.
    paint(makeup_slots::lipstick, FaceTags::lipstick, small, 1, true);
    paint(multiLipstick, FaceTags::lipstick, small, 1, true);
    paint(makeup_slots::starryLipstick, FaceTags::starryLipstick, small, 1, false);

    // One tool is wired to several layers, so a single stroke of a pad wipes them together.
    // Capturing the brush by reference is fine, as the lambda runs only within this method.
    auto wipe = [this, &medium](Slot slot, std::initializer_list<int> layers) {
        for (int tag : layers)
            config_tools::performScratch(*tool(slot), layer(tag), true, medium, logFraction, 0.6f);
    };
    // This wiping has to be wired before the eye pad's painting at the end of the method; the
    // other way round, the brows just painted in would be wiped off again.
    wipe(eyePad, {brows, eyeshadow, starryEyeshadow});
    wipe(linerPad, {eyeliner, lashes});
    wipe(blusherPad, {blusher, starryBlusher});
    wipe(lipstickPad, {FaceTags::lipstick, FaceTags::starryLipstick});

    // Where the eye-area pad wipes, the girl's own brows come back: at every move it erases the
    // brows and shadows, then paints her brows in at the same spot.
    wireBrush(eyePad, brows, [girlsBrows] { return girlsBrows; });
    // The touch action wired just above gives the brows layer the girl's own image first, so what
    // this paints is her brows and not the pencil's last pick.
    paint(eyePad, brows, small, 1, true);
}

}  // namespace makeup_tools

}  // namespace game
