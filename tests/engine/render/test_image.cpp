#include <gtest/gtest.h>
#include <zlib.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/Image.h"
#include "engine/render/LogCapture.h"

using namespace engine;

namespace {

// A picture whose every pixel differs, with a band of half-transparent pixels.
Image testPattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows above h / 2 are opaque. Below, alpha climbs by 7 a column and wraps within 64
            // to 255, so it always fits a byte: x = 28 gives 196 % 192 = 4, hence 68.
            uint8_t a = y < h / 2 ? 255 : uint8_t(64 + (x * 7) % 192);
            // A row holds packed premultiplied words, so the straight colour is converted before
            // it is stored. Since x < w and y < h, the red and green quotients stay below 255.
            img.row(y)[x] =
                premultiply({uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y) % 256), a});
        }
    return img;
}

// The largest difference in any single channel of any pixel, on the 0 to 255 scale. The bounds
// come from `a` alone, so `b` must be at least as large.
int maxDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color4B p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return worst;
}

}  // namespace

TEST(Image, PixelWordsAreArgbAndPremultiplyRoundTrips) {
    // The arguments come as r, g, b, a, but alpha lands in the top byte of the word: 0x44 first,
    // then 0x11, 0x22, 0x33.
    EXPECT_EQ(packPixel(0x11, 0x22, 0x33, 0x44), 0x44112233u);
    // Green becomes 128 * 128 / 255 = 64.25, stored as 64.
    EXPECT_EQ(premultiply({255, 128, 0, 128}), packPixel(128, 64, 0, 128));
    // The way back gives 64 * 255 / 128 = 127.5, which has to round up to 128 for the round trip
    // to hold.
    EXPECT_EQ(unpremultiply(packPixel(128, 64, 0, 128)), (Color4B{255, 128, 0, 128}));
    // At alpha 0 there is no colour to recover and nothing to divide by, so the result is all
    // zeros.
    EXPECT_EQ(unpremultiply(0), (Color4B{0, 0, 0, 0}));
    // The constructor throws for a side past the limit, whereas the decoders log a line and return
    // nothing.
    EXPECT_THROW(Image(Image::kMaxDimension + 1, 1), std::invalid_argument);
}

TEST(Image, PngRoundTripKeepsAlphaAndRowOrder) {
    Image img = testPattern(37, 21);
    // Different colours at the two ends of the first column expose a decode that turns the rows
    // upside down; 20 is the last of the 21 rows.
    img.setPixel(0, 0, {255, 0, 0, 255});   // top-left red
    img.setPixel(0, 20, {0, 0, 255, 255});  // bottom-left blue
    auto png = encodePng(img);
    ASSERT_TRUE(png);
    auto back = decodeImage(*png, "pattern.png");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 21);
    EXPECT_EQ(back->pixel(0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(back->pixel(0, 20), (Color4B{0, 0, 255, 255}));
    EXPECT_LE(maxDifference(img, *back), 1);  // straight alpha in the file costs at most a rounding step
}

TEST(Image, JpegRoundTripIsOpaqueColourOverBlackInRowOrder) {
    Image img(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) img.setPixel(x, y, {uint8_t(x * 4), uint8_t(y * 5), 128, 255});
    // This patch and the one in the opposite corner each fill one block of JPEG's 8 x 8 transform
    // grid, so the brightness of a flat patch is not mixed with that of its neighbours.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) img.setPixel(x, y, {255, 255, 255, 255});  // top-left white
    for (int y = 40; y < 48; ++y)
        for (int x = 56; x < 64; ++x) img.row(y)[x] = premultiply({255, 255, 255, 128});  // half white
    auto jpeg = encodeJpeg(img, 95);
    ASSERT_TRUE(jpeg);
    auto back = decodeImage(*jpeg, "pattern.jpg");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(3, 3).a, 255);
    EXPECT_GE(back->pixel(3, 3).r, 250);
    Color4B half = back->pixel(60, 44);  // premultiplied white at half alpha: grey, opaque
    EXPECT_EQ(half.a, 255);
    EXPECT_NEAR(half.g, 128, 4);
    // A point of the gradient outside both patches: red is 32 * 4 = 128 and green 24 * 5 = 120.
    // The tolerance of 6 leaves room for JPEG's loss at quality 95.
    EXPECT_NEAR(back->pixel(32, 24).r, 128, 6);
    EXPECT_NEAR(back->pixel(32, 24).g, 120, 6);
}

