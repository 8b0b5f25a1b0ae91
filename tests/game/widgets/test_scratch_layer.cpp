#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/nodes_support.h"
#include "engine/platform/HeadlessHost.h"
#include "game/base/AppTestSupport.h"
#include "game/bridges/brush/BrushPainter.h"
#include "game/widgets/ScratchLayer.h"

using namespace game;

using namespace engine;
using namespace nodetest;

namespace {

// A 200 x 200 frame, one pixel per unit. The scene root dispatches touches; the scratch layer, a
// responder, is centred at (100, 100).
class ScratchLayerTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        useFrame(200, 200, 200, 200);
        host = std::make_unique<HeadlessHost>();
        scene = Scene::create();
        root = game::Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        layer = ScratchLayer::create();
        layer->setPosition(100, 100);
        layer->setTag(7);
        root->addChild(layer);
        host->director().runWithScene(scene);
        host->step();
    }
    void TearDown() override {
        host.reset();
        GameTest::TearDown();
    }
    // Sets the layer up with an image and a brush, and resets it.
    void setUp(bool out, std::shared_ptr<Texture> image, std::shared_ptr<Texture> brush) {
        layer->scratchOut = out;
        layer->scratchSprite = Sprite::createWithTexture(std::move(image));
        layer->brushSprite = Sprite::createWithTexture(std::move(brush));
        layer->setupScratch(true);
        layer->reset();
    }
    const Image& surfacePixels() const { return layer->renderTexture->getTexture()->image(); }

    testing_app::LogCapture quiet;
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<Scene> scene;
    game::Layer::Ptr root;
    ScratchLayer::Ptr layer;
};

// Left half opaque red, right half transparent.
std::shared_ptr<Texture> halfTexture(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) img.setPixel(x, y, {255, 0, 0, 255});
    return Texture::create(std::move(img));
}

TEST_F(ScratchLayerTest, FractionsRightAfterReset) {
    struct Case {
        const char* name;
        bool out;
        std::shared_ptr<Texture> image;
        float want;
    } cases[] = {
        {"scratch out, opaque image", true, solidTexture(64, 48, kBlue), 0},
        {"scratch out, half transparent image", true, halfTexture(64, 48), 0.5f},
        {"scratch in", false, solidTexture(64, 48, kBlue), 1},
    };
    for (auto& c : cases) {
        layer = ScratchLayer::create();
        setUp(c.out, c.image, solidTexture(8, 8, kWhite));
        EXPECT_FLOAT_EQ(layer->getPercentageTransparent(), c.want) << c.name;
        EXPECT_EQ(layer->getContentSize(), (Size{64, 48}));
        EXPECT_EQ(layer->brushSize, (Size{8, 8}));
    }
}

TEST_F(ScratchLayerTest, OpaqueBrushWipingEverywhereReportsOne) {
    setUp(true, solidTexture(64, 48, kBlue), solidTexture(16, 16, kWhite));
    EXPECT_EQ(layer->brushSprite->getBlendFunc(), BlendFunc::erase());
    for (float y = 0; y <= 48; y += 8)
        for (float x = 0; x <= 64; x += 8) {
            layer->scratchPoint = {x, y};
            layer->doScratch();
        }
    EXPECT_FLOAT_EQ(layer->getPercentageTransparent(), 1);
    // A soft (half-alpha) brush only thins the surface: below the default threshold, not transparent.
    layer->reset();
    layer->resetBrush(Sprite::createWithTexture(solidTexture(16, 16, {255, 255, 255, 128})));
    layer->scratchPoint = {32, 24};
    layer->doScratch();
    EXPECT_NEAR(surfacePixels().pixel(32, 24).a, 127, 1);
    EXPECT_FLOAT_EQ(layer->getPercentageTransparent(), 0);
    EXPECT_FLOAT_EQ(layer->getPercentageTransparent(0.5f), 256.0f / (64 * 48));
}

TEST_F(ScratchLayerTest, TouchStrokeStampsAtTheEventsAndTheFrameShowsIt) {
    setUp(true, solidTexture(64, 48, kBlue), solidTexture(8, 8, kWhite));
    root->addToTouchResponders(layer);
    host->step();
    EXPECT_PIXEL(host->lastFrame(), 100, 100, kBlue);
    // The layer spans x 68..132, y 76..124 (y up). Began at its centre, one move 20 to the right.
    ASSERT_TRUE(host->touchBegan({100, 100}));
    EXPECT_TRUE(layer->scratchBegan);
    EXPECT_EQ(layer->scratchPoint, (Vec2{32, 24}));
    host->touchMoved({120, 100});
    EXPECT_EQ(layer->scratchPoint, (Vec2{52, 24}));
    host->touchEnded({120, 100});
    EXPECT_FALSE(layer->scratchBegan);
    host->step();
    const Image& f = host->lastFrame();
    EXPECT_PIXEL(f, 100, 100, kBlack);  // stamped, the black clear colour shows through
    EXPECT_PIXEL(f, 120, 100, kBlack);
    EXPECT_PIXEL(f, 110, 100, kBlue);  // between the two events nothing is stamped
}

