#pragma once
// The store of loaded textures: images loaded by path, and read-back images put in under a
// key. One process-wide instance (shared()); tests reset it with resetShared().
//
// Keys: a texture loaded from a file is keyed by its resolved path (the resolver maps a name
// to the file to read: through the search paths once the file utilities install theirs; by
// default the name as given). Lookups by a name resolve it the same way. Images added with
// addImage(key, image) are keyed by the key exactly.
//
// Decoding ahead: TexturePreloader decodes a list of files on worker threads and puts the results in
// with insertLoaded(), so that a later addImage() of those names finds them without decoding.
//
// Kept textures: removeUnused() normally drops every texture nobody else holds. Textures loaded from
// files named with keep() survive it while nobody holds them, as long as the kept textures fit in the
// keep budget together: the most recently kept first; the rest are dropped (they stay named, so they
// are kept again once loaded again). For pictures that come back often (the hub scenes'), so that
// they are not decoded again on every visit when memory allows. removeAllExcept() spares them the
// same way; removeAll() and remove() drop kept textures too.
//
// Recording: between startRecording() and stopRecording(), every name asked for through
// addImage(name) is noted (in first-use order, once each), so that a scene build's image list can be
// learnt (to keep it, or to decode it ahead the next time). Recordings nest: each stopRecording()
// ends the innermost one, and a name asked for counts in every recording open.
//
// Deferred decoding: while a DeferredDecodes set is given (setDeferred, or its Scope), addImage(name)
// of a file not in the cache reads only the file's header, puts in and returns at once a pending
// texture of that size (Texture::createPending), and the set hands its decode to the preloader's
// workers. A file whose header cannot be read fails at once, as a decode would (nullptr, one log
// line). See DeferredDecodes.h.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class DeferredDecodes;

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
    // The key the texture is cached under (a resolved path or a given key); empty when it is not in
    // the cache. A walk over the cache: for reports, not for frames.
    std::string keyOf(const Texture& texture) const;
    // Drops the texture under a key or file name; true when there was one.
    bool remove(const std::string& key);
    // Drops every texture that nothing outside the cache holds; returns how many.
    size_t removeUnused();
    void removeAll();
    // Drops every texture but those `keep` answers true for and the kept ones that fit in the keep
    // budget (whether or not anything holds them); returns how many went.
    size_t removeAllExcept(const std::function<bool(const Texture&)>& keep);

    size_t count() const { return textures_.size(); }
    // Pixel bytes of every texture the cache holds.
    size_t bytes() const;

    // The path a name resolves to (empty: not found), as addImage() resolves it.
    std::string resolve(const std::string& name) const { return resolver_(name); }
    // Puts a decoded file in under its resolved path, unless a texture is there already (which is
    // kept: its holders may draw it). Returns the texture now under the path.
    std::shared_ptr<Texture> insertLoaded(const std::string& path, Image image);

    // Kept textures (see above). Names resolve like addImage(); a name kept again becomes the most
    // recent. The default budget is kDefaultKeepBudget bytes.
    static constexpr size_t kDefaultKeepBudget = size_t(64) << 20;
    void keep(const std::string& name);
    void keep(std::span<const std::string> names);
    void unkeep(const std::string& name);
    void unkeepAll();
    void setKeepBudget(size_t bytes) { keepBudget_ = bytes; }
    size_t keepBudget() const { return keepBudget_; }
    bool isKept(const std::string& name) const;

    // Recording (see above). stopRecording() returns the innermost recording's names and ends it
    // (nothing when none is open).
    void startRecording();
    std::vector<std::string> stopRecording();
    bool isRecording() const { return !recordings_.empty(); }
    // A recording for one build: started by the constructor; stop() ends it and gives the names,
    // and the destructor ends it when stop() was not called (a build that threw).
    class Recording {
      public:
        explicit Recording(TextureCache& cache) : cache_(&cache) { cache.startRecording(); }
        ~Recording() {
            if (cache_) cache_->stopRecording();
        }
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        std::vector<std::string> stop() { return std::exchange(cache_, nullptr)->stopRecording(); }

      private:
        TextureCache* cache_;
    };

    // Deferred decoding (see above) into `into`, or none (nullptr). Returns the set given before.
    DeferredDecodes* setDeferred(DeferredDecodes* into);
    DeferredDecodes* deferred() const { return deferred_; }

  private:
    // The kept textures' paths that fit in the keep budget, the most recently kept first; only
    // those nothing outside the cache holds when `onlyUnused`.
    std::unordered_set<std::string> keptWithinBudget(bool onlyUnused) const;

    struct Recorded {
        std::vector<std::string> names;
        std::unordered_set<std::string> seen;
    };
    void record(const std::string& name);
    std::shared_ptr<Texture> load(const std::string& path);

    std::unordered_map<std::string, std::shared_ptr<Texture>>::const_iterator find(
        const std::string& key) const;

    Resolver resolver_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    // Kept paths with the order they were kept in (larger: more recent).
    std::unordered_map<std::string, uint64_t> kept_;
    uint64_t keepOrder_ = 0;
    size_t keepBudget_ = kDefaultKeepBudget;
    std::vector<Recorded> recordings_;
    DeferredDecodes* deferred_ = nullptr;
};

}  // namespace engine
