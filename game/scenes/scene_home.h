#pragma once
// The home scene: the title screen, where the player picks one of four girls.
//
// One full-screen SpriteLayer (the background) holds the title, the four girls, their speech
// bubbles, the sound toggle, the More Games button, the ambient sparkles and the tap burst. The
// girls, the title and the bubbles slide and grow in when the layer enters the stage.
//
// A tap on a girl restarts the tap burst where the finger is, plays her voice line 0.5 s later and
// runs the bubble selection: a hidden bubble (scale below 0.1) grows to 0.8 in 0.3 s after a 0.2 s
// delay while the other three shrink away; a bubble already up makes her the current character
// (G::session.characterId) and leaves through the loading scene (mode "crossPromote") for the map.
// Girls take touches only on their opaque pixels, so a touch on a transparent part of one falls
// through to the girl behind.
//
// Entering (its kit record first: the banner hidden, the hub music restarted) clears
// mapFromOtherScene, so the map it leads to goes on with the music. The first entry in a process
// asks the ad service for the news blast 3 s later (dropped with the scene when it is left sooner).
// Leaving the scene empties the texture cache of what nothing uses (the kit's purge rule), logs the
// chosen girl and applies the new-game reset of the outfit state.
#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "game/widgets/Layer.h"

namespace game {

namespace scene_home {

inline constexpr const char* kModuleName = "scene_home";

// Tags: the home layer in its scene, and its children.
inline constexpr int kTitleTag = 10;
inline constexpr int kSoundToggleTag = 11;
inline constexpr int kMoreGamesTag = 12;
inline constexpr int kTapBurstTag = 13;
inline constexpr int kStarlightTag = 14;
inline constexpr int kLittleStarTag = 15;
// Girl k (1-4) has tag kGirlTag + k, her bubble kBubbleTag + k.
inline constexpr int kGirlTag = 20;
inline constexpr int kBubbleTag = 30;

// A new scene holding the home layer; the animations start when it enters the stage.
std::shared_ptr<engine::Scene> create();

}  // namespace scene_home

}  // namespace game
