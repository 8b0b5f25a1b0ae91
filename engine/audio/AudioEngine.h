#pragma once
// The audio engine the game talks to: one background music track and any number of overlapping
// sound effects, each effect play identified by a handle.
//
// Handles are never 0 and never reused within a run. A play that cannot start (missing or
// undecodable file, no audio device) logs one line and returns 0, which is no handle: stopping it,
// or stopping a handle that was stopped or has finished, does nothing. An effect counts as playing
// from its play until it finishes or is stopped; pausing does not end it. The same holds for the
// music.
//
// Paths are resource names, resolved through FileUtils::shared(); an absolute path is used as it is.
// Volumes are from 0 to 1 (values outside are clamped).
//
// AudioEngine::shared() is the installed implementation: the SDL2_mixer one in the desktop build,
// the recording one in headless runs and tests (and until something else is installed).
// Main thread only.
#include <memory>
#include <string>

namespace engine {

using EffectHandle = unsigned int;

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    static AudioEngine& shared();
    // Installs an implementation (nullptr: a fresh recording one) and returns the previous one.
    static std::unique_ptr<AudioEngine> setShared(std::unique_ptr<AudioEngine> engine);

    // --- background music (one track at a time) ---
    virtual void preloadMusic(const std::string& path) = 0;
    // Replaces the current music. If the new one cannot be played, the old one stops all the same.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // release: also drop the decoded music, so that it is loaded anew next time.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    virtual float musicVolume() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // --- sound effects ---
    virtual void preloadEffect(const std::string& path) = 0;
    virtual EffectHandle playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(EffectHandle handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual bool isEffectPlaying(EffectHandle handle) = 0;
    virtual float effectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Stops every play of this file and drops its decoded sound.
    virtual void unloadEffect(const std::string& path) = 0;

    // Called by the host once per frame: settles effects that finished since the last frame.
    virtual void update() {}
};

}  // namespace engine
