#pragma once
// The map scene: the hub of the game, a town whose buildings are the activities.
//
// One full-screen SpriteLayer (the background) holds the eight building images, a hot-spot button
// under each (the buildings take no touches, the hot-spots lie beneath them), the home button and
// the More Games button in the top-left corner, the ambient flowers and the tap burst.
//
// A hot-spot's touch began plays the destination's voice line, restarts the tap burst where the
// finger is, sets the destination's hand-over state, makes the building hop and switches off all
// touch handling of the map: the first tap commits the scene. After the destination's delay the map
// leaves through the loading scene in "FULLAD" mode. Then the button's own touch began runs (click
// sound, dimming).
//
// The home button takes the kit's way home (kit::confirmHome): its question, and on "Yes" the map
// leaves through the loading scene for a new home scene.
//
// Entering (its kit record): the banner hidden; entered with mapFromOtherScene (an activity came
// back) the hub music restarts and the flag is cleared, otherwise the music playing goes on.
#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "game/widgets/Layer.h"

namespace game {

namespace scene_map {

inline constexpr const char* kModuleName = "scene_map";

// Tags: the map layer in its scene, and its children.
inline constexpr int kHomeButtonTag = 10;
inline constexpr int kMoreGamesTag = 11;
inline constexpr int kFlowersTag = 12;
inline constexpr int kTapBurstTag = 13;
// Destination k (0-7, in the order of Destination) has its building at kBuildingTag + k and its
// hot-spot at kHotSpotTag + k.
inline constexpr int kBuildingTag = 20;
inline constexpr int kHotSpotTag = 30;

enum class Destination { spa, makeup, dress, showFirst, showThird, showSecond, characters, design };

// A new scene holding the map layer.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_map

}  // namespace game
