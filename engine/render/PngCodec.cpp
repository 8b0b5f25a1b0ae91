// PNG through libpng's simplified API: it keeps libpng's longjmp error handling inside libpng
// and reports a failure as a return value with the reason in png_image::message, so no
// C++ frame is ever unwound by longjmp.
#include <png.h>

#include <cstring>

#include "engine/render/ImageCodecs.h"

namespace engine::codecs {

// The length test comes first because png_sig_cmp reads eight bytes.
bool isPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::optional<Image> decodePng(std::span<const uint8_t> bytes, const ImageLimits& limits,
                               std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    // The header alone has been read so far, so a file claiming huge dimensions is refused before
    // the Image is allocated. A zero side is refused even when sizeError has no complaint.
    error = sizeError(png.width, png.height, limits);
    if (!error.empty() || png.width == 0 || png.height == 0) {
        if (error.empty()) error = "empty image";
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_BGRA;  // the bytes of our 0xAARRGGBB words, straight alpha
    Image image(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.data(), image.stride(), nullptr)) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    // libpng delivers straight alpha, while the blending in SpanRaster adds source colours as
    // already multiplied by alpha.
    premultiplyRows(image);
    return image;
}

// Reads just the header through the caller's FILE, which stays open with its position advanced. No
// size limits are applied here.
std::optional<ImageHeader> probePng(std::FILE* file, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    std::optional<ImageHeader> header;
    if (png_image_begin_read_from_stdio(&png, file))
        header = ImageHeader{int(png.width), int(png.height)};
    else
        error = png.message;
    // Needed on success too: the read is never finished, so libpng would otherwise keep its state
    // allocated.
    png_image_free(&png);
    return header;
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image, std::string& error) {
    if (image.empty()) {
        error = "empty image";
        return std::nullopt;
    }
    // PNG stores straight alpha.
    Image straight(image.width(), image.height());
    const uint32_t* src = image.data();
    uint32_t* dst = straight.data();
    // Opaque pixels are the same in both forms and are copied as they are. The count is multiplied
    // as size_t so that it cannot overflow int.
    for (size_t i = 0, n = size_t(image.width()) * size_t(image.height()); i < n; ++i) {
        uint32_t a = src[i] >> 24;
        dst[i] = a == 255 ? src[i] : packPixel(unpremultiply(src[i]));
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = PNG_FORMAT_BGRA;
    png.flags = PNG_IMAGE_FLAG_FAST;
    // This is an upper bound on the encoded size, so one write is enough. The write call replaces
    // size with the bytes actually produced, and the vector is then cut to that length.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, straight.data(), straight.stride(), nullptr)) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace engine::codecs
