// The tool behaviours: scratch painting through one painter per stroke, area tests and their
// sounds, sounds bound to touches, particles while held, the partner hop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/core/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/benches/config_tools.h"
#include "game/benches/toolsGet.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/ScratchLayer.h"

using namespace game;

namespace {

using namespace widgettest;
using benchtest::RecordingPainter;
using Lines = std::vector<std::string>;

// Sounds of the pack (a missing file plays nothing and gives no handle).
const std::string kLoop = "sfx/spa/sounds/p1_bubble on face.mp3";
const std::string kOnce = "sfx/spa/sounds/p3_steam face.mp3";
const std::string kHeld = "sfx/spa/sounds/p1_p2_p4_shower.mp3";
const std::string kHello = "sfx/common/arrow.mp3", kBye = "sfx/common/camera.mp3";
const std::string kA = "sfx/common/swipe left.mp3", kB = "sfx/common/swipe right.mp3",
                  kC = "sfx/common/share close.mp3";

class Behaviours : public benchtest::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        tool = ToolLayer::create(sprite(40, 40, kBlue));
        tool->setPosition(60, 60);
        root->addChild(tool, 5);
        root->addToTouchResponders(tool);
        brush = sprite(8, 8, kRed);
    }

    // A 100 x 100 scratch layer with its lower-left corner at (100, 100), set up and reset.
    ScratchLayer::Ptr scratch(int tag, bool out) {
        auto l = ScratchLayer::create();
        l->scratchOut = out;
        l->scratchSprite = sprite(100, 100, kGreen);
        l->brushSprite = sprite(8, 8, kRed);
        l->setupScratch(true);
        l->reset();
        l->setPosition(150, 150);
        root->addChild(l, 1, tag);
        return l;
    }

    // Holds the tool at its centre and drags it by (dx, dy) in `moves` moves, lets go and lets it
    // glide back.
    void drag(float dx, float dy, int moves) {
        host->drag({60, 60}, {60 + dx, 60 + dy}, moves);
        host->advance(0.3);
    }
    // Two moves to p: the actions of a move see the working point where the tool stood before it
    // (ToolLayer.h), so at the second one the working point is at p (the tool is held at its centre).
    void holdAt(Vec2 p) {
        host->touchMoved(p);
        host->touchMoved(p);
    }

    ToolLayer::Ptr tool;
    engine::Sprite::Ptr brush;
};

// --- scratch painting ---

TEST_F(Behaviours, ATapCreatesAndFreesThePainterWithoutPaintingAndReportsTheUnchangedFraction) {
    auto log = RecordingPainter::install();
    auto layer = scratch(7, false);
    std::vector<float> fractions;
    config_tools::performScratch(*tool, layer, false, brush, [&](float f) { fractions.push_back(f); });
    host->tap({60, 60});
    EXPECT_EQ(*log, (Lines{"create 8x8", "free"}));
    EXPECT_EQ(fractions, (std::vector<float>{1.0f}));
    EXPECT_EQ(tool->strokePainter, nullptr);
}

TEST_F(Behaviours, PaintThenEraseOnTwoLayersShareTheFirstRegistrationsPainter) {
    auto log = RecordingPainter::install();
    auto painted = scratch(1, false), erased = scratch(2, true);
    int ends = 0;
    config_tools::performScratch(*tool, painted, false, brush, [&](float) { ++ends; });
    config_tools::performScratch(*tool, erased, true, sprite(30, 20, kRed), [&](float) { ++ends; });
    drag(60, 60, 2);
    // One painter, from the first registration's brush; each move paints, then erases.
    EXPECT_EQ(*log, (Lines{"create 8x8", "paint 1 brush 255", "paint 2 eraser 229", "paint 1 brush 255",
                           "paint 2 eraser 229", "free"}));
    EXPECT_EQ(ends, 2);

    // With the desktop painter the stroke really shows: paint brought in, the image wiped.
    BrushPainter::install(nullptr);
    const float before = erased->getPercentageTransparent();
    drag(100, 100, 8);
    EXPECT_LT(painted->getPercentageTransparent(), 1.0f);
    EXPECT_GT(erased->getPercentageTransparent(), before);
}

