// JPEG through libjpeg-turbo's libjpeg API. libjpeg reports errors by calling error_exit, which
// must not return; ours longjmps back to a setjmp in a small function that holds no C++ object
// with a destructor, so nothing is skipped. A warning (corrupt data, premature end of file) is
// treated as an error: libjpeg would otherwise hand back a half-grey picture.
// jpeglib.h needs size_t and FILE declared before it.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

#include "engine/render/ImageCodecs.h"

namespace engine::codecs {
namespace {

struct ErrorManager {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    if (level < 0) onError(info);  // a warning: fail (trace messages, level >= 0, are ignored)
}

void installErrors(ErrorManager& err) {
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.emit_message = onMessage;
    err.message[0] = '\0';
}

// Each step below runs under its own setjmp; none holds an object with a destructor.
bool createDecompress(jpeg_decompress_struct* info, ErrorManager* err) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(info);
    return true;
}

bool readHeader(jpeg_decompress_struct* info, ErrorManager* err, const uint8_t* data, size_t size) {
    if (setjmp(err->jump)) return false;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    return true;
}

bool readFileHeader(jpeg_decompress_struct* info, ErrorManager* err, std::FILE* file) {
    if (setjmp(err->jump)) return false;
    jpeg_stdio_src(info, file);
    jpeg_read_header(info, TRUE);
    return true;
}

bool readPixels(jpeg_decompress_struct* info, ErrorManager* err, uint8_t* out, size_t stride) {
    if (setjmp(err->jump)) return false;
    info->out_color_space = JCS_EXT_BGRA;  // our 0xAARRGGBB words; alpha is filled with 0xFF
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = out + size_t(info->output_scanline) * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

bool createCompress(jpeg_compress_struct* info, ErrorManager* err) {
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(info);
    return true;
}

bool writePixels(jpeg_compress_struct* info, ErrorManager* err, const Image* image, int quality,
                 unsigned char** buffer, unsigned long* size) {
    if (setjmp(err->jump)) return false;
    jpeg_mem_dest(info, buffer, size);
    info->image_width = JDIMENSION(image->width());
    info->image_height = JDIMENSION(image->height());
    info->input_components = 4;
    info->in_color_space = JCS_EXT_BGRA;  // the alpha byte is skipped: premultiplied = over black
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        auto row =
            const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(image->row(int(info->next_scanline))));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

bool isJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                std::string& error) {
    jpeg_decompress_struct info;
    ErrorManager err;
    installErrors(err);
    info.err = &err.mgr;
    if (!createDecompress(&info, &err)) {
        error = err.message;
        return std::nullopt;
    }
    std::optional<Image> image;
    if (!readHeader(&info, &err, bytes.data(), bytes.size())) {
        error = err.message;
    } else if (error = sizeError(info.image_width, info.image_height, limits); error.empty()) {
        image.emplace(int(info.image_width), int(info.image_height));
        if (!readPixels(&info, &err, reinterpret_cast<uint8_t*>(image->data()), size_t(image->stride()))) {
            error = err.message;
            image.reset();
        }
    }
    jpeg_destroy_decompress(&info);
    return image;
}

std::optional<ImageHeader> probeJpeg(std::FILE* file, std::string& error) {
    jpeg_decompress_struct info;
    ErrorManager err;
    installErrors(err);
    info.err = &err.mgr;
    if (!createDecompress(&info, &err)) {
        error = err.message;
        return std::nullopt;
    }
    std::optional<ImageHeader> header;
    if (readFileHeader(&info, &err, file))
        header = ImageHeader{int(info.image_width), int(info.image_height)};
    else
        error = err.message;
    jpeg_destroy_decompress(&info);
    return header;
}

std::optional<std::vector<uint8_t>> encodeJpeg(const Image& image, int quality, std::string& error) {
    if (image.empty()) {
        error = "empty image";
        return std::nullopt;
    }
    jpeg_compress_struct info;
    ErrorManager err;
    installErrors(err);
    info.err = &err.mgr;
    if (!createCompress(&info, &err)) {
        error = err.message;
        return std::nullopt;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::optional<std::vector<uint8_t>> out;
    if (writePixels(&info, &err, &image, std::clamp(quality, 1, 100), &buffer, &size))
        out.emplace(buffer, buffer + size);
    else
        error = err.message;
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace engine::codecs
