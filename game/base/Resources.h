#pragma once
// Preloading of asset lists (start-up and the loading scene).
//
// Sounds are preloaded as effects and music as background music through the shared audio engine;
// images are loaded as textures into the engine's texture cache.
#include <span>
#include <string>

namespace game {

namespace G {

// Preloads the lists (an absent list is an empty one), then logs
// "loaded %d images, %d sounds and %d musics in %.2f seconds": the images that loaded, the
// lengths of the sound and music lists, and the processor time the call took.
void loadResources(std::span<const std::string> images = {}, std::span<const std::string> sounds = {},
                   std::span<const std::string> musics = {});

}  // namespace G

}  // namespace game
