#pragma once
// The fashion show: the girl, dressed and made up as the player left her, stands on a stage with
// the pillow she designed, and the boy can be brought on beside her. Three stages, each with its
// own backdrop, music and announcement; both figures can be dragged around; the menu bar's camera
// takes a picture of the stage for the photo album.
//
// The root layer holds:
//   - the stage layer (z -1000, touch priority 0): the three backdrops, the girl figure (z 22) and
//     the boy figure (z 21). It is hit only where a figure is, and a figure only where one of its
//     visible parts is opaque (moveOnTouch, touchThroughTransparentStrict); the boy is a responder
//     after the girl with the same priority, so where both are opaque the boy is picked up although
//     the girl is drawn in front. It is what the menu bar's camera photographs: the backdrop and the
//     figures, none of the buttons.
//     On a landscape screen the stage, laid out for portrait, is fitted above the banner's band
//     (kit::bannerBand), centred; the buttons at the right stand above it too.
//   - the menu bar (z 1000, priority 20): createShowMenu. Forward sets mapFromOtherScene and leaves
//     for the map 1 s later; home asks first, then leaves for the home scene.
//   - one column of buttons at the right (z 11, priority 1), from the bottom: the next stage
//     ("menu/16.png"), the boy toggle ("menu/5.png" while the boy is off, "menu/5a.png" while he is
//     on) and the partner button ("menu/17.png"). The toggle is built after the partner button, so
//     where they overlap it is drawn in front and takes the touch.
//
// Stages by the session's sceneId: 1 the first ("backgrounds/background-5-*.png", "sfx/bgs/scene-2.mp3",
// "sfx/show/1 - Scene1.mp3"), 2 the second (background-6, scene-1, "1 - Scene2"), 0 the third
// (background-7, scene-1, "1 - Scene3"); any other value shows the third. The next-stage button goes
// first, second, third, first, ... from the stage shown, setting sceneId, and plays the new stage's
// music and announcement (stopping the effects playing).
//
// The boy on stage: the boy figure shows, the toggle shows "menu/5a.png", the partner button slides
// out above the toggle (0.3 s) and isShowGroom becomes true. Off stage: the boy hides, the toggle
// shows "menu/5.png", the partner button slides back behind it and isShowGroom becomes false.
// The slides go to absolute places and a new one stops the one running, so the partner button is
// never walked off or left behind the toggle with the boy on. The toggle flips the boy; the
// partner button leaves for the partner selection (isShowGroom as shown, characterSceneFromMap false
// so that it restarts its music). Each button rests 0.5 s after a tap (the toggle and the partner
// button together).
//
// Building the scene applies the show's boy fallback (boy 1 when none was chosen). Entering (its kit
// record first: the banner) takes over a design saved just before as the pillow, fills and shows
// both outfits, scales the figures, puts the made-up head on the girl, shows the stage of sceneId
// with its music and announcement, and puts the boy on or off stage by isShowGroom. Leaving empties
// the texture cache (what the held head shows stays alive with it) and takes the head off the girl,
// so the session keeps it for the next scene.
//
// The root reports to the driver's state: the stage shown (1 first, 2 second, 3 third), whether the
// boy is on stage and the partner button out, and the figures' positions.
#include <memory>

#include "engine/core/Scene.h"

namespace game {

namespace scene_show {

inline constexpr const char* kModuleName = "scene_show";
inline constexpr const char* kClickSound = "sfx/common/menu-item-click.mp3";
inline constexpr const char* kNextStageImage = "menu/16.png";
inline constexpr const char* kPartnerImage = "menu/17.png";
inline constexpr const char* kBoyOffImage = "menu/5.png";
inline constexpr const char* kBoyOnImage = "menu/5a.png";

// Seconds: the partner button's slide, and the rest of the buttons after a tap.
inline constexpr double kSlideTime = 0.3;
inline constexpr double kButtonRest = 0.5;
// Seconds from the menu bar's forward to the scene change.
inline constexpr double kForwardDelay = 1;

// Tags: the root in its scene; the root's children; the stage layer's children.
inline constexpr int kStageTag = 10;
inline constexpr int kMenuTag = 11;
inline constexpr int kNextStageTag = 12;
inline constexpr int kPartnerTag = 13;
inline constexpr int kBoyToggleTag = 14;
// The backdrop of stage k (0 first, 1 second, 2 third) has tag kBackdropTag + k.
inline constexpr int kBackdropTag = 20;
inline constexpr int kGirlTag = 30;
inline constexpr int kBoyTag = 31;

// A new scene holding the show's root layer. The argument of the destination is not used.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_show

}  // namespace game