TEST_F(Behaviours, StampOpacityTypeAndBlendFollowTheRegistration) {
    struct Case {
        bool erase;
        std::optional<float> opacity;
        bool preErase;
        Lines expected;  // the painter's lines of one move
    };
    const Case cases[] = {
        {false, std::nullopt, false, {"paint 3 brush 255"}},
        {true, std::nullopt, false, {"paint 3 eraser 229"}},
        {true, 0.6f, false, {"paint 3 eraser 153"}},
        {false, 0.6f, false, {"paint 3 brush 153 blend"}},
        // preErase: an eraser stamp at opacity 0 before each paint stamp.
        {false, std::nullopt, true, {"paint 3 eraser 0", "paint 3 brush 255"}},
        {false, 0.6f, true, {"paint 3 eraser 0 blend", "paint 3 brush 153 blend"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "erase " << c.erase << " opacity " << c.opacity.value_or(-1)
                                        << " preErase " << c.preErase);
        auto log = RecordingPainter::install();
        auto t = ToolLayer::create(sprite(40, 40, kBlue));
        t->setPosition(60, 60);
        root->addChild(t, 5);
        root->addToTouchResponders(t);
        auto layer = scratch(3, !c.erase);
        config_tools::performScratch(*t, layer, c.erase, brush, {}, c.opacity, c.preErase);
        drag(30, 0, 1);
        Lines expected{"create 8x8"};
        if (!c.erase && c.opacity.value_or(1) < 1) expected.push_back("save 3");  // the stroke's start
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back("free");
        EXPECT_EQ(*log, expected);
        root->removeChild(t, true);
        root->removeChild(layer, true);
    }
}

TEST_F(Behaviours, WithoutABrushOrAPainterTheMovesDoNothingAndTheEndStillReports) {
    testing_app::LogCapture capture;
    auto layer = scratch(4, true);
    std::vector<float> fractions;
    config_tools::performScratch(*tool, layer, true,
                                 std::function<engine::Sprite::Ptr()>([] { return nullptr; }),
                                 [&](float f) { fractions.push_back(f); });
    drag(40, 40, 5);
    EXPECT_EQ(fractions, (std::vector<float>{0.0f}));  // the opaque image untouched

    // A painter that cannot be made: the same, one report per stroke.
    BrushPainter::install(
        [](engine::Sprite::Ptr) -> BrushPainter::Ptr { throw std::runtime_error("no painter"); });
    config_tools::performScratch(*tool, layer, true, brush, [&](float f) { fractions.push_back(f); });
    drag(40, 40, 5);
    EXPECT_EQ(fractions.size(), 3u);
    int reports = 0;
    for (const std::string& line : capture.lines) reports += line.find("no painter") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// --- areas and their sounds ---

TEST_F(Behaviours, AreaTestsTheWorkingPointWithItsEdgesInside) {
    const engine::Rect area{100, 100, 50, 50};
    struct Case {
        engine::Vec2 point;
        bool inside;
    } const cases[] = {{{100, 100}, true},
                       {{150, 150}, true},
                       {{125, 150}, true},
                       {{99.5f, 120}, false},
                       {{125, 150.5f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        auto t = ToolLayer::create(sprite(40, 40, kBlue));
        Lines seen;
        config_tools::actionInsideArea(
            *t, area, std::nullopt, [&](ToolLayer&, float, float) { seen.push_back("inside"); },
            [&](ToolLayer&, float, float) { seen.push_back("outside"); });
        // The working point is set before the actions run; a move there runs one of the two.
        t->toolPoint = c.point;
        for (auto& action : t->touchMovedActions) action(*t, 0, 0);
        EXPECT_EQ(seen, (Lines{c.inside ? "inside" : "outside"}));
    }
}

TEST_F(Behaviours, AreaLoopStartsOnEnteringStopsOnLeavingAndAtTheEnd) {
    // The tool's centre is its working point; the area is right of where it starts.
    config_tools::playLoopSoundInsideArea(*tool, {100, 0, 100, 200}, std::nullopt, kLoop);
    host->touchBegan({60, 60});
    holdAt({80, 60});             // outside
    holdAt({120, 60});            // in: starts
    holdAt({140, 60});            // still in
    holdAt({60, 60});             // out: stops
    holdAt({150, 60});            // in again
    host->touchEnded({150, 60});  // stops
    EXPECT_EQ(effects(), (Lines{"playEffect " + kLoop + " loop=1", "stopEffect",
                                "playEffect " + kLoop + " loop=1", "stopEffect"}));
    EXPECT_FALSE(tool->playingSoundInside);
}

TEST_F(Behaviours, OneOffSoundOncePerTouchOrOnceEver) {
    for (bool onceEver : {false, true}) {
        SCOPED_TRACE(onceEver);
        audio->clearCalls();
        auto t = ToolLayer::create(sprite(40, 40, kBlue));
        t->setPosition(60, 60);
        root->addChild(t, 5);
        root->addToTouchResponders(t);
        config_tools::playOneOffSoundInsideArea(*t, {100, 0, 100, 200}, std::nullopt, kOnce, onceEver);
        for (int touch = 0; touch < 2; ++touch) {
            host->touchBegan({60, 60});
            holdAt({120, 60});  // in
            holdAt({60, 60});   // out
            holdAt({130, 60});  // in again: not again in this touch
            host->touchEnded({130, 60});
            host->advance(0.3);  // the glide back
        }
        EXPECT_EQ(plays(kOnce), onceEver ? 1 : 2);
        root->removeChild(t, true);
    }
}

// --- sounds bound to touches ---

TEST_F(Behaviours, SoundsOnPickupBeginAndEnd) {
    config_tools::playSoundOnPickup(*tool, kHeld, true);
    config_tools::playSoundOnBeginAndEnd(*tool, kHello, kBye, true);
    config_tools::playSoundOnBeginAndEnd(*tool, std::nullopt, kA);  // nothing at all
    host->tap({60, 60});
    host->advance(0.3);
    host->tap({60, 60});
    const std::string held = "playEffect " + kHeld + " loop=1";
    EXPECT_EQ(effects(), (Lines{held, "playEffect " + kHello + " loop=0", "stopEffect", "stopEffect",
                                "playEffect " + kBye + " loop=0",  // the first touch
                                held, "stopEffect"}));
}

TEST_F(Behaviours, SoundOnBeginOrEndEveryTimeOrTheFirstTimeOnly) {
    toolsGet::playSoundOnBegin(*tool, kA, true);
    toolsGet::playSoundOnBegin(*tool, kB, false);
    toolsGet::playSoundOnEnd(*tool, kC, false);
    for (int i = 0; i < 3; ++i) {
        host->tap({60, 60});
        host->advance(0.3);
    }
    EXPECT_EQ(plays(kA), 1);
    EXPECT_EQ(plays(kB), 3);
    EXPECT_EQ(plays(kC), 3);
    // Registering again starts the count anew.
    toolsGet::playSoundOnBegin(*tool, kA, true);
    host->tap({60, 60});
    EXPECT_EQ(plays(kA), 2);
}

TEST_F(Behaviours, RandomSound) {
    config_tools::playSoundInArray({});
    EXPECT_TRUE(effects().empty());
    const std::vector<std::string> voices{kA, kB, kC};
    for (int i = 0; i < 60; ++i) config_tools::playSoundInArray(voices);
    for (const std::string& v : voices) EXPECT_GT(plays(v), 5) << v;
}

// --- particles and the hop ---

TEST_F(Behaviours, ParticlesWhileHeldInAHostOrOnTheTool) {
    auto hostLayer = Layer::create();
    hostLayer->setPosition(10, 20);
    root->addChild(hostLayer, 2);
    config_tools::withParticleAnimation(*tool, "particles/shower.plist", engine::Vec2{0, 40}, 3, hostLayer);
    config_tools::withParticleAnimation(*tool, "particles/shower.plist");
    ASSERT_EQ(hostLayer->getChildren().size(), 1u);
    auto hosted = std::dynamic_pointer_cast<engine::ParticleSystem>(hostLayer->getChildren().front());
    std::shared_ptr<engine::ParticleSystem> own;
    for (const auto& child : tool->getChildren())
        if (auto p = std::dynamic_pointer_cast<engine::ParticleSystem>(child)) own = p;
    ASSERT_TRUE(hosted && own);
    EXPECT_EQ(hosted->getLocalZOrder(), 3);
    EXPECT_EQ(own->getLocalZOrder(), -1);
    EXPECT_EQ(own->getPosition(), (Vec2{20, 20}));  // the working point: the image's centre
    EXPECT_FALSE(hosted->isActive());
    EXPECT_FALSE(own->isActive());

    // The tool's (0, 40) is its top-left corner: (40, 80) on the screen, then as the tool moves.
    host->touchBegan({60, 60});
    EXPECT_TRUE(hosted->isActive() && own->isActive());
    EXPECT_EQ(hosted->getPosition(), (Vec2{40 - 10, 80 - 20}));
    host->touchMoved({100, 60});  // the actions run before the tool follows the finger
    host->touchMoved({130, 90});
    EXPECT_EQ(hosted->getPosition(), (Vec2{80 - 10, 80 - 20}));
    host->touchEnded({130, 90});
    EXPECT_FALSE(hosted->isActive() || own->isActive());
}

TEST_F(Behaviours, TappingAHolderMakesItsPartnerHopOnceAtATime) {
    auto bench = BenchLayer::create(320, 200, 1);
    bench->setPosition(160, 300);
    root->addChild(bench, 1);
    root->addToTouchResponders(bench);
    auto holder = ToolLayer::create(sprite(60, 60, kBlue), [](ToolLayer& t) { t.canPickUp = false; });
    auto partner = ToolLayer::create(sprite(30, 60, kRed));
    bench->addTool(holder, 1, 1, 20, 20, 4);
    bench->addTool(partner, 2, 1, 100, 20, 1, sprite(30, 60, kGreen));
    config_tools::bounceAnotherTool(*holder, partner);
    const Vec2 home = partner->getPosition();
    auto shadow = bench->container->getChildByTag(BenchLayer::kShadowTagBase + 2);

    host->tap({50, 250});  // the holder
    host->step();
    EXPECT_EQ(partner->getLocalZOrder(), 5);  // in front of the holder on the bench
    EXPECT_FALSE(partner->isTouchEnabled);
    host->advance(0.25);
    EXPECT_GT(partner->getPositionY(), home.y + 20);
    EXPECT_FALSE(shadow->isVisible());
    host->tap({50, 250});  // during the hop: no second one
    EXPECT_EQ(partner->getNumberOfRunningActions(), 1u);
    host->advance(0.3);
    EXPECT_EQ(partner->getPosition(), home);
    EXPECT_TRUE(partner->isTouchEnabled);
    EXPECT_TRUE(shadow->isVisible());
    host->tap({50, 250});
    EXPECT_EQ(partner->getNumberOfRunningActions(), 1u);
}

}  // namespace
