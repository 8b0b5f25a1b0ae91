/*
 * Keeps the one installed engine in a function-local static, filled with a recording engine when
 * first asked for.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioEngine.h"

namespace engine {
namespace {

std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    if (!installed()) installed() = std::make_unique<RecordingAudioEngine>();
    return *installed();
}

std::unique_ptr<AudioEngine> AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
    // Empty if nothing was installed or asked for before; no recording engine is made just to
    // return it.
    std::unique_ptr<AudioEngine> old = std::move(installed());
    installed() = engine ? std::move(engine) : std::make_unique<RecordingAudioEngine>();
    return old;
}

}  // namespace engine
