#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/core/Scene.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/RenderPool.h"
#include "nodes_support.h"

using namespace engine;
using namespace nodetest;

namespace {

class DamageTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
};

// The first differing pixel, or -1.
long firstDifference(const Image& a, const Image& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.row(y)[x] != b.row(y)[x]) return long(y) * a.width() + x;
    return -1;
}

// A seeded run of moves, adds, removes, reorders and look changes; after every frame the damaged-region
// frame must equal a full redraw of the same scene, pixel for pixel.
void runSequence(unsigned seed, RenderPool* pool) {
    useFrame(320, 240, 160, 120);  // two pixels per unit: fractional positions land between pixels
    HeadlessHost host;
    host.renderer().setPool(pool);
    Renderer reference(host.director().getView());
    reference.setDamageTracking(false);
    reference.setOcclusionCulling(false);

    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };

    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({30, 60, 90, 255}, 160, 120), -10);
    std::vector<std::shared_ptr<Texture>> textures = {softTexture(24, 36, {255, 120, 0, 255}),
                                                      softTexture(16, 16, {0, 200, 255, 255}),
                                                      quadrantTexture(20, 12),
                                                      // large and opaque: hides whole tiles under it
                                                      solidTexture(60, 45, {200, 50, 50, 255})};
    auto clip = ClippingNode::create(Sprite::createWithTexture(softTexture(60, 50, kWhite)));
    clip->getStencil()->setPosition(100, 60);
    clip->setAlphaThreshold(0.3f);
    scene->addChild(clip, 5);
    auto rt = RenderTexture::create(30, 20);
    rt->clear({0, 255, 0, 200});
    rt->setPosition(30, 90);
    scene->addChild(rt, 3);
    auto label = Label::create("Hi", "Helvetica", 14);
    label->setPosition(120, 20);
    scene->addChild(label, 7);

    std::vector<Sprite::Ptr> sprites;
    auto addSprite = [&](Node* parent) {
        auto s = Sprite::createWithTexture(textures[pick(textures.size())]);
        s->setPosition(uni(0, 160), uni(0, 120));
        s->setRotation(pick(3) == 0 ? uni(-180, 180) : 0);
        s->setScale(uni(0.6f, 1.8f));
        parent->addChild(s, int(pick(9)) - 4);
        sprites.push_back(s);
    };
    for (int i = 0; i < 12; ++i) addSprite(i % 4 == 0 ? static_cast<Node*>(clip.get()) : scene.get());
    host.director().runWithScene(scene);

    int partial = 0;
    for (int frame = 0; frame < 80; ++frame) {
        const int changes = 1 + int(pick(3));
        for (int c = 0; c < changes; ++c) {
            Sprite& s = *sprites[pick(sprites.size())];
            switch (pick(14)) {
                case 0:
                    s.setPosition(s.getPosition() + Vec2{uni(-6, 6), uni(-6, 6)});
                    break;
                case 1:
                    s.setRotation(s.getRotation() + uni(-20, 20));
                    break;
                case 2:
                    s.setOpacity(uint8_t(pick(256)));
                    break;
                case 3:
                    s.setColor({uint8_t(pick(256)), 255, uint8_t(pick(256))});
                    break;
                case 4:
                    s.setVisible(!s.isVisible());
                    break;
                case 5:
                    s.setLocalZOrder(int(pick(9)) - 4);
                    break;
                case 6:
                    addSprite(pick(3) == 0 ? static_cast<Node*>(clip.get()) : scene.get());
                    break;
                case 7:
                    if (sprites.size() > 4) {
                        size_t i = pick(sprites.size());
                        sprites[i]->removeFromParent();
                        sprites.erase(sprites.begin() + long(i));
                    }
                    break;
                case 8:
                    s.setFlippedX(!s.isFlippedX());
                    break;
                case 9:
                    clip->getStencil()->setPosition(clip->getStencil()->getPosition() + Vec2{uni(-5, 5), 0});
                    break;
                case 10: {
                    auto dot = ColorLayer::create({255, 0, 255, 255}, 4, 4);
                    dot->setPosition(uni(0, 26), uni(0, 16));
                    rt->begin();
                    rt->drawNode(*dot);
                    rt->end();
                    break;
                }
                case 12:  // between the stencil and a plain rectangular clip
                    clip->setAlphaThreshold(clip->getAlphaThreshold() < 1 ? 1.0f : 0.3f);
                    break;
                case 11:
                    label->setString(frame % 2 ? "Hello" : "Hi!");
                    break;
                case 13: {  // paint into a texture and say where; now and then more often than listed
                    Texture& t = *textures[pick(textures.size())];
                    Image& img = t.pixels();
                    for (int n = pick(5) == 0 ? 40 : 1; n > 0; --n) {
                        const PixelRect r =
                            PixelRect{int(pick(size_t(img.width()))), int(pick(size_t(img.height()))),
                                      1 + int(pick(6)), 1 + int(pick(6))}
                                .intersect({0, 0, img.width(), img.height()});
                        const Color4B c{uint8_t(pick(256)), uint8_t(pick(256)), uint8_t(pick(256)), 255};
                        for (int y = r.y; y < r.bottom(); ++y)
                            for (int x = r.x; x < r.right(); ++x) img.setPixel(x, y, c);
                        Renderer::textureChanged(t, r);
                    }
                    break;
                }
            }
        }
        // (A change may undo itself, or change nothing; then nothing is drawn.)
        if (host.step() == 1 && !host.renderer().lastFrameFull()) ++partial;
        reference.renderScene(*scene);
        const long diff = firstDifference(host.lastFrame(), reference.frame());
        ASSERT_EQ(diff, -1) << "frame " << frame << ": pixel (" << diff % 320 << ", " << diff / 320 << ") "
                            << std::hex << host.lastFrame().data()[diff] << " want "
                            << reference.frame().data()[diff];
    }
    EXPECT_GT(partial, 40) << "most frames redraw only their damaged region";

    // A frame in which nothing changed is not drawn at all.
    EXPECT_EQ(host.step(3), 0);
}

