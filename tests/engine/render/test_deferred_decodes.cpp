// The texture cache's deferred mode: sizes from the headers at once, pixels equal to a direct decode
// whoever decodes them (a worker, or the first reader before any worker started), failed decodes
// as the placeholder of their size with one line at settling, and the mode's scope.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/render/DecodeHold.h"
#include "engine/render/DeferredDecodes.h"
#include "engine/render/LogCapture.h"
#include "engine/render/Placeholder.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"

using namespace engine;

namespace {

struct DeferredTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_deferred_" + std::to_string(::getpid()));
    TextureCache cache;
    TexturePreloader preloader{3};

    void SetUp() override {
        std::filesystem::create_directories(dir);
        cache.setResolver([this](const std::string& name) { return path(name); });
    }
    void TearDown() override {
        preloader.shutdown();
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A picture whose pixels differ with `seed`, as PNG or (name ending in .jpg) JPEG.
    void write(const std::string& name, int w, int h, int seed = 0) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.row(y)[x] = premultiply({uint8_t(x * 3 + seed), uint8_t(y * 5), uint8_t(seed * 7), 200});
        const bool jpeg = name.ends_with(".jpg");
        ASSERT_TRUE(saveImage(img, path(name), jpeg ? ImageFormat::Jpeg : ImageFormat::Png));
    }
    // The file cut to its first `fraction` (its header stays whole).
    void cut(const std::string& name, double fraction) {
        const auto size = std::filesystem::file_size(path(name));
        std::filesystem::resize_file(path(name), uintmax_t(double(size) * fraction));
    }

    static bool samePixels(const Image& a, const Image& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::memcmp(a.data(), b.data(), a.bytes()) == 0;
    }
};

}  // namespace

// In the mode, a new file gives at once a texture of its header's size, not yet settled; a file
// cached before is shared as always and asking twice gives the same texture. Once the workers are
// done the set is finished, and the pixels are those of a direct decode. Outside the mode files
// decode at once again.
TEST_F(DeferredTest, SizesComeFromTheHeadersAndThePixelsFromTheWorkers) {
    write("before.png", 5, 5);
    write("a.png", 37, 21, 1);
    write("b.jpg", 40, 30, 2);
    write("c.png", 600, 400, 3);
    auto before = cache.addImage("before.png");
    DeferredDecodes decodes(preloader);
    {
        DeferredDecodes::Scope scope(cache, decodes);
        EXPECT_EQ(cache.addImage("before.png"), before);
        struct Want {
            const char* name;
            int w, h;
        };
        for (Want want : {Want{"a.png", 37, 21}, Want{"b.jpg", 40, 30}, Want{"c.png", 600, 400}}) {
            SCOPED_TRACE(want.name);
            auto t = cache.addImage(want.name);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->width(), want.w);
            EXPECT_EQ(t->height(), want.h);
            EXPECT_EQ(t->bytes(), size_t(want.w * want.h * 4));
            EXPECT_FALSE(t->isSettled());
            EXPECT_EQ(cache.addImage(want.name), t);
        }
    }
    EXPECT_EQ(cache.deferred(), nullptr);
    EXPECT_EQ(decodes.total(), 3u);
    EXPECT_EQ(cache.count(), 4u);

    preloader.waitIdle();
    EXPECT_TRUE(decodes.finished());
    EXPECT_EQ(decodes.progress(), 1.0f);
    EXPECT_FALSE(decodes.textures()[0]->isSettled()) << "the pixels wait for the main thread";
    LogCapture log;
    decodes.settle();
    EXPECT_TRUE(log.lines.empty());
    for (const auto& t : decodes.textures()) {
        EXPECT_TRUE(t->isSettled());
        EXPECT_FALSE(t->failed());
    }
    EXPECT_TRUE(samePixels(cache.get("a.png")->image(), *loadImage(path("a.png"))));
    EXPECT_TRUE(samePixels(cache.get("b.jpg")->image(), *loadImage(path("b.jpg"))));
    EXPECT_TRUE(samePixels(cache.get("c.png")->image(), *loadImage(path("c.png"))));

    write("after.png", 3, 3);
    EXPECT_TRUE(cache.addImage("after.png")->isSettled());
}

