#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "nodes_support.h"

using namespace engine;
using namespace nodetest;

namespace {

class RenderTextureTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::reset(); }
    void TearDown() override {
        Director::reset();
        FileUtils::shared().reset();
    }
};

TEST_F(RenderTextureTest, ReadBackRowsRunFromTheTopAndTheSpriteShowsItUpright) {
    useFrame(100, 100, 100, 100);
    HeadlessHost host;
    auto rt = RenderTexture::create(40, 20);
    // Red across the lower half (y up), drawn between begin and end.
    auto lower = ColorLayer::create(kRed, 40, 10);
    rt->beginWithClear(kBlue);
    rt->drawNode(*lower);
    rt->end();

    Image img = rt->newImage();
    ASSERT_EQ(img.width(), 40);
    ASSERT_EQ(img.height(), 20);
    EXPECT_PIXEL(img, 5, 2, kBlue);  // top row of the picture
    EXPECT_PIXEL(img, 5, 17, kRed);  // bottom rows
    EXPECT_PIXEL(img, 39, 19, kRed);

    // Shown by its sprite, centred on the node's position, the right way up.
    auto scene = Scene::create();
    rt->setPosition(50, 50);  // covers x 30..70, y 40..60
    scene->addChild(rt);
    host.director().runWithScene(scene);
    host.step();
    const Image& f = host.lastFrame();
    EXPECT_PIXEL(f, 50, 42, kBlue);  // the upper half, near the top
    EXPECT_PIXEL(f, 50, 57, kRed);
    EXPECT_PIXEL(f, 29, 50, kBlack);

    // Drawing into it again (the fill is erased by a sprite with its own blend pair) shows in the
    // next frame; the frame counts the texture as changed.
    auto eraser = Sprite::createWithTexture(solidTexture(10, 20, kWhite));
    eraser->setAnchorPoint({0, 0});
    eraser->setBlendFunc(BlendFunc::erase());
    rt->begin();
    rt->drawNode(*eraser);
    rt->end();
    EXPECT_PIXEL(rt->newImage(), 5, 5, kClear);
    EXPECT_EQ(host.step(), 1);
    EXPECT_PIXEL(host.lastFrame(), 35, 57, kBlack);
    EXPECT_PIXEL(host.lastFrame(), 50, 57, kRed);

    // The sprite's blend pair can be set: additive over a green layer.
    rt->getSprite()->setBlendFunc(BlendFunc::additive());
    auto green = ColorLayer::create(kGreen, 100, 100);
    scene->addChild(green, -1);
    host.step();
    EXPECT_PIXEL(host.lastFrame(), 50, 42, (Color4B{0, 255, 255, 255}));
}

TEST_F(RenderTextureTest, SavesPngAndJpegToTheWritableFolderAndToAPath) {
    const auto dir = std::filesystem::temp_directory_path() / "tv_rt_save";
    std::filesystem::remove_all(dir);
    FileUtils::shared().setWritablePath(dir.string());
    auto rt = RenderTexture::create(16, 8);
    rt->clear({255, 0, 0, 128});
    ASSERT_TRUE(rt->saveToFile("shot.png", ImageFormat::Png));
    ASSERT_TRUE(rt->saveToFileFullPath((dir / "full.jpg").string(), ImageFormat::Jpeg));
    EXPECT_FALSE(rt->saveToFile("../escape.png"));

    auto png = loadImage((dir / "shot.png").string());
    ASSERT_TRUE(png);
    EXPECT_PIXEL(*png, 3, 3, (Color4B{128, 0, 0, 128}));  // premultiplied half red
    auto jpg = loadImage((dir / "full.jpg").string());
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->width(), 16);
    EXPECT_PIXEL(*jpg, 3, 3, (Color4B{128, 0, 0, 255}));  // the colour over black
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTextureTest, ClippingNodeLetsContentThroughWhereTheStencilPassesTheThreshold) {
    useFrame(100, 100, 100, 100);
    HeadlessHost host;
    auto scene = Scene::create();
    // Stencil 40 x 40 at (10, 10)..(50, 50): left half alpha 200, right half alpha 60.
    Image st(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            st.setPixel(x, y,
                        {x < 20 ? uint8_t(200) : uint8_t(60), 0, 0, x < 20 ? uint8_t(200) : uint8_t(60)});
    auto stencil = Sprite::createWithTexture(Texture::create(std::move(st)));
    stencil->setPosition(30, 70);
    auto clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(ColorLayer::create(kGreen, 100, 100));
    scene->addChild(clip);
    host.director().runWithScene(scene);
    host.step();
    const Image& f = host.lastFrame();
    // Frame rows: the stencil covers rows 10..50, columns 10..50.
    EXPECT_PIXEL(f, 15, 30, kGreen);  // alpha 200 > 127.5
    EXPECT_PIXEL(f, 45, 30, kBlack);  // alpha 60 below the threshold
    EXPECT_PIXEL(f, 70, 30, kBlack);  // outside the stencil
    EXPECT_PIXEL(f, 15, 70, kBlack);
    // The stencil itself is not shown anywhere.
    EXPECT_PIXEL(f, 45, 45, kBlack);

    // Threshold 1: the stencil's whole rectangle.
    clip->setAlphaThreshold(1);
    host.step();
    EXPECT_PIXEL(host.lastFrame(), 15, 30, kGreen);
    EXPECT_PIXEL(host.lastFrame(), 45, 30, kGreen);
    EXPECT_PIXEL(host.lastFrame(), 49, 49, kGreen);
    EXPECT_PIXEL(host.lastFrame(), 51, 30, kBlack);
    EXPECT_PIXEL(host.lastFrame(), 30, 51, kBlack);
}

}  // namespace

namespace {

TEST_F(RenderTextureTest, HeadlessScreenshotWritesTheLastFrame) {
    useFrame(60, 40, 60, 40);
    HeadlessHost host;
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create(kGreen, 30, 40));  // the left half
    host.director().runWithScene(scene);
    host.step();
    const std::string path = (std::filesystem::temp_directory_path() / "tv_headless_shot.png").string();
    ASSERT_TRUE(host.screenshot(path));
    auto shot = loadImage(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 60);
    EXPECT_PIXEL(*shot, 5, 20, kGreen);
    EXPECT_PIXEL(*shot, 50, 20, kBlack);
    std::filesystem::remove(path);
}

}  // namespace
