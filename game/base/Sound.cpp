/*
 * Switches the shared audio engine between silence and the default volumes; unmuting does not
 * bring back volumes set otherwise before muting.
 */
#include "game/base/Sound.h"

#include "engine/audio/AudioEngine.h"

namespace game {

namespace G {

void soundMute(bool mute) {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.setMusicVolume(mute ? 0.0f : sound.defaultMusicVolume);
    audio.setEffectsVolume(mute ? 0.0f : sound.defaultEffectsVolume);
    sound.isSoundMute = mute;
}

}  // namespace G

}  // namespace game
