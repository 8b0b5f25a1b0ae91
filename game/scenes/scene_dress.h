#pragma once
// The dress-up: the player dresses the girl chosen on the home screen, her makeup still on. It is
// the kit's dress-up (kit/DressUp.h: the bench, the item list, the slides, the sparkle, the voices,
// the menu bar) with the girl's categories and figure.
//
// The figure's background is the boutique picture and the girl figure (CharacterFigures.h; the menu
// bar photographs it); the design button stands in the free corner left of her, above the bench.
// Tapping an item puts it on the girl at once and into the outfit state: a dress takes off the top
// and bottoms, a top or bottoms takes off the dress (the missing half shows its base item). The
// take-off item removes the category's garment (shoes go back to the girl's default shoes, with
// `shoes` 0 in the state; a dress leaves the base dress in view and no dress, top or bottoms in the
// state, so the next scene's default fill dresses her again; headwear comes off the made-up head
// too). The menu bar's reset: the bench scans and comes back, the list goes, the girl is in her
// default outfit with her hairstyle and made-up head, without headwear, bag or pillow. Forward goes
// to the map 1 s later; the next-activity button (which hops) and the design button go to the
// design studio, the button also setting the show's first stage without the boy.
//
// Entering: the banner, the music restarted when the map opened the scene (dressFromMap), the
// default fill shown, the greeting, the made-up head on the girl, a design just saved taken over as
// the pillow, the bench scanned, touches ignored for 1.7 s. Leaving: the texture cache emptied but
// for the held head's textures, then the head taken off the girl.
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
inline constexpr const char* kTakeOffImage = "menu/18.png";
inline constexpr const char* kCloseImage = "menu/28a.png";
inline constexpr const char* kDesignImage = "menu/design.png";

// The girl figure's tag in the background (the root's children: kit::dressup).
inline constexpr int kFigureTag = 20;

// The categories, as the tiles' tags (1 to 6).
enum class Category : int { tops = 1, bottoms, dresses, shoes, headwear, bags };

// A new scene holding the dress-up's root.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_dress

}  // namespace game
