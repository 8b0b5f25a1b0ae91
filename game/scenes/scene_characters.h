#pragma once
// The partner selection: the player picks one of four boys on the revolving carousel
// (config_charactersrevolver); the boy dress-up then dresses him.
//
// One full-screen SpriteLayer (the background) holds the back button ("menu/4.png", drawn mirrored so
// that it points back) and the More Games button in the top-left corner, their lower edges 120 points
// below the top of the visible area (140 on Android), and the carousel, the size of the canvas and
// centred on it (20 points lower on iPad-class), below the buttons in touch order.
//
// Entering (its kit record first: on Android the banner hidden; entered from the map,
// characterSceneFromMap, the hub music goes on, from the show it restarts; the flag cleared): the
// carousel takes no touches and makes one full turn in 2 s, after which partner 1 stands in front
// with his name plate and voice line.
//
// The back button leaves through the loading scene in the cross-promotion mode for a new map. A
// choice logs "character N chosen" and "characterid your choice  == N" and leaves through the
// loading scene (no ad mode) for the boy dress-up of partner N.
//
// The layer reports to the driver's state: each boy's angle (degrees, in list order), the front boy
// and whether his name plate shows.
#include <memory>

#include "engine/core/Scene.h"

namespace game {

namespace scene_characters {

inline constexpr const char* kModuleName = "scene_characters";
inline constexpr const char* kMusic = "sfx/bgs/scene-1.mp3";
inline constexpr const char* kBackImage = "menu/4.png";
inline constexpr double kEntryTurnTime = 2;

// Tags: the layer in its scene, and its children.
inline constexpr int kBackButtonTag = 10;
inline constexpr int kMoreGamesTag = 11;
inline constexpr int kCarouselTag = 12;

// A new scene holding the partner selection layer.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_characters

}  // namespace game
