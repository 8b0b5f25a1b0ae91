#pragma once

namespace game {
// The game's sound volumes and mute state. The state is not stored: every launch starts with sound on.
namespace G {

inline float defaultMusicVolume = 0.6f;
inline float defaultEffectsVolume = 1.0f;
// Written by soundMute() only.
inline bool isSoundMute = false;

// Muting sets the music and effect volumes of the shared audio engine to 0; unmuting sets them to
// the default volumes. Then records isSoundMute.
void soundMute(bool mute);

// Back to the start values.
void resetSound();

}  // namespace G

}  // namespace game
