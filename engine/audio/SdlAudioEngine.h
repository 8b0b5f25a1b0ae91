#pragma once
// The audio engine on SDL2_mixer (WAV, OGG, MP3 through mpg123, ...), loaded when the device is first
// opened: a run that never opens one (headless, the tests' recording engine) never loads the library or
// the codecs it brings. Without it the opening fails with one log line and the engine stays silent. Music is
// streamed with Mix_Music; effects are decoded once into Mix_Chunk and cached by full path until unloaded.
//
// Mixing channels are allocated on demand: when every channel is busy, the channel count grows,
// so overlapping voice lines and loops are never cut off. The mixer reports a channel's end on
// its audio thread; that report is only recorded there and settled on the main thread
// (ChannelTracker), before any question about a handle and once per frame in update().
//
// Opening without waiting: openInBackground() returns at once and opens the device on a thread of its
// own, so that the first frame does not wait for it (over a missing device SDL can take 100 ms more,
// its hot-plug thread's sleep). Until the device is open the engine keeps what is asked of it, as a
// player expects it:
//   - the music last asked for starts once the device opens (paused if it was paused meanwhile), and
//     counts as playing until then;
//   - a looping effect starts then too; a one-shot effect starts then if it was asked for within the
//     last kLateFrames frames (update() calls), else it is dropped as too late to mean anything;
//   - handles are given at once, isEffectPlaying() is true for a kept play, and stopping it (or
//     stopAllEffects, unloadEffect) drops it; volumes and preloads are applied once it opens.
// A missing file is reported when it is asked for, as when the device is open. If the device cannot
// be opened, one log line says why (written on the main thread, at the first call after the attempt
// ended, update() included), everything kept is dropped, and the engine stays silent for the rest of
// the run: plays return 0 without a line each, and nothing counts as playing.
//
// One instance at a time (SDL2_mixer is process-wide). Main thread only (the opening thread only
// opens the device).
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/ChannelTracker.h"

namespace engine {

class SdlAudioEngine : public AudioEngine {
  public:
    // Opens the mixer's device; returns why not (empty: it is open). Runs on the opening thread and
    // must not log (its lines are collected and written on the main thread).
    using DeviceOpener = std::function<std::string()>;
    // The default: SDL's audio and SDL2_mixer at 44.1 kHz, stereo, MP3 decoding. SDL2_mixer is loaded
    // here, on first use (MixerLibrary.h); without it the opening fails and says so.
    static std::string openDefaultDevice();
    // The same with SDL2_mixer loaded from this file (its soname, or a path).
    static std::string openDefaultDeviceFrom(const char* mixerLibrary);

    // Opens the default audio device and waits for it. Absent, with one log line, when SDL's audio
    // cannot start, the device cannot be opened, or another SdlAudioEngine is open.
    static std::unique_ptr<SdlAudioEngine> create();
    // The name the desktop's sound mixer shows for the game's stream; set before opening.
    static void setApplicationName(const std::string& name);
    // Returns at once and opens the device on a thread of its own (see above). Absent, with one log
    // line, only when another SdlAudioEngine is open.
    static std::unique_ptr<SdlAudioEngine> openInBackground(DeviceOpener opener = openDefaultDevice);
    // A one-shot effect asked for before the device opened starts if it is at most this many frames old.
    static constexpr uint64_t kLateFrames = 15;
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

    void update() override;

    // Mixing channels allocated now (grows with overlapping effects); 0 until the device is open.
    int channelCount() const;

    // The device's state, as the main thread has seen it (the calls above look again first).
    bool isOpening();
    bool isOpen();
    // Waits for the opening to end; whether the device is open. For tests and shutdown.
    bool waitUntilOpened();

  private:
    enum class Device { Opening, Open, Failed };
    SdlAudioEngine() = default;
    static void onChannelFinished(int channel);
    // Whether the device is open, settling an opening that ended since the last look.
    bool ready();
    void finishOpening(std::string error);
    void startKeptRequests();
    EffectHandle start(Mix_Chunk* chunk, const std::string& path, bool loop, EffectHandle handle);

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const;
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

    // Opening in the background: the thread, its result (set before `opened_`) and the lines it logged.
    Device device_ = Device::Open;
    std::thread opener_;
    std::atomic<bool> opened_{false};
    std::string openError_;
    std::vector<std::string> openLines_;
    // What was asked for while the device was opening.
    struct KeptEffect {
        EffectHandle handle;
        std::string path;  // full path
        bool loop;
        uint64_t frame;  // update() calls before it was asked for
    };
    std::vector<KeptEffect> keptEffects_;
    std::optional<std::pair<std::string, bool>> keptMusic_;  // full path, loop
    bool musicPaused_ = false, effectsPaused_ = false;
    std::vector<std::string> keptEffectPreloads_, keptMusicPreloads_;
    uint64_t updates_ = 0;
};

}  // namespace engine
