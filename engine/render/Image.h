#pragma once
// Premultiplied 32-bit pixel buffers, and reading and writing them as PNG and JPEG.
//
// Pixel format. One 32-bit word per pixel in native byte order, 0xAARRGGBB, premultiplied:
// each colour component is already multiplied by alpha (r, g, b <= a). This is pixman's
// PIXMAN_a8r8g8b8 and cairo's CAIRO_FORMAT_ARGB32; on our little-endian machines the bytes in
// memory run B, G, R, A. We chose it over RGBA byte order (pixman's a8b8g8r8) because pixman
// has transformed (rotated, scaled) fast paths only for a8r8g8b8 (rotated bilinear drawing
// measured about 4x faster), cairo renders text straight into it, and libpng and libjpeg-turbo
// read and write it without a separate swizzle pass. Code outside engine/render should not
// index bytes: use pixel()/setPixel() and the pack/unpack helpers below.
//
// Rows run from the top of the picture down (row 0 is the top row, as in the files); the
// stride is in bytes and is width * 4.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// Packs premultiplied components into one pixel word.
constexpr uint32_t packPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
constexpr uint32_t packPixel(Color4B c) {
    return packPixel(c.r, c.g, c.b, c.a);
}
// The components of a pixel word as they are stored (premultiplied).
constexpr Color4B unpackPixel(uint32_t p) {
    return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
}
// Straight colour -> premultiplied pixel word (rounded to nearest).
constexpr uint32_t premultiply(Color4B straight) {
    auto mul = [](unsigned c, unsigned a) { return uint8_t((c * a + 127) / 255); };
    return packPixel(mul(straight.r, straight.a), mul(straight.g, straight.a), mul(straight.b, straight.a),
                     straight.a);
}
// Premultiplied pixel word -> straight colour (transparent pixels give 0, 0, 0, 0).
constexpr Color4B unpremultiply(uint32_t p) {
    unsigned a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto div = [a](unsigned c) { return uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
    return {div((p >> 16) & 0xff), div((p >> 8) & 0xff), div(p & 0xff), uint8_t(a)};
}

class Image {
  public:
    // Files larger than this in either direction are refused.
    static constexpr int kMaxDimension = 8192;

    Image() = default;
    // A transparent (all zero) image. Throws std::invalid_argument for a negative size or one
    // over kMaxDimension.
    Image(int width, int height);
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    // Copies are explicit (clone) so that a whole picture is never copied by accident.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    size_t bytes() const { return size_t(width_) * size_t(height_) * 4; }

    uint32_t* data() { return pixels_.get(); }
    const uint32_t* data() const { return pixels_.get(); }
    uint32_t* row(int y) { return pixels_.get() + size_t(y) * size_t(width_); }
    const uint32_t* row(int y) const { return pixels_.get() + size_t(y) * size_t(width_); }

    // Premultiplied components of one pixel (no bounds check beyond an assert).
    Color4B pixel(int x, int y) const { return unpackPixel(row(y)[x]); }
    void setPixel(int x, int y, Color4B premultiplied) { row(y)[x] = packPixel(premultiplied); }
    // Sets every pixel to one premultiplied word.
    void fill(uint32_t pixel);

  private:
    int width_ = 0, height_ = 0;
    // calloc'd: a large picture gets pages the system has zeroed already, not zeroed a second time.
    struct Free {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint32_t[], Free> pixels_;
};

enum class ImageFormat { Png, Jpeg };

// What a decode may allocate. The size in a file's header is checked against these before any pixel
// buffer exists, so a small file that claims a huge picture costs nothing. The default is the asset
// pack's limit (a side up to Image::kMaxDimension); pictures from outside the game get a budget of
// their own, e.g. ImageLimits{512 * 512} for a downloaded icon.
struct ImageLimits {
    size_t maxPixels = size_t(Image::kMaxDimension) * size_t(Image::kMaxDimension);
};

// Decodes PNG or JPEG bytes (recognised by their signature) into a premultiplied image.
// On failure (unknown format, truncated or corrupt data, a side over Image::kMaxDimension, more
// pixels than limits.maxPixels) writes one log line naming `name` and the reason, and returns absent.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes, const std::string& name,
                                 const ImageLimits& limits = {});
// Reads and decodes a file; an unreadable file fails the same way. The file is read with
// FileUtils::readFile within maxImageFileBytes(limits): a folder, FIFO or device at the path, or a
// file past the bound, is refused at once with the reason.
std::optional<Image> loadImage(const std::string& path, const ImageLimits& limits = {});
// The largest picture file loadImage reads for these limits: 8 bytes a pixel of the budget (a 16-bit
// PNG stored uncompressed) and 1 MB of chunks and metadata, at most FileUtils::kMaxReadBytes.
size_t maxImageFileBytes(const ImageLimits& limits);

// A picture file's size as its header gives it (PNG IHDR, JPEG SOF).
struct ImageHeader {
    int width = 0, height = 0;
};
// Reads only a file's header (through libpng or libjpeg: no pixel is decoded) and checks its size as
// a decode does. On failure (unreadable, unknown format, a corrupt header, a size a decode would
// refuse) writes the one log line loadImage() would and returns absent. A file whose header reads
// well may still fail to decode later (its data cut short or corrupt).
std::optional<ImageHeader> probeImage(const std::string& path, const ImageLimits& limits = {});

// PNG with alpha (straight alpha in the file, as PNG requires).
std::optional<std::vector<uint8_t>> encodePng(const Image& image);
// JPEG of the colour over black (the premultiplied colour; alpha is dropped). quality 1..100.
std::optional<std::vector<uint8_t>> encodeJpeg(const Image& image, int quality = 90);
// Encodes and writes a file through AtomicFile (a temporary beside it, fsync, rename), so a save that
// fails or is killed half-way leaves the previous file whole. On failure writes one log line naming
// the file and returns false.
bool saveImage(const Image& image, const std::string& path, ImageFormat format, int jpegQuality = 90);

}  // namespace engine
