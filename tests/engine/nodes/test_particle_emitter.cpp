/*
 * Steps particle emitters by hand, with no scene or renderer, and compares counts, positions,
 * sizes and colours with values worked out beforehand. A configuration comes from plist text
 * through the parser or from a helper without spread; an emitter built from it is advanced by
 * repeated updates and then read through its counters and its live particles. The expected numbers
 * rest on the order within one update: expired particles make room first, then new ones are
 * emitted and take their first step at once. A change to that order shifts the expected counts and
 * positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/ParticleEmitter.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleEmitter;
using engine::Vec2;

// Not exactly a sixtieth once stored as a float: thirty of these steps reach 0.5 only within
// rounding, yet the tests below expect a duration of 0.5 to end on the thirtieth update.
constexpr float kFrame = 1.0f / 60;

// No spread anywhere: every particle behaves the same.
ParticleConfig still(uint32_t maxParticles = 100, float rate = 60, float life = 1) {
    // Fields not set here keep the ParticleConfig defaults, and the tests lean on them: the
    // gravity case expects an x displacement of exactly 0 without setting a speed. With the
    // default rate, one particle is emitted per kFrame update.
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.emissionRate = rate;
    c.life = {life, 0};
    c.startSize = {10, 0};
    return c;
}

void run(ParticleEmitter& e, int frames, Vec2 at = {}) {
    // The emitter stands at one place for the whole run; a test moves it by calling run again with
    // another position.
    for (int i = 0; i < frames; ++i) e.update(kFrame, at);
}

// A life of 12.5 frames and 10 particles: the usual format derives 48 particles a second, which at
// 60 frames a second emits floor(0.8 n) particles by frame n, each living 12 updates.
std::string countingPlist(const char* extra = "") {
    // With no explicit rate it is capacity over life, 10 / 0.20833 = 48. Until emission ends, the
    // live count after frame n is floor(0.8 n) minus those emitted by frame n - 12: at frame 16
    // that is 12 - 3 = 9. The extra keys go inside the same dict, after the base ones.
    return std::string(R"(<plist><dict>
        <key>maxParticles</key><integer>10</integer>
        <key>particleLifespan</key><real>0.2083333333</real>
        <key>startParticleSize</key><real>4</real>)") +
           extra + "</dict></plist>";
}

TEST(ParticleEmitter, CountsAfterFrames) {
    struct Case {
        const char* what;
        std::string plist;
        // Must ascend, because one emitter runs through the whole list and cannot go back: a
        // smaller frame would be compared with the count of a later one.
        std::vector<std::pair<int, size_t>> countAfterFrame;  // ascending frames
        // The half-second case has 29 here, not 30: the update that reaches the duration still
        // emits its particle, but isActive() is already false after it.
        int lastActiveFrame;                                  // -1: never stops
    };
    const Case cases[] = {
        {"endless, derived rate",
         countingPlist(),
         {{1, 0}, {2, 1}, {5, 4}, {12, 9}, {13, 10}, {15, 10}, {16, 9}, {60, 10}, {600, 10}},
         -1},
        {"half a second of emission",  // floor(48 * 0.5) = 24 particles, the last one at frame 30
         countingPlist("<key>duration</key><real>0.5</real>"),
         {{29, 10}, {30, 10}, {31, 9}, {41, 1}, {42, 0}, {100, 0}},
         29},
        {"explicit rate beyond capacity",  // 2 a frame, capped at 10, topped up as they expire
         countingPlist("<key>emissionRate</key><real>120</real>"),
         {{1, 2}, {4, 8}, {5, 10}, {12, 10}, {13, 10}, {200, 10}},
         -1},
    };
    // The string names the case in failure messages; a parse failure ends the test, since there
    // would be no configuration to build from.
    for (const Case& k : cases) {
        auto config = ParticleConfig::parse(k.plist, "count.plist");
        ASSERT_TRUE(config.has_value()) << k.what;
        ParticleEmitter e(*config);
        EXPECT_EQ(e.totalParticles(), 10u);
        int frame = 0;
        for (auto [target, expected] : k.countAfterFrame) {
            while (frame < target) {
                e.update(kFrame);
                ++frame;
                // Checked after each single update rather than at the listed frames only, so
                // stopping one frame early or late is caught.
                EXPECT_EQ(e.isActive(), k.lastActiveFrame < 0 || frame <= k.lastActiveFrame)
                    << k.what << " frame " << frame;
                EXPECT_LE(e.particleCount(), e.totalParticles());
            }
            EXPECT_EQ(e.particleCount(), expected) << k.what << " after frame " << frame;
            // Full means that the live count equals the capacity of 10, so it turns false again
            // when expiry outpaces emission, as at frame 16 of the first case.
            EXPECT_EQ(e.isFull(), expected == 10) << k.what << " after frame " << frame;
            EXPECT_EQ(e.particles().size(), e.particleCount());
        }
        // Idle needs both an ended emission and no particle left. The finite case is last checked
        // at frame 100, long after its last particle went at frame 42; the endless ones never get
        // there.
        EXPECT_EQ(e.isIdle(), k.lastActiveFrame >= 0) << k.what;
    }
}

TEST(ParticleEmitter, WholeNumberOfParticlesOwedIsEmittedDespiteRounding) {
    // 0.7f is a little under 0.7, so 10 a second owes 6.9999999 particles: that is 7.
    ParticleEmitter e(still(100, 10, 10));
    // A single long update: neither the capacity of 100 nor the life of 10 seconds limits the
    // result, so only the rounding of the amount owed decides between 6 and 7.
    e.update(0.7f);
    EXPECT_EQ(e.particleCount(), 7u);
}

TEST(ParticleEmitter, StopLetsLiveParticlesFinishAndResetStartsAnew) {
    auto config = ParticleConfig::parse(countingPlist(), "count.plist");
    ASSERT_TRUE(config.has_value());
    ParticleEmitter e(*config);
    // By frame 20, 16 particles were emitted and the 6 from frames up to 8 have expired, which
    // leaves 10.
    run(e, 20);
    ASSERT_EQ(e.particleCount(), 10u);

    e.stop();
    EXPECT_FALSE(e.isActive());
    EXPECT_EQ(e.particleCount(), 10u);  // stopping removes nothing
    size_t previous = e.particleCount();
    // The sixteenth and last particle came at frame 20, so its 12 updates are frames 20 to 31.
    // Hence 16 - 7 = 9 are left at frame 21, 1 at frame 31 and none at frame 32.
    for (int frame = 21; frame <= 32; ++frame) {
        e.update(kFrame);
        EXPECT_LE(e.particleCount(), previous) << "frame " << frame;  // nothing new is emitted
        previous = e.particleCount();
        if (frame == 21) {
            EXPECT_EQ(e.particleCount(), 9u);
        }
        if (frame == 31) {
            EXPECT_EQ(e.particleCount(), 1u);
        }
    }
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_TRUE(e.isIdle());

    // Reset in place: the same counts as a fresh emitter.
    e.resetSystem();
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.elapsed(), 0);
    run(e, 2);
    EXPECT_EQ(e.particleCount(), 1u);
    // Two frames plus eleven make 13 since the reset, the first frame at which the count reaches
    // 10.
    run(e, 11);
    EXPECT_EQ(e.particleCount(), 10u);

    // Reset while running drops the live particles at once.
    e.resetSystem();
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_TRUE(e.particles().empty());
    run(e, 5);
    EXPECT_EQ(e.particleCount(), 4u);
}

TEST(ParticleEmitter, ResetRestartsAFiniteDuration) {
    auto config = ParticleConfig::parse(countingPlist("<key>duration</key><real>0.5</real>"), "count.plist");
    ASSERT_TRUE(config.has_value());
    ParticleEmitter e(*config);
    // A new emitter starts out active, so it has to be stopped before its first update if nothing
    // is to appear until resetSystem().
    e.stop();  // created stopped, as the game does
    run(e, 10);
    EXPECT_EQ(e.particleCount(), 0u);
    // The second round starts from an emitter whose duration has run out, so it passes only if the
    // reset also sets the elapsed time back. Each round takes 29 + 1 + 12 = 42 frames, just enough
    // for the last particle to expire.
    for (int round = 0; round < 2; ++round) {
        e.resetSystem();
        run(e, 29);
        EXPECT_TRUE(e.isActive()) << round;
        run(e, 1);
        EXPECT_FALSE(e.isActive()) << round;
        EXPECT_EQ(e.particleCount(), 10u) << round;
        run(e, 12);
        EXPECT_TRUE(e.isIdle()) << round;
    }
}

TEST(ParticleEmitter, FreeParticlesStayWhereEmittedWhileTheEmitterMoves) {
    ParticleConfig c = still(100, 60, 10);
    c.speed = {60, 0};  // angle 0: to the right at 60 units a second
    for (auto type : {engine::PositionType::Free, engine::PositionType::Relative}) {
        ParticleEmitter e(c);
        e.setPositionType(type);
        // Three particles are emitted at the first place and two at the second. None expires
        // within the life of 10 seconds, so the list stays in emission order and index i is the
        // particle of update i + 1.
        run(e, 3, {100, 100});
        run(e, 2, {300, -50});
        ASSERT_EQ(e.particleCount(), 5u);
        auto ps = e.particles();
        // Each particle has taken one step per update since its own (inclusive).
        auto travelled = [](int steps) { return 60.0f * kFrame * static_cast<float>(steps); };
        if (type == engine::PositionType::Free) {
            EXPECT_TRUE(e.positionsAreWorld());
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(ps[i].position.x, 100 + travelled(5 - i), 1e-3) << i;
                EXPECT_NEAR(ps[i].position.y, 100, 1e-4) << i;
            }
            for (int i = 3; i < 5; ++i) {
                EXPECT_NEAR(ps[i].position.x, 300 + travelled(5 - i), 1e-3) << i;
                EXPECT_NEAR(ps[i].position.y, -50, 1e-4) << i;
            }
            // The leftmost particle centre is at x = 103, so bounds that hold 101 must reach
            // beyond the centres, by way of the particle size.
            EXPECT_TRUE(e.bounds().contains({101, 100}));
            EXPECT_TRUE(e.bounds().contains({301, -50}));
        } else {
            EXPECT_FALSE(e.positionsAreWorld());
            for (int i = 0; i < 5; ++i) {
                EXPECT_NEAR(ps[i].position.x, travelled(5 - i), 1e-4) << i;
                EXPECT_EQ(ps[i].position.y, 0) << i;
            }
        }
    }
}

TEST(ParticleEmitter, SameSeedSameParticlesBitForBit) {
    // Nearly every property gets a variance, so a random draw that is skipped, added or reordered
    // shows up in the comparison below.
    ParticleConfig gravity = still(150, 90, 1.2f);
    gravity.life.variance = 0.4f;
    gravity.angle = {90, 180};
    gravity.speed = {80, 40};
    gravity.gravity = {5, -120};
    gravity.radialAcceleration = {10, 20};
    gravity.tangentialAcceleration = {-15, 30};
    gravity.startSize = {20, 8};
    gravity.finishSize = {4, 2};
    gravity.startSpin = {0, 180};
    gravity.finishSpin = {360, 90};
    gravity.startColorVariance = {0.3f, 0.3f, 0.3f, 0.2f};
    gravity.finishColor = {0.5f, 0.2f, 0.9f, 0};
    gravity.finishColorVariance = {0.2f, 0.2f, 0.2f, 0.1f};
    gravity.sourcePositionVariance = {30, 10};
    ParticleConfig radius = gravity;
    radius.emitterType = engine::EmitterType::Radius;
    radius.startRadius = {80, 20};
    radius.endRadius = {5, 5};
    radius.rotatePerSecond = {120, 60};

    // Uneven steps make the amount emitted per update vary, so the replay also covers the
    // fractions carried from one update to the next.
    const float dts[] = {kFrame, kFrame, 1.0f / 30, 0.005f, kFrame, 0.04f};
    auto simulate = [&](const ParticleConfig& c, uint64_t seed) {
        ParticleEmitter e(c, seed);
        std::vector<engine::Particle> frames;
        for (int i = 0; i < 240; ++i) {
            e.update(dts[i % std::size(dts)], {static_cast<float>(i), 200 - static_cast<float>(i) / 2});
            // Stopping and resetting midway puts the random sequence through both transitions; the
            // particles of all 240 updates are collected, not just the final ones.
            if (i == 150) e.stop();
            if (i == 170) e.resetSystem();
            // The two iterators come from separate calls, which works because particles() gives a
            // view of the emitter's own storage; no update may come between them.
            frames.insert(frames.end(), e.particles().begin(), e.particles().end());
        }
        return frames;
    };
    for (const ParticleConfig* c : {&gravity, &radius}) {
        auto a = simulate(*c, 42), b = simulate(*c, 42), other = simulate(*c, 43);
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        // Compares raw bytes, so even a difference in the last bit of a float counts. Any padding
        // in Particle would be compared too, which matters when a member is added.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(engine::Particle)), 0);
        // The size test has to come first: memcmp reads a.size() particles from both buffers and
        // would run past a shorter one.
        EXPECT_TRUE(other.size() != a.size() ||
                    std::memcmp(a.data(), other.data(), a.size() * sizeof(engine::Particle)) != 0);
        for (const auto& p : a) {
            // The spreads can leave the valid range, for instance a finish blue of 0.9 with
            // variance 0.2 or an alpha of 0 with variance 0.1, so the channels have to be clamped.
            for (float ch : {p.color.r, p.color.g, p.color.b, p.color.a}) ASSERT_TRUE(ch >= 0 && ch <= 1);
            ASSERT_GE(p.size, 0);
        }
    }
}

TEST(ParticleEmitter, GravityModeMovesParticlesTheRightWay) {
    struct Case {
        const char* what;
        std::function<void(ParticleConfig&)> set;
        std::function<void(Vec2 moved)> check;  // displacement of the first particle after 60 updates
    };
    const Case cases[] = {
        {"gravity pulls down",
         [](ParticleConfig& c) {
             // After 60 updates the sum gives 100 * 1830 / 3600 = 50.83, while the continuous
             // formula gives 50. The tolerance of 0.01 tells the two apart, so moving before
             // accelerating would fail.
             c.gravity = {0, -100};
         },
         [](Vec2 d) {
             // Velocity then position, once per update: y = -g dt^2 n(n+1)/2 after n updates.
             EXPECT_NEAR(d.y, -100 * kFrame * kFrame * 60 * 61 / 2, 1e-2);
             EXPECT_EQ(d.x, 0);
         }},
        {"angle 0 goes right",
         [](ParticleConfig& c) {
             c.speed = {50, 0};
         },
         [](Vec2 d) {
             EXPECT_NEAR(d.x, 50, 1e-2);
             EXPECT_NEAR(d.y, 0, 1e-4);
         }},
        {"angle 90 goes up",
         [](ParticleConfig& c) {
             c.angle = {90, 0};
             c.speed = {50, 0};
         },
         [](Vec2 d) {
             EXPECT_NEAR(d.y, 50, 1e-2);
             EXPECT_NEAR(d.x, 0, 1e-3);
         }},
        {"radial acceleration pushes away",
         [](ParticleConfig& c) {
             c.speed = {10, 0};
             // The speed is needed to give the particle a direction away from the emission point.
             // The 59 pushes after the first step add 100 * 1770 / 3600 = 49.17 to the 10 units
             // travelled.
             c.radialAcceleration = {100, 0};
         },
         [](Vec2 d) {
             // No push in the first step: it starts at the emission point itself.
             EXPECT_NEAR(d.x, 10 + 100 * kFrame * kFrame * 59 * 60 / 2, 1e-2);
             EXPECT_NEAR(d.y, 0, 1e-4);
         }},
        {"tangential acceleration turns counter-clockwise",
         [](ParticleConfig& c) {
             c.speed = {10, 0};
             // The path curves and has no short closed form, so only the side is checked: for a
             // particle to the right of the emitter, counter-clockwise means up.
             c.tangentialAcceleration = {100, 0};
         },
         [](Vec2 d) { EXPECT_GT(d.y, 5); }},
        {"negative tangential acceleration turns clockwise",
         [](ParticleConfig& c) {
             c.speed = {10, 0};
             c.tangentialAcceleration = {-100, 0};
         },
         [](Vec2 d) { EXPECT_LT(d.y, -5); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The life of 5 seconds outlasts the 60 updates, and the capacity of 1 keeps a second
        // particle out, so index 0 is the one emitted first and has taken 60 steps.
        ParticleConfig c = still(1, 60, 5);  // one particle, emitted in the first update
        k.set(c);
        ParticleEmitter e(c);
        const Vec2 at{40, 70};
        run(e, 60, at);
        ASSERT_EQ(e.particleCount(), 1u);
        k.check(e.particles()[0].position - at);
    }
}

TEST(ParticleEmitter, RadiusModeOrbitsTheEmitter) {
    // 2.01 seconds are 120.6 frames, so the particle survives the 120 updates; a life of exactly 2
    // would leave the last frame to rounding.
    ParticleConfig c = still(1, 60, 2.01f);
    c.emitterType = engine::EmitterType::Radius;
    c.startRadius = {50, 0};
    c.rotatePerSecond = {90, 0};
    ParticleEmitter e(c);
    const Vec2 at{200, 300};
    for (int frame = 1; frame <= 120; ++frame) {
        e.update(kFrame, at);
        ASSERT_EQ(e.particleCount(), 1u);
        Vec2 d = e.particles()[0].position - at;
        EXPECT_NEAR(d.length(), 50, 1e-3) << frame;  // endRadius -1: the radius holds
        if (frame == 60) {                           // a quarter turn from angle 0: (-cos, -sin) * r
            EXPECT_NEAR(d.x, 0, 1e-3);
            EXPECT_NEAR(d.y, -50, 1e-3);
        }
        // At 90 degrees a second, 120 frames make half a turn: from (-50, 0) through (0, -50) to
        // (50, 0).
        if (frame == 120) {
            EXPECT_NEAR(d.x, 50, 1e-3);
            EXPECT_NEAR(d.y, 0, 1e-3);
        }
    }

    // With an end radius the orbit closes in linearly over the particle's life.
    c.life = {1, 0};
    // Halfway through a life of 1 second the radius is halfway from 50 to 10, which is 30.
    c.endRadius = {10, 0};
    ParticleEmitter shrinking(c);
    run(shrinking, 30, at);
    ASSERT_EQ(shrinking.particleCount(), 1u);
    EXPECT_NEAR((shrinking.particles()[0].position - at).length(), 30, 1e-3);
}

TEST(ParticleEmitter, SizeSpinAndColourGoFromStartToFinish) {
    ParticleConfig c = still(1, 60, 1);
    c.startSize = {10, 0};
    c.finishSize = {30, 0};
    c.startSpin = {0, 0};
    c.finishSpin = {180, 0};
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    ParticleEmitter e(c);
    run(e, 30);  // half its life
    ASSERT_EQ(e.particleCount(), 1u);
    // Refers to the emitter's own storage, so it is read before any further update.
    const engine::Particle& p = e.particles()[0];
    EXPECT_NEAR(p.size, 20, 1e-3);
    EXPECT_NEAR(p.rotation, 90, 1e-3);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4);
    EXPECT_NEAR(p.color.g, 0, 1e-6);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4);

    // The comparison below is exact: with this marker the size must not drift by rounding over the
    // 30 steps.
    c.finishSize = {ParticleConfig::kSameAsStart, 0};
    ParticleEmitter same(c);
    run(same, 30);
    EXPECT_EQ(same.particles()[0].size, 10);
}

}  // namespace
