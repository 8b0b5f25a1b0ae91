/*
 * Drives a ToolLayer with simulated touches on a headless host and checks how it is picked up,
 * dragged, released and returned to its place. The fixture builds a touch-dispatching root in a
 * running scene, and addTool hangs a tool of known size, place, tag and z-order on it, so the
 * expected numbers can be worked out by hand. Touches go in through the host, and the tests read
 * the result from the tool's properties or from callbacks that record into local variables. Time
 * passes only through the host, so animations are finished by advancing it beyond their duration.
 */
#include <gtest/gtest.h>

#include "game/base/AppTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/nodes_support.h"
#include "engine/platform/HeadlessHost.h"
#include "game/base/ErrorHandler.h"
#include "game/widgets/ToolLayer.h"

using namespace game;

using namespace engine;
using namespace nodetest;

namespace {

// Writes the tool's shadow requests into the same list as the touch callbacks, so one comparison
// covers the order of both. The log pointer is used without a null check: set it before the first
// touch, and keep the list alive as long as touches may arrive.
struct FakeBench : ToolBench {
    std::vector<std::string>* log = nullptr;
    void toggleToolShadow(int tag, bool visible) override {
        log->push_back("shadow " + std::to_string(tag) + (visible ? " on" : " off"));
    }
};

// A 200 x 200 frame, one pixel per unit. A 20 x 60 tool centred at (100, 60) (it spans x 90..110,
// y 30..90), z-order 3, a responder of the scene root.
class ToolLayerTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        useFrame(200, 200, 200, 200);
        host = std::make_unique<HeadlessHost>();
        scene = Scene::create();
        root = game::Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().runWithScene(scene);
    }
    void TearDown() override {
        // The host goes before the base fixture tears down. The scene and root are still held here
        // and are released with the fixture object.
        host.reset();
        GameTest::TearDown();
    }
    // The tool must be both a child of the root and one of its touch responders. Tag 5 and z-order
    // 3 reappear in the expected results: the tag in the shadow calls, the z-order as the value
    // restored on release.
    ToolLayer::Ptr addTool(const ToolLayer::Options& options = {}) {
        auto tool = ToolLayer::create(Sprite::createWithTexture(solidTexture(20, 60, kRed)), options);
        tool->setPosition(100, 60);
        tool->setTag(5);
        root->addChild(tool, 3);
        root->addToTouchResponders(tool);
        host->step();
        return tool;
    }
    static void expectNear(Vec2 a, Vec2 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-3) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    }

    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<Scene> scene;
    game::Layer::Ptr root;
};

TEST_F(ToolLayerTest, DefaultsAndCreation) {
    // Only the pick-up scale is set, so the other values checked below are the defaults.
    auto tool = addTool([](ToolLayer& t) { t.scaleOnPickUp = 1.5f; });
    EXPECT_EQ(tool->getContentSize(), (Size{20, 60}));
    expectNear(tool->toolPointLocal, {10, 30}, "the centre of the image");
    EXPECT_FLOAT_EQ(tool->scaleOnPickUp, 1.5f);
    EXPECT_TRUE(tool->moveOnTouch);
    EXPECT_TRUE(tool->restoreOnTouchEnded);
    EXPECT_FALSE(tool->enableOnTouchAnimation);
    EXPECT_FALSE(tool->enableAutoState);
    EXPECT_FALSE(tool->dimOnPress);
    EXPECT_FLOAT_EQ(tool->pickUpAnimationDuration, 0.2f);
    // Setting canPickUp to false in the options is enough: moving and restoring are both off once
    // create returns.
    auto fixed = ToolLayer::create(Sprite::createWithTexture(solidTexture(4, 4, kRed)),
                                   [](ToolLayer& t) { t.canPickUp = false; });
    EXPECT_FALSE(fixed->moveOnTouch);
    EXPECT_FALSE(fixed->restoreOnTouchEnded);
    EXPECT_THROW(ToolLayer::create({}), G::GameError);
}