TEST_F(DamageTest, DamagedRegionFramesEqualFullRedraws) {
    for (unsigned seed : {1u, 2u, 3u, 7u, 11u, 12u}) {
        SCOPED_TRACE(seed);
        runSequence(seed, nullptr);
        Director::reset();
    }
}

// A texture painted in one place and reported with that part damages only where the part shows on
// each sprite that draws it (here one sprite drawn 4x), not the whole sprite.
TEST_F(DamageTest, APaintedPartOfATextureDamagesOnlyWhereItShows) {
    useFrame(512, 512, 512, 512);
    HeadlessHost host;
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({30, 60, 90, 255}, 512, 512), -10);
    auto canvas = solidTexture(100, 100, {0, 0, 0, 0});
    auto big = Sprite::createWithTexture(canvas);
    big->setScale(4);
    big->setPosition(256, 256);
    scene->addChild(big);
    host.director().runWithScene(scene);
    host.step();
    Image& img = canvas->pixels();
    for (int y = 10; y < 14; ++y)
        for (int x = 20; x < 24; ++x) img.setPixel(x, y, {255, 0, 0, 255});
    Renderer::textureChanged(*canvas, {20, 10, 4, 4});
    ASSERT_EQ(host.step(), 1);
    EXPECT_FALSE(host.renderer().lastFrameFull());
    EXPECT_LE(host.renderer().lastDamagedPixels(), 24 * 24) << "the painted 16 x 16 pixels and their fringe";
    // The painted part shows, 4x, in the sprite's top-left corner.
    EXPECT_TRUE(near(host.lastFrame().pixel(56 + 20 * 4 + 8, 56 + 10 * 4 + 8), {255, 0, 0, 255}));
    // A report that names no part damages the whole sprite again.
    Renderer::textureChanged(*canvas);
    ASSERT_EQ(host.step(), 1);
    EXPECT_GE(host.renderer().lastDamagedPixels(), 400 * 400);
}

// Drawing into a render texture changes only what the pass drew: a dot painted into a large canvas
// (a stroke in the design studio) damages the dot where the canvas shows it, not the whole canvas.
TEST_F(DamageTest, ADrawIntoARenderTextureDamagesOnlyWhatItDrew) {
    useFrame(512, 512, 512, 512);
    HeadlessHost host;
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({30, 60, 90, 255}, 512, 512), -10);
    auto canvas = RenderTexture::create(100, 100);
    canvas->setScale(4);
    canvas->setPosition(256, 256);
    scene->addChild(canvas);
    host.director().runWithScene(scene);
    host.step();
    auto dot = Sprite::createWithTexture(solidTexture(4, 4, {255, 0, 0, 255}));
    dot->setPosition(22, 88);  // canvas units, y up: pixels 20-23 across, rows 10-13 down
    canvas->begin();
    canvas->drawNode(*dot);
    canvas->end();
    ASSERT_EQ(host.step(), 1);
    EXPECT_FALSE(host.renderer().lastFrameFull());
    // The dot's 16 x 16 pixels with the fringes of its sampling and of the canvas's, against the whole
    // canvas's 400 x 400 when the pass reported everything.
    EXPECT_LE(host.renderer().lastDamagedPixels(), 40 * 40);
    EXPECT_TRUE(near(host.lastFrame().pixel(56 + 20 * 4 + 8, 56 + 10 * 4 + 8), {255, 0, 0, 255}));
    // A pass that draws nothing changes nothing.
    canvas->begin();
    canvas->end();
    EXPECT_EQ(host.step(), 0);
}

