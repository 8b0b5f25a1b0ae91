#pragma once
// Preloading of asset lists (start-up and the loading scene).
//
// Sounds are preloaded as effects and music as background music through the shared audio engine.
// Images go through the installed image loader, which loads one image as a texture into the
// engine's store of loaded textures and tells whether it loaded; the application shell installs it
// once the texture cache is there. Without one, no image is loaded (and none is counted).
#include <functional>
#include <span>
#include <string>

namespace G {

using ImageLoader = std::function<bool(const std::string& path)>;

// Installs the image loader (nullptr: none). Returns the previous one.
ImageLoader setImageLoader(ImageLoader loader);

// Preloads the lists (an absent list is an empty one), then logs
// "loaded %d images, %d sounds and %d musics in %.2f seconds": the images that loaded, the
// lengths of the sound and music lists, and the processor time the call took.
void loadResources(std::span<const std::string> images = {}, std::span<const std::string> sounds = {},
                   std::span<const std::string> musics = {});

// Back to the start state (no image loader).
void resetResources();

}  // namespace G
