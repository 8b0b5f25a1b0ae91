#include "game/base/Sound.h"

#include "engine/audio/AudioEngine.h"

namespace game {

namespace G {

void soundMute(bool mute) {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.setMusicVolume(mute ? 0.0f : defaultMusicVolume);
    audio.setEffectsVolume(mute ? 0.0f : defaultEffectsVolume);
    isSoundMute = mute;
}

void resetSound() {
    defaultMusicVolume = 0.6f;
    defaultEffectsVolume = 1.0f;
    isSoundMute = false;
}

}  // namespace G

}  // namespace game
