/*
 * Preloads lists of images, sounds and music and logs the counts and the time spent. Images go
 * through a replaceable loader held in one static, which must be set before loadResources runs or
 * the image list is skipped.
 */
#include "game/app/Resources.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "game/app/ProcessorClock.h"

namespace G {
namespace {

ImageLoader& imageLoader() {
    static ImageLoader loader;
    return loader;
}

}  // namespace

// The old loader is moved out before the new one goes in, so a caller can put it back later.
ImageLoader setImageLoader(ImageLoader loader) {
    ImageLoader old = std::move(imageLoader());
    imageLoader() = std::move(loader);
    return old;
}

void loadResources(std::span<const std::string> images, std::span<const std::string> sounds,
                   std::span<const std::string> musics) {
    double start = processorSeconds();
    int loadedImages = 0;
    if (imageLoader()) {
        for (const std::string& path : images) {
            // With five paths of which two answer false, the log says 3 images.
            if (imageLoader()(path)) ++loadedImages;
        }
    }
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    for (const std::string& path : sounds) audio.preloadEffect(path);
    for (const std::string& path : musics) audio.preloadMusic(path);
    engine::logLine("loaded %d images, %d sounds and %d musics in %.2f seconds", loadedImages,
                    static_cast<int>(sounds.size()), static_cast<int>(musics.size()),
                    processorSeconds() - start);
}

void resetResources() {
    imageLoader() = nullptr;
}

}  // namespace G
