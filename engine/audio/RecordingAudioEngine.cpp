/*
 * Plays no sound: each request becomes a text line, handed to the trace callback if one is set and
 * then appended to calls_, while music_ and effects_ model what would be sounding. Files are
 * checked for existence but not decoded. None of these methods ends an effect by itself, so even
 * one played without loop stays in effects_ until it is stopped or unloaded.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

float clampVolume(float volume) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(volume > 0.0f)) return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

void RecordingAudioEngine::record(std::string line) {
    // The trace reads the line before the move below takes its text.
    if (trace_) trace_(line);
    calls_.push_back(std::move(line));
}

bool RecordingAudioEngine::findFile(const std::string& path, const char* what) {
    if (FileUtils::shared().exists(path)) return true;
    logLine("audio: %s %s not found", what, path.c_str());
    return false;
}

void RecordingAudioEngine::preloadMusic(const std::string& path) {
    record("preloadMusic " + path);
    findFile(path, "music");
}

void RecordingAudioEngine::playMusic(const std::string& path, bool loop) {
    record(formatString("playMusic %s loop=%d", path.c_str(), loop ? 1 : 0));
    music_.reset();
    musicPaused_ = false;
    if (findFile(path, "music")) music_ = path;
}

void RecordingAudioEngine::stopMusic(bool release) {
    record(formatString("stopMusic release=%d", release ? 1 : 0));
    music_.reset();
    musicPaused_ = false;
}

void RecordingAudioEngine::pauseMusic() {
    record("pauseMusic");
    if (music_) musicPaused_ = true;
}

void RecordingAudioEngine::resumeMusic() {
    record("resumeMusic");
    musicPaused_ = false;
}

void RecordingAudioEngine::setMusicVolume(float volume) {
    // Clamped first, so the line shows the volume in force: 1.5 is recorded as 1.00.
    musicVolume_ = clampVolume(volume);
    record(formatString("setMusicVolume %.2f", musicVolume_));
}

void RecordingAudioEngine::preloadEffect(const std::string& path) {
    record("preloadEffect " + path);
    findFile(path, "effect");
}

EffectHandle RecordingAudioEngine::playEffect(const std::string& path, bool loop) {
    EffectHandle handle = 0;
    // Not findFile, which would log at once: the recorded line needs the handle first, and the log
    // line follows it.
    bool found = FileUtils::shared().exists(path);
    if (found) {
        handle = ++lastHandle_;
        if (handle == 0) handle = ++lastHandle_;  // after 2^32 plays: still never 0
        effects_[handle] = Effect{path, loop, false};
    }
    record(formatString("playEffect %s loop=%d -> %u", path.c_str(), loop ? 1 : 0, handle));
    if (!found) logLine("audio: effect %s not found", path.c_str());
    return handle;
}

void RecordingAudioEngine::stopEffect(EffectHandle handle) {
    record(formatString("stopEffect %u", handle));
    effects_.erase(handle);
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void RecordingAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    // Marks the plays open now; a later one starts unpaused.
    for (auto& [handle, effect] : effects_) effect.paused = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [handle, effect] : effects_) effect.paused = false;
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record(formatString("setEffectsVolume %.2f", effectsVolume_));
}

void RecordingAudioEngine::unloadEffect(const std::string& path) {
    record("unloadEffect " + path);
    // Several handles may play one file, so the whole map is searched, matching the exact path
    // string given to playEffect.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.path == path; });
}

}  // namespace engine
