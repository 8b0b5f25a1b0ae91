/*
 * Runs particle systems as nodes in a live scene, driven frame by frame by a headless host, and
 * checks counts, pixels, timers and reported errors. A test writes a plist into a temporary
 * folder, creates the system from it, adds it to the scene and steps the host, which updates and
 * draws it. Results are read from the system, from its emitter or from the last frame. The
 * director, file access, texture cache and seed counter are shared by the process, so the fixture
 * resets them around the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/LogCapture.h"
#include "engine/render/TextureCache.h"
#include "nodes_support.h"

namespace {

using namespace engine;
using namespace nodetest;

constexpr int kW = 100, kH = 100;

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           "\n</dict></plist>\n";
}

// 10 particles living 12.5 frames each, 48 a second: floor(0.8 n) emitted by frame n, each living 12
// updates. Standing still (no speed, no gravity), size 10, white.
std::string counting(const std::string& extra = {}) {
    // The texture file is never written, so a system made from this gets the fallback dot and logs
    // a line unless the test sets its own texture. Extra keys go into the same dict.
    return plist(R"(<key>maxParticles</key><integer>10</integer>
        <key>particleLifespan</key><real>0.2083333333</real>
        <key>startParticleSize</key><real>10</real>
        <key>textureFileName</key><string>none.png</string>)" +
                 extra);
}

// Gives each test a fresh director with a running scene, a host to step it and an empty error
// list.
class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        FileUtils::shared().reset();
        TextureCache::resetShared();
        // Seeds are handed out by a shared counter, so without this they would depend on which
        // tests ran before.
        ParticleSystem::resetSeedCounter();
        FileUtils::shared().setResourceRoot(folder.path());
        // Collects the messages instead of passing them on, so a test can require that there are
        // none or exactly one. The previous handler is kept for TearDown.
        old_ = setErrorHandler([this](const std::string& m, std::exception_ptr) { errors.push_back(m); });
        useFrame(kW, kH, kW, kH);
        host_ = std::make_unique<HeadlessHost>();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }
    void TearDown() override {
        host_.reset();
        Director::reset();
        FileUtils::shared().reset();
        TextureCache::resetShared();
        // Has to be undone before the fixture goes, because the installed handler captures this.
        // As the last step, it still lets errors raised during the teardown land in the list.
        setErrorHandler(std::move(old_));
    }

    std::shared_ptr<ParticleSystem> load(const std::string& name, const std::string& text) {
        // A name can be used again: the drawing test writes the same file for each of its cases
        // and expects the new text to be read. The result is null when the plist cannot be used.
        folder.write(name, text);
        return ParticleSystem::create(name);
    }
    // Scene y runs upwards and pixel rows run downwards, so y = 57 is row 43. y has to be above 0,
    // since 0 would ask for row 100 of rows 0 to 99.
    Color4B at(float x, float y) const { return host_->lastFrame().pixel(int(x), int(kH - y)); }

    // Declared first and so destroyed last, after the scene and the host.
    testing_io::TempFolder folder;
    LogCapture log;
    std::unique_ptr<HeadlessHost> host_;  // made after the director reset
    std::shared_ptr<Scene> scene;
    std::vector<std::string> errors;

  private:
    ErrorHandler old_;
};

TEST_F(ParticleSystemTest, CountsAfterFramesInTheTree) {
    auto system = load("count.plist", counting());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getTotalParticles(), 10u);
    EXPECT_TRUE(system->isActive());
    host_->step(3);  // not in the tree yet: nothing runs
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene->addChild(system);
    // Frames count from addChild, not from creation: the three steps before it leave no trace. At
    // frame 60, 48 were emitted and 38 have expired, which leaves 10.
    const std::pair<int, size_t> expected[] = {{1, 0}, {2, 1}, {5, 4}, {12, 9}, {13, 10}, {16, 9}, {60, 10}};
    int frame = 0;
    for (auto [n, count] : expected) {
        host_->step(n - frame);
        frame = n;
        EXPECT_EQ(system->getParticleCount(), count) << "after frame " << n;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmitted) {
    auto parent = Node::create();
    parent->setPosition(10, 20);
    scene->addChild(parent);
    auto system = load("free.plist", counting());
    system->setPosition(0, 0);
    parent->addChild(system);
    // Each frame the node moves 1 to the right after the particles were updated.
    for (int i = 0; i < 6; ++i) {
        host_->step(1);
        system->setPositionX(system->getPositionX() + 1);
    }
    // Frame n (from 2) emits at the world position the node had during it: x = 10 + (n - 1).
    auto particles = system->emitter().particles();
    ASSERT_EQ(particles.size(), 4u);  // frames 2, 3, 4 and 5 (one each), then 6 emits none
    EXPECT_EQ(particles[0].position, Vec2(11, 20));
    EXPECT_EQ(particles[3].position, Vec2(14, 20));

    // Relative particles sit at the node's own origin and go along with it.
    auto relative = load("relative.plist", counting());
    relative->setPositionType(PositionType::Relative);
    relative->setPosition(30, 40);
    parent->addChild(relative);
    host_->step(5);
    // Changing the node's position does not touch the stored particle positions; with no speed
    // they stay at exactly (0, 0).
    relative->setPosition(50, 40);
    for (const Particle& p : relative->emitter().particles()) EXPECT_EQ(p.position, Vec2(0, 0));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ParticleSystemTest, DrawsTintedParticlesAtTheEmitter) {
    struct Case {
        const char* what;
        std::string extra;
        PositionType type;
        // Expected pixel where the particles overlap. The additive case gives 2 * 0.25 * 255 =
        // 127.5, hence 128; opaque ones stay at full value however many overlap.
        Color4B centre;
    };
    const Case cases[] = {
        {"white, free", "", PositionType::Free, {255, 255, 255, 255}},
        {"red, relative",
         "<key>startColorGreen</key><real>0</real><key>startColorBlue</key><real>0</real>",
         PositionType::Relative,
         {255, 0, 0, 255}},
        // Additive, a quarter alpha, on black: the two particles add up to half the colour.
        {"additive, quarter alpha",
         "<key>startColorAlpha</key><real>0.25</real>"
         "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</"
         "integer>",
         PositionType::Free,
         {128, 128, 128, 255}},
    };
    // A plain opaque white texture, so the centre pixel shows the tint exactly.
    Image white(8, 8);
    white.fill(0xffffffff);
    // The image is moved into the texture, so it is made once here and shared by the cases.
    auto texture = Texture::create(std::move(white));
    for (const Case& c : cases) {
        // Takes away the previous case's particles, which would otherwise be drawn at the same
        // spot and add to the colour.
        scene->removeAllChildren();
        auto system = load("draw.plist", counting(c.extra));
        system->setPositionType(c.type);
        system->setTexture(texture);
        auto parent = Node::create();
        parent->setPosition(20, 10);
        scene->addChild(parent);
        system->setPosition(30, 40);  // world (50, 50)
        parent->addChild(system);
        // Three frames emit floor(2.4) = 2 particles. Both sit at the centre and cover y from 45
        // to 55, so the pixel at 57 stays black.
        host_->step(3);
        ASSERT_EQ(system->getParticleCount(), 2u) << c.what;  // on top of each other
        Color4B centre = at(50, 50);
        EXPECT_NEAR(centre.r, c.centre.r, 2) << c.what;
        EXPECT_NEAR(centre.g, c.centre.g, 2) << c.what;
        EXPECT_NEAR(centre.b, c.centre.b, 2) << c.what;
        EXPECT_EQ(at(50, 57), kBlack) << c.what;  // outside the 10 x 10 square
        EXPECT_EQ(at(30, 30), kBlack) << c.what;
    }
    EXPECT_TRUE(errors.empty());
}

// With a clip rectangle the particles show only inside it: the left half of the square here.
TEST_F(ParticleSystemTest, AClipRectangleKeepsTheParticlesInsideIt) {
    Image white(8, 8);
    white.fill(0xffffffff);
    auto system = load("clip.plist", counting());
    system->setTexture(Texture::create(std::move(white)));
    system->setPosition(50, 50);
    // The rectangle is in scene coordinates, not relative to the node: it ends at x = 50, while
    // the square reaches from 45 to 55. So 47 shows and 52 does not.
    system->setClipRect(Rect(0, 0, 50, 100));
    scene->addChild(system);
    host_->step(3);
    ASSERT_GT(system->getParticleCount(), 0u);
    EXPECT_EQ(at(47, 50), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(at(52, 50), kBlack);
}

TEST_F(ParticleSystemTest, MissingTextureFallsBackToASoftDot) {
    auto system = load("dot.plist", counting());
    ASSERT_TRUE(system);
    // Both sides must be the same object, so the fallback is shared between calls rather than made
    // anew.
    EXPECT_EQ(system->getTexture(), ParticleSystem::fallbackTexture());
    // Guards the back() below, which needs a line to exist. The message has to name the file, so
    // that a wrong path in a plist can be found.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("none.png"), std::string::npos) << log.lines.back();
    // The dot is opaque in the middle and fully transparent in the corner, so no square edge
    // shows.
    const Image& dot = system->getTexture()->image();
    EXPECT_GT(dot.pixel(16, 16).a, 240);
    EXPECT_EQ(dot.pixel(0, 0).a, 0);
    scene->addChild(system);
    system->setPosition(50, 50);
    host_->step(3);
    EXPECT_GT(at(50, 50).r, 200);
    EXPECT_EQ(at(50, 56).r, 0);

    // A missing texture still gives a working system, but a missing plist or one whose root is not
    // a dict gives null.
    EXPECT_EQ(ParticleSystem::create("nowhere.plist"), nullptr);
    EXPECT_EQ(load("bad.plist", "<plist><array/></plist>"), nullptr);
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndThenFramesStandStill) {
    auto system = load("stop.plist", counting());
    scene->addChild(system);
    host_->step(20);
    EXPECT_EQ(system->getParticleCount(), 10u);
    system->stop();
    EXPECT_FALSE(system->isActive());
    // No new particles; the live ones run out their 12 updates.
    size_t last = system->getParticleCount();
    // The youngest particle came at frame 20 and lasts until frame 31, so the twelfth step, frame
    // 32, is the first with none. The check after the first step shows that stop() did not clear
    // them at once.
    for (int i = 0; i < 12; ++i) {
        host_->step(1);
        EXPECT_LE(system->getParticleCount(), last);
        if (i == 0) {
            EXPECT_GT(system->getParticleCount(), 0u);
        }
        last = system->getParticleCount();
    }
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isIdle());
    // step() returns the number of frames drawn. An idle system must not ask for redraws, while
    // after resetSystem() each frame is drawn again, so the later step(2) gives 2.
    EXPECT_EQ(host_->step(10), 0) << "an idle system draws no frame";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    host_->step(5);
    EXPECT_EQ(system->getParticleCount(), 4u);
    EXPECT_EQ(host_->step(2), 2);
}

TEST_F(ParticleSystemTest, RemovalEndsItsTick) {
    auto system = load("remove.plist", counting());
    std::weak_ptr<ParticleSystem> weak = system;
    scene->addChild(system);
    host_->step(5);
    EXPECT_EQ(system->getNumberOfTimers(), 1u);

    // Removed without cleanup, it stands still and runs on when it comes back.
    system->removeFromParent(false);
    EXPECT_EQ(system->getNumberOfTimers(), 0u);
    host_->step(5);
    EXPECT_EQ(system->getParticleCount(), 4u);
    scene->addChild(system);
    host_->step(2);
    EXPECT_EQ(system->getParticleCount(), 5u);  // frame 6 emits none, frame 7 one

    system->removeFromParent();
    // Asked while the system still exists, since the pointer serves as the key for the lookup.
    EXPECT_EQ(Director::shared().getScheduler().timerCount(system.get()), 0u);
    system.reset();
    // The test's own pointer was the last owner, so neither the scene nor the scheduler may still
    // hold the system. The frames after it would run any tick left behind.
    EXPECT_TRUE(weak.expired());
    host_->step(5);
    EXPECT_EQ(Director::shared().getScheduler().totalTimerCount(), 0u);
}

TEST_F(ParticleSystemTest, SeedsDifferPerSystemAndRepeatPerRun) {
    const std::string spread = counting(
        "<key>speed</key><real>50</real><key>angleVariance</key><real>180</real>"
        "<key>sourcePositionVariancex</key><real>5</real>");
    auto positions = [&] {
        // Both runs then hand out the same two seeds; without the reset the second pair would get
        // later ones and other positions.
        ParticleSystem::resetSeedCounter();
        scene->removeAllChildren();
        // Created one after the other, so a gets its seed before b in each run.
        auto a = load("a.plist", spread), b = load("b.plist", spread);
        EXPECT_NE(a->getSeed(), b->getSeed());
        scene->addChild(a);
        scene->addChild(b);
        // Ten frames emit floor(8.0) = 8 particles per system, and none has reached its 12 updates
        // yet, so the first 8 positions belong to a and the last 8 to b.
        host_->step(10);
        std::vector<Vec2> out;
        for (auto* s : {a.get(), b.get()})
            for (const Particle& p : s->emitter().particles()) out.push_back(p.position);
        return out;
    };
    std::vector<Vec2> first = positions();
    ASSERT_EQ(first.size(), 16u);  // 8 each
    EXPECT_NE(std::vector<Vec2>(first.begin(), first.begin() + 8),
              std::vector<Vec2>(first.begin() + 8, first.end()));
    EXPECT_EQ(positions(), first);
}

TEST_F(ParticleSystemTest, UnsupportedBlendIsOneErrorAndDrawsNothing) {
    auto system = load("blend.plist", counting("<key>blendFuncSource</key><integer>774</integer>"
                                               "<key>blendFuncDestination</key><integer>0</integer>"));
    ASSERT_TRUE(system);
    // The error comes while loading, before any drawing, and the system is created all the same.
    // It must not be repeated per frame: after 20 drawn frames the count is still 1.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("(DST_COLOR, ZERO)"), std::string::npos) << errors[0];
    scene->addChild(system);
    system->setPosition(50, 50);
    host_->step(20);
    // The simulation goes on and only the drawing is left out, which is why one step is enough to
    // show particles once the blend is changed.
    EXPECT_GT(system->getParticleCount(), 0u);
    EXPECT_EQ(at(50, 50), kBlack);
    EXPECT_EQ(errors.size(), 1u);

    // A supported pair draws again.
    system->setBlendFunc(BlendFunc::additive());
    host_->step(1);
    EXPECT_GT(at(50, 50).r, 100);
    EXPECT_EQ(errors.size(), 1u);

    // A number that names no blend factor is reported at load as well, with the number itself in
    // the message, and again leaves a usable system.
    auto unknown = load("unknown.plist", counting("<key>blendFuncSource</key><integer>12345</integer>"));
    ASSERT_TRUE(unknown);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("12345"), std::string::npos) << errors[1];
}

}  // namespace