TEST(Image, SaveAndLoadFiles) {
    auto dir = std::filesystem::temp_directory_path() / ("tv_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Image img = testPattern(16, 16);
    std::string png = (dir / "a.png").string(), jpg = (dir / "a.jpg").string();
    ASSERT_TRUE(saveImage(img, png, ImageFormat::Png));
    ASSERT_TRUE(saveImage(img, jpg, ImageFormat::Jpeg, 80));
    auto a = loadImage(png);
    auto b = loadImage(jpg);
    ASSERT_TRUE(a && b);
    EXPECT_LE(maxDifference(img, *a), 1);
    // Lossy coding and the dropped alpha rule out a close pixel comparison with the
    // half-transparent pattern, so the JPEG is checked by its size.
    EXPECT_EQ(b->width(), 16);
    std::filesystem::remove_all(dir);

    LogCapture log;
    // The whole directory was removed above, so the target's parent does not exist and the save
    // has to fail, naming the path in its one line.
    EXPECT_FALSE(saveImage(img, (dir / "missing" / "x.png").string(), ImageFormat::Png));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("x.png"), std::string::npos);
}

namespace {

// Sets a PNG's IHDR width and height and fixes the chunk's CRC.
std::vector<uint8_t> withPngSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // PNG stores numbers with the highest byte first: i = 0 shifts by 24 and i = 3 by 0, so 9000
    // is written as 00 00 23 28.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    put(16, w);  // signature(8) length(4) "IHDR"(4) then width, height
    put(20, h);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is
    // stored right behind them at 29. It has to be computed after both sizes are written; with a
    // stale one the decoder could fail on the checksum before it looks at the size.
    put(29, uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

// Sets a baseline JPEG's frame height and width (SOF0 marker).
std::vector<uint8_t> withJpegSize(std::vector<uint8_t> jpg, uint16_t w, uint16_t h) {
    // The search starts behind the two-byte start marker and stops at the first FF C0. A two-byte
    // length and a one-byte precision follow the marker, so the height is at i + 5 and the width,
    // which comes second, at i + 7. The loop bound keeps i + 8 inside the vector. Without such a
    // marker the bytes come back unchanged.
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = uint8_t(h >> 8), jpg[i + 6] = uint8_t(h);
            jpg[i + 7] = uint8_t(w >> 8), jpg[i + 8] = uint8_t(w);
            break;
        }
    return jpg;
}

}  // namespace

