/*
 * Collects textures whose decoding is put off during a build, hands them to the preloader when the
 * scope ends or as they are added, and reports or waits for their completion.
 */
#include "engine/render/DeferredDecodes.h"

#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"

namespace engine {

DeferredDecodes::DeferredDecodes() : DeferredDecodes(TexturePreloader::shared()) {}

DeferredDecodes::DeferredDecodes(TexturePreloader& preloader) : preloader_(&preloader) {}

DeferredDecodes::Scope::Scope(TextureCache& cache, DeferredDecodes& into)
    : cache_(cache), before_(cache.setDeferred(&into)) {}

DeferredDecodes::Scope::~Scope() {
    // The old mode is restored before start(), so the cache no longer adds to this list.
    DeferredDecodes* into = cache_.setDeferred(before_);
    into->start();
}

void DeferredDecodes::add(std::shared_ptr<Texture> texture) {
    textures_.push_back(std::move(texture));
    if (startAsAdded_) start();
}

void DeferredDecodes::start() {
    // started_ persists between calls, so no texture is handed over twice.
    for (; started_ < textures_.size(); ++started_) preloader_->decodeLater(textures_[started_]);
}

size_t DeferredDecodes::decoded() const {
    size_t n = 0;
    for (const auto& texture : textures_) n += texture->isDecoded() ? 1 : 0;
    return n;
}

float DeferredDecodes::progress() const {
    return textures_.empty() ? 1.0f : float(decoded()) / float(textures_.size());
}

void DeferredDecodes::settle() {
    for (const auto& texture : textures_) texture->settle();
}

}  // namespace engine
