#pragma once
// The boy dress-up: the player dresses the boy chosen on the partner carousel, then sends him to the
// show beside the girl. It is the kit's dress-up (kit/DressUp.h: the groom bench of six category
// tiles along the bottom, an item list that slides in at the right edge in its place, the menu bar,
// a sparkle and voice lines on picks) with the boy's categories and figure. The driver knows the
// scene as "scene_dress_ladybro".
//
// The figure's background is the show's first stage, holding the boy figure at z 1000 (the menu
// bar's screenshot layer).
//
// Categories (the bench tile's tag): 1 shirts, 2 trousers, 3 suits (12 items each), 4 shoes,
// 5 headwear (10 each), 6 bags (12). The list reads from the top: the take-off item "menu/18a.png"
// (tag 7), then items 1, 2, 3, ...
//
// What the boy wears is boyOutfit ("publicMan"), and the figure always shows exactly what it
// records, as a show boy built from it would:
//   pick a shirt (trousers)   shirt (pants) n, no suit; trousers (a shirt) not chosen yet become
//                             this boy's default ones, worn and recorded
//   pick a suit               dress n, shirt and pants -1: only the suit shows
//   pick shoes, headwear, bag that item
//   take off a shirt          shirt 1 (trousers: pants 1), no suit; the other garment, when not
//   (trousers)                chosen, becomes item 1
//   take off a suit           suit 1 (shirt and pants kept, under it)
//   take off shoes, headwear, a bag   0: none shows
//   reset ("Reset" alert)     his defaults: shirt, trousers and shoes, nothing else; the list
//                             slides out and the bench in
//
// Entering: the boy selection (a boy chosen again keeps his outfit, another starts in his
// defaults), the banner 0.5 s later, "sfx/bgs/scene-2.mp3" started again, the bench's scan, touches
// ignored for 1.7 s; no voice. Ways out: the next-activity button to the show's first stage with
// the boy on stage (through the loading scene, no ad mode); forward to the map through a 0.2 s fade
// 1 s later (mapFromOtherScene set); home after the menu bar's confirmation. Leaving empties the
// texture cache.
//
// The root reports to the driver's state: the open category (its name, or null), whether the list
// is in, and the garments the figure shows (part name -> item number, shown ones only).
#include <memory>

#include "engine/core/Scene.h"

namespace game {

namespace scene_boy_dress {

inline constexpr const char* kModuleName = "scene_dress_ladybro";
inline constexpr const char* kMusic = "sfx/bgs/scene-2.mp3";
inline constexpr const char* kTakeOffImage = "menu/18a.png";

// The boy figure's tag in the background (the root's children: kit::dressup).
inline constexpr int kBoyTag = 20;

// A new scene for boy `model` (1 to 4, the partner chosen on the carousel); another number is boy 1,
// with a log line.
std::shared_ptr<engine::Scene> create(int model);

}  // namespace scene_boy_dress

}  // namespace game
