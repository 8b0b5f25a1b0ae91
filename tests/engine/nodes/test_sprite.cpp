/*
 * Checks where sprites put their texture's pixels in the frame, and how they get a texture from
 * the cache, a sheet or a placeholder. The drawing tests set the frame and design sizes, make a
 * host and a scene, place a node, step a frame and probe single pixels. Expected positions for
 * scaled, turned and flipped sprites come from a separate formula, not from the engine's
 * transform. Tests that load files write them to a temporary folder first. The director, caches
 * and file settings are shared objects, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Placeholder.h"
#include "engine/render/TextureCache.h"
#include "nodes_support.h"

using namespace engine;
using namespace nodetest;

namespace {

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        TextureCache::resetShared();
        FileUtils::shared().reset();
        SpriteFrameCache::shared().removeAll();
    }
    void TearDown() override {
        Director::reset();
        TextureCache::resetShared();
        FileUtils::shared().reset();
        SpriteFrameCache::shared().removeAll();
    }
};

// Where a point of the sprite (measured from its anchor, in texture pixels) lands in the frame, for
// position p, uniform scale s and a clockwise rotation; frame of height fh, one pixel per unit.
Vec2 expectedPixel(Vec2 local, Vec2 p, float s, float degrees, float fh) {
    const float r = degrees * float(M_PI) / 180.0f;
    const float x = local.x * s, y = local.y * s;
    // Clockwise with y up: x' = x cos + y sin, y' = -x sin + y cos. Local (10, 5) at scale 2
    // becomes (20, 10); turned by 90 degrees and placed at (120, 110) it is (130, 90) in the
    // world, and in a frame 240 high that is row 240 - 90 = 150.
    const Vec2 world{p.x + x * std::cos(r) + y * std::sin(r), p.y - x * std::sin(r) + y * std::cos(r)};
    return {world.x, fh - world.y};
}

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct CornerCase {
    const char* name;
    float scale, rotation;
    bool flipX, flipY;
};

class SpriteCorners : public SpriteTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(SpriteCorners, QuadrantsLandWhereTheTransformPutsThem) {
    const CornerCase c = GetParam();
    useFrame(240, 240, 240, 240);
    HeadlessHost host;
    auto scene = Scene::create();
    auto sprite = Sprite::createWithTexture(quadrantTexture(40, 20));
    sprite->setPosition(120, 110);
    sprite->setScale(c.scale);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    scene->addChild(sprite);
    host.director().runWithScene(scene);
    ASSERT_EQ(host.step(), 1);
    const Image& f = host.lastFrame();

    // Quadrant centres (texture: top-left red, top-right green, bottom-left blue, bottom-right white).
    struct Probe {
        Vec2 local;
        Color4B colour;
    } probes[] = {{{-10, 5}, kRed},
                  {{10, 5}, kGreen},
                  {{-10, -5}, kBlue},
                  {{10, -5}, kWhite},
                  // just inside each corner
                  {{-19, 9}, kRed},
                  {{19, 9}, kGreen},
                  {{-19, -9}, kBlue},
                  {{19, -9}, kWhite}};
    for (const Probe& pr : probes) {
        Vec2 local = pr.local;
        // A flip mirrors the picture about the sprite's middle, so the colour listed for local x
        // -10 is looked for at 10. The expected colours stay as they are.
        if (c.flipX) local.x = -local.x;
        if (c.flipY) local.y = -local.y;
        Vec2 px = expectedPixel(local, {120, 110}, c.scale, c.rotation, 240);
        SCOPED_TRACE(testing::Message() << c.name << " local " << pr.local.x << "," << pr.local.y);
        EXPECT_PIXEL(f, int(std::floor(px.x)), int(std::floor(px.y)), pr.colour);
    }
    // Just outside each corner, along the diagonal: nothing drawn (the frame is cleared to black).
    for (Vec2 corner : {Vec2{-20, 10}, Vec2{20, 10}, Vec2{-20, -10}, Vec2{20, -10}}) {
        // Two units further out on both axes, before scaling: (-20, 10) becomes (-22, 12), which
        // at scale 1 without rotation is pixel (98, 118). No flip is applied, since it would only
        // make the four corners change places.
        Vec2 px =
            expectedPixel(corner * 1.0f + Vec2{corner.x > 0 ? 2.0f : -2.0f, corner.y > 0 ? 2.0f : -2.0f},
                          {120, 110}, c.scale, c.rotation, 240);
        EXPECT_PIXEL(f, int(std::floor(px.x)), int(std::floor(px.y)), kBlack);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SpriteCorners,
                         ::testing::Values(CornerCase{"plain", 1, 0, false, false},
                                           CornerCase{"scaled", 2.5f, 0, false, false},
                                           CornerCase{"rotated_90", 2, 90, false, false},
                                           CornerCase{"rotated_30_scaled", 1.7f, 30, false, false},
                                           CornerCase{"rotated_minus_45_flipped", 2, -45, true, false},
                                           CornerCase{"flipped_both", 1.5f, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, DesignUnitsMapToPixelsOfALargerFrame) {
    // Design 100 x 50 shown on a 300 x 150 frame: three pixels per unit, y up.
    useFrame(300, 150, 100, 50);
    HeadlessHost host;
    auto scene = Scene::create();
    auto layer = ColorLayer::create({0, 0, 255, 255}, 10, 5);
    layer->setPosition(20, 30);  // covers design x 20..30, y 30..35
    scene->addChild(layer);
    host.director().runWithScene(scene);
    host.step();
    const Image& f = host.lastFrame();
    ASSERT_EQ(f.width(), 300);
    ASSERT_EQ(f.height(), 150);
    // Pixels x 60..90, rows from the top 150 - 105 = 45 .. 150 - 90 = 60.
    EXPECT_PIXEL(f, 60, 45, kBlue);
    // The last pixel inside: the right and lower ends, column 90 and row 60, already lie outside.
    EXPECT_PIXEL(f, 89, 59, kBlue);
    EXPECT_PIXEL(f, 59, 50, kBlack);
    EXPECT_PIXEL(f, 90, 50, kBlack);
    EXPECT_PIXEL(f, 70, 44, kBlack);
    EXPECT_PIXEL(f, 70, 60, kBlack);
    // The pixel (75, 52.5), y down, is the design point (25, 32.5), inside the layer.
    Vec2 d = host.director().getView().frameToDesign({75, 150 - 52.5f});
    // 75 / 3 = 25 and 97.5 / 3 = 32.5; the row counted from the top was turned over before the
    // call.
    EXPECT_NEAR(d.x, 25, 1e-3);
    EXPECT_NEAR(d.y, 32.5, 1e-3);
}

TEST_F(SpriteTest, TheTextureCacheKeepsWhatSpritesHold) {
    const auto dir = std::filesystem::temp_directory_path() / "tv_sprite_cache";
    std::filesystem::create_directories(dir);
    Image img(8, 4);
    img.fill(premultiply(kGreen));
    ASSERT_TRUE(saveImage(img, (dir / "leaf.png").string(), ImageFormat::Png));
    FileUtils::shared().addSearchPath(dir.string());
    // Lets Sprite::create turn a file name into a texture; the file is found through the search
    // path added above.
    installTextureResolver();

    useFrame(64, 64, 64, 64);
    HeadlessHost host;
    auto scene = Scene::create();
    auto sprite = Sprite::create("leaf.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    host.director().runWithScene(scene);
    host.step();
    EXPECT_PIXEL(host.lastFrame(), 32, 32, kGreen);

    // Held by the sprite: dropping unused textures keeps it.
    EXPECT_EQ(TextureCache::shared().removeUnused(), 0u);
    EXPECT_TRUE(TextureCache::shared().get("leaf.png"));
    // The same file gives the same texture.
    EXPECT_EQ(Sprite::create("leaf.png")->getTexture(), sprite->getTexture());

    // Once the sprite is gone and a frame drawn without it, nothing holds it.
    sprite->removeFromParent();
    // The parent's hold and this one must both go before the texture can count as unused.
    sprite.reset();
    host.step();
    EXPECT_EQ(TextureCache::shared().removeUnused(), 1u);
    EXPECT_FALSE(TextureCache::shared().get("leaf.png"));
    EXPECT_FALSE(Sprite::create("missing.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(SpriteTest, FramesFromASheetPlistIncludingARotatedOne) {
    const auto dir = std::filesystem::temp_directory_path() / "tv_sprite_sheet";
    std::filesystem::create_directories(dir);
    // Sheet 30 x 20: frame "a" 10 x 20 red at (0, 0); frame "b" shown 20 x 10 (top half green, bottom
    // blue) stored turned clockwise at (10, 0) as 10 x 20: the shown top row is the stored right column.
    Image sheet(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) sheet.setPixel(x, y, kRed);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) sheet.setPixel(x, y, x >= 15 ? kGreen : kBlue);
    ASSERT_TRUE(saveImage(sheet, (dir / "sheet.png").string(), ImageFormat::Png));
    // The two entries use different key names for the same facts: frame, offset, rotated and
    // sourceSize for a.png, and textureRect, spriteOffset, textureRotated and spriteSourceSize for
    // b.png. The rectangle of b.png gives its size as shown, {20,10}, while the sheet holds it as
    // 10 x 20.
    std::ofstream(dir / "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>a.png</key><dict><key>frame</key><string>{{0,0},{10,20}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{10,20}</string></dict>
  <key>b.png</key><dict><key>textureRect</key><string>{{10,0},{20,10}}</string><key>spriteOffset</key><string>{0,0}</string>
   <key>textureRotated</key><true/><key>spriteSourceSize</key><string>{20,10}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    // The plist is given by its full path and names its image by file name only; this test adds no
    // search path.
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile((dir / "sheet.plist").string()));
    // Exactly these two, because the fixture emptied the shared cache first.
    EXPECT_EQ(SpriteFrameCache::shared().count(), 2u);

    useFrame(100, 100, 100, 100);
    HeadlessHost host;
    auto scene = Scene::create();
    auto a = Sprite::createWithSpriteFrameName("a.png");
    auto b = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getContentSize(), Size(10, 20));
    // The turned frame reports its shown size, not the size it takes up in the sheet.
    EXPECT_EQ(b->getContentSize(), Size(20, 10));
    a->setPosition(20, 50);
    b->setPosition(60, 50);  // covers x 50..70, y 45..55 (rows 45..55)
    scene->addChild(a);
    scene->addChild(b);
    host.director().runWithScene(scene);
    host.step();
    const Image& f = host.lastFrame();
    EXPECT_PIXEL(f, 20, 50, kRed);
    // Row 47 lies above the sprite's middle at row 50. Without turning the picture back, green
    // would be on the right instead of on top.
    EXPECT_PIXEL(f, 60, 47, kGreen);  // shown top half
    EXPECT_PIXEL(f, 60, 53, kBlue);   // shown bottom half
    EXPECT_PIXEL(f, 49, 50, kBlack);
    EXPECT_PIXEL(f, 71, 50, kBlack);
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("c.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(SpriteTest, AMissingOrBrokenImageCanDrawThePlaceholder) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tv_sprite_missing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "broken.png") << "not a picture";
    FileUtils::shared().addSearchPath(dir.string());
    installTextureResolver();

    // Two ways to fail: the first file is not in the folder, the second is there but does not hold
    // an image.
    for (const char* name : {"home/character-1.png", "broken.png"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> lines;
        // The sink writes into lines, which lives for one pass of the loop, so the old sink is put
        // back below before an ASSERT can leave the test.
        LogSink old = setLogSink([&](std::string_view l) { lines.emplace_back(l); });
        EXPECT_EQ(Sprite::create(name), nullptr);  // the plain form keeps its nullptr
        // create may have logged too; clearing leaves just what createOrPlaceholder logs, which
        // must be one line that names the file.
        lines.clear();
        Sprite::Ptr sprite = Sprite::createOrPlaceholder(name);
        setLogSink(std::move(old));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getTexture(), placeholderTexture());
        EXPECT_EQ(sprite->getContentSize(), Size(kPlaceholderSize, kPlaceholderSize));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];

        // It draws, and the scene goes on around it.
        useFrame(64, 64, 64, 64);
        HeadlessHost host;
        auto scene = Scene::create();
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        host.director().runWithScene(scene);
        host.step();
        // The sprite is centred in the 64 x 64 frame. From probe to probe the position moves 8
        // pixels right, then 8 down, and the colour changes each time, as on a checkerboard.
        EXPECT_PIXEL(host.lastFrame(), 4, 4, kPlaceholderMagenta);
        EXPECT_PIXEL(host.lastFrame(), 12, 4, kPlaceholderDark);
        EXPECT_PIXEL(host.lastFrame(), 12, 12, kPlaceholderMagenta);
        Director::reset();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
