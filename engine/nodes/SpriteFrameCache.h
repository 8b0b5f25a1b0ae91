#pragma once
// Named rectangles of textures (sprite-sheet frames), and reading them from a sheet's plist
// (format 2 keys frame/offset/rotated/sourceSize, and format 3 keys textureRect/spriteOffset/
// textureRotated/spriteSourceSize). One process-wide instance.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine {

struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    PixelRect rect;  // in the texture, as stored (turned 90 degrees clockwise when rotated)
    bool rotated = false;
    Vec2 offset;      // of the trimmed rectangle's centre from the source's centre, y up
    Size sourceSize;  // the untrimmed size
};

class SpriteFrameCache {
  public:
    static SpriteFrameCache& shared();

    void addSpriteFrame(const std::string& name, SpriteFrame frame);
    // Reads a sheet plist (a resource name or full path) and its texture (the plist's metadata
    // names it; else `textureFile`; else the plist's name with .png). False with a log line when
    // the plist or the texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile = {});
    std::optional<SpriteFrame> getSpriteFrame(const std::string& name) const;
    bool removeSpriteFrame(const std::string& name);
    void removeAll() { frames_.clear(); }
    size_t count() const { return frames_.size(); }

  private:
    std::unordered_map<std::string, SpriteFrame> frames_;
};

// Makes TextureCache::shared() find image names through FileUtils::shared()'s search paths.
void installTextureResolver();

}  // namespace engine
