#pragma once
// The audio engine on SDL2_mixer (WAV, OGG, MP3 through mpg123, ...). Music is streamed with
// Mix_Music; effects are decoded once into Mix_Chunk and cached by full path until unloaded.
//
// Mixing channels are allocated on demand: when every channel is busy, the channel count grows,
// so overlapping voice lines and loops are never cut off. The mixer reports a channel's end on
// its audio thread; that report is only recorded there and settled on the main thread
// (ChannelTracker), before any question about a handle and once per frame in update().
//
// One instance at a time (SDL2_mixer is process-wide). Main thread only.
#include <SDL2/SDL_mixer.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/ChannelTracker.h"

namespace engine {

class SdlAudioEngine : public AudioEngine {
  public:
    // Opens the default audio device. Absent, with one log line, when SDL's audio cannot start,
    // the device cannot be opened, or another SdlAudioEngine is open.
    static std::unique_ptr<SdlAudioEngine> create();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    float musicVolume() const override { return musicVolume_; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    EffectHandle playEffect(const std::string& path, bool loop) override;
    void stopEffect(EffectHandle handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(EffectHandle handle) override;
    float effectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    void update() override { tracker_.settle(); }

    // Mixing channels allocated now (grows with overlapping effects).
    int channelCount() const;

  private:
    SdlAudioEngine() = default;
    static void onChannelFinished(int channel);

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

    std::optional<std::string> resolve(const std::string& path, const char* what) const;
    Mix_Chunk* loadEffect(const std::string& path);
    Mix_Music* loadMusic(const std::string& path, std::string& fullPath);

    ChannelTracker tracker_;
    std::unordered_map<std::string, ChunkPtr> chunks_;  // by full path
    std::unordered_map<std::string, MusicPtr> musics_;  // by full path
    std::string currentMusic_;                          // full path of the music playing, if any
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    EffectHandle lastHandle_ = 0;
};

}  // namespace engine
