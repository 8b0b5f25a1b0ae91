/*
 * Plays music and sound effects through SDL2_mixer functions taken from a library loaded at run
 * time. Calls that play, stop or pause first ask ready(), which takes over the result of an
 * opening that has ended. Until the device is open they change only the kept requests and flags;
 * afterwards they go straight to the mixer. finishOpening() applies the stored volumes and replays
 * the kept requests through the same load and play code. The maps own the decoded sounds, so a
 * sound must be halted before its entry is erased.
 */
#include "engine/audio/SdlAudioEngine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/audio/MixerLibrary.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SubsystemLock.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// The open engine, for the mixer's plain C callback.
std::atomic<SdlAudioEngine*> gOpenEngine{nullptr};

constexpr int kInitialChannels = 16;

// The loaded library's functions: only called once the device is open, which needs them.
const MixerFunctions& mix() {
    return *MixerLibrary::loaded();
}

// Rounds to the nearest step of the mixer's 0 to 128 scale: 0.5 gives 64, and 0.999 gives 128
// where truncation would give 127.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

void SdlAudioEngine::setApplicationName(const std::string& name) {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name.c_str());
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, name.c_str());
#endif
}

std::string SdlAudioEngine::openDefaultDevice() {
    return openDefaultDeviceFrom(kMixerLibraryFile);
}