TEST_F(DamageTest, BandsAcrossThreadsGiveTheSameFrames) {
    RenderPool pool(3, 1024);  // small pictures spread too
    runSequence(7, &pool);
}

// Where an op paints opaque pixels they are copied over what lies under them instead of blended:
// opaque and soft-edged pictures at whole pixels (pixman's copies) and scaled (the span loop), over
// an opaque fill, moved in whole and half pixels, give the painter's frames pixel for pixel, redrawn
// whole or where damaged.
TEST_F(DamageTest, OpaquePartsCopiedOverWhatLiesUnderGiveThePaintersFrames) {
    useFrame(192, 160, 192, 160);
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage);
        HeadlessHost host;
        host.renderer().setDamageTracking(damage);
        Renderer reference(host.director().getView());
        reference.setDamageTracking(false);
        reference.setOcclusionCulling(false);
        auto scene = Scene::create();
        scene->addChild(ColorLayer::create({30, 60, 90, 255}, 192, 160), -1);
        std::vector<Sprite::Ptr> sprites;
        const std::shared_ptr<Texture> textures[] = {solidTexture(70, 50, {200, 50, 50, 255}),
                                                     softTexture(60, 80, {255, 200, 0, 255}),
                                                     softTexture(40, 40, {0, 120, 255, 255})};
        for (int i = 0; i < 6; ++i) {
            auto s = Sprite::createWithTexture(textures[i % 3]);
            s->setPosition(float(30 + i * 25), float(40 + (i * 37) % 80));
            if (i >= 4) s->setScale(i == 4 ? 2.0f : 1.3f);
            scene->addChild(s, i);
            sprites.push_back(s);
        }
        host.director().runWithScene(scene);
        for (int frame = 0; frame < 24; ++frame) {
            Sprite& s = *sprites[size_t(frame) % sprites.size()];
            s.setPosition(s.getPosition() + Vec2{frame % 4 == 3 ? 0.5f : 3.0f, frame % 2 ? -2.0f : 1.0f});
            host.step();
            reference.renderScene(*scene);
            const long diff = firstDifference(host.lastFrame(), reference.frame());
            ASSERT_EQ(diff, -1) << "frame " << frame << ": pixel (" << diff % 192 << ", " << diff / 192
                                << ")";
        }
        Director::reset();
        useFrame(192, 160, 192, 160);
    }
}

// Still rasters: none in the frame a quad stops in, one only once redrawing it piecemeal has cost as
// much, a few per frame, all within the memory budget; the frames equal full redraws throughout.
TEST_F(DamageTest, StillRastersAreBuiltOnlyWhereTheyPayWithinTheirBudgets) {
    struct Frame {
        size_t count, builtBytes;
    };
    // Runs `frames` frames, `move` changing the scene before each; checks every frame against a full
    // redraw and the budgets.
    auto run = [&](Scene& scene, size_t budget, int frames, const std::function<void(int)>& move) {
        useFrame(320, 240, 160, 120);  // two pixels a unit: every sprite is scaled, so worth a raster
        HeadlessHost host;
        host.renderer().setRasterBudget(budget);
        Renderer reference(host.director().getView());
        reference.setDamageTracking(false);
        host.director().runWithScene(std::static_pointer_cast<Scene>(scene.shared_from_this()));
        std::vector<Frame> out;
        for (int frame = 0; frame < frames; ++frame) {
            move(frame);
            host.step();
            const Renderer::RasterStats stats = host.renderer().rasterStats();
            out.push_back({stats.count, stats.builtBytes});
            EXPECT_LE(stats.bytes, budget);
            reference.renderScene(scene);
            EXPECT_EQ(firstDifference(host.lastFrame(), reference.frame()), -1) << "frame " << frame;
        }
        Director::reset();
        return out;
    };

    {
        // A picture under a small moving dot: redrawn only where the dot was and is, it earns its
        // raster only after many frames. One larger than a quarter of the frame never does.
        auto scene = Scene::create();
        auto huge = Sprite::createWithTexture(softTexture(150, 110, {20, 90, 140, 255}));
        huge->setPosition(80, 60);
        scene->addChild(huge);
        auto big = Sprite::createWithTexture(softTexture(60, 40, {200, 90, 40, 255}));
        big->setPosition(80, 60);
        scene->addChild(big);
        auto dot = Sprite::createWithTexture(solidTexture(4, 4, kWhite));
        scene->addChild(dot, 1);
        const auto frames = run(*scene, Renderer::kDefaultRasterBudget, 48,
                                [&](int f) { dot->setPosition(60 + float(f % 2) * 6, 60); });
        for (int f = 0; f < 16; ++f) EXPECT_EQ(frames[size_t(f)].count, 0u) << "frame " << f;
        EXPECT_EQ(frames.back().count, 1u);
    }
    for (size_t budget : {Renderer::kDefaultRasterBudget, size_t(60000)}) {
        // Six large pictures and a bar jumping about over them, redrawing much of each again and
        // again: they earn rasters, a few a frame.
        SCOPED_TRACE(budget);
        auto scene = Scene::create();
        for (int i = 0; i < 6; ++i) {
            auto s = Sprite::createWithTexture(softTexture(50, 56, {uint8_t(40 * i), 200, 90, 255}));
            s->setPosition(28 + float(i % 3) * 52, 30 + float(i / 3) * 60);
            scene->addChild(s);
        }
        auto bar = Sprite::createWithTexture(solidTexture(8, 120, kWhite));
        bar->setAnchorPoint({0, 0});
        scene->addChild(bar, 1);
        const size_t frameBytes = 320 * 240 * 4, spriteBytes = (2 * 50 + 4) * (2 * 56 + 4) * 4;
        const auto frames = run(*scene, budget, 24, [&](int f) { bar->setPositionX(float(f * 37 % 150)); });
        EXPECT_EQ(frames[0].count, 0u);  // drawn whole
        EXPECT_EQ(frames[1].count, 0u);  // the first redraw
        for (const Frame& f : frames) EXPECT_LE(f.builtBytes, frameBytes / 4);
        EXPECT_EQ(frames.back().count, std::min<size_t>(6, budget / spriteBytes));
    }
}

}  // namespace

