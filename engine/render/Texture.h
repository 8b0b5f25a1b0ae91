#pragma once
// A premultiplied picture ready for the compositor. Textures are shared: a sprite holds its
// texture with a shared_ptr, the cache holds one too, and the picture lives while anyone does.
//
// Decoded later: a texture made with createPending() knows its size (from the file's header) at
// once, and its pixels come from a decode of the file that runs later, normally on a worker thread
// (TexturePreloader::decodeLater, asked by the texture cache's deferred mode). Everything that does
// not read pixels (the size, sampling, the id) answers at once. image() and pixels() wait for that
// decode if a worker is running it, or run it right there if none has started it, so every reader of
// pixels sees the picture (the wait lasts while the worker runs; one that has hardly run for a few
// milliseconds, as one of idle priority on a busy processor may not, is not waited for longer: the
// reader decodes a copy, and the first result is kept). A decode that fails, or finds another size than the
// header gave, leaves the placeholder checker of that size (Placeholder.h), with the decoder's one log line,
// written on the thread that settles the texture: the first pixel access, or settle(). Pending textures are
// settled on the main thread (the compositor's tile threads only read textures that the frame's
// recording, on the main thread, has settled).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

// How a texture is sampled when drawn scaled or rotated.
enum class Sampling { Nearest, Bilinear };

class Texture {
  public:
    static std::shared_ptr<Texture> create(Image image) {
        return std::make_shared<Texture>(std::move(image));
    }
    // A texture of width x height whose pixels are decoded from the file `path` later (see above).
    static std::shared_ptr<Texture> createPending(std::string path, int width, int height);
    explicit Texture(Image image);
    Texture(std::string path, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytes() const { return size_t(width_) * size_t(height_) * 4; }
    // The pixels (a pending texture settles first, see above).
    const Image& image() const {
        if (!settled_.load(std::memory_order_acquire)) settle();
        return image_;
    }
    // The pixels, for whoever draws into this texture (render targets). Do not change the size.
    Image& pixels() {
        if (!settled_.load(std::memory_order_acquire)) settle();
        return image_;
    }

    // Smooth (bilinear, the default) or aliased (nearest) sampling for sprites that show it.
    Sampling sampling() const { return sampling_; }
    void setSampling(Sampling s) { sampling_ = s; }

    // Unique for the life of the process (never reused, unlike an address).
    uint64_t id() const { return id_; }

    // --- Decoding later ---
    // The pixels are there, or the later decode has finished (settling then costs no decoding).
    bool isDecoded() const;
    // The pixels are in place: false only for a pending texture nobody has read or settled yet.
    bool isSettled() const { return settled_.load(std::memory_order_acquire); }
    // Puts the pixels in place: waits for the decode a worker runs, or runs it here if none has
    // started; writes a failed decode's log line. Nothing for a texture that is settled.
    void settle() const;
    // For the decoding workers: decodes the file unless a decode has started already; the result
    // waits for settle(). Returns whether it decoded. `claimed`, when given, runs with the file's path
    // once the decode is this thread's and before the file is read. Any thread.
    bool decodeNow(const std::function<void(const std::string& path)>& claimed = {});
    // The decode failed (or found another size): the texture shows the placeholder. After settle().
    bool failed() const { return failed_; }

  private:
    struct Later;  // the decode to come (Texture.cpp)

    mutable Image image_;
    int width_ = 0, height_ = 0;
    Sampling sampling_ = Sampling::Bilinear;
    uint64_t id_;
    std::unique_ptr<Later> later_;
    mutable std::atomic<bool> settled_{true};
    mutable bool failed_ = false;
};

}  // namespace engine
