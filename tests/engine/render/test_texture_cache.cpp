#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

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

TEST_F(TextureCacheTest, RemovingAllExceptKeepsTheChosenEntriesAndTheKeptWithinTheBudget) {
    auto a = cache.addImage("a.png");
    auto b = cache.addImage("b.png");
    const uint64_t chosen = a->id();
    EXPECT_EQ(cache.removeAllExcept([chosen](const Texture& t) { return t.id() == chosen; }), 1u);
    EXPECT_EQ(cache.get("a.png"), a);  // found again under its name
    EXPECT_EQ(cache.get("b.png"), nullptr);
    EXPECT_NE(cache.addImage("b.png"), b);  // b's holder keeps the old one; a load makes another

    // Kept pictures stay as far as the budget goes, the most recently kept first, held or not.
    cache.keep("b.png");
    cache.keep("a.png");
    cache.setKeepBudget(cache.get("a.png")->bytes());
    EXPECT_EQ(cache.removeAllExcept([](const Texture&) { return false; }), 1u);
    EXPECT_EQ(cache.get("a.png"), a);
    EXPECT_EQ(cache.get("b.png"), nullptr);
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

TEST_F(TextureCacheTest, KeptTexturesSurvivePurgesWithinTheBudgetMostRecentFirst) {
    writePicture("c.png", 8, 2);                             // 64 bytes
    cache.keep(std::vector<std::string>{"a.png", "b.png"});  // 48 and 64 bytes
    cache.keep("c.png");                                     // the most recent
    for (const char* name : {"a.png", "b.png", "c.png"}) cache.addImage(name);
    Image scratch(1, 1);
    cache.addImage("scratch", std::move(scratch));  // not kept

    struct Case {
        size_t budget;
        std::vector<const char*> stay;
    } cases[] = {
        {1 << 20, {"a.png", "b.png", "c.png"}},
        {64 + 64, {"b.png", "c.png"}},
        {64 + 48, {"a.png", "c.png"}},  // b does not fit after c; a, older, still does
        {63, {"a.png"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        for (const char* name : {"a.png", "b.png", "c.png"}) cache.addImage(name);
        cache.setKeepBudget(c.budget);
        cache.removeUnused();
        EXPECT_EQ(cache.count(), c.stay.size());
        for (const char* name : c.stay) EXPECT_NE(cache.get(name), nullptr) << name;
        EXPECT_EQ(cache.get("scratch"), nullptr);
    }

    // A held texture stays whatever the budget; unkeep and removeAll drop kept ones.
    cache.setKeepBudget(1 << 20);
    auto held = cache.addImage("b.png");
    cache.addImage("a.png");
    cache.unkeep("a.png");
    EXPECT_FALSE(cache.isKept("a.png"));
    EXPECT_TRUE(cache.isKept((dir / "c.png").string()));
    cache.removeUnused();
    EXPECT_EQ(cache.get("a.png"), nullptr);
    EXPECT_EQ(cache.get("b.png"), held);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureCacheTest, RecordsTheNamesABuildAskedForOnceEachInOrder) {
    cache.addImage("a.png");
    cache.startRecording();
    for (const char* name : {"b.png", "a.png", "missing.png", "b.png"}) cache.addImage(name);
    EXPECT_EQ(cache.stopRecording(), (std::vector<std::string>{"b.png", "a.png", "missing.png"}));
    cache.addImage("a.png");
    EXPECT_FALSE(cache.isRecording());
    cache.startRecording();
    EXPECT_TRUE(cache.stopRecording().empty());

    // Recordings nest: the inner one ends first, and what it saw counts in the outer one too.
    cache.startRecording();
    cache.addImage("a.png");
    cache.startRecording();
    cache.addImage("b.png");
    cache.addImage("a.png");
    EXPECT_EQ(cache.stopRecording(), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_TRUE(cache.isRecording());
    cache.addImage("missing.png");
    EXPECT_EQ(cache.stopRecording(), (std::vector<std::string>{"a.png", "b.png", "missing.png"}));
    EXPECT_TRUE(cache.stopRecording().empty());

    // A build's recording ends with it, also when the build throws.
    {
        TextureCache::Recording recording(cache);
        cache.addImage("b.png");
        EXPECT_EQ(recording.stop(), std::vector<std::string>{"b.png"});
    }
    try {
        TextureCache::Recording recording(cache);
        throw std::runtime_error("the build failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(cache.isRecording());
}

TEST_F(TextureCacheTest, InsertLoadedKeepsATextureThatIsThereAlready) {
    auto loaded = cache.addImage("a.png");
    const std::string path = cache.resolve("a.png");
    EXPECT_EQ(cache.insertLoaded(path, Image(9, 9)), loaded);
    auto fresh = cache.insertLoaded(cache.resolve("b.png"), Image(5, 5));
    EXPECT_EQ(cache.addImage("b.png"), fresh);  // found without decoding: the file says 8 x 2
    EXPECT_EQ(fresh->width(), 5);
}