// A scene drawn ahead while another one shows: a band per call, then its first frame starts from that
// picture. What changed in between is drawn again, and the frame equals a full redraw of the scene.
TEST_F(DamageTest, AScenePreparedAheadShowsAsAFullRedrawWouldAfterItChanged) {
    useFrame(320, 240, 160, 120);
    HeadlessHost host;
    Renderer reference(host.director().getView());
    reference.setDamageTracking(false);
    auto shown = Scene::create();
    shown->addChild(ColorLayer::create({200, 200, 200, 255}, 160, 120));
    host.director().runWithScene(shown);
    host.step();

    auto next = Scene::create();
    next->addChild(ColorLayer::create({30, 60, 90, 255}, 160, 120), -10);
    auto canvas = solidTexture(40, 40, {255, 120, 0, 255});
    auto still = Sprite::createWithTexture(canvas);
    still->setPosition(40, 60);
    next->addChild(still);
    auto moving = Sprite::createWithTexture(softTexture(24, 24, kWhite));
    moving->setPosition(100, 30);
    next->addChild(moving);
    Renderer& renderer = host.renderer();
    for (int band = 1; band < Renderer::kPrepareBands; ++band) EXPECT_FALSE(renderer.prepare(*next));
    EXPECT_TRUE(renderer.prepare(*next));
    EXPECT_TRUE(renderer.prepared(*next));
    host.step();  // the shown scene is drawn on as before
    EXPECT_TRUE(near(host.lastFrame().pixel(10, 10), {200, 200, 200, 255}));

    moving->setPosition(120, 80);
    // Pixels changed without a report are not seen: the still sprite comes from the prepared picture.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) canvas->pixels().setPixel(x, y, {0, 0, 0, 255});
    host.director().replaceScene(next);
    EXPECT_EQ(host.step(), 0) << "the step that brings a scene in runs its entering only";
    ASSERT_EQ(host.step(), 1);
    EXPECT_TRUE(renderer.lastFrameFull()) << "the whole frame is new";
    EXPECT_TRUE(near(host.lastFrame().pixel(80, 120), {255, 120, 0, 255}));
    Renderer::textureChanged(*canvas);
    host.step();
    reference.renderScene(*next);
    EXPECT_EQ(firstDifference(host.lastFrame(), reference.frame()), -1);
}

// A picture prepared for a scene that went is not taken for another scene; invalidate() drops it.
TEST_F(DamageTest, APreparedPictureBelongsToItsSceneOnly) {
    useFrame(64, 64, 64, 64);
    HeadlessHost host;
    Renderer& renderer = host.renderer();
    auto red = Scene::create();
    red->addChild(ColorLayer::create({255, 0, 0, 255}, 64, 64));
    while (!renderer.prepare(*red)) {
    }
    red.reset();
    auto blue = Scene::create();
    blue->addChild(ColorLayer::create({0, 0, 255, 255}, 64, 64));
    EXPECT_FALSE(renderer.prepared(*blue));
    while (!renderer.prepare(*blue)) {
    }
    renderer.invalidate();
    EXPECT_FALSE(renderer.prepared(*blue));
    host.director().runWithScene(blue);
    host.step();
    EXPECT_TRUE(near(host.lastFrame().pixel(32, 32), {0, 0, 255, 255}));
}
