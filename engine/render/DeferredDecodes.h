#pragma once
// Building while the pictures decode: the textures a build asked for in the texture cache's deferred
// mode, whose decoding runs on the preloader's workers while the build goes on and the frames after
// it are drawn. For the loading scene, which builds the next scene while its bar runs and shows it
// once its pictures are in:
//
//   auto decodes = std::make_shared<DeferredDecodes>();
//   {
//       DeferredDecodes::Scope deferred(TextureCache::shared(), *decodes);
//       next = factory();  // addImage() of a new file: its header only, a texture of its size
//   }
//   // each frame: decodes->progress() for a bar; once decodes->finished():
//   decodes->settle();     // the pixels in place, a failed decode's log line written
//   director.replaceScene(next);
//
// - The build runs as it would otherwise: a texture has its size at once, and anything that reads
//   its pixels before the decode is done waits for it or decodes it right there (Texture.h), so a
//   build that copies a picture or tests a texel stays correct. Files cached before are shared as
//   always; only files not in the cache are decoded later.
// - A file whose header cannot be read fails at once (the cache returns nullptr, one log line). A
//   file whose data then fails to decode shows the placeholder checker at its size, with the
//   decoder's one log line, written by settle() in the order the build asked for the files (or at
//   the first pixel access before that).
// - Determinism: the decodes are jobs of the preloader, so a headless host (which waits for the
//   preloader before each frame) sees finished() on the same frame in every run.
// Main thread only (but for the workers' decoding).
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache;
class TexturePreloader;

class DeferredDecodes {
  public:
    // Decodes on `preloader`'s workers (the shared one by default).
    DeferredDecodes();
    explicit DeferredDecodes(TexturePreloader& preloader);

    // The cache's deferred mode into `into` while the scope lives (the mode before it comes back
    // after, also when the build throws); as it ends, the decodes start (start()).
    class Scope {
      public:
        Scope(TextureCache& cache, DeferredDecodes& into);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        TextureCache& cache_;
        DeferredDecodes* before_;
    };

    // A pending texture (from the cache): its decode goes to the preloader's workers at start().
    void add(std::shared_ptr<Texture> texture);
    // Hands the decodes added since the last start() to the workers. The scope does it as it ends,
    // so that on a busy processor the workers do not take their share of the build itself.
    void start();
    // From now on each decode goes to the workers as it is added: for a build that a frame waits for
    // (start-up's first scene), whose first pictures then decode while the rest is built.
    void startAsAdded() {
        start();
        startAsAdded_ = true;
    }

    size_t total() const { return textures_.size(); }
    // Textures whose decode has finished (or that are settled).
    size_t decoded() const;
    bool finished() const { return decoded() == total(); }
    // decoded() / total(); 1 when nothing was deferred.
    float progress() const;
    // Every texture's pixels in place, in the order they were asked for: waits for the decodes that
    // run, runs those not started, and writes the failed ones' log lines.
    void settle();
    const std::vector<std::shared_ptr<Texture>>& textures() const { return textures_; }

  private:
    TexturePreloader* preloader_;
    std::vector<std::shared_ptr<Texture>> textures_;
    size_t started_ = 0;  // textures handed to the workers
    bool startAsAdded_ = false;
};

}  // namespace engine
