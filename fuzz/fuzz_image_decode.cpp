// Fuzz target for the PNG and JPEG decoders (libFuzzer). Built and run by scripts/fuzz.
//
// An input's first byte picks how the rest is used: as a file of its own, or as edits to a
// valid PNG or JPEG made at start-up (bytes overwritten at given offsets, then a cut), which
// reaches the decoders' error paths deep inside real files far sooner than random bytes do; its
// high bit picks the pixel budget (the asset pack's limit or a downloaded icon's).
// Every input must either decode within its budget or fail with one log line; a crash, a leak or a
// sanitizer report is a bug. The header probe reads the same bytes as a file: it must give the size of
// every picture that decodes, and a header it refuses must not decode.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

struct Seeds {
    std::vector<uint8_t> png, jpeg;
    Seeds() {
        Image img(23, 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                img.row(y)[x] = premultiply({uint8_t(x * 11), uint8_t(y * 15), 77, uint8_t(x * y % 256)});
        png = *encodePng(img);
        jpeg = *encodeJpeg(img, 75);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Seeds seeds;
    static bool quiet = (setLogSink([](std::string_view) {}), true);
    (void)quiet;
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 3;
    std::vector<uint8_t> bytes;
    if (mode == 0) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = mode == 1 ? seeds.png : seeds.jpeg;
        // Pairs of (offset, value) edits, then an optional cut from the last two bytes.
        size_t i = 1;
        for (; i + 3 <= size; i += 3) {
            size_t at = (size_t(data[i]) << 8 | data[i + 1]) % bytes.size();
            bytes[at] = data[i + 2];
        }
        if (i + 2 <= size) bytes.resize((size_t(data[i]) << 8 | data[i + 1]) % (bytes.size() + 1));
    }
    const ImageLimits limits = data[0] & 0x80 ? ImageLimits{512 * 512} : ImageLimits{};
    std::optional<Image> image = decodeImage(bytes, "fuzz", limits);
    // The same bytes as a file in memory, for the header probe.
    static const int file = memfd_create("fuzz_image", 0);
    if (file >= 0 && ftruncate(file, 0) == 0 &&
        pwrite(file, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size())) {
        static const std::string path = "/proc/self/fd/" + std::to_string(file);
        std::optional<ImageHeader> header = probeImage(path, limits);
        if (image && (!header || header->width != image->width() || header->height != image->height()))
            __builtin_trap();
    }
    if (image) {
        if (size_t(image->width()) * size_t(image->height()) > limits.maxPixels) __builtin_trap();
        // Touch every pixel so that a wrong size shows up under the sanitizer.
        uint32_t sum = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) sum += image->row(y)[x];
        volatile uint32_t sink = sum;
        (void)sink;
    }
    return 0;
}
