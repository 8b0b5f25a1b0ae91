#pragma once
// The dress-up: the player dresses the girl chosen on the home screen, her makeup still on.
//
// The root layer holds, back to front: the background layer (the boutique picture and the girl
// figure, CharacterFigures.h; the menu bar photographs it), the bench panel and the item list panel,
// the close and design buttons, the sparkle, the menu bar (config_menu::createDressMenu), the bench
// (the wardrobe strip of six category tiles and the next-activity button, WardrobeStrip.h) and the
// item list (Sidebar.h).
//
// A tile opens its category: the bench slides out at the bottom, the list slides in at the right
// (the panel, the list and the close button together, 0.2 s, to absolute places; a new slide
// replaces one still running). A category opened again keeps its list and its pick count; another
// one rebuilds the list (items from the top: take off, 1, 2, ...) and drops the textures nobody
// uses any more. Tapping an item puts it on the girl at once and into the outfit state: a dress
// takes off the top and bottoms, a top or bottoms takes off the dress (the missing half shows its
// base item); the sparkle plays (2 s, not restarted while it runs) and the second pick of a list
// says one of nine voice lines. The take-off item removes the category's garment (shoes go back to
// the girl's default shoes, with `shoes` 0 in the state; a dress leaves the base dress in view and
// no dress, top or bottoms in the state, so the next scene's default fill dresses her again).
//
// The close button slides the list out and the bench in. The menu bar's reset, after its
// confirmation and 0.2 s: the bench scans and comes back, the list goes, the girl is in her default
// outfit with her hairstyle and made-up head, without headwear, bag or pillow. Forward goes to the
// map 1 s later; the next-activity button (which hops) and the design button go to the design
// studio, the button also setting the show's first stage without the boy.
//
// Entering: the default fill shown, the banner, the music restarted when the map opened the scene,
// the greeting, the made-up head on the girl, the bench scanned, touches ignored for 1.7 s, a design
// just saved taken over as the pillow. Leaving: the texture cache emptied but for the held head's
// textures, then the head taken off the girl.
//
// The root reports to the driver (sceneState): the open category and its pick count, whether the
// list and the bench are in, and the item each figure part shows (null when hidden).
#include <memory>

#include "engine/core/Scene.h"

namespace game {

namespace scene_dress {

inline constexpr const char* kModuleName = "scene_dress";
inline constexpr const char* kMusic = "sfx/bgs/scene-2.mp3";
inline constexpr const char* kGreeting = "sfx/dress/1 - Time to put on my cut pajama.mp3";
inline constexpr const char* kTileSound = "sfx/common/bottom icon click.mp3";
inline constexpr const char* kCloseSound = "sfx/common/share close.mp3";
inline constexpr const char* kTakeOffImage = "menu/18.png";
inline constexpr const char* kCloseImage = "menu/28a.png";
inline constexpr const char* kDesignImage = "menu/design.png";
inline constexpr double kSlideTime = 0.2;
inline constexpr double kSparkleTime = 2;

// Tags: the root in its scene, the root's children, the figure in the background layer, and the
// take-off item in the list.
inline constexpr int kBackgroundTag = 10;
inline constexpr int kBenchPanelTag = 11;
inline constexpr int kListPanelTag = 12;
inline constexpr int kCloseButtonTag = 13;
inline constexpr int kDesignButtonTag = 14;
inline constexpr int kSparkleTag = 15;
inline constexpr int kMenuTag = 16;
inline constexpr int kBenchTag = 17;
inline constexpr int kListTag = 18;
inline constexpr int kFigureTag = 20;
inline constexpr int kTakeOffTag = 7;

// The categories, as the tiles' tags (1 to 6).
enum class Category : int { tops = 1, bottoms, dresses, shoes, headwear, bags };

// A new scene holding the dress-up's root layer.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_dress

}  // namespace game
