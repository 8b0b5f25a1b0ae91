#include "game/scenes/makeup_tools.h"

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "game/base/ErrorHandler.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/benches/toolsGet.h"
#include "game/figures/FaceTags.h"

namespace game {

namespace makeup_tools {

namespace {

using makeup_face::format;

const std::vector<std::string> kChooserVoices = {
    "sfx/makeup/7 - that's my style.mp3", "sfx/makeup/8 - Great.mp3",    "sfx/makeup/9 - my favorite.mp3",
    "sfx/makeup/10 - love it.mp3",        "sfx/makeup/11 - Amazing.mp3", "sfx/makeup/12 - nice.mp3",
    "sfx/makeup/13 - Fantastic.mp3",
};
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

void logFraction(float fraction) {
    G::log("%.2f transparent of scratch layer", fraction);
}

}  // namespace

// A chooser: the face part it dresses, its list and what a pick writes into the outfit state.
struct MakeupTools::Chooser {
    enum class Kind { hair, pupils, headwear };
    Kind kind;
    int page, slot;
    int target;  // the face part (FaceTags)
    const char* icons;
    int count;
    const char* itemImage;
    const char* category;
};

// A palette: the layer it colours, its list, and what a pick also changes.
struct MakeupTools::Palette {
    enum class Default { none, image, girlsBrows };
    int page, slot;
    int layer;  // FaceTags
    const char* icons;
    int count;
    const char* layerImage;
    int G::PaletteColours::*colour;  // the colour a pick sets, or null
    const char* toolImage;           // the tool's own image for the pick (the lipsticks), or null
    Default fallback;
    const char* defaultImage;  // with Default::image
    const char* category;
};

namespace {

using Chooser = MakeupTools::Chooser;
using Palette = MakeupTools::Palette;

const Chooser kHair{Chooser::Kind::hair,  1,     1, FaceTags::hair, "makeup/hair/icon/%d.png", 36,
                    "makeup/hair/%d.png", "hair"};
const Chooser kPupils{Chooser::Kind::pupils, 1,       2, FaceTags::pupils, "makeup/pupil/icon/%d.png", 12,
                      "makeup/pupil/%d.png", "pupils"};
const Chooser kHeadwear{
    Chooser::Kind::headwear,  6,         1, FaceTags::headwear, "dress/icons/headwear/%d.png", 12,
    "makeup/headwear/%d.png", "headwear"};

const Palette kEyeshadowPalette{2,
                                6,
                                FaceTags::eyeshadow,
                                "makeup/eyeshadow/icon/%d.png",
                                16,
                                "makeup/eyeshadow/%d.png",
                                &G::PaletteColours::eyeshadow,
                                nullptr,
                                Palette::Default::image,
                                "makeup/eyeshadow/1.png",
                                "eyeshadow"};
const Palette kEyebrowPencil{2,
                             1,
                             FaceTags::brows,
                             "makeup/eyebrow/icon/%d.png",
                             16,
                             "makeup/eyebrow/%d.png",
                             nullptr,
                             nullptr,
                             Palette::Default::girlsBrows,
                             nullptr,
                             "eyebrow"};
const Palette kEyelinerPalette{3,
                               2,
                               FaceTags::eyeliner,
                               "makeup/eyeline/icon/%d.png",
                               16,
                               "makeup/eyeline/%d.png",
                               &G::PaletteColours::eyeliner,
                               nullptr,
                               Palette::Default::image,
                               "makeup/eyeline/1.png",
                               "eyeliner"};
const Palette kMascaraPalette{3,
                              4,
                              FaceTags::lashes,
                              "makeup/eyelash/icon/%d.png",
                              16,
                              "makeup/eyelash/%d.png",
                              &G::PaletteColours::mascara,
                              nullptr,
                              Palette::Default::none,
                              nullptr,
                              "mascara"};
const Palette kBlusherPalette{4,
                              1,
                              FaceTags::blusher,
                              "makeup/blusher/normal/icon/%d.png",
                              16,
                              "makeup/blusher/normal/%d.png",
                              &G::PaletteColours::blusher,
                              nullptr,
                              Palette::Default::image,
                              "makeup/blusher/normal/1.png",
                              "blusher"};
const Palette kLipstick{5,
                        1,
                        FaceTags::lipstick,
                        "makeup/lipstick/normal/color/single/%d.png",
                        12,
                        "makeup/lipstick/normal/single/%d.png",
                        nullptr,
                        "makeup/lipstick/normal/tools/single/%d.png",
                        Palette::Default::image,
                        "makeup/lipstick/normal/single/1.png",
                        "lipstick"};
const Palette kMultiLipstick{5,
                             2,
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

MakeupTools::MakeupTools(Parts parts) : parts_(std::move(parts)) {}

ToolLayer::Ptr MakeupTools::tool(int page, int slot) const {
    ToolLayer::Ptr t = parts_.bench->getTool(page, slot);
    if (!t)
        throw G::GameError("makeup tools: no tool on page " + std::to_string(page) + ", slot " +
                           std::to_string(slot));
    return t;
}

MakeupScratchLayer::Ptr MakeupTools::layer(int tag) const {
    MakeupScratchLayer::Ptr l = parts_.face->makeupLayer(tag);
    if (!l) throw G::GameError("makeup tools: the face has no makeup layer of tag " + std::to_string(tag));
    return l;
}

void MakeupTools::fill(const std::string& icons, int count, bool takeOff, std::function<void(int)> pick) {
    Sidebar& sidebar = *parts_.sidebar;
    sidebar.clear();
    for (int n = count; n >= 1; --n)
        sidebar.addItem(format(icons, n), n, [pick, n](Layer&, float, float) { pick(n); });
    if (takeOff)
        sidebar.addItem(kTakeOffImage, kTakeOffTag, [pick](Layer&, float, float) { pick(kTakeOffTag); });
    sidebar.scanThroughAnimate(0.1, 0.3);
    engine::TextureCache::shared().removeUnused();
}

void MakeupTools::wireChooser(const Chooser& chooser) {
    ToolLayer::Ptr t = tool(chooser.page, chooser.slot);
    t->itemChangedCount = 0;
    std::weak_ptr<ToolLayer> weak = t;
    t->addTouchBeganAction([this, &chooser, weak](ToolLayer& self, float, float) {
        parts_.slideSidebar(true);
        if (work_.workingBenchTool.lock().get() == &self) return;
        work_.workingBenchTool = weak;
        work_.selectedItem.reset();
        work_.category = chooser.category;
        fill(chooser.icons, chooser.count, true, [this, &chooser, weak](int item) {
            if (ToolLayer::Ptr owner = weak.lock()) pickOnChooser(chooser, *owner, item);
        });
    });
}

void MakeupTools::pickOnChooser(const Chooser& chooser, ToolLayer& t, int item) {
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    FaceLayer& face = *parts_.face;
    const int defaultHair = OutfitState::defaultHairstyle(face.girl);
    t.itemChangedCount += 1;
    if (item == kTakeOffTag) {
        face.takeOff(chooser.target);
        switch (chooser.kind) {
            case Chooser::Kind::hair:
                face.wear(FaceTags::hair, "makeup/hair/%d.png", defaultHair);
                o.hair = defaultHair;
                break;
            case Chooser::Kind::pupils:
                o.eye = 0;
                break;
            case Chooser::Kind::headwear:
                o.headwear = 0;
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
    if (t.itemChangedCount != 3) return;
    if (chooser.kind == Chooser::Kind::hair)
        engine::AudioEngine::shared().playEffect(kHairThirdPickVoice, false);
    else
        config_tools::playSoundInArray(kChooserVoices);
}

void MakeupTools::wirePalette(const Palette& palette) {
    ToolLayer::Ptr t = tool(palette.page, palette.slot);
    t->itemChangedCount = 0;
    std::weak_ptr<ToolLayer> weak = t;
    t->addTouchBeganAction([this, &palette, weak](ToolLayer& self, float, float) {
        parts_.slideSidebar(true);
        if (work_.workingBenchTool.lock().get() != &self) {
            work_.workingBenchTool = weak;
            work_.selectedItem.reset();
            work_.category = palette.category;
            fill(palette.icons, palette.count, false, [this, &palette, weak](int item) {
                if (ToolLayer::Ptr owner = weak.lock()) pickOnPalette(palette, *owner, item);
            });
        }
        if (work_.selectedItem || palette.fallback == Palette::Default::none) return;
        const std::string image = palette.fallback == Palette::Default::girlsBrows
                                      ? makeup_face::eyebrowImage(parts_.face->girl)
                                      : std::string(palette.defaultImage);
        layer(palette.layer)->give(image, false, false);
    });
    // Dragging a palette that can be picked up (the pencil, the lipsticks) slides the list away.
    t->addTouchMovedAction([this](ToolLayer&, float, float) { parts_.slideSidebar(false); });
}

void MakeupTools::pickOnPalette(const Palette& palette, ToolLayer& t, int item) {
    t.itemChangedCount += 1;
    if (t.itemChangedCount == 3) config_tools::playSoundInArray(kPaletteVoices);
    if (palette.colour) G::session.paletteColours.*palette.colour = item;
    if (palette.toolImage) t.setStateSprite(format(palette.toolImage, item), "normal");
    layer(palette.layer)->give(format(palette.layerImage, item), false, false);
    work_.selectedItem = item;
}

void MakeupTools::wireBrush(int page, int slot, int layerTag, std::function<std::string()> image) {
    tool(page, slot)
        ->addTouchBeganAction([this, layerTag, image = std::move(image)](ToolLayer&, float, float) {
            parts_.slideSidebar(false);
            layer(layerTag)->give(image(), false, false);
        });
}

void MakeupTools::wire() {
    using namespace FaceTags;
    auto fixed = [](const char* image) { return [image] { return std::string(image); }; };
    // The colour as it is at the touch, not at the wiring.
    auto colourOf = [](const char* pattern, int G::PaletteColours::*colour) {
        return [pattern, colour] { return format(pattern, G::session.paletteColours.*colour); };
    };
    const std::string girlsBrows = makeup_face::eyebrowImage(parts_.face->girl);

    // 1. The first touch of three tools speaks.
    toolsGet::playSoundOnBegin(*tool(1, 1), "sfx/makeup/2 - Tarvennet is so much fun.mp3", true);
    toolsGet::playSoundOnBegin(*tool(2, 1), "sfx/makeup/3 - Tossing pillow is my favorite part.mp3", true);
    toolsGet::playSoundOnBegin(*tool(2, 2), "sfx/makeup/4 - eye shadow is really important.mp3", true);

    // 2. The choosers.
    wireChooser(kHair);
    wireChooser(kPupils);
    wireChooser(kHeadwear);

    // 3. Palettes and brushes.
    wirePalette(kEyeshadowPalette);
    wireBrush(2, 2, eyeshadow, colourOf("makeup/eyeshadow/%d.png", &G::PaletteColours::eyeshadow));
    wirePalette(kEyebrowPencil);
    wireBrush(2, 3, starryEyeshadow, fixed("makeup/eyeshadow/star.png"));
    wireBrush(3, 1, eyeliner, colourOf("makeup/eyeline/%d.png", &G::PaletteColours::eyeliner));
    wirePalette(kEyelinerPalette);
    wirePalette(kMascaraPalette);
    wireBrush(3, 3, lashes, colourOf("makeup/eyelash/%d.png", &G::PaletteColours::mascara));
    wirePalette(kBlusherPalette);
    wireBrush(4, 2, blusher, colourOf("makeup/blusher/normal/%d.png", &G::PaletteColours::blusher));
    wireBrush(4, 3, starryBlusher, fixed("makeup/blusher/starry/star.png"));
    wirePalette(kLipstick);
    wirePalette(kMultiLipstick);
    wireBrush(5, 3, starryLipstick, fixed("makeup/lipstick/starry/star.png"));

    // 4. A palette makes the brush that goes with it hop.
    config_tools::bounceAnotherTool(*tool(4, 1), tool(4, 2));
    config_tools::bounceAnotherTool(*tool(2, 6), tool(2, 2));
    config_tools::bounceAnotherTool(*tool(3, 2), tool(3, 1));
    config_tools::bounceAnotherTool(*tool(3, 4), tool(3, 3));

    // 5. Painting in, each with an eraser stamp first but the starry blusher and lipstick.
    auto paint = [this](int page, int slot, int layerTag, const config_tools::Brush& brush, float opacity,
                        bool preErase) {
        config_tools::performScratch(*tool(page, slot), layer(layerTag), false, brush, logFraction, opacity,
                                     preErase);
    };
    const config_tools::Brush& small = parts_.smallBrush;
    const config_tools::Brush& medium = parts_.mediumBrush;
    paint(2, 1, brows, small, 1, true);
    paint(2, 2, eyeshadow, small, 1, true);
    paint(2, 3, starryEyeshadow, small, 1, true);
    // A new face shows the girl's own brows in full.
    if (!parts_.headWasHeld) layer(brows)->give(girlsBrows, true, true);
    paint(3, 1, eyeliner, small, 1, true);
    paint(3, 3, lashes, small, 1, true);
    paint(4, 2, blusher, medium, 0.6f, true);
    paint(4, 3, starryBlusher, medium, 0.6f, false);
    paint(5, 1, lipstick, small, 1, true);
    paint(5, 2, lipstick, small, 1, true);
    paint(5, 3, starryLipstick, small, 1, false);

    // 6. The cotton pads wipe their page's layers off.
    auto wipe = [this, &medium](int page, int slot, std::initializer_list<int> layers) {
        for (int tag : layers)
            config_tools::performScratch(*tool(page, slot), layer(tag), true, medium, logFraction, 0.6f);
    };
    wipe(2, 5, {brows, eyeshadow, starryEyeshadow});
    wipe(3, 6, {eyeliner, lashes});
    wipe(4, 5, {blusher, starryBlusher});
    wipe(5, 5, {lipstick, starryLipstick});

    // 7. Where the eye-area pad wipes, the girl's own brows come back: at every move it erases the
    // brows and shadows, then paints her brows in at the same spot.
    wireBrush(2, 5, brows, [girlsBrows] { return girlsBrows; });
    paint(2, 5, brows, small, 1, true);

    // 8. The way on.
    ToolLayer::Ptr next = tool(6, 2);
    next->enableOnTouchAnimation = true;
    next->clickHandler = [this](ButtonLayer&) {
        if (parts_.next) parts_.next();
    };
}

}  // namespace makeup_tools

}  // namespace game
