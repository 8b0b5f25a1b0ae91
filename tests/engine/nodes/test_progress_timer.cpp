/*
 * Checks a bar-type progress timer in three ways: the fraction of its sprite it reports as shown,
 * the pixels it draws, and its motion under an action. The first test compares rectangles as
 * numbers and draws nothing. The other two share a fixture that sets up a director, a scene and a
 * headless host; they put a timer into the scene, step the host and read colours back from the
 * last frame. Two-coloured textures reveal which part of the picture is visible as well as where
 * it lands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "nodes_support.h"

namespace {

using namespace engine;
using namespace nodetest;

// The frame and the design size are both set to these values, so one unit is one pixel and world
// points become pixels without scaling.
constexpr int kW = 80, kH = 40;

// 40 x 20 texels: left half red, right half green; or top half red, bottom half green.
std::shared_ptr<Texture> halves(bool vertical) {
    Image image(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, (vertical ? y < 10 : x < 20) ? kRed : kGreen);
    auto texture = Texture::create(std::move(image));
    // Without blending between texels, a probe near the seam reads pure red or pure green.
    texture->setSampling(Sampling::Nearest);
    return texture;
}

class ProgressTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        // The handler captures this fixture, so TearDown puts the old one back before the fixture
        // goes away.
        old_ = setErrorHandler([this](const std::string& m, std::exception_ptr) { errors.push_back(m); });
        useFrame(kW, kH, kW, kH);
        host_ = std::make_unique<HeadlessHost>();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }
    void TearDown() override {
        // The host is released before the director is reset, the reverse of the order in SetUp.
        host_.reset();
        Director::reset();
        setErrorHandler(std::move(old_));
    }

    // A timer over the 40 x 20 sprite with its lower-left corner at (20, 10).
    std::shared_ptr<ProgressTimer> addTimer(bool vertical, Vec2 midpoint, Vec2 rate, float percentage) {
        auto timer = ProgressTimer::create(Sprite::createWithTexture(halves(vertical)));
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        timer->setPercentage(percentage);
        timer->setAnchorPoint({0, 0});
        timer->setPosition(20, 10);
        scene->addChild(timer);
        return timer;
    }
    // The frame pixel under world point (x, y).
    Color4B at(float x, float y) const { return host_->lastFrame().pixel(int(x), int(kH - y)); }

    std::unique_ptr<HeadlessHost> host_;  // made after the director reset
    std::shared_ptr<Scene> scene;
    std::vector<std::string> errors;

  private:
    ErrorHandler old_;
};

TEST(ProgressTimerGeometry, ShownFraction) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percentage;
        Rect shown;
    };
    // An axis has a length of percentage / 100 where its rate is 1, and of 1 where its rate is 0.
    // That length is centred on the midpoint and then moved until it fits into 0..1. Midpoint 1 at
    // 25 % gives 0.875..1.125, moved back to 0.75..1; midpoint 0.2 at 60 % gives -0.1..0.5, moved
    // to 0..0.6. Y counts up from the bottom.
    const Case cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},
        {"from the left, midpoint at the bottom", {0, 0}, {1, 0}, 30, {0, 0, 0.3f, 1}},
        {"from the right", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from the centre outwards", {0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {"pushed back inside", {0.2f, 0.5f}, {1, 0}, 60, {0, 0, 0.6f, 1}},
        {"from the bottom", {0, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"from the top", {0, 1}, {0, 1}, 40, {0, 0.6f, 1, 0.4f}},
        {"both axes", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
        {"full", {0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {"over 100 is full", {0, 0.5f}, {1, 0}, 250, {0, 0, 1, 1}},
        {"below 0 is empty", {0, 0.5f}, {1, 0}, -5, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        auto timer = ProgressTimer::create(Sprite::createWithTexture(halves(false)));
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        Rect r = timer->shownFraction();
        EXPECT_NEAR(r.minX(), c.shown.minX(), 1e-6) << c.what;
        EXPECT_NEAR(r.minY(), c.shown.minY(), 1e-6) << c.what;
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-6) << c.what;
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-6) << c.what;
        // The getter returns the limited value too: after 250 it reads at most 100, after -5 at
        // least 0.
        EXPECT_GE(timer->getPercentage(), 0);
        EXPECT_LE(timer->getPercentage(), 100);
    }
}

// The sprite covers x 20..60, y 10..30 of the frame. Probes sit in the middle of each quarter of it:
// x 25, 35, 45, 55 (left to right) at y 20, or y 12.5, 17.5, 22.5, 27.5 at x 40 (bottom to top).
TEST_F(ProgressTimerTest, BarDrawsTheShownPartOfTheTexture) {
    struct Case {
        const char* what;
        bool vertical;
        Vec2 midpoint, rate;
        float percentage;
        bool flipX;
        Color4B probes[4];
    };
    const Case cases[] = {
        {"50 % from the left: the left half",
         false,
         {0, 0.5f},
         {1, 0},
         50,
         false,
         {kRed, kRed, kBlack, kBlack}},
        {"25 % from the left", false, {0, 0.5f}, {1, 0}, 25, false, {kRed, kBlack, kBlack, kBlack}},
        {"75 % from the left", false, {0, 0}, {1, 0}, 75, false, {kRed, kRed, kGreen, kBlack}},
        {"50 % from the right", false, {1, 0.5f}, {1, 0}, 50, false, {kBlack, kBlack, kGreen, kGreen}},
        {"flipped, 50 % from the left", false, {0, 0.5f}, {1, 0}, 50, true, {kGreen, kGreen, kBlack, kBlack}},
        {"100 %", false, {0, 0.5f}, {1, 0}, 100, false, {kRed, kRed, kGreen, kGreen}},
        {"0 %", false, {0, 0.5f}, {1, 0}, 0, false, {kBlack, kBlack, kBlack, kBlack}},
        // Top half red: from the bottom the green half shows first.
        {"50 % from the bottom", true, {0, 0}, {0, 1}, 50, false, {kGreen, kGreen, kBlack, kBlack}},
        {"75 % from the top", true, {0, 1}, {0, 1}, 75, false, {kBlack, kGreen, kRed, kRed}},
    };
    for (const Case& c : cases) {
        // The timer of the previous case would otherwise still be in the scene and be drawn with
        // this one.
        scene->removeAllChildren();
        auto timer = addTimer(c.vertical, c.midpoint, c.rate, c.percentage);
        // The flip mirrors the picture, not the bar: it still grows from the left, but what
        // appears there is the texture's green half.
        timer->getSprite()->setFlippedX(c.flipX);
        host_->step(1);
        for (int i = 0; i < 4; ++i) {
            float q = 0.5f + static_cast<float>(i);
            Color4B got = c.vertical ? at(40, 10 + 5 * q) : at(20 + 10 * q, 20);
            EXPECT_EQ(got, c.probes[i]) << c.what << ", probe " << i;
        }
        // Nothing outside the sprite.
        EXPECT_EQ(at(10, 20), kBlack) << c.what;
        EXPECT_EQ(at(70, 20), kBlack) << c.what;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgressTimerTest, ProgressToFillsTheBar) {
    auto timer = addTimer(false, {0, 0.5f}, {1, 0}, 0);
    // 0.5 s is 30 frames at 60 per second, so 15 frames reach 50 % and 15 more the end.
    timer->runAction(ProgressTo::create(0.5, 100));
    host_->step(15);
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    EXPECT_EQ(at(25, 20), kRed);
    EXPECT_EQ(at(55, 20), kBlack);
    host_->step(15);
    // The last step lands on the target itself, so this comparison is exact, and the finished
    // action is no longer counted as running.
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(at(55, 20), kGreen);
    // Standing still, the bar costs no frame.
    EXPECT_EQ(host_->step(3), 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