TEST_F(ScratchLayerTest, ScratchInBringsTheImageUnderTheBrush) {
    // Quadrants of a 64 x 64 image (top-left red, top-right green, bottom-left blue, bottom-right
    // white); an opaque 8 x 8 brush.
    setUp(false, quadrantTexture(64, 64), solidTexture(8, 8, kWhite));
    ASSERT_TRUE(layer->brushTexture);
    EXPECT_EQ(layer->brushTexture->width(), 8);
    const struct {
        Vec2 point;  // layer coordinates, y up
        int px, py;  // the surface pixel at its centre (rows from the top)
        Color4B want;
    } stamps[] = {
        {{16, 48}, 16, 16, kRed},
        {{48, 48}, 48, 16, kGreen},
        {{16, 16}, 16, 48, kBlue},
        {{48, 16}, 48, 48, kWhite},
    };
    for (const auto& s : stamps) {
        layer->scratchPoint = s.point;
        layer->doScratch();
        EXPECT_PIXEL(surfacePixels(), s.px, s.py, s.want);
        EXPECT_PIXEL(surfacePixels(), s.px, s.py + 6, kClear);  // outside the brush
    }
    // Half off the image's corner: only the part over the image comes in, nothing beyond it; the
    // same with a brush drawn scaled (the stamp then prepared by drawing into the brush target).
    auto scaled = Sprite::createWithTexture(solidTexture(4, 4, kWhite));
    scaled->setScale(2);
    for (const auto& brush : {layer->brushSprite, scaled}) {
        layer->resetBrush(brush);
        layer->reset();
        layer->scratchPoint = {0, 64};
        layer->doScratch();
        EXPECT_PIXEL(surfacePixels(), 1, 1, kRed);
        EXPECT_NEAR(layer->getPercentageTransparent(), 1 - 16.0f / (64 * 64), 1e-6);
        layer->scratchPoint = {16, 16};
        layer->doScratch();
        EXPECT_PIXEL(surfacePixels(), 16, 48, kBlue);
        EXPECT_PIXEL(surfacePixels(), 16, 54, kClear);
    }
}

TEST_F(ScratchLayerTest, SetupWithAnImageOfAnotherSizeKeepsTheSurface) {
    setUp(true, solidTexture(64, 48, kBlue), solidTexture(8, 8, kWhite));
    DrawableSurface* first = layer->renderTexture.get();
    layer->scratchSprite = Sprite::createWithTexture(solidTexture(100, 30, kRed));
    layer->setupScratch();
    EXPECT_EQ(layer->getContentSize(), (Size{100, 30}));
    EXPECT_EQ(layer->renderTexture.get(), first);
    EXPECT_EQ(layer->renderTexture->width(), 64);
    EXPECT_EQ(layer->renderTexture->height(), 48);
    int surfaces = 0;
    for (const auto& child : layer->getChildren()) surfaces += child == layer->renderTexture;
    EXPECT_EQ(surfaces, 1);
}

TEST_F(ScratchLayerTest, SecondResetBrushReplacesTheBrushTarget) {
    setUp(false, solidTexture(64, 48, kBlue), solidTexture(8, 8, kWhite));
    std::weak_ptr<RenderTexture> first = layer->brushTexture;
    auto bigger = Sprite::createWithTexture(solidTexture(8, 8, kWhite));
    bigger->setScale(2);
    layer->resetBrush(bigger);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(layer->brushTexture->width(), 16);
    EXPECT_EQ(layer->brushSize, (Size{16, 16}));
    EXPECT_EQ(layer->brushSprite, bigger);
}

TEST_F(ScratchLayerTest, EnterAndExitLogAndExitFreesTheBrushTarget) {
    testing_app::LogCapture log;
    setUp(false, solidTexture(64, 48, kBlue), solidTexture(8, 8, kWhite));
    layer->removeFromParent();
    EXPECT_FALSE(layer->brushTexture);
    root->addChild(layer);
    EXPECT_EQ(log.lines, (testing_app::Lines{"unregister scratch tick callback for layer tag 7",
                                             "register scratch tick callback for layer tag 7"}));
}

TEST_F(ScratchLayerTest, MisuseIsAnError) {
    EXPECT_THROW(layer->reset(), std::logic_error);
    EXPECT_THROW(layer->doScratch(), std::logic_error);
    EXPECT_THROW(layer->getPercentageTransparent(), std::logic_error);
    EXPECT_THROW(layer->setupScratch(), std::logic_error);
    EXPECT_THROW(layer->resetBrush(nullptr), std::invalid_argument);
}

TEST_F(ScratchLayerTest, PainterStrokeOnTheLayer) {
    // What the tools do: a painter brings the image in on the layer's surface, half strength,
    // painted back over itself, and the layer reports the fraction.
    setUp(false, solidTexture(64, 48, kBlue), solidTexture(8, 8, kWhite));
    auto painter = BrushPainter::create(Sprite::createWithTexture(solidTexture(8, 8, kWhite)));
    painter->getBrush()->setOpacity(153);
    painter->setType(BrushPainter::Type::Brush, true);
    painter->saveCanvas(*layer->renderTexture);
    // The layer spans world x 68..132 at y 100.
    for (float x : {80.0f, 120.0f, 80.0f})
        painter->paint(*layer->scratchSprite, *layer->renderTexture, {x, 100});
    painter->free();
    EXPECT_PIXEL(surfacePixels(), 32, 24, (Color4B{0, 0, 153, 153}));
    EXPECT_GT(layer->getPercentageTransparent(), 0.5f);
    EXPECT_LT(layer->getPercentageTransparent(), 1);
}

}  // namespace
