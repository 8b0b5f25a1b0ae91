#pragma once
// The spa: the chosen girl, seen close up, gets a face treatment in five steps, one per page of the
// spa bench (config_bench.h); what each tool does is spa_treatments.h.
//
// The scene's root (a Layer that dispatches every touch) holds, back to front:
//   the scene layer (z -1000, touch priority 10, hit only where one of its responders is): the
//     background, the model layer (z 20) and the cream step's three hints (z 31; the dab "14b" takes
//     and ignores a touch while shown);
//   the bench backdrop ("menu/2.png", "menu/2-ipad.png"; in landscape "menu/landscape/2.png",
//     "menu/landscape/2-ipad.png"), its lower-left corner at the canvas origin;
//   the spa menu bar (the kit's z and priority): its camera draws the scene layer with the girl lower by
//     0 / 100 / 50 points (iPhone 4 / iPhone 5 / iPad class; 0 in landscape), forward leaves for the
//     map after 1 s (mapFromOtherScene), reset asks and 0.5 s after a "Yes" puts the face back as it
//     was at entry (the slices and the hints stay as they are) and the bench on page 1;
//   the bench (z 1001, priority 30) along the bottom of the canvas; in landscape a column at its
//     left, below the menu bar's corner (config_bench.h).
//
// The model layer spans the screen, is scaled 1.4 about its centre and placed at (-100, -50) /
// (-100, 100) / (0, 50) from the canvas origin; in landscape scaled 1 / 1 / 1.15 and placed right of
// the bench column, the face whole from the towel to the chin and clear of the menu bar's corners. Its
// children (lower-left corners in its own coordinates) are the girl's close-up parts; entering adds six
// scratch layers to it: dirt, acne and the stray brow hair (rubbed away), the mask (painted in; its image by
// page: the cleanser on page 1, the frosting on 2, the ice mask on 4, pages 3 and 5 keep the image it has),
// the skin colour and the eyelid cream (finger-painted on page 5; the eyelid cream shows only while the eyes
// are closed, over the closed eyes).
//
// Eyes: open, they blink (3 s open, 0.3 s closed, one cycle at a time); the tools close them while
// held and the slices while they lie on them.
//
// A page change empties the mask (and sets the new page's image); away from page 4 the slices come
// off the eyes (a slide under way stops) and the eyes open; away from page 5 the hints hide, the
// cream tube shows and finger painting ends.
//
// Entering (its kit record first: the banner, the spa music when entered from the map, spaFromMap
// cleared): the voice line, the hints' motions, the brushes, the scratch layers, the tools' wiring,
// the eyes opened, the next-activity button's hop (a tap leaves for the makeup scene through the
// loading scene), the bench shown at its last page and scrolled back to page 1 over 1 s after 0.5 s,
// and (the kit again) no touch for 1.7 s.
//
// The root reports to the driver's state: the bench page, the slices on the eyes (maskCount, and
// which eye has one), whether the eyes are closed, the mask's image, whether finger painting is live,
// whether the freckles have faded and the forceps fell quiet, and each scratch layer's transparent
// fraction (dirt, acne, brows, mask, skin, eyelids; three decimals).
#include <memory>

#include "engine/core/Scene.h"

namespace game {

namespace scene_spa {

inline constexpr const char* kModuleName = "scene_spa";
inline constexpr const char* kMusic = "sfx/bgs/scene-2.mp3";
inline constexpr const char* kEntryVoice = "sfx/spa/voice/1 - Let's do a spa before going to the party.mp3";

// Tags: the root in its scene; the root's children; the scene layer's; the model layer's.
inline constexpr int kSceneLayerTag = 2, kBackdropTag = 3, kMenuTag = 4, kBenchTag = 5;
inline constexpr int kBackgroundTag = 10, kModelTag = 11, kDabTag = 12, kRubHintTag = 13, kFingerHintTag = 14;
inline constexpr int kBodyTag = 20, kEyeLineTag = 21, kClosedEyesTag = 22, kWhitesTag = 23, kBraTag = 24,
                     kEyebrowsTag = 25, kMouthTag = 26, kHeadTag = 27, kLeftEyeMaskTag = 28,
                     kRightEyeMaskTag = 29, kLeftDarkCircleTag = 30, kRightDarkCircleTag = 31,
                     kFrecklesTag = 32, kEyesTag = 33, kWaterTag = 34;
// The scratch layers.
inline constexpr int kDirtTag = 40, kAcneTag = 41, kStrayBrowsTag = 42, kMaskTag = 43, kSkinTag = 44,
                     kEyelidsTag = 45;

// A new scene holding the spa's root.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_spa

}  // namespace game
