#include "engine/audio/SdlAudioEngine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// The open engine, for the mixer's plain C callback.
std::atomic<SdlAudioEngine*> gOpenEngine{nullptr};

constexpr int kInitialChannels = 16;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create() {
    if (gOpenEngine.load()) {
        logLine("audio: an SDL audio engine is open already");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("audio: cannot start SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        logLine("audio: MP3 decoding unavailable: %s", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine("audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    gOpenEngine.store(engine.get());
    Mix_AllocateChannels(kInitialChannels);
    Mix_ChannelFinished(&SdlAudioEngine::onChannelFinished);
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    // Mix_ChannelFinished takes the audio lock: once it returns, no callback is running.
    Mix_ChannelFinished(nullptr);
    gOpenEngine.store(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    musics_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioEngine::onChannelFinished(int channel) {
    // Audio thread: record only.
    if (SdlAudioEngine* engine = gOpenEngine.load()) engine->tracker_.finished(channel);
}

std::optional<std::string> SdlAudioEngine::resolve(const std::string& path, const char* what) const {
    auto full = FileUtils::shared().fullPath(path);
    if (!full) logLine("audio: %s %s not found", what, path.c_str());
    return full;
}

Mix_Chunk* SdlAudioEngine::loadEffect(const std::string& path) {
    auto full = resolve(path, "effect");
    if (!full) return nullptr;
    auto it = chunks_.find(*full);
    if (it != chunks_.end()) return it->second.get();
    ChunkPtr chunk(Mix_LoadWAV(full->c_str()));
    if (!chunk) {
        logLine("audio: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return chunks_.emplace(*full, std::move(chunk)).first->second.get();
}

Mix_Music* SdlAudioEngine::loadMusic(const std::string& path, std::string& fullPath) {
    auto full = resolve(path, "music");
    if (!full) return nullptr;
    fullPath = *full;
    auto it = musics_.find(*full);
    if (it != musics_.end()) return it->second.get();
    MusicPtr music(Mix_LoadMUS(full->c_str()));
    if (!music) {
        logLine("audio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return musics_.emplace(*full, std::move(music)).first->second.get();
}

// --- music ---

void SdlAudioEngine::preloadMusic(const std::string& path) {
    std::string full;
    loadMusic(path, full);
}

void SdlAudioEngine::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    currentMusic_.clear();
    std::string full;
    Mix_Music* music = loadMusic(path, full);
    if (!music) return;
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        logLine("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = std::move(full);
}

void SdlAudioEngine::stopMusic(bool release) {
    Mix_HaltMusic();
    if (release && !currentMusic_.empty()) musics_.erase(currentMusic_);
    currentMusic_.clear();
}

void SdlAudioEngine::pauseMusic() {
    Mix_PauseMusic();
}

void SdlAudioEngine::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlAudioEngine::isMusicPlaying() {
    return Mix_PlayingMusic() != 0;
}

void SdlAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// --- effects ---

void SdlAudioEngine::preloadEffect(const std::string& path) {
    loadEffect(path);
}

EffectHandle SdlAudioEngine::playEffect(const std::string& path, bool loop) {
    tracker_.settle();
    Mix_Chunk* chunk = loadEffect(path);
    if (!chunk) return 0;
    int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every channel is busy: add as many again, so that nothing playing is cut off.
        int count = Mix_AllocateChannels(-1);
        Mix_AllocateChannels(count + std::max(count, kInitialChannels));
        Mix_Volume(-1, mixerVolume(effectsVolume_));
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    if (channel < 0) {
        logLine("audio: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    EffectHandle handle = ++lastHandle_;
    if (handle == 0) handle = ++lastHandle_;
    tracker_.started(channel, handle);
    return handle;
}

void SdlAudioEngine::stopEffect(EffectHandle handle) {
    tracker_.settle();
    int channel = tracker_.channelOf(handle);
    if (channel < 0) return;   // stopped, finished, or never a handle
    Mix_HaltChannel(channel);  // reports the end at once, from this thread
    tracker_.settle();
}

void SdlAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    tracker_.settle();
}

void SdlAudioEngine::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudioEngine::resumeAllEffects() {
    Mix_Resume(-1);
}

bool SdlAudioEngine::isEffectPlaying(EffectHandle handle) {
    tracker_.settle();
    return tracker_.channelOf(handle) >= 0;
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    Mix_Volume(-1, mixerVolume(effectsVolume_));
}

void SdlAudioEngine::unloadEffect(const std::string& path) {
    auto full = FileUtils::shared().fullPath(path);
    if (!full) return;
    auto it = chunks_.find(*full);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel plays it.
    int count = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < count; ++channel) {
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == it->second.get()) Mix_HaltChannel(channel);
    }
    tracker_.settle();
    chunks_.erase(it);
}

int SdlAudioEngine::channelCount() const {
    return Mix_AllocateChannels(-1);
}

}  // namespace engine
