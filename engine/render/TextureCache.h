#pragma once
// The store of loaded textures: images loaded by path, and read-back images put in under a
// key. One process-wide instance (shared()); tests reset it with resetShared().
//
// Keys: a texture loaded from a file is keyed by its resolved path (the resolver maps a name
// to the file to read: through the search paths once the file utilities install theirs; by
// default the name as given). Lookups by a name resolve it the same way. Images added with
// addImage(key, image) are keyed by the key exactly.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
  public:
    // Maps an image name to the path of the file to read; an empty result means not found.
    using Resolver = std::function<std::string(const std::string& name)>;

    static TextureCache& shared();
    // Empties the shared cache and restores its default resolver.
    static void resetShared();

    TextureCache();

    void setResolver(Resolver resolver);

    // The cached texture for the image file `name`, loading it on first use. Returns nullptr
    // when the file cannot be found or decoded (one log line says why).
    std::shared_ptr<Texture> addImage(const std::string& name);
    // Puts a read-back image in under `key`, replacing any texture there (holders of the old
    // one keep it), and returns the new texture.
    std::shared_ptr<Texture> addImage(const std::string& key, Image image);
    // The texture under a key or file name, or nullptr. Never loads.
    std::shared_ptr<Texture> get(const std::string& key) const;
    // Drops the texture under a key or file name; true when there was one.
    bool remove(const std::string& key);
    // Drops every texture that nothing outside the cache holds; returns how many.
    size_t removeUnused();
    void removeAll();
    // Drops every texture but those `keep` answers true for; returns how many went.
    size_t removeAllExcept(const std::function<bool(const Texture&)>& keep);

    size_t count() const { return textures_.size(); }
    // Pixel bytes of every texture the cache holds.
    size_t bytes() const;

  private:
    std::unordered_map<std::string, std::shared_ptr<Texture>>::const_iterator find(
        const std::string& key) const;

    Resolver resolver_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