TEST_F(ToolLayerTest, WorkingPointUnderThePickUpTurnAndAtATip) {
    // The tip {10, 60} lies 30 above the centre {10, 30}. A turn of 90 is clockwise and carries it
    // to 30 right of the centre, from (100, 90) to (130, 60). A row with an empty wantBegan is
    // checked only at the move.
    struct Case {
        const char* name;
        float rotate, scale;
        Vec2 local;                     // toolPointLocal
        Vec2 touch;                     // the began
        std::optional<Vec2> wantBegan;  // toolPoint at the began
    } cases[] = {
        {"turned 30, touched at its working point", 30, 1, {10, 30}, {100, 60}, Vec2{100, 60}},
        {"turned 30 and scaled, the tip", 30, 1.5f, {10, 60}, {95, 70}, {}},
        // Held at its centre, unturned: the tip's screen position (scaled 1.5 about the centre at
        // once, so the tip is 45 above it).
        {"tip, held elsewhere", 0, 1.5f, {10, 60}, {100, 60}, Vec2{100, 105}},
        // Before the turn has begun: where the tip will lie once turned.
        {"turned 90, tip", 90, 1, {10, 60}, {100, 60}, Vec2{130, 60}},
    };
    for (const auto& c : cases) {
        root->removeAllChildren();
        // Responders are a separate list from the children, so both are cleared before the next
        // case adds its tool at the same place.
        root->removeAllTouchResponders();
        auto tool = addTool([&](ToolLayer& t) {
            t.rotateOnPickUp = c.rotate;
            t.scaleOnPickUp = c.scale;
            t.toolPointLocal = c.local;
        });
        // Both points are taken inside the moved action because the tool follows the finger only
        // after its actions have run; a position read after the event would belong to a different
        // moment.
        Vec2 atMove, tipAtMove;
        tool->addTouchMovedAction([&](ToolLayer& t, float, float) {
            atMove = t.toolPoint;
            tipAtMove = t.convertToWorldSpace(t.toolPointLocal);
        });
        ASSERT_TRUE(host->touchBegan(c.touch)) << c.name;
        if (c.wantBegan) expectNear(tool->toolPoint, *c.wantBegan, c.name);
        // Once the turn is done the working point is the tip's screen position wherever the finger
        // holds the tool.
        host->advance(0.25);
        EXPECT_FLOAT_EQ(tool->getRotation(), c.rotate) << c.name;
        host->touchMoved(c.touch + Vec2{7, -4});
        expectNear(atMove, tipAtMove, c.name);
        host->touchEnded(c.touch + Vec2{7, -4});
        host->advance(0.25);
    }
}

TEST_F(ToolLayerTest, OrderOfEverythingAtEachEvent) {
    std::vector<std::string> log;
    auto bench = std::make_shared<FakeBench>();
    bench->log = &log;
    auto tool = addTool([](ToolLayer& t) {
        t.scaleOnPickUp = 1.2f;
        t.spriteStateOnPickUp = "selected";
    });
    tool->setStateSprite(Sprite::createWithTexture(solidTexture(20, 60, kGreen)), "selected");
    tool->benchParent = bench;
    tool->clickHandler = [&](ButtonLayer&) { log.push_back("click"); };
    tool->touchBeganHandler = [&](game::Layer&, float, float) -> std::optional<bool> {
        log.push_back("began handler");
        return true;
    };
    tool->touchEndedHandler = [&](game::Layer&, float, float) { log.push_back("ended handler"); };
    auto note = [&](const char* what) {
        // The returned callback outlives the call to note, so it copies the what pointer; a
        // reference to that parameter would dangle.
        return [&log, what](ToolLayer& t, float x, float y) {
            log.push_back(std::string(what) + " z " + std::to_string(t.getLocalZOrder()) + " state " +
                          t.state + " at " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                          " tool " + std::to_string(int(t.getPositionX())));
        };
    };
    tool->addTouchBeganAction(note("began 1"));
    tool->addTouchBeganAction(note("began 2"));
    tool->addTouchMovedAction(note("moved 1"));
    tool->addTouchMovedAction(note("moved 2"));
    tool->addTouchEndedAction(note("ended 1"));
    tool->addTouchEndedAction(note("ended 2"));

    ASSERT_TRUE(host->touchBegan({100, 60}));
    EXPECT_EQ(tool->getLocalZOrder(), TOOL_MAX_ZORDER);
    // No time has been advanced since the touch, so the pick-up scale applies at once.
    EXPECT_FLOAT_EQ(tool->getScale(), 1.2f);
    host->touchMoved({110, 60});
    EXPECT_FLOAT_EQ(tool->getPositionX(), 110);  // moved with the finger after the actions
    host->touchEnded({110, 60});
    EXPECT_EQ(tool->getLocalZOrder(), 3);
    EXPECT_EQ(tool->state, "normal");
    // The click comes on the press, not the release. The began handler precedes the began actions,
    // while the ended handler follows the ended actions. Z-order and state are already restored
    // when the ended actions run. The raised z-order is spelled out as a number here, so changing
    // TOOL_MAX_ZORDER means changing these strings too.
    const std::vector<std::string> want = {
        "shadow 5 off",
        "click",
        "began handler",
        "began 1 z 100860 state selected at 100,60 tool 100",
        "began 2 z 100860 state selected at 100,60 tool 100",
        "moved 1 z 100860 state selected at 110,60 tool 100",
        "moved 2 z 100860 state selected at 110,60 tool 100",
        "shadow 5 on",
        "ended 1 z 3 state normal at 110,60 tool 110",
        "ended 2 z 3 state normal at 110,60 tool 110",
        "ended handler",
    };
    EXPECT_EQ(log, want);
}

