#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/LogCapture.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

struct TextureCacheTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_texcache_" + std::to_string(::getpid()));
    TextureCache cache;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        writePicture("a.png", 4, 3);
        writePicture("b.png", 8, 2);
        std::ofstream(dir / "broken.png") << "\x89PNG\r\n\x1a\n not really";
        // Names resolve inside the folder; "missing.png" resolves to nothing.
        cache.setResolver([this](const std::string& name) {
            return name == "missing.png" ? std::string() : (dir / name).string();
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void writePicture(const std::string& name, int w, int h) {
        Image img(w, h);
        img.fill(premultiply({10, 20, 30, 255}));
        ASSERT_TRUE(saveImage(img, (dir / name).string(), ImageFormat::Png));
    }
};

}  // namespace

TEST_F(TextureCacheTest, LoadsOnceThroughTheResolverAndReportsBytes) {
    auto a = cache.addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(cache.addImage("a.png"), a);
    EXPECT_EQ(cache.addImage((dir / "a.png").string()), a);  // the resolved path is the same texture
    EXPECT_EQ(cache.get("a.png"), a);
    EXPECT_EQ(cache.get("b.png"), nullptr);  // get never loads
    auto b = cache.addImage("b.png");
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.bytes(), size_t(4 * 3 * 4 + 8 * 2 * 4));
}

TEST_F(TextureCacheTest, FailedLoadsReturnNullWithOneLogLine) {
    for (const char* name : {"missing.png", "absent-file.png", "broken.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(cache.addImage(name), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureCacheTest, KeepsWhatHoldersHoldAndDropsTheRest) {
    auto held = cache.addImage("a.png");
    cache.addImage("b.png");
    Image readBack(2, 2);
    auto keyed = cache.addImage("tempImage-100.png", std::move(readBack));
    EXPECT_EQ(cache.get("tempImage-100.png"), keyed);
    keyed.reset();

    EXPECT_EQ(cache.removeUnused(), 2u);  // b.png and the read-back image: nothing else held them
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.get("a.png"), held);
    EXPECT_EQ(cache.bytes(), held->bytes());

    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(held->width(), 4);               // the holder's texture lives on
    EXPECT_NE(cache.addImage("a.png"), held);  // loading again makes a new texture
}

TEST_F(TextureCacheTest, RemovingAllExceptKeepsTheChosenEntries) {
    auto a = cache.addImage("a.png");
    auto b = cache.addImage("b.png");
    const uint64_t kept = a->id();
    EXPECT_EQ(cache.removeAllExcept([kept](const Texture& t) { return t.id() == kept; }), 1u);
    EXPECT_EQ(cache.get("a.png"), a);  // found again under its name
    EXPECT_EQ(cache.get("b.png"), nullptr);
    EXPECT_NE(cache.addImage("b.png"), b);  // b's holder keeps the old one; a load makes another
}

TEST_F(TextureCacheTest, KeyedImagesReplaceAndRemoveByKeyOrName) {
    auto first = cache.addImage("design", Image(2, 2));
    auto second = cache.addImage("design", Image(3, 3));
    EXPECT_EQ(cache.get("design"), second);
    EXPECT_EQ(first->width(), 2);  // a holder of the replaced texture keeps it
    EXPECT_TRUE(cache.remove("design"));
    EXPECT_FALSE(cache.remove("design"));
    cache.addImage("a.png");
    EXPECT_TRUE(cache.remove("a.png"));  // by name, resolved like a load
    EXPECT_EQ(cache.count(), 0u);
}

TEST(TextureCacheShared, ResetEmptiesAndRestoresTheResolver) {
    TextureCache::shared().setResolver([](const std::string&) { return std::string(); });
    TextureCache::shared().addImage("k", Image(1, 1));
    TextureCache::resetShared();
    EXPECT_EQ(TextureCache::shared().count(), 0u);
    LogCapture log;
    EXPECT_EQ(TextureCache::shared().addImage("/nonexistent/x.png"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].find("TextureCache"), std::string::npos);  // default resolver: the decoder speaks
}
