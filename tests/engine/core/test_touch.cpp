/*
 * Checks which node receives a touch and which one keeps it. A began event is offered to enabled,
 * visible nodes from the topmost down until one claims it, and later phases go to that owner
 * alone. The targets log their tag and phase into a vector held by the fixture, so the log shows
 * both who was asked and in what order. The value returned by the dispatch tells whether a node
 * took the event.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTest.h"

using namespace engine;

namespace {

using coretest::CoreTest;

// A touch target that logs "<tag>:<phase>" and claims began when told to.
class Target : public Node {
  public:
    Target(std::vector<std::string>& log, bool claims) : claims_(claims), log_(log) {
        setTouchDispatchEnabled(true);
    }
    bool handleTouch(const Touch& t) override {
        // The tag is read when the event arrives, because it is only assigned on adding the node
        // to its parent, after construction.
        log_.push_back(std::to_string(getTag()) + ":" + touchPhaseName(t.phase));
        return claims_;
    }
    bool claims_;

  private:
    std::vector<std::string>& log_;
};

class TouchTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
    }
    // Returns the shared pointer so that a test can later remove or change the target. The tree
    // keeps it alive when the result is ignored.
    std::shared_ptr<Target> add(Node* parent, int z, int tag, bool claims) {
        auto t = make<Target>(log, claims);
        parent->addChild(t, z, tag);
        return t;
    }
    std::shared_ptr<Scene> scene;
    std::vector<std::string> log;
};

TEST_F(TouchTest, OfferedTopmostFirstAndOwnedByTheFirstClaim) {
    auto back = add(scene.get(), 0, 1, true);
    // Its z of 5 counts only among the children of tag 1, so it doesn't rise above tag 3.
    add(back.get(), 5, 2, false);   // drawn over its parent
    add(scene.get(), 0, 3, false);  // same z, arrived later: drawn over 1
    add(scene.get(), -1, 4, true);  // under everything
    auto plain = Node::create();    // dispatch not enabled: never asked
    scene->addChild(plain, 10);

    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {5, 5}));
    // Tags 3 and 2 decline and tag 1 claims, so the offer stops there and tag 4 is never asked,
    // though it would have claimed.
    EXPECT_EQ(log, (std::vector<std::string>{"3:began", "2:began", "1:began"}));
    log.clear();
    // Tags 3 and 2 are drawn above but not asked again, as the touch now belongs to tag 1.
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Moved, {6, 6}));
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Ended, {7, 7}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:moved", "1:ended"}));
    log.clear();
    EXPECT_FALSE(director().dispatchTouch(engine::TouchPhase::Moved, {6, 6}));  // no touch in progress
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, HiddenAndThrowingTargetsDoNotTakeTheTouch) {
    auto low = add(scene.get(), 0, 1, true);
    auto hiddenParent = Node::create();
    scene->addChild(hiddenParent, 5);
    add(hiddenParent.get(), 0, 2, true);
    // Hiding the parent is enough to leave tag 2 out, though it is visible itself and would claim.
    hiddenParent->setVisible(false);
    struct Thrower : Node {
        Thrower() { setTouchDispatchEnabled(true); }
        bool handleTouch(const Touch&) override { throw std::runtime_error("handler failed"); }
    };
    // With z 9 this node is asked first. Its exception is reported and counts as not claiming, so
    // the offer goes on down to tag 1.
    scene->addChild(make<Thrower>(), 9);
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:began"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"handler failed"}));
}

TEST_F(TouchTest, OwnerRemovedMidTouchGetsNoMoreEvents) {
    auto owner = add(scene.get(), 0, 1, true);
    // Would claim any touch, which shows that a touch already begun isn't handed to another node
    // when its owner leaves.
    add(scene.get(), -1, 2, true);
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {0, 0}));
    owner->removeFromParent();
    EXPECT_FALSE(director().dispatchTouch(engine::TouchPhase::Moved, {1, 1}));
    owner->claims_ = true;
    scene->addChild(owner);  // back in the tree: still not the owner of that touch
    EXPECT_FALSE(director().dispatchTouch(engine::TouchPhase::Ended, {1, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:began"}));

    // Disabling dispatch mid-touch drops it the same way.
    log.clear();
    // A new began is offered afresh, so the node that lost the previous touch can own this one.
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {0, 0}));
    owner->setTouchDispatchEnabled(false);
    EXPECT_FALSE(director().dispatchTouch(engine::TouchPhase::Cancelled, {0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:began"}));
}

TEST_F(TouchTest, BeganDuringATouchAbandonsTheOldOne) {
    auto t = add(scene.get(), 0, 1, true);
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {0, 0}));
    int firstId = director().getTouchDispatcher().currentTouch().id;
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Began, {3, 3}));
    EXPECT_GT(director().getTouchDispatcher().currentTouch().id, firstId);
    EXPECT_TRUE(director().dispatchTouch(engine::TouchPhase::Ended, {3, 3}));
    // The abandoned touch ends without a cancelled event to its owner: two begans are followed by
    // the single end of the second touch.
    EXPECT_EQ(log, (std::vector<std::string>{"1:began", "1:began", "1:ended"}));
}

TEST_F(TouchTest, TouchCarriesItsLocations) {
    // Copies are kept so that each event can be examined after the dispatch has moved on.
    std::vector<Touch> seen;
    auto n = Node::create();
    n->setTouchDispatchEnabled(true);
    n->setTouchHandler([&](Node&, const Touch& t) {
        seen.push_back(t);
        return true;
    });
    scene->addChild(n);
    director().dispatchTouch(engine::TouchPhase::Began, {1, 2});
    director().dispatchTouch(engine::TouchPhase::Moved, {3, 4});
    director().dispatchTouch(engine::TouchPhase::Ended, {5, 6});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].location, Vec2(5, 6));
    // The previous location is that of the event just before, (3, 4), while the start stays at the
    // began point for the whole touch.
    EXPECT_EQ(seen[2].previousLocation, Vec2(3, 4));
    EXPECT_EQ(seen[2].startLocation, Vec2(1, 2));
    EXPECT_EQ(seen[0].id, seen[2].id);
}

}  // namespace