TEST_F(ToolLayerTest, ReleasedToolGlidesBackTurnsBackAndRefusesTouchesMeanwhile) {
    int began = 0, ended = 0;
    auto tool = addTool([](ToolLayer& t) {
        t.scaleOnPickUp = 1.5f;
        t.rotateOnPickUp = 20;
    });
    tool->addTouchBeganAction([&](ToolLayer&, float, float) { ++began; });
    tool->addTouchEndedAction([&](ToolLayer&, float, float) { ++ended; });
    // Dragged far away (outside any target) and released there.
    ASSERT_TRUE(host->drag({100, 60}, {170, 160}, 10));
    EXPECT_EQ(ended, 1);
    host->step();
    EXPECT_FALSE(tool->isTouchEnabled);
    // Touching the tool's current position rules out a plain miss: began stays at 1 because the
    // tool refuses the touch.
    host->touchBegan(tool->getPosition());  // gliding: not hit
    host->touchEnded(tool->getPosition());
    EXPECT_EQ(began, 1);
    host->advance(0.25);
    expectNear(tool->getPosition(), {100, 60}, "back on its place");
    EXPECT_FLOAT_EQ(tool->getScale(), 1);
    EXPECT_FLOAT_EQ(tool->getRotation(), 0);
    EXPECT_TRUE(tool->isTouchEnabled);
    // The tap shows that touches really work again, beyond the flag: both counters go from 1 to 2.
    host->tap({100, 60});
    EXPECT_EQ(began, 2);
    EXPECT_EQ(ended, 2);
}

TEST_F(ToolLayerTest, ToolThatCannotBePickedUpStaysButStillActsAndComesToTheFront) {
    std::vector<int> zs;
    auto tool = addTool([](ToolLayer& t) { t.canPickUp = false; });
    tool->addTouchBeganAction([&](ToolLayer& t, float, float) { zs.push_back(t.getLocalZOrder()); });
    tool->addTouchMovedAction([&](ToolLayer& t, float, float) { zs.push_back(t.getLocalZOrder()); });
    tool->addTouchEndedAction([&](ToolLayer& t, float, float) { zs.push_back(t.getLocalZOrder()); });
    ASSERT_TRUE(host->drag({100, 60}, {104, 70}, 2));
    expectNear(tool->getPosition(), {100, 60}, "stays");
    // One began, two moves from the two-step drag, and one ended, which already sees the original
    // z-order 3.
    EXPECT_EQ(zs, (std::vector<int>{TOOL_MAX_ZORDER, TOOL_MAX_ZORDER, TOOL_MAX_ZORDER, 3}));
    // With no glide back to wait for, touches stay enabled right after the release.
    EXPECT_TRUE(tool->isTouchEnabled);
}

TEST_F(ToolLayerTest, AnActionAddedDuringAnEventRunsFromTheNextOne) {
    auto tool = addTool();
    int late = 0;
    tool->addTouchBeganAction([&](ToolLayer& t, float, float) {
        t.addTouchBeganAction([&](ToolLayer&, float, float) { ++late; });
    });
    host->tap({100, 60});
    EXPECT_EQ(late, 0);
    // Lets the glide back finish, since a tool still returning would refuse the second tap.
    host->advance(0.25);
    host->tap({100, 60});
    // The second tap registers another late action, but only the one from the first tap runs, so
    // the count is 1 and not 2.
    EXPECT_EQ(late, 1);
}

}  // namespace
