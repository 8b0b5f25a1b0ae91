#pragma once
// The audio engine of headless runs and tests: plays nothing, records every call as one text line
// and keeps the state the game can observe, deterministically. Without a clock, nothing ever
// finishes by itself: an effect or a music track counts as playing until it is stopped.
//
// A play of a file that FileUtils cannot find logs one line and returns 0 like the real engine;
// files are not decoded. Volumes are recorded with two decimals.
//
// The lines, as recorded:
//   preloadMusic <path>              playMusic <path> loop=<0|1>      stopMusic release=<0|1>
//   pauseMusic   resumeMusic         setMusicVolume <v>
//   preloadEffect <path>             playEffect <path> loop=<0|1> -> <handle>
//   stopEffect <handle>              stopAllEffects   pauseAllEffects   resumeAllEffects
//   setEffectsVolume <v>             unloadEffect <path>
// Queries (isMusicPlaying, isEffectPlaying, the volumes) and update() are not recorded.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class RecordingAudioEngine : public AudioEngine {
  public:
    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override { return music_.has_value(); }
    float musicVolume() const override { return musicVolume_; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    EffectHandle playEffect(const std::string& path, bool loop) override;
    void stopEffect(EffectHandle handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(EffectHandle handle) override { return effects_.count(handle) != 0; }
    float effectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    // The calls so far, one line each, oldest first.
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Also hands every line to this function as it is recorded (nullptr: none), e.g. to trace them.
    void setTrace(std::function<void(std::string_view line)> trace) { trace_ = std::move(trace); }

    // Observable state, for tests and traces.
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };
    const std::map<EffectHandle, Effect>& playingEffects() const { return effects_; }
    const std::optional<std::string>& musicPath() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }

  private:
    void record(std::string line);
    bool findFile(const std::string& path, const char* what);

    std::vector<std::string> calls_;
    std::function<void(std::string_view)> trace_;
    std::optional<std::string> music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<EffectHandle, Effect> effects_;
    EffectHandle lastHandle_ = 0;
};

// Volumes are kept from 0 to 1; anything else (NaN included) is brought inside.
float clampVolume(float volume);

}  // namespace engine