std::string SdlAudioEngine::openDefaultDeviceFrom(const char* mixerLibrary) {
    std::string why;
    // Has to succeed before the first mix() call below, because mix() dereferences the loaded
    // library.
    if (!loadMixer(mixerLibrary, why)) return "cannot load SDL2_mixer, the game runs silent: " + why;
    int started;
    {
        // The destructor stops the subsystem under the same lock. The scope ends here so that the
        // lock is not held while the device opens.
        std::lock_guard lock(subsystemLock());
        started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (started != 0) return formatString("cannot start SDL audio: %s", SDL_GetError());
    // Mix_Init returns the set of decoders it has ready. Missing MP3 support costs only a log
    // line; other formats can still play.
    if ((mix().Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logLine("audio: MP3 decoding unavailable: %s", Mix_GetError());
    // A buffer of 1024 sample frames at 44100 Hz adds about 23 ms of delay.
    if (mix().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string error = formatString("cannot open the audio device: %s", Mix_GetError());
        // Balances Mix_Init here, since the destructor calls Mix_Quit only for a device that
        // counts as open.
        mix().Mix_Quit();
        // SDL's audio stays started: stopping it can wait for its hot-plug thread (100 ms). The
        // engine's destructor stops it.
        return error;
    }
    return {};
}

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create() {
    if (gOpenEngine.load()) {
        logLine("audio: an SDL audio engine is open already");
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    // From here on the destructor withdraws this pointer, on the failure return below as well, so
    // a later attempt is not refused.
    gOpenEngine.store(engine.get());
    std::string error = openDefaultDevice();
    if (!error.empty()) {
        logLine("audio: %s", error.c_str());
        // device_ starts out as Open, so it must change before the engine is destroyed: otherwise
        // the destructor would call into a mixer that did not open, or was not even loaded.
        engine->device_ = Device::Failed;
        return nullptr;  // the destructor stops SDL's audio
    }
    engine->finishOpening({});
    return engine;
}

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::openInBackground(DeviceOpener opener) {
    if (gOpenEngine.load()) {
        logLine("audio: an SDL audio engine is open already");
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    gOpenEngine.store(engine.get());
    // Set before the thread starts. The thread never touches device_; it reports through opened_,
    // and ready() changes the state on the main thread.
    engine->device_ = Device::Opening;
    // The plain pointer stays valid when the unique_ptr is moved to the caller, and the destructor
    // joins the thread before the members go.
    SdlAudioEngine* e = engine.get();
    e->opener_ = std::thread([e, opener = std::move(opener)] {
        ThreadLogCapture capture;
        std::string error = opener ? opener() : std::string("no way to open the audio device");
        e->openLines_ = capture.take();
        e->openError_ = std::move(error);
        // SDL keeps per-thread data (its error message) that only its own threads free at their end.
        SDL_TLSCleanup();
        // Must come last: the release store pairs with the acquire load in ready(), which makes
        // openLines_ and openError_ visible to the main thread.
        e->opened_.store(true, std::memory_order_release);
    });
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    // The thread writes to members of this object, so it has to end before anything else is torn
    // down.
    if (opener_.joinable()) opener_.join();
    if (device_ == Device::Open) {
        // Mix_ChannelFinished takes the audio lock: once it returns, no callback is running.
        mix().Mix_ChannelFinished(nullptr);
        mix().Mix_HaltChannel(-1);
        mix().Mix_HaltMusic();
        // The deleters call the mixer, so both maps are emptied after playback is halted and
        // before the mixer closes.
        chunks_.clear();
        musics_.clear();
        mix().Mix_CloseAudio();
        mix().Mix_Quit();
    }
    gOpenEngine.store(nullptr);
    std::lock_guard lock(subsystemLock());
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioEngine::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    mix().Mix_FreeChunk(chunk);
}

void SdlAudioEngine::MusicDeleter::operator()(Mix_Music* music) const {
    mix().Mix_FreeMusic(music);
}

bool SdlAudioEngine::ready() {
    if (device_ == Device::Opening && opened_.load(std::memory_order_acquire)) {
        // The wait is short, since setting opened_ is the last thing the thread's function does.
        if (opener_.joinable()) opener_.join();
        for (const std::string& line : openLines_) logLine("%s", line.c_str());
        openLines_.clear();
        finishOpening(openError_);
    }
    return device_ == Device::Open;
}

bool SdlAudioEngine::isOpening() {
    ready();
    return device_ == Device::Opening;
}

bool SdlAudioEngine::isOpen() {
    return ready();
}

bool SdlAudioEngine::waitUntilOpened() {
    // Once the thread is joined opened_ is set, so ready() settles the result in this same call.
    // An engine from create() has no thread to join.
    if (opener_.joinable()) opener_.join();
    return ready();
}

void SdlAudioEngine::finishOpening(std::string error) {
    // A custom opener may report success without having loaded the library, and the mix() calls
    // below would then dereference null.
    if (error.empty() && !MixerLibrary::loaded()) error = "the device was opened without SDL2_mixer";
    if (!error.empty()) {
        logLine("audio: %s", error.c_str());
        device_ = Device::Failed;
        keptEffects_.clear();
        keptMusic_.reset();
        keptEffectPreloads_.clear();
        keptMusicPreloads_.clear();
        return;
    }
    // Must precede startKeptRequests(): the methods it calls ask ready() again, and in the Opening
    // state they would re-enter this function.
    device_ = Device::Open;
    mix().Mix_AllocateChannels(kInitialChannels);
    mix().Mix_ChannelFinished(&SdlAudioEngine::onChannelFinished);
    // Volumes set during the opening were only stored. Channel -1 means all allocated channels, so
    // this follows the allocation.
    mix().Mix_Volume(-1, mixerVolume(effectsVolume_));
    mix().Mix_VolumeMusic(mixerVolume(musicVolume_));
    startKeptRequests();
}

void SdlAudioEngine::startKeptRequests() {
    // std::exchange empties the member before the loop runs. Preloads go first, so the plays below
    // find their sounds in the cache.
    for (const std::string& path : std::exchange(keptMusicPreloads_, {})) preloadMusic(path);
    for (const std::string& path : std::exchange(keptEffectPreloads_, {})) preloadEffect(path);
    if (auto music = std::exchange(keptMusic_, std::nullopt)) {
        playMusic(music->first, music->second);
        if (musicPaused_) mix().Mix_PauseMusic();
    }
    for (const KeptEffect& e : std::exchange(keptEffects_, {})) {
        // With a limit of 15, an effect asked for at count 10 still starts when updates_ is 25 and
        // is dropped at 26. Loops have no age limit.
        if (!e.loop && updates_ - e.frame > kLateFrames) continue;  // too late to mean anything
        // Reuses the handle the caller already holds. If loading or starting fails, the tracker is
        // never told of it.
        if (Mix_Chunk* chunk = loadEffect(e.path)) start(chunk, e.path, e.loop, e.handle);
    }
    if (effectsPaused_) mix().Mix_Pause(-1);
}

void SdlAudioEngine::update() {
    ++updates_;
    if (ready()) tracker_.settle();
}

// The mixer's callback carries only a channel number, so the engine is found through gOpenEngine.
// Mix_HaltChannel also triggers it, on the calling thread.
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
    ChunkPtr chunk(mix().Mix_LoadWAV(full->c_str()));
    if (!chunk) {
        logLine("audio: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // The returned pointer is borrowed from the map and stays valid until the entry is erased,
    // even if the map rehashes.
    return chunks_.emplace(*full, std::move(chunk)).first->second.get();
}

// fullPath is filled in as soon as the file is found, even if decoding then fails, so it means
// something only with a non-null result.
Mix_Music* SdlAudioEngine::loadMusic(const std::string& path, std::string& fullPath) {
    auto full = resolve(path, "music");
    if (!full) return nullptr;
    fullPath = *full;
    auto it = musics_.find(*full);
    if (it != musics_.end()) return it->second.get();
    MusicPtr music(mix().Mix_LoadMUS(full->c_str()));
    if (!music) {
        logLine("audio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return musics_.emplace(*full, std::move(music)).first->second.get();
}

// --- music ---

void SdlAudioEngine::preloadMusic(const std::string& path) {
    if (!ready()) {
        if (device_ == Device::Opening) keptMusicPreloads_.push_back(path);
        return;
    }
    std::string full;
    loadMusic(path, full);
}

void SdlAudioEngine::playMusic(const std::string& path, bool loop) {
    if (!ready()) {
        if (device_ != Device::Opening) return;
        // The new request replaces the old one even if its file is missing, and it clears an
        // earlier pause.
        keptMusic_.reset();
        musicPaused_ = false;
        if (auto full = resolve(path, "music")) keptMusic_.emplace(*full, loop);
        return;
    }
    // Halting comes before loading, so a missing or undecodable file leaves silence, not the
    // previous track.
    mix().Mix_HaltMusic();
    currentMusic_.clear();
    std::string full;
    Mix_Music* music = loadMusic(path, full);
    if (!music) return;
    if (mix().Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        logLine("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = std::move(full);
}

void SdlAudioEngine::stopMusic(bool release) {
    if (!ready()) {
        keptMusic_.reset();
        return;
    }
    mix().Mix_HaltMusic();
    // The music is halted above because erasing the entry frees it.
    if (release && !currentMusic_.empty()) musics_.erase(currentMusic_);
    currentMusic_.clear();
}

void SdlAudioEngine::pauseMusic() {
    if (!ready()) {
        musicPaused_ = true;
        return;
    }
    mix().Mix_PauseMusic();
}

void SdlAudioEngine::resumeMusic() {
    if (!ready()) {
        musicPaused_ = false;
        return;
    }
    mix().Mix_ResumeMusic();
}

bool SdlAudioEngine::isMusicPlaying() {
    if (!ready()) return keptMusic_.has_value();
    // Paused music counts as playing here too, which matches the kept music above.
    return mix().Mix_PlayingMusic() != 0;
}

void SdlAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (ready()) mix().Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// --- effects ---

void SdlAudioEngine::preloadEffect(const std::string& path) {
    if (!ready()) {
        if (device_ == Device::Opening) keptEffectPreloads_.push_back(path);
        return;
    }
    loadEffect(path);
}

EffectHandle SdlAudioEngine::playEffect(const std::string& path, bool loop) {
    if (!ready()) {
        if (device_ != Device::Opening) return 0;
        auto full = resolve(path, "effect");
        if (!full) return 0;
        EffectHandle handle = ++lastHandle_;
        // 0 means that nothing was started, so the counter skips it when it wraps around.
        if (handle == 0) handle = ++lastHandle_;
        keptEffects_.push_back({handle, *full, loop, updates_});
        return handle;
    }
    tracker_.settle();
    Mix_Chunk* chunk = loadEffect(path);
    if (!chunk) return 0;
    EffectHandle handle = ++lastHandle_;
    if (handle == 0) handle = ++lastHandle_;
    return start(chunk, path, loop, handle);
}

EffectHandle SdlAudioEngine::start(Mix_Chunk* chunk, const std::string& path, bool loop,
                                   EffectHandle handle) {
    int loops = loop ? -1 : 0;
    int channel = mix().Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every channel is busy: add as many again, so that nothing playing is cut off.
        int count = mix().Mix_AllocateChannels(-1);
        // Doubles the count, growing by at least kInitialChannels: 16 becomes 32, then 64.
        mix().Mix_AllocateChannels(count + std::max(count, kInitialChannels));
        // New channels start at the mixer's full volume, so the effects volume is set again.
        mix().Mix_Volume(-1, mixerVolume(effectsVolume_));
        channel = mix().Mix_PlayChannel(-1, chunk, loops);
    }
    if (channel < 0) {
        logLine("audio: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    tracker_.started(channel, handle);
    return handle;
}

void SdlAudioEngine::stopEffect(EffectHandle handle) {
    if (!ready()) {
        std::erase_if(keptEffects_, [&](const KeptEffect& e) { return e.handle == handle; });
        return;
    }
    tracker_.settle();
    int channel = tracker_.channelOf(handle);
    if (channel < 0) return;         // stopped, finished, or never a handle
    mix().Mix_HaltChannel(channel);  // reports the end at once, from this thread
    // Takes in the end just reported, so the tracker is up to date before the caller asks about
    // this handle.
    tracker_.settle();
}

void SdlAudioEngine::stopAllEffects() {
    if (!ready()) {
        keptEffects_.clear();
        return;
    }
    mix().Mix_HaltChannel(-1);
    tracker_.settle();
}

void SdlAudioEngine::pauseAllEffects() {
    if (!ready()) {
        effectsPaused_ = true;
        return;
    }
    mix().Mix_Pause(-1);
}

void SdlAudioEngine::resumeAllEffects() {
    if (!ready()) {
        effectsPaused_ = false;
        return;
    }
    mix().Mix_Resume(-1);
}

bool SdlAudioEngine::isEffectPlaying(EffectHandle handle) {
    if (!ready())
        return handle != 0 && std::any_of(keptEffects_.begin(), keptEffects_.end(),
                                          [&](const KeptEffect& e) { return e.handle == handle; });
    tracker_.settle();
    return tracker_.channelOf(handle) >= 0;
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (ready()) mix().Mix_Volume(-1, mixerVolume(effectsVolume_));
}

void SdlAudioEngine::unloadEffect(const std::string& path) {
    auto full = FileUtils::shared().fullPath(path);
    if (!full) return;
    if (!ready()) {
        // Kept plays hold full paths while kept preloads hold the path as given, so each list is
        // compared with its own form.
        std::erase_if(keptEffects_, [&](const KeptEffect& e) { return e.path == *full; });
        std::erase(keptEffectPreloads_, path);
        return;
    }
    auto it = chunks_.find(*full);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel plays it.
    int count = mix().Mix_AllocateChannels(-1);
    for (int channel = 0; channel < count; ++channel) {
        // Mix_GetChunk can return the last chunk of an idle channel, so Mix_Playing is asked
        // first.
        if (mix().Mix_Playing(channel) && mix().Mix_GetChunk(channel) == it->second.get())
            mix().Mix_HaltChannel(channel);
    }
    tracker_.settle();
    chunks_.erase(it);
}

// Being const, this cannot call ready(): an opening that has ended but is not yet settled still
// gives 0.
int SdlAudioEngine::channelCount() const {
    return device_ == Device::Open ? mix().Mix_AllocateChannels(-1) : 0;
}

}  // namespace engine
