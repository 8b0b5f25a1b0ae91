/*
 * Loads three lists of paths one after another on the calling thread and logs a summary with the
 * processor time spent, which leaves out time spent merely waiting.
 */
#include "game/base/Resources.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "game/base/ProcessorClock.h"

namespace game {

namespace G {

void loadResources(std::span<const std::string> images, std::span<const std::string> sounds,
                   std::span<const std::string> musics) {
    double start = processorSeconds();
    int loadedImages = 0;
    // Only images that load are counted: three paths with one failure log 2, while sounds and
    // musics are logged by list length whatever their preloading did.
    for (const std::string& path : images)
        if (engine::TextureCache::shared().addImage(path)) ++loadedImages;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    for (const std::string& path : sounds) audio.preloadEffect(path);
    for (const std::string& path : musics) audio.preloadMusic(path);
    engine::logLine("loaded %d images, %d sounds and %d musics in %.2f seconds", loadedImages,
                    static_cast<int>(sounds.size()), static_cast<int>(musics.size()),
                    processorSeconds() - start);
}

}  // namespace G

}  // namespace game