TEST(Image, BadFilesFailWithOneLogLineNamingFileAndReason) {
    Image img = testPattern(40, 30);
    std::vector<uint8_t> png = *encodePng(img), jpg = *encodeJpeg(img, 90);
    std::vector<uint8_t> corruptPng = png;
    corruptPng[png.size() / 2] ^= 0x55;  // inside the image data: the chunk CRC no longer matches
    std::vector<uint8_t> garbage(300);
    // The sequence begins 11, 48, which matches neither the PNG nor the JPEG signature.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
    // With a genuine signature in front, the same garbage gets past the format check and has to be
    // refused by the PNG parser; the JPEG variant below does the same for the other decoder.
    std::vector<uint8_t> garbageAfterPngSig(png.begin(), png.begin() + 8);
    garbageAfterPngSig.insert(garbageAfterPngSig.end(), garbage.begin(), garbage.end());
    std::vector<uint8_t> garbageAfterJpegSig = {0xFF, 0xD8, 0xFF};
    garbageAfterJpegSig.insert(garbageAfterJpegSig.end(), garbage.begin(), garbage.end());

    // The cases run from no bytes at all, through cut and altered data, to headers that claim a
    // side above 8192, in the tall case by a single pixel. An empty reason leaves the wording
    // open.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;  // part of the reason the line must give
    } cases[] = {
        {"empty.png", {}, "empty"},
        {"garbage.png", garbage, "not a PNG or JPEG"},
        {"png-header-only.png", std::vector<uint8_t>(png.begin(), png.begin() + 8), ""},
        {"truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), ""},
        {"corrupt.png", corruptPng, ""},
        {"garbage-after-signature.png", garbageAfterPngSig, ""},
        {"oversized.png", withPngSize(png, 9000, 30), "too large (9000 x 30"},
        {"oversized-tall.png", withPngSize(png, 40, 8193), "too large (40 x 8193"},
        {"truncated.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + long(jpg.size() / 2)), ""},
        {"jpeg-header-only.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 20), ""},
        {"garbage-after-signature.jpg", garbageAfterJpegSig, ""},
        {"oversized.jpg", withJpegSize(jpg, 8200, 30), "too large (8200 x 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that the count of one line belongs to this case alone.
        LogCapture log;
        EXPECT_FALSE(decodeImage(c.bytes, c.name));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        // An empty reason is found at position 0, so this check passes by itself for those cases
        // and the length check below takes over.
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        // The fixed text plus the file name is what a line without a reason would hold; the line
        // must be longer than that by at least three characters.
        EXPECT_GT(log.lines[0].size(), std::string("Image: cannot load \"\": ").size() + strlen(c.name) + 2)
            << "no reason given: " << log.lines[0];
    }
    LogCapture log;
    EXPECT_FALSE(loadImage("/nonexistent/dir/picture.png"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/nonexistent/dir/picture.png"), std::string::npos);
}

// A picture file is read only when it is a regular file within the bound its limits give: a FIFO
// nobody writes, a folder or a device in its place, or a file past the bound (a picture padded with
// junk) is refused at once with the one line and its reason, by a decode and by the header probe.
TEST(Image, LoadingAndProbingReadOnlyARegularFileWithinTheBoundOfItsLimits) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_image_bound_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const ImageLimits icon{64 * 64};
    std::vector<uint8_t> png = *encodePng(testPattern(64, 64));
    const std::string fits = (dir / "fits.png").string(), padded = (dir / "padded.png").string();
    const std::string fifo = (dir / "fifo.png").string();
    std::ofstream(fits, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    png.resize(maxImageFileBytes(icon) + 1);  // junk after the last chunk
    std::ofstream(padded, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(loadImage(fits, icon));
    EXPECT_TRUE(probeImage(fits, icon));
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {padded, "larger than"},
        {fifo, "not a regular file"},
        {dir.string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        for (const bool probe : {false, true}) {
            SCOPED_TRACE(c.path + (probe ? " (probe)" : " (load)"));
            LogCapture log;
            EXPECT_FALSE(probe ? probeImage(c.path, icon).has_value() : loadImage(c.path, icon).has_value());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind("Image: cannot load \"" + c.path + "\": ", 0), 0u) << log.lines[0];
            EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        }
    }
    // The default limits take the asset pack's largest pictures, within the bound of every local read.
    EXPECT_GT(maxImageFileBytes({}), size_t(32) << 20);
    std::filesystem::remove_all(dir);
}

// The budget counts width times height and is inclusive: 40 x 30 is 1200 pixels, so 1200 lets the
// picture through and 1199 refuses it, in both formats.
TEST(Image, APixelBudgetRefusesTheSizeInTheHeader) {
    Image img = testPattern(40, 30);
    std::vector<uint8_t> png = *encodePng(img), jpg = *encodeJpeg(img, 90);
    // This is 262144 pixels, the figure in the expected messages. The wide case claims 8192 x 33 =
    // 270336, over the budget although neither side passes the limit. The last case turns this
    // round: its budget of 2^40 is ample, yet a side of 8193 is still refused.
    const ImageLimits icon{512 * 512};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageLimits limits;
        const char* reason;  // empty: decodes
    } cases[] = {
        {"fits.png", png, ImageLimits{40 * 30}, ""},
        {"fits.jpg", jpg, ImageLimits{40 * 30}, ""},
        {"one-over.png", png, ImageLimits{40 * 30 - 1}, "too large (40 x 30; the budget is 1199 pixels)"},
        {"one-over.jpg", jpg, ImageLimits{40 * 30 - 1}, "too large (40 x 30; the budget is 1199 pixels)"},
        // A small file that claims 8192 x 8192 (256 MB of pixels): refused from its header alone.
        {"huge-icon.png", withPngSize(png, 8192, 8192), icon, "too large (8192 x 8192; the budget is 262144"},
        {"huge-icon.jpg", withJpegSize(jpg, 8192, 8192), icon,
         "too large (8192 x 8192; the budget is 262144"},
        {"wide-icon.png", withPngSize(png, 8192, 33), icon, "too large (8192 x 33"},
        {"side-limit.png", withPngSize(png, 8193, 1), ImageLimits{size_t(1) << 40},
         "the limit is 8192 x 8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto decoded = decodeImage(c.bytes, c.name, c.limits);
        // An empty reason marks a case that must decode, so the comparison yields the expected
        // outcome directly.
        EXPECT_EQ(decoded.has_value(), *c.reason == '\0');
        if (*c.reason) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        }
    }
}

// The header probe gives the size a decode would have, reading the header only (a small file that
// claims 8192 x 8192 costs nothing), and fails with the one line where the header itself is bad; a
// file whose header is fine but whose data is not passes the probe and fails the decode.
TEST(Image, TheHeaderProbeGivesTheSizeOrTheOneLineWithoutDecoding) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_probe_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Image img = testPattern(40, 30);
    std::vector<uint8_t> png = *encodePng(img), jpg = *encodeJpeg(img, 90);
    // Large enough that half of it holds the whole header (its tables run to the start of the scan).
    std::vector<uint8_t> bigJpg = *encodeJpeg(testPattern(300, 200), 90);
    std::vector<uint8_t> garbage(300, 0x5a);
    // Probe and decode are expected to disagree in some cases: a claimed 8192 x 8192 is just
    // within the side limit and passes the probe, but the data behind it is far too short to
    // decode.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int width, height;   // 0: the probe fails
        bool decodes;        // loadImage succeeds
        const char* reason;  // part of the probe's line when it fails
    } cases[] = {
        {"good.png", png, 40, 30, true, ""},
        {"good.jpg", jpg, 40, 30, true, ""},
        {"claims-huge.png", withPngSize(png, 8192, 8192), 8192, 8192, false, ""},
        {"truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), 40, 30,
         false, ""},
        {"truncated.jpg", std::vector<uint8_t>(bigJpg.begin(), bigJpg.begin() + long(bigJpg.size() / 2)), 300,
         200, false, ""},
        {"empty.png", {}, 0, 0, false, "empty file"},
        {"garbage.png", garbage, 0, 0, false, "not a PNG or JPEG file"},
        {"png-signature-only.png", std::vector<uint8_t>(png.begin(), png.begin() + 8), 0, 0, false, ""},
        {"jpeg-header-cut.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 20), 0, 0, false, ""},
        {"oversized.png", withPngSize(png, 9000, 30), 0, 0, false, "too large (9000 x 30"},
        {"oversized.jpg", withJpegSize(jpg, 8200, 30), 0, 0, false, "too large (8200 x 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the probe opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        LogCapture log;
        std::optional<ImageHeader> header = probeImage(path);
        if (c.width) {
            ASSERT_TRUE(header);
            EXPECT_EQ(header->width, c.width);
            EXPECT_EQ(header->height, c.height);
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_FALSE(header);
            ASSERT_EQ(log.lines.size(), 1u);
            // Searching backwards from position 0 can match only at 0, so this demands that the
            // line begins with the prefix and the full path.
            EXPECT_EQ(log.lines[0].rfind("Image: cannot load \"" + path + "\": ", 0), 0u) << log.lines[0];
            EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        }
        // The decode comes after the log checks because a failing one writes its own line into the
        // same capture.
        EXPECT_EQ(loadImage(path).has_value(), c.decodes);
    }
    LogCapture log;
    EXPECT_FALSE(probeImage((dir / "missing.png").string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing.png"), std::string::npos);
    // good.png is still there from the loop, so the directory may be removed only after this
    // probe. The budget is one pixel short of its 1200.
    EXPECT_FALSE(probeImage((dir / "good.png").string(), ImageLimits{40 * 30 - 1}));
    std::filesystem::remove_all(dir);
}

namespace {

// While it lives, a write that would make a file larger than `bytes` fails (EFBIG) instead of
// raising SIGXFSZ: a save cut off half-way, as by a full disk.
struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int);
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of this signal ends the process, so it is ignored before the limit is
        // lowered.
        oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Just the soft limit changes. The hard limit stays where it was, which lets the
        // destructor raise the soft one again without privileges.
        rlimit lower = old;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    // Undone in reverse order: the old limit is back before the signal regains its old handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
    }
};

// The file's bytes, unconverted; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Image, ASaveCutOffHalfWayLeavesThePreviousFileWhole) {
    auto dir = std::filesystem::temp_directory_path() / ("tv_image_cut_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg}) {
        SCOPED_TRACE(format == ImageFormat::Png ? "png" : "jpeg");
        const auto path = dir / (format == ImageFormat::Png ? "picture.png" : "picture.jpg");
        ASSERT_TRUE(saveImage(testPattern(8, 8), path, format));
        // Kept to compare byte by byte later, which is stricter than checking that the file still
        // decodes.
        const std::string before = readFile(path);
        {
            LogCapture log;
            // The limit holds for the whole process, so the block around it is kept to the one
            // save and its log check.
            FileSizeLimit limit(before.size() + 16);  // the larger picture cannot be written in full
            EXPECT_FALSE(saveImage(testPattern(200, 200), path, format));
            EXPECT_EQ(log.lines.size(), 1u);
        }
        EXPECT_EQ(readFile(path), before);
        ASSERT_TRUE(loadImage(path));
    }
    // Nothing but the two pictures: the failed saves took their temporaries with them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              2);
    std::filesystem::remove_all(dir);
}