// Reading pixels before the decode is done waits for the worker that runs it, or decodes right
// there when none has started it; either way the reader sees the picture, and each file is decoded
// once. Read here from the last asked for (probably not started) to the first (probably running).
TEST_F(DeferredTest, PixelsReadBeforeTheDecodeIsDoneAreThePicture) {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
        names.push_back("p" + std::to_string(i) + ".png");
        write(names.back(), 500, 300 + i, i);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        cache.removeAll();
        DeferredDecodes decodes(preloader);
        {
            DeferredDecodes::Scope scope(cache, decodes);
            for (const std::string& name : names) ASSERT_TRUE(cache.addImage(name));
        }
        for (size_t i = names.size(); i-- > 0;) {
            const Image& pixels = decodes.textures()[i]->image();
            EXPECT_TRUE(samePixels(pixels, *loadImage(path(names[i])))) << names[i];
        }
        preloader.waitIdle();
        for (const auto& t : decodes.textures()) EXPECT_FALSE(t->decodeNow()) << "decoded once";
    }

    // A pending texture no worker was ever asked to decode: the first reader decodes it.
    auto lone = Texture::createPending(path("p3.png"), 500, 303);
    EXPECT_FALSE(lone->isDecoded());
    EXPECT_TRUE(samePixels(lone->pixels(), *loadImage(path("p3.png"))));
    EXPECT_FALSE(lone->decodeNow());
}

// The decodes start when the build's scope ends, not while the build runs (on a busy processor the
// workers would take their share of it).
TEST_F(DeferredTest, TheDecodesStartWhenTheBuildEnds) {
    write("a.png", 300, 200);
    write("b.png", 300, 200, 1);
    DeferredDecodes decodes(preloader);
    {
        DeferredDecodes::Scope scope(cache, decodes);
        cache.addImage("a.png");
        cache.addImage("b.png");
        EXPECT_EQ(preloader.inFlight(), 0u);
    }
    preloader.waitIdle();
    EXPECT_TRUE(decodes.finished());
    EXPECT_FALSE(decodes.textures()[0]->decodeNow()) << "a worker decoded it";
}

// Asked to start each decode as it is added (a build the first frame waits for), a worker has the
// first file while the build still runs.
TEST_F(DeferredTest, StartedAsAddedADecodeRunsWhileTheBuildGoesOn) {
    write("a.png", 300, 200);
    write("b.png", 300, 200, 1);
    DecodeHold hold(preloader, "a.png");
    DeferredDecodes decodes(preloader);
    decodes.startAsAdded();
    {
        DeferredDecodes::Scope scope(cache, decodes);
        cache.addImage("a.png");
        EXPECT_TRUE(hold.waitClaimed(1, std::chrono::seconds(10)));
        cache.addImage("b.png");
    }
    hold.release();
    preloader.waitIdle();
    EXPECT_TRUE(decodes.finished());
    for (const auto& t : decodes.textures()) EXPECT_FALSE(t->decodeNow()) << "a worker decoded it";
}

// A reader does not wait long for a worker that has started a decode and does not finish (one of
// idle priority on a busy processor): it decodes a copy, and its result is kept. Here the worker is
// held by the preloader's decode hook once the decode is its own.
TEST_F(DeferredTest, AReaderDecodesACopyWhenTheWorkerDoesNotFinish) {
    write("held.png", 90, 60, 4);
    const std::string name = path("held.png");
    DecodeHold hold(preloader);
    auto texture = Texture::createPending(name, 90, 60);
    preloader.decodeLater(texture);
    ASSERT_TRUE(hold.waitClaimed(1, std::chrono::seconds(10)));
    LogCapture log;
    const Image expected = std::move(*loadImage(name));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(samePixels(texture->image(), expected));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(texture->failed());
    // The held worker then reads garbage and fails; its result comes second and is dropped.
    std::ofstream(name, std::ios::trunc) << "garbage";
    hold.release();
    preloader.waitIdle();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(samePixels(texture->image(), expected));
}

