#pragma once

namespace game {
// One-shot hand-over flags between scenes: one scene sets a flag on its way out and the next reads
// and clears it; they decide whether a scene restarts its music.
//
//   mapFromOtherScene      an activity returns to the map: the map restarts the hub music (the home
//                          scene sets it false)
//   spaFromMap, makeupFromMap, dressFromMap, characterSceneFromMap
//                          the map opened that scene
//
// Main thread only. resetHandOverFlags() puts them back to their start values (tests).
inline bool mapFromOtherScene = false;
inline bool spaFromMap = false;
inline bool makeupFromMap = false;
inline bool dressFromMap = false;
inline bool characterSceneFromMap = false;

inline void resetHandOverFlags() {
    mapFromOtherScene = false;
    spaFromMap = false;
    makeupFromMap = false;
    dressFromMap = false;
    characterSceneFromMap = false;
}

}  // namespace game
