/*
 * Maps keys to shared textures and decides which of them outlive their users. A request by name
 * tries the name as a literal key, then the path the resolver gives for it, and only then reads
 * the file; lookups and removals follow the same two steps without loading. Clean-up relies on the
 * shared_ptr count: a count of one means that only the map holds the texture. Names marked as kept
 * live in a separate table, so a mark outlasts its texture and applies again when that path is
 * loaded again.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/DeferredDecodes.h"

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
    TextureCache& cache = shared();
    cache.removeAll();
    cache.setResolver(nullptr);
    cache.unkeepAll();
    cache.setKeepBudget(kDefaultKeepBudget);
    cache.recordings_.clear();
    cache.setDeferred(nullptr);
}

TextureCache::TextureCache() : resolver_(asGiven) {}

// A null resolver becomes asGiven, because calling an empty std::function throws. Textures already
// in the map stay under their old keys.
void TextureCache::setResolver(Resolver resolver) {
    resolver_ = resolver ? std::move(resolver) : asGiven;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    // Noted before the lookup, so that cache hits and names that fail to load are recorded too.
    if (!recordings_.empty()) record(name);
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string path = resolver_(name);
    if (path.empty()) {
        logLine("TextureCache: cannot find image \"%s\"", name.c_str());
        return nullptr;
    }
    // Two names can resolve to one path; this second lookup makes them share a texture instead of
    // loading the file twice.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::shared_ptr<Texture> texture = load(path);
    // A failure is not stored, so the next request for the name tries the file again.
    if (texture) textures_[path] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& path) {
    if (deferred_) {
        std::optional<ImageHeader> header = probeImage(path);  // logs its own line on failure
        if (!header) return nullptr;
        auto texture = Texture::createPending(path, header->width, header->height);
        deferred_->add(texture);
        return texture;
    }
    std::optional<Image> image = loadImage(path);  // logs its own line on failure
    return image ? Texture::create(std::move(*image)) : nullptr;
}

DeferredDecodes* TextureCache::setDeferred(DeferredDecodes* into) {
    return std::exchange(deferred_, into);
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

std::string TextureCache::keyOf(const Texture& texture) const {
    for (const auto& [key, cached] : textures_)
        if (cached.get() == &texture) return key;
    return {};
}

bool TextureCache::remove(const std::string& key) {
    auto it = find(key);
    if (it == textures_.end()) return false;
    textures_.erase(it);
    return true;
}

std::unordered_set<std::string> TextureCache::keptWithinBudget(bool onlyUnused) const {
    // The most recently kept first, while they fit in the budget together.
    std::vector<std::pair<uint64_t, const std::string*>> candidates;
    // Pointers to the map's own keys avoid copying paths; they hold because nothing changes the
    // map during this call.
    for (const auto& [path, texture] : textures_)
        if (!onlyUnused || texture.use_count() == 1)
            if (auto k = kept_.find(path); k != kept_.end()) candidates.emplace_back(k->second, &path);
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    std::unordered_set<std::string> stay;
    size_t bytes = 0;
    for (const auto& [order, path] : candidates) {
        const size_t b = textures_.find(*path)->second->bytes();
        // Skips a texture that does not fit but goes on to older ones. With a budget of 64 MiB and
        // sizes 40, 30 and 20, newest first, the 40 and the 20 stay.
        if (bytes + b > keepBudget_) continue;
        bytes += b;
        stay.insert(*path);
    }
    return stay;
}

size_t TextureCache::removeUnused() {
    const std::unordered_set<std::string> stay = keptWithinBudget(true);
    return std::erase_if(textures_, [&](const auto& entry) {
        return entry.second.use_count() == 1 && !stay.count(entry.first);
    });
}

void TextureCache::removeAll() {
    textures_.clear();
}

size_t TextureCache::removeAllExcept(const std::function<bool(const Texture&)>& keep) {
    // Textures in use also take up budget here, unlike in removeUnused().
    const std::unordered_set<std::string> stay = keptWithinBudget(false);
    return std::erase_if(textures_,
                         [&](const auto& entry) { return !stay.count(entry.first) && !keep(*entry.second); });
}

std::shared_ptr<Texture> TextureCache::insertLoaded(const std::string& path, Image image) {
    auto [it, inserted] = textures_.try_emplace(path);
    if (inserted) it->second = Texture::create(std::move(image));
    return it->second;
}

void TextureCache::keep(const std::string& name) {
    std::string path = resolver_(name);
    // A name that does not resolve is kept under itself, which can match a texture added under
    // that exact key.
    if (path.empty()) path = name;
    // The counter only grows, so keeping a path again overwrites its number with the highest one.
    kept_[path] = ++keepOrder_;
}

void TextureCache::keep(std::span<const std::string> names) {
    for (const std::string& name : names) keep(name);
}

void TextureCache::unkeep(const std::string& name) {
    if (kept_.erase(name)) return;
    kept_.erase(resolver_(name));
}

void TextureCache::unkeepAll() {
    kept_.clear();
}

bool TextureCache::isKept(const std::string& name) const {
    return kept_.count(name) || kept_.count(resolver_(name));
}

void TextureCache::startRecording() {
    recordings_.emplace_back();
}

std::vector<std::string> TextureCache::stopRecording() {
    if (recordings_.empty()) return {};
    std::vector<std::string> names = std::move(recordings_.back().names);
    recordings_.pop_back();
    return names;
}

void TextureCache::record(const std::string& name) {
    // Each open recording has its own seen set, so an inner one still lists a name that the outer
    // one already has.
    for (Recorded& r : recordings_)
        if (r.seen.insert(name).second) r.names.push_back(name);
}

size_t TextureCache::bytes() const {
    size_t total = 0;
    for (const auto& [key, texture] : textures_) total += texture->bytes();
    return total;
}

}  // namespace engine