// A file whose header cannot be read fails at once, as without the mode (nullptr and the same line).
// One whose data fails to decode (cut short, or another size than its header said by the time it is
// decoded) becomes the placeholder checker of the header's size, with the decoder's one line written
// when the set settles, in the order the files were asked for.
TEST_F(DeferredTest, FailuresAtTheHeaderAtOnceFailedDecodesAsThePlaceholderOfTheirSize) {
    std::ofstream(path("garbage.png")) << "not a picture at all";
    write("cut.png", 64, 48, 1);
    cut("cut.png", 0.5);
    write("cut.jpg", 300, 200, 2);
    cut("cut.jpg", 0.5);

    for (const char* name : {"garbage.png", "missing.png"}) {
        SCOPED_TRACE(name);
        LogCapture direct;
        EXPECT_FALSE(cache.addImage(name));
        DeferredDecodes decodes(preloader);
        LogCapture deferred;
        {
            DeferredDecodes::Scope scope(cache, decodes);
            EXPECT_FALSE(cache.addImage(name));
        }
        EXPECT_EQ(deferred.lines, direct.lines);
        EXPECT_EQ(deferred.lines.size(), 1u);
        EXPECT_EQ(decodes.total(), 0u);
    }

    std::vector<std::string> directLines;
    {
        LogCapture direct;
        TextureCache plain;
        plain.setResolver([this](const std::string& name) { return path(name); });
        EXPECT_FALSE(plain.addImage("cut.jpg"));
        EXPECT_FALSE(plain.addImage("cut.png"));
        directLines = direct.lines;
    }
    ASSERT_EQ(directLines.size(), 2u);
    LogCapture log;
    DeferredDecodes decodes(preloader);
    {
        DeferredDecodes::Scope scope(cache, decodes);
        ASSERT_TRUE(cache.addImage("cut.jpg"));
        ASSERT_TRUE(cache.addImage("cut.png"));
    }
    preloader.waitIdle();
    EXPECT_TRUE(decodes.finished());
    EXPECT_TRUE(log.lines.empty()) << "the workers' lines wait for the settling";
    decodes.settle();
    EXPECT_EQ(log.lines, directLines);
    struct Want {
        const char* name;
        int w, h;
    };
    for (Want want : {Want{"cut.jpg", 300, 200}, Want{"cut.png", 64, 48}}) {
        SCOPED_TRACE(want.name);
        auto t = cache.get(want.name);
        EXPECT_TRUE(t->failed());
        const Image& img = t->image();
        ASSERT_EQ(img.width(), want.w);
        ASSERT_EQ(img.height(), want.h);
        EXPECT_TRUE(samePixels(img, placeholderImage(want.w, want.h)));
        EXPECT_EQ(img.pixel(0, 0), kPlaceholderMagenta);
        EXPECT_EQ(img.pixel(kPlaceholderSquare, 0), kPlaceholderDark);
    }
    decodes.settle();
    EXPECT_EQ(log.lines.size(), 2u) << "one line each, once";

    // The file changed between its header and its decode: the placeholder of the size first given.
    write("changed.png", 20, 10);
    auto changed = Texture::createPending(path("changed.png"), 30, 10);
    log.lines.clear();
    EXPECT_EQ(changed->image().width(), 30);
    EXPECT_TRUE(changed->failed());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("size changed from 30 x 10 to 20 x 10"), std::string::npos) << log.lines[0];
}

// The scope puts back the mode it found, also when the build throws; scopes nest.
TEST_F(DeferredTest, TheScopePutsBackTheModeItFound) {
    write("a.png", 4, 4);
    write("b.png", 4, 4);
    DeferredDecodes outer(preloader), inner(preloader);
    {
        DeferredDecodes::Scope a(cache, outer);
        {
            DeferredDecodes::Scope b(cache, inner);
            cache.addImage("a.png");
        }
        EXPECT_EQ(cache.deferred(), &outer);
        cache.addImage("b.png");
    }
    EXPECT_EQ(inner.total(), 1u);
    EXPECT_EQ(outer.total(), 1u);
    try {
        DeferredDecodes::Scope scope(cache, outer);
        throw std::runtime_error("the build failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(cache.deferred(), nullptr);
}
