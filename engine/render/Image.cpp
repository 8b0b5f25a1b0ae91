/*
 * Holds premultiplied pixel buffers and moves them to and from PNG and JPEG. Loading reads a
 * bounded file, picks a codec by signature and decodes; probing stops at the header but applies
 * the size limits too. Saving encodes in memory first and then writes through AtomicFile. The
 * codecs report a reason in a string, and the functions here turn it into one log line and an
 * absent or false result.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageCodecs.h"

namespace engine {

static_assert(std::endian::native == std::endian::little,
              "the codecs hand libpng and libjpeg-turbo the pixel words as B, G, R, A bytes");

Image::Image(int width, int height) {
    // Checked before the members are set or memory is taken. Zero is allowed and leaves the pixel
    // pointer null.
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        throw std::invalid_argument(formatString("Image: bad size %d x %d", width, height));
    width_ = width;
    height_ = height;
    if (width > 0 && height > 0) {
        pixels_.reset(static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), sizeof(uint32_t))));
        if (!pixels_) throw std::bad_alloc();
    }
}

Image Image::clone() const {
    Image out(width_, height_);
    // An empty image has no buffer, so memcpy must not be given its null pointer.
    if (!empty()) std::memcpy(out.data(), data(), bytes());
    return out;
}

void Image::fill(uint32_t pixel) {
    uint32_t* p = data();
    for (size_t i = 0, n = size_t(width_) * size_t(height_); i < n; ++i) p[i] = pixel;
}

namespace codecs {

void premultiplyRows(Image& image) {
    uint32_t* p = image.data();
    for (size_t i = 0, n = size_t(image.width()) * size_t(image.height()); i < n; ++i) {
        uint32_t v = p[i];
        uint32_t a = v >> 24;
        if (a == 255) continue;
        // A fully transparent pixel must be all zero, or its leftover colour would break the r, g,
        // b <= a rule and show up in additive drawing.
        if (a == 0) {
            p[i] = 0;
            continue;
        }
        // Divides by 255 with rounding, using only shifts. For c 200 and a 128, t is 25728, and
        // (25728 + 100) >> 8 gives 100, the rounded value of 100.39.
        auto mul = [a](uint32_t c) {
            uint32_t t = c * a + 128;
            return (t + (t >> 8)) >> 8;
        };
        p[i] = a << 24 | mul((v >> 16) & 0xff) << 16 | mul((v >> 8) & 0xff) << 8 | mul(v & 0xff);
    }
}

std::string sizeError(long long width, long long height, const ImageLimits& limits) {
    // The sides come first because the product below relies on them being bounded.
    if (width > Image::kMaxDimension || height > Image::kMaxDimension)
        return formatString("too large (%lld x %lld; the limit is %d x %d)", width, height,
                            Image::kMaxDimension, Image::kMaxDimension);
    // Both sides are at most 8192 here: the product cannot overflow.
    if (static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > limits.maxPixels)
        return formatString("too large (%lld x %lld; the budget is %zu pixels)", width, height,
                            limits.maxPixels);
    // An empty string means the size is accepted. Zero sides pass here, so probeImage() tests for
    // them itself.
    return {};
}

}  // namespace codecs

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, const std::string& name,
                                 const ImageLimits& limits) {
    std::string error;
    std::optional<Image> image;
    // The content decides the codec; the file name serves only for the log line.
    if (codecs::isPng(bytes)) {
        image = codecs::decodePng(bytes, limits, error);
    } else if (codecs::isJpeg(bytes)) {
        image = codecs::decodeJpeg(bytes, limits, error);
    } else {
        error = bytes.empty() ? "empty file" : "not a PNG or JPEG file";
    }
    if (!image) logLine("Image: cannot load \"%s\": %s", name.c_str(), error.c_str());
    return image;
}

size_t maxImageFileBytes(const ImageLimits& limits) {
    // 8 bytes a pixel: a 16-bit RGBA PNG stored without compression; 1 MB for chunks and metadata.
    const size_t pixels = std::min(limits.maxPixels, size_t(Image::kMaxDimension) * Image::kMaxDimension);
    return std::min(pixels * 8 + (size_t(1) << 20), FileUtils::kMaxReadBytes);
}

std::optional<Image> loadImage(const std::string& path, const ImageLimits& limits) {
    AtomicFileWriter::shared().waitFor(path);  // a picture being saved reads as saved
    const FileContents file = FileUtils::readFile(path, maxImageFileBytes(limits));
    if (!file) {
        logLine("Image: cannot load \"%s\": %s", path.c_str(), file.error.c_str());
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(file.bytes->data());
    return decodeImage(std::span<const uint8_t>(data, file.bytes->size()), path, limits);
}

std::optional<ImageHeader> probeImage(const std::string& path, const ImageLimits& limits) {
    AtomicFileWriter::shared().waitFor(path);
    // Opened as loadImage reads: a FIFO, a device or a file past the bound is refused at once.
    OpenedFile opened = FileUtils::openForReading(path, maxImageFileBytes(limits));
    // Closes the stream on every return path; a null stream is not passed to fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened.releaseAsStream(), std::fclose);
    if (!file) {
        logLine("Image: cannot load \"%s\": %s", path.c_str(), opened.error().c_str());
        return std::nullopt;
    }
    uint8_t signature[8] = {};
    const size_t got = std::fread(signature, 1, sizeof signature, file.get());
    // The probes need the stream at its start, signature included.
    std::rewind(file.get());
    // Covers only the bytes really read, so a file shorter than the signature is not matched
    // against the zero padding.
    const std::span<const uint8_t> start(signature, got);
    std::string error;
    std::optional<ImageHeader> header;
    if (codecs::isPng(start))
        header = codecs::probePng(file.get(), error);
    else if (codecs::isJpeg(start))
        header = codecs::probeJpeg(file.get(), error);
    else
        error = got == 0 ? "empty file" : "not a PNG or JPEG file";
    if (header) {
        error = codecs::sizeError(header->width, header->height, limits);
        if (error.empty() && (header->width == 0 || header->height == 0)) error = "empty image";
        // Dropping the header makes a refused size fail in the same way as an unreadable one.
        if (!error.empty()) header.reset();
    }
    if (!header) logLine("Image: cannot load \"%s\": %s", path.c_str(), error.c_str());
    return header;
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image) {
    std::string error;
    auto out = codecs::encodePng(image, error);
    if (!out) logLine("Image: cannot encode PNG: %s", error.c_str());
    return out;
}

std::optional<std::vector<uint8_t>> encodeJpeg(const Image& image, int quality) {
    std::string error;
    auto out = codecs::encodeJpeg(image, quality, error);
    if (!out) logLine("Image: cannot encode JPEG: %s", error.c_str());
    return out;
}

bool saveImage(const Image& image, const std::string& path, ImageFormat format, int jpegQuality) {
    std::string error;
    // Encoding finishes before the file is opened, so an encoding failure never touches the path.
    auto bytes = format == ImageFormat::Png ? codecs::encodePng(image, error)
                                            : codecs::encodeJpeg(image, jpegQuality, error);
    if (bytes) {
        // Never in place: until the new picture is whole on disk, the old file stays as it was.
        AtomicFile file(path);
        // write() alone does not replace the old file; commit() does, and a failure of either is
        // reported through the file's error.
        if (!file.write(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())) ||
            !file.commit())
            error = file.error();
    }
    // Success is judged by the error text alone, whichever step set it.
    if (!error.empty()) {
        logLine("Image: cannot save \"%s\": %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
