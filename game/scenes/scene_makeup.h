#pragma once
// The makeup scene: the girl close up, her hairstyle, pupils and headwear, and her makeup painted
// onto the face and wiped off with cotton pads.
//
// The root (drawn back to front): the scene layer (the background and the model layer with the
// girl's body, her top and the face layer; makeup_face.h), the bench's backdrop, the list's panel,
// the menu bar, the makeup bench along the bottom (config_bench.h; in landscape a column at the left
// below the menu bar's corner) and the item list, which slides in at the right edge with its panel
// whenever a chooser or a palette is touched and out again when a brush is touched, a palette dragged
// or the bench swiped. Its window shows three whole items or more. In landscape the close-up is
// smaller (0.75 / 0.85 / 0.85) and the face stands whole, hair to chin, between the bench column and
// the list, below the forward button. What each tool does: makeup_tools.h.
//
// The face layer outlives the scene: leaving hands it over as the made-up head
// (OutfitState::headHandOver), and the next makeup scene takes the held head up again instead of
// building a new one, so the makeup of the first visit shows on the second (its makeup layers are
// not created again and the brows not reset). The hairstyle, pupils and headwear are written into
// the girl's outfit and shown from it on entry.
//
// Entering (its kit record first: the banner, and on Android again once the enter transition has
// finished; from the map the makeup music): the outfit shown; the brushes made; the model layer
// scaled (1.4 in portrait) and moved into the close-up; the voice "sfx/makeup/1 - party.mp3"; a new face's
// makeup layers; the tools wired; the list hidden; the next-activity button hopping; the bench scanned from
// its last page back to the first; (the kit again) touches ignored for 1.7 s.
//
// Menu bar: forward leaves for the map 1 s later with a 0.2 s fade (no loading scene); the camera
// saves a picture of the scene layer with the girl moved down by 0 / 100 / 50 points (0 in landscape); reset
// asks first, and 0.5 s after "Yes" puts the face back as a new game has it (the colours picked on the
// palettes and the lipsticks' images stay). The next-activity button leaves for the dress-up
// through the loading scene.
//
// The driver's sceneState: the bench page, the list (shown, and the category it shows), the hair,
// pupils and headwear the face shows (0: hidden), the four palette colours, and each makeup layer's
// transparent fraction by name.
#include <memory>

#include "engine/core/Scene.h"

namespace game {

namespace scene_makeup {

inline constexpr const char* kModuleName = "scene_makeup";

// Tags: the root in its scene, and the root's children.
inline constexpr int kSceneLayerTag = 10;
inline constexpr int kBackdropTag = 11;
inline constexpr int kPanelTag = 12;
inline constexpr int kMenuTag = 13;
inline constexpr int kBenchTag = 14;
inline constexpr int kSidebarTag = 15;
// In the scene layer: the background and the model layer; in the model layer the body, the top
// and the face layer.
inline constexpr int kBackgroundTag = 1;
inline constexpr int kModelLayerTag = 2;
inline constexpr int kBodyTag = 1;
inline constexpr int kBraTag = 2;
inline constexpr int kFaceTag = 3;

// A new scene holding the root.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_makeup

}  // namespace game
