#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string asGiven(const std::string& name) {
    return name;
}
}  // namespace

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

void TextureCache::resetShared() {
    shared().removeAll();
    shared().setResolver(nullptr);
}

TextureCache::TextureCache() : resolver_(asGiven) {}

void TextureCache::setResolver(Resolver resolver) {
    resolver_ = resolver ? std::move(resolver) : asGiven;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string path = resolver_(name);
    if (path.empty()) {
        logLine("TextureCache: cannot find image \"%s\"", name.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::optional<Image> image = loadImage(path);  // logs its own line on failure
    if (!image) return nullptr;
    auto texture = Texture::create(std::move(*image));
    textures_[path] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& key, Image image) {
    auto texture = Texture::create(std::move(image));
    textures_[key] = texture;
    return texture;
}

std::unordered_map<std::string, std::shared_ptr<Texture>>::const_iterator TextureCache::find(
    const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it;
    std::string path = resolver_(key);
    return path.empty() ? textures_.end() : textures_.find(path);
}

std::shared_ptr<Texture> TextureCache::get(const std::string& key) const {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second;
}

bool TextureCache::remove(const std::string& key) {
    auto it = find(key);
    if (it == textures_.end()) return false;
    textures_.erase(it);
    return true;
}

size_t TextureCache::removeUnused() {
    return std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAll() {
    textures_.clear();
}

size_t TextureCache::removeAllExcept(const std::function<bool(const Texture&)>& keep) {
    return std::erase_if(textures_, [&keep](const auto& entry) { return !keep(*entry.second); });
}

size_t TextureCache::bytes() const {
    size_t total = 0;
    for (const auto& [key, texture] : textures_) total += texture->bytes();
    return total;
}

}  // namespace engine
