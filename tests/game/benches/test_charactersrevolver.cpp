// The partner carousel on its own, frame by frame: the angle wrap, the look by angle, which boy is in
// front, the centring after a release and the full turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/benches/config_charactersrevolver.h"
#include "game/scenes/SceneTestSupport.h"

using namespace game;

namespace {

namespace carousel = config_charactersrevolver;
using carousel::CharactersRevolver;

class Carousel : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        revolver = carousel::createCharactersRevolver(nullptr);
    }
    // Every boy turned by the same angle from his initial place.
    void turnAll(float degrees) {
        for (size_t i = 0; i < revolver->characters.size(); ++i) {
            auto& boy = *revolver->characters[i];
            boy.revolvingAngle = carousel::wrapAngle(float(i) * carousel::kStep + degrees);
            revolver->place(boy);
        }
    }
    // Ticks until the running animation ends; the ticks it took.
    int runAnimation(int limit = 1000) {
        int ticks = 0;
        while (revolver->doingAutoCenter && ticks < limit) {
            revolver->tick();
            ++ticks;
        }
        return ticks;
    }
    int count(const std::string& prefix) const {
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    // A release far from every boy: a centring, never a choice.
    void releaseAway() { revolver->onTouchEnded(-5000, -5000); }

    CharactersRevolver::Ptr revolver;
};

TEST_F(Carousel, TheWrapGivesZeroTo360ForAnyAngle) {
    const struct {
        float in, out;
    } cases[] = {{0, 0}, {359.5f, 359.5f}, {360, 0}, {725, 5}, {-90, 270}, {-360, 0}, {-725, 355}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(carousel::wrapAngle(c.in), c.out) << c.in;
    // A tiny negative angle is not 360.
    const float tiny = carousel::wrapAngle(-1e-7f);
    EXPECT_GE(tiny, 0);
    EXPECT_LT(tiny, 360);
}

TEST_F(Carousel, TheLookByAngleMeetsAtTheSides) {
    // iPhone 5-class: W 640, spread 170, front 1.1 at y 490 (z 100), back 0.74 at y 650 (z 10).
    const carousel::Circle& c = revolver->circle;
    const float s45 = std::sqrt(0.5f);
    const struct {
        float angle, x, y, scale;
        int z;
    } cases[] = {
        {0, 320, 490, 1.1f, 100},
        {45, 320 + 170 * s45, 490 + 80 * s45, 1.1f - 0.18f * s45, 68},
        {90, 490, 570, 0.92f, 55},
        {135, 320 + 170 * s45, 650 - 80 * s45, 0.74f + 0.18f * s45, 41},
        {180, 320, 650, 0.74f, 10},
        {270, 150, 570, 0.92f, 55},
        {315, 320 - 170 * s45, 490 + 80 * s45, 1.1f - 0.18f * s45, 68},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.angle);
        const carousel::Look look = c.lookAt(k.angle);
        EXPECT_NEAR(look.position.x, k.x, 0.01);
        EXPECT_NEAR(look.position.y, k.y, 0.01);
        EXPECT_NEAR(look.scale, k.scale, 1e-4);
        EXPECT_EQ(look.z, k.z);
    }
    // Half the width of drag is one step.
    EXPECT_FLOAT_EQ(c.dragToAngle(320), 90);
    EXPECT_FLOAT_EQ(c.dragToAngle(-160), -45);
    EXPECT_FLOAT_EQ(c.angleToDrag(360), 1280);
}

TEST_F(Carousel, TheBoysStartOnTheCircleTheFrontOneDrawnOverTheOthers) {
    const int z[] = {100, 55, 10, 55};
    for (int i = 0; i < 4; ++i) {
        const auto& boy = *revolver->characters[size_t(i)];
        EXPECT_EQ(boy.partner(), i + 1);
        EXPECT_FLOAT_EQ(boy.revolvingAngle, 90.0f * float(i));
        EXPECT_EQ(boy.getLocalZOrder(), z[i]);
        EXPECT_FALSE(boy.nameShown);
        ASSERT_TRUE(boy.namePlate);
        EXPECT_FALSE(boy.namePlate->isVisible());
    }
    EXPECT_EQ(revolver->getChildByTag(carousel::kHeartsTag)->getLocalZOrder(), carousel::kHeartsZ);
}

TEST_F(Carousel, AReleaseCentresTheNearestBoyOnATieTheEarlierOne) {
    const struct {
        float turned;  // every boy turned by this from his initial angle
        int front;
    } cases[] = {{0, 1}, {3, 1}, {-44, 1}, {44, 1}, {45, 1}, {-45, 1}, {46, 4}, {-46, 2}, {134, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turned);
        revolver = carousel::createCharactersRevolver(nullptr);
        audio->clearCalls();
        turnAll(c.turned);
        EXPECT_EQ(revolver->findCenteredCharacter().figure->partner(), c.front);
        releaseAway();
        EXPECT_FALSE(revolver->isTouchEnabled) << "no touches while centring";
        const int ticks = runAnimation();
        EXPECT_LE(ticks, 12) << "0.17 s at 60 frames a second, and the tick that ends it";
        const CharactersRevolver::Centred front = revolver->findCenteredCharacter();
        EXPECT_EQ(front.figure->partner(), c.front);
        EXPECT_LE(front.distance, carousel::kStopWindow);
        EXPECT_TRUE(front.figure->nameShown);
        EXPECT_EQ(count("playEffect sfx/characters/character" + std::to_string(c.front) + ".mp3 "), 1);
        EXPECT_EQ(count("playEffect "), 1);
        EXPECT_FALSE(revolver->framesToGo);
    }
}

TEST_F(Carousel, TheFullTurnTakesItsFramesAndEndsWhereItBegan) {
    revolver->revolve360(2);
    EXPECT_FALSE(revolver->isTouchEnabled);
    for (int i = 0; i < 60; ++i) revolver->tick();
    EXPECT_NEAR(revolver->characters[0]->revolvingAngle, 180, 0.01) << "3 degrees a frame";
    EXPECT_FALSE(revolver->isTouchEnabled);
    EXPECT_EQ(count("playEffect "), 0);
    EXPECT_EQ(runAnimation(), 60);
    for (int i = 0; i < 4; ++i) {
        const float a = revolver->characters[size_t(i)]->revolvingAngle;
        EXPECT_NEAR(std::min(std::abs(a - 90.0f * float(i)), 360 - std::abs(a - 90.0f * float(i))), 0, 0.01);
    }
    EXPECT_TRUE(revolver->characters[0]->nameShown);
    EXPECT_EQ(count("playEffect sfx/characters/character1.mp3 "), 1);
}

TEST_F(Carousel, EveryAnimationStartSetsItsOwnStep) {
    // A centring started while the full turn is half done runs as a centring, not on the turn's step.
    revolver->revolve360(2);
    for (int i = 0; i < 65; ++i) revolver->tick();  // 195 degrees: boy 3 is 15 degrees right of the front
    releaseAway();
    EXPECT_FALSE(revolver->doing360AutoRevolving);
    EXPECT_LE(runAnimation(), 12);
    const CharactersRevolver::Centred front = revolver->findCenteredCharacter();
    EXPECT_EQ(front.figure->partner(), 3);
    EXPECT_LE(front.distance, carousel::kStopWindow);
}

}  // namespace
