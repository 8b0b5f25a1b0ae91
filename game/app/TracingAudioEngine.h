/*
 * Wraps another audio engine and passes each call through to it, writing a log line for the calls
 * that act on playback, loading or volume. Most of those are logged before they are forwarded, so
 * the line is already out when the inner engine starts its work. playEffect and the two volume
 * setters are logged afterwards, because their lines show what the inner engine answered. The
 * queries and update() go through without a line.
 */
#pragma once
// An audio engine that logs every call ("--trace audio" in a window), in the recording engine's
// words, and hands it on.
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"

namespace game {

namespace app {

class TracingAudioEngine : public engine::AudioEngine {
  public:
    // Takes sole ownership of the wrapped engine. It must not be null, since the overrides call
    // through inner_ without a check.
    explicit TracingAudioEngine(std::unique_ptr<engine::AudioEngine> inner) : inner_(std::move(inner)) {}

    void preloadMusic(const std::string& path) override {
        trace("preloadMusic %s", path.c_str());
        inner_->preloadMusic(path);
    }
    void playMusic(const std::string& path, bool loop) override {
        trace("playMusic %s loop=%d", path.c_str(), loop ? 1 : 0);
        inner_->playMusic(path, loop);
    }
    void stopMusic(bool release) override {
        trace("stopMusic release=%d", release ? 1 : 0);
        inner_->stopMusic(release);
    }
    void pauseMusic() override {
        trace("pauseMusic");
        inner_->pauseMusic();
    }
    void resumeMusic() override {
        trace("resumeMusic");
        inner_->resumeMusic();
    }
    bool isMusicPlaying() override { return inner_->isMusicPlaying(); }
    float musicVolume() const override { return inner_->musicVolume(); }
    void setMusicVolume(float volume) override {
        // Set first and read back for the log, so the line shows the volume the inner engine now
        // reports, not the one asked for.
        inner_->setMusicVolume(volume);
        trace("setMusicVolume %.2f", inner_->musicVolume());
    }
    void preloadEffect(const std::string& path) override {
        trace("preloadEffect %s", path.c_str());
        inner_->preloadEffect(path);
    }
    engine::EffectHandle playEffect(const std::string& path, bool loop) override {
        // The handle exists only once the inner engine has answered; its number ties this line to
        // a later stopEffect line.
        engine::EffectHandle handle = inner_->playEffect(path, loop);
        trace("playEffect %s loop=%d -> %u", path.c_str(), loop ? 1 : 0, handle);
        return handle;
    }
    void stopEffect(engine::EffectHandle handle) override {
        trace("stopEffect %u", handle);
        inner_->stopEffect(handle);
    }
    void stopAllEffects() override {
        trace("stopAllEffects");
        inner_->stopAllEffects();
    }
    void pauseAllEffects() override {
        trace("pauseAllEffects");
        inner_->pauseAllEffects();
    }
    void resumeAllEffects() override {
        trace("resumeAllEffects");
        inner_->resumeAllEffects();
    }
    bool isEffectPlaying(engine::EffectHandle handle) override { return inner_->isEffectPlaying(handle); }
    float effectsVolume() const override { return inner_->effectsVolume(); }
    void setEffectsVolume(float volume) override {
        inner_->setEffectsVolume(volume);
        trace("setEffectsVolume %.2f", inner_->effectsVolume());
    }
    void unloadEffect(const std::string& path) override {
        trace("unloadEffect %s", path.c_str());
        inner_->unloadEffect(path);
    }
    void update() override { inner_->update(); }

  private:
    // Being static, it has no hidden object parameter, so the format attribute counts fmt as 1 and
    // the first argument as 2.
    static void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2))) {
        va_list args;
        va_start(args, fmt);
        char buffer[1024];
        // Longer text is cut to 1023 characters and a terminator.
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        // The finished text goes in as an argument, so a percent sign in a path is not read as a
        // format again.
        engine::logLine("audio: %s", buffer);
    }

    std::unique_ptr<engine::AudioEngine> inner_;
};

}  // namespace app

}  // namespace game
