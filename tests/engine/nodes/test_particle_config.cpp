/*
 * Feeds property-list text to ParticleConfig::parse() and checks the settings that come out.
 * plist() wraps a few keys in a complete document, and LogCapture records what the parser logs
 * while it runs. Good input must give a filled config, with defaults, a derived emission rate and
 * a texture path worked out from the plist's own path. Bad input must give an empty optional and
 * exactly one log line that names the file and the reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nodes/ParticleConfig.h"

namespace {

using engine::ParticleConfig;

// Collects log lines while alive.
struct LogCapture {
    // Must stay declared before `old`: initialising `old` installs a sink that writes to this
    // list, so the list has to exist by then.
    std::vector<std::string> lines;
    // The sink that was in place before; the destructor hands it back, so captures may nest as
    // long as they end in reverse order.
    engine::LogSink old;
    // The sink holds `this`, so a LogCapture must stay where it was built; a copied or moved one
    // would leave the sink pointing at the first object.
    LogCapture() : old(engine::setLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { engine::setLogSink(std::move(old)); }
};

// The body goes in unescaped, so a caller can pass broken content on purpose. The lines before it
// take up 85 characters, which the truncated case further down relies on.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\">\n<dict>\n" +
           body + "\n</dict>\n</plist>\n";
}

// Gives nearly every number a value of its own, so that two keys swapped in the parser show up as
// a mismatch.
TEST(ParticleConfig, ReadsEveryKeyKind) {
    const std::string text = plist(R"(
    <key>configName</key><string>sparkle</string>
    <key>emitterType</key><real>0</real>
    <key>maxParticles</key><integer>150</integer>
    <key>duration</key><real>2.5</real>
    <key>particleLifespan</key><real>1.5</real>
    <key>particleLifespanVariance</key><real>0.25</real>
    <key>angle</key><real>90</real>
    <key>angleVariance</key><real>15</real>
    <key>speed</key><real>120</real>
    <key>speedVariance</key><real>  30.5 </real>
    <key>gravityx</key><real>-10</real>
    <key>gravityy</key><real>-200</real>
    <key>radialAcceleration</key><real>5</real>
    <key>radialAccelVariance</key><real>1</real>
    <key>tangentialAcceleration</key><real>-7</real>
    <key>tangentialAccelVariance</key><real>2</real>
    <key>rotationIsDir</key><true/>
    <key>startParticleSize</key><real>32</real>
    <key>startParticleSizeVariance</key><real>4</real>
    <key>finishParticleSize</key><real>8</real>
    <key>finishParticleSizeVariance</key><real>2</real>
    <key>rotationStart</key><real>10</real>
    <key>rotationStartVariance</key><real>5</real>
    <key>rotationEnd</key><real>370</real>
    <key>rotationEndVariance</key><real>20</real>
    <key>startColorRed</key><real>1</real>
    <key>startColorGreen</key><real>0.5</real>
    <key>startColorBlue</key><real>0.25</real>
    <key>startColorAlpha</key><real>0.75</real>
    <key>startColorVarianceRed</key><real>0.1</real>
    <key>startColorVarianceGreen</key><real>0.2</real>
    <key>startColorVarianceBlue</key><real>0.3</real>
    <key>startColorVarianceAlpha</key><real>0.4</real>
    <key>finishColorRed</key><real>0</real>
    <key>finishColorGreen</key><real>0.125</real>
    <key>finishColorBlue</key><real>1</real>
    <key>finishColorAlpha</key><real>0</real>
    <key>finishColorVarianceRed</key><real>0.05</real>
    <key>finishColorVarianceGreen</key><real>0</real>
    <key>finishColorVarianceBlue</key><real>0</real>
    <key>finishColorVarianceAlpha</key><real>0.5</real>
    <key>sourcePositionx</key><real>160</real>
    <key>sourcePositiony</key><real>240</real>
    <key>sourcePositionVariancex</key><string>12</string>
    <key>sourcePositionVariancey</key><real>6</real>
    <key>maxRadius</key><real>100</real>
    <key>maxRadiusVariance</key><real>10</real>
    <key>minRadius</key><real>20</real>
    <key>minRadiusVariance</key><real>3</real>
    <key>rotatePerSecond</key><real>45</real>
    <key>rotatePerSecondVariance</key><real>9</real>
    <key>blendFuncSource</key><integer>770</integer>
    <key>blendFuncDestination</key><integer>1</integer>
    <key>textureFileName</key><string>spark.png</string>
    <key>textureImageData</key><string>H4sIAAAAAAAAA+3BMQEAAADCoPVPbQwfoAAAAAAAAAAAAHgbmH</string>
    <key>metaData</key><dict><key>note</key><string>ignored</string></dict>
    <key>yCoordFlipped</key><integer>1</integer>)");

    // Installed only around the parse under test, and kept until the end of the test.
    LogCapture log;
    auto c = ParticleConfig::parse(text, "particles/sparkle.plist");
    // An ASSERT, since the checks below dereference the optional.
    ASSERT_TRUE(c.has_value());
    // The text also holds an embedded image string, a nested metaData dictionary and
    // yCoordFlipped; these must pass without a warning.
    EXPECT_TRUE(log.lines.empty());

    EXPECT_EQ(c->emitterType, engine::EmitterType::Gravity);
    EXPECT_EQ(c->maxParticles, 150u);
    EXPECT_FLOAT_EQ(c->duration, 2.5f);
    EXPECT_FLOAT_EQ(c->emissionRate, 100.0f);  // 150 / 1.5: no explicit rate
    // A Varied pairs a base value with its variance, read from two separate keys.
    EXPECT_EQ(c->life, (engine::Varied{1.5f, 0.25f}));
    EXPECT_EQ(c->angle, (engine::Varied{90, 15}));
    // The variance is written with spaces around it in the text, so blanks about a number have to
    // be accepted.
    EXPECT_EQ(c->speed, (engine::Varied{120, 30.5f}));
    EXPECT_EQ(c->gravity, (engine::Vec2{-10, -200}));
    EXPECT_EQ(c->radialAcceleration, (engine::Varied{5, 1}));
    EXPECT_EQ(c->tangentialAcceleration, (engine::Varied{-7, 2}));
    EXPECT_TRUE(c->rotationIsDir);
    EXPECT_EQ(c->startSize, (engine::Varied{32, 4}));
    EXPECT_EQ(c->finishSize, (engine::Varied{8, 2}));
    EXPECT_EQ(c->startSpin, (engine::Varied{10, 5}));
    // An end rotation of 370 stays as it is; wrapping it to 10 would turn a full spin from the
    // start angle of 10 into no spin.
    EXPECT_EQ(c->finishSpin, (engine::Varied{370, 20}));
    EXPECT_EQ(c->startColor, (engine::Color4F{1, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(c->startColorVariance, (engine::Color4F{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(c->finishColor, (engine::Color4F{0, 0.125f, 1, 0}));
    EXPECT_EQ(c->finishColorVariance, (engine::Color4F{0.05f, 0, 0, 0.5f}));
    EXPECT_EQ(c->sourcePosition, (engine::Vec2{160, 240}));
    // The x variance is given as a <string> holding 12, so a string element is accepted where its
    // text is a number.
    EXPECT_EQ(c->sourcePositionVariance, (engine::Vec2{12, 6}));
    // maxRadius becomes the start radius and minRadius the end radius, so particles here travel
    // inwards from 100 to 20.
    EXPECT_EQ(c->startRadius, (engine::Varied{100, 10}));
    EXPECT_EQ(c->endRadius, (engine::Varied{20, 3}));
    EXPECT_EQ(c->rotatePerSecond, (engine::Varied{45, 9}));
    // The file gives the blend factors as the plain integers 770 and 1, and they must compare
    // equal to these constants.
    EXPECT_EQ(c->blendSource, engine::blend::kSrcAlpha);
    EXPECT_EQ(c->blendDestination, engine::blend::kOne);
    EXPECT_EQ(c->textureFileName, "spark.png");
    // The folder comes from the path handed to parse(); the file name alone stays in
    // textureFileName.
    EXPECT_EQ(c->texturePath, "particles/spark.png");
}

TEST(ParticleConfig, AbsentKeysTakeDefaultsAndEndsFollowStarts) {
    auto c = ParticleConfig::parse(plist(R"(
    <key>emitterType</key><integer>1</integer>
    <key>maxParticles</key><integer>10</integer>
    <key>particleLifespan</key><real>0.5</real>
    <key>startColorRed</key><real>0.2</real>
    <key>startColorAlpha</key><real>0.6</real>
    <key>rotationStart</key><real>45</real>)"),
                                   "a.plist");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->emitterType, engine::EmitterType::Radius);
    EXPECT_LT(c->duration, 0);  // endless
    // Derived as maxParticles / life: 10 / 0.5 = 20 particles per second.
    EXPECT_FLOAT_EQ(c->emissionRate, 20.0f);
    // Only red and alpha are given; the missing green and blue default to 1, not 0.
    EXPECT_EQ(c->startColor, (engine::Color4F{0.2f, 1, 1, 0.6f}));
    // With no finish colour in the text, the whole start colour is taken over, including its
    // defaulted channels.
    EXPECT_EQ(c->finishColor, c->startColor);
    EXPECT_EQ(c->startColorVariance, (engine::Color4F{0, 0, 0, 0}));
    // An absent finish size or end radius is stored as a marker, not as a copy of the start, so
    // code reading these fields must test for kSameAsStart before using the number.
    EXPECT_EQ(c->finishSize.value, ParticleConfig::kSameAsStart);
    EXPECT_EQ(c->endRadius.value, ParticleConfig::kSameAsStart);
    // Unlike size and radius, the end rotation is filled in with the start's value, 45, and needs
    // no marker test.
    EXPECT_EQ(c->finishSpin.value, 45);
    EXPECT_EQ(c->speed, (engine::Varied{}));
    EXPECT_EQ(c->gravity, (engine::Vec2{}));
    EXPECT_FALSE(c->rotationIsDir);
    // The default pair of factors, one and one minus source alpha, is the usual blend for
    // premultiplied colour.
    EXPECT_EQ(c->blendSource, engine::blend::kOne);
    EXPECT_EQ(c->blendDestination, engine::blend::kOneMinusSrcAlpha);
    EXPECT_TRUE(c->texturePath.empty());

    // An explicit rate wins over maxParticles / life; no life and no rate emits nothing.
    auto explicitRate = ParticleConfig::parse(
        plist("<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>0.5</real>"
              "<key>emissionRate</key><real>7</real>"),
        "a.plist");
    ASSERT_TRUE(explicitRate.has_value());
    // The same count and life would give 20 if the explicit rate were ignored.
    EXPECT_FLOAT_EQ(explicitRate->emissionRate, 7.0f);
    // A self-closed, empty <dict/> is valid input: the result is a config made of defaults, not a
    // failure.
    auto empty = ParticleConfig::parse("<plist><dict/></plist>", "a.plist");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->maxParticles, 0u);
    // With a count and a life of zero the division would be 0 / 0. Comparing with 0 also rules out
    // NaN, which equals nothing.
    EXPECT_EQ(empty->emissionRate, 0.0f);
}

// Only path strings are compared, so none of these files has to exist.
TEST(ParticleConfig, TextureResolvesBesideThePlist) {
    struct Case {
        const char* plistPath;
        const char* texture;
        const char* expected;
    };
    // The cases are a plist in a folder, one with no folder, a texture in a subfolder, and an
    // absolute texture path, which replaces the plist's folder instead of being joined to it.
    const Case cases[] = {
        {"particles/heart.plist", "heart.png", "particles/heart.png"},
        {"heart.plist", "heart.png", "heart.png"},
        {"iPhone/particles/heart.plist", "tex/heart.png", "iPhone/particles/tex/heart.png"},
        {"particles/heart.plist", "/abs/heart.png", "/abs/heart.png"},
    };
    for (const Case& k : cases) {
        auto c = ParticleConfig::parse(
            plist(std::string("<key>textureFileName</key><string>") + k.texture + "</string>"), k.plistPath);
        ASSERT_TRUE(c.has_value()) << k.plistPath;
        EXPECT_EQ(c->texturePath, k.expected) << k.plistPath;
    }
}

TEST(ParticleConfig, MalformedIsAbsentWithOneLogLine) {
    // `what` labels a case in failure messages, while `reason` must appear in the parser's log
    // line, so rewording a message there means changing it here.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // part of the log line
    };
    // The truncated text stops at 90 characters, right after the first opening <key> tag. 1e300
    // fits a double but not a float, so it must be refused rather than turned into infinity. The
    // huge count is written as a real and comes back in the message as 1e+09. 770.5 checks that a
    // blend factor has to be whole.
    const Case cases[] = {
        {"truncated", plist("<key>angle</key><real>90</real>").substr(0, 90), "not XML"},
        {"no dict", "<plist><array/></plist>", "no <dict>"},
        {"empty", "", "not XML"},
        {"key without value", plist("<key>angle</key>"), "\"angle\" has no value"},
        {"two keys", plist("<key>angle</key><key>speed</key><real>1</real>"), "\"angle\" has no value"},
        {"value without key", plist("<real>1</real>"), "expected <key>"},
        {"not a number", plist("<key>speed</key><real>fast</real>"), "\"speed\" is not a number"},
        {"trailing junk", plist("<key>speed</key><real>12px</real>"), "\"speed\" is not a number"},
        {"string for a number", plist("<key>speed</key><string>fast</string>"), "\"speed\" is not a number"},
        {"infinite", plist("<key>speed</key><real>inf</real>"), "\"speed\" is not a number"},
        {"beyond a float", plist("<key>speed</key><real>1e300</real>"), "\"speed\" is not a number"},
        {"emitter type", plist("<key>emitterType</key><integer>2</integer>"), "emitterType 2"},
        {"negative count", plist("<key>maxParticles</key><integer>-5</integer>"), "maxParticles -5"},
        {"huge count", plist("<key>maxParticles</key><real>1e9</real>"), "maxParticles 1e+09"},
        {"blend factor", plist("<key>blendFuncSource</key><real>770.5</real>"), "blendFuncSource 770.5"},
        {"texture name", plist("<key>textureFileName</key><real>3</real>"),
         "\"textureFileName\" is not a string"},
    };
    for (const Case& k : cases) {
        // Created anew in each round, so the count of one below covers this case alone, and the
        // previous sink is back before the next round starts.
        LogCapture log;
        auto c = ParticleConfig::parse(k.text, "particles/bad.plist");
        EXPECT_FALSE(c.has_value()) << k.what;
        // Exactly one line: parsing must neither fail silently nor report the same problem at
        // several levels. The ASSERT also guards the lines[0] accesses that follow.
        ASSERT_EQ(log.lines.size(), 1u) << k.what;
        EXPECT_NE(log.lines[0].find("particles/bad.plist"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(k.reason), std::string::npos) << k.what << ": " << log.lines[0];
    }
}

}  // namespace
