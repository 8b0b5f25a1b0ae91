#pragma once
// The game's sound volumes and mute state, one process-wide record, G::sound. The state is not
// stored: every launch starts with sound on.

namespace game {

namespace G {

struct SoundState {
    float defaultMusicVolume = 0.6f;
    float defaultEffectsVolume = 1.0f;
    bool isSoundMute = false;  // written by soundMute() only
};
inline SoundState sound;

// Muting sets the music and effect volumes of the shared audio engine to 0; unmuting sets them to
// the default volumes. Then records isSoundMute.
void soundMute(bool mute);

}  // namespace G

}  // namespace game
