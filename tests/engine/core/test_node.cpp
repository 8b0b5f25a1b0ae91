/*
 * Checks the scene tree's Node: drawing order, transforms, cascading colour, life cycle events,
 * refused trees and change counting. Most tests build a small tree and compare recorded draws,
 * logged events or converted points with values worked out by hand. Those about events put their
 * nodes under a running scene, since nodes outside it get no enter or exit. The fixture resets the
 * Director around each test and collects hook errors for the tests to compare.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTest.h"

using namespace engine;

namespace {

using coretest::CoreTest;
using coretest::nullRenderer;
using coretest::Probe;

class NodeTest : public CoreTest {};

std::vector<int> tagsOf(const std::vector<Node*>& nodes) {
    std::vector<int> tags;
    for (auto* n : nodes) tags.push_back(n->getTag());
    return tags;
}

TEST_F(NodeTest, ChildrenDrawInAscendingZWithTiesInOrderOfArrival) {
    auto parent = Node::create();
    const int zs[] = {1, -1, 0, 1, 0, -1};
    for (int i = 0; i < 6; ++i) parent->addChild(Node::create(), zs[i], i);
    // Tags 1 and 5 share z -1, 2 and 4 share z 0, 0 and 3 share z 1; each pair keeps its order of
    // adding.
    EXPECT_EQ(tagsOf(parent->getSortedChildren()), (std::vector<int>{1, 5, 2, 4, 0, 3}));
    // Reordering counts as a new arrival: back to z 1 puts it after the other z 1.
    parent->reorderChild(parent->getChildByTag(0).get(), 1);
    // A new z counts as an arrival too: tag 2 was added before tag 5 but now lands after it within
    // z -1.
    parent->getChildByTag(2)->setLocalZOrder(-1);
    EXPECT_EQ(tagsOf(parent->getSortedChildren()), (std::vector<int>{1, 5, 2, 4, 3, 0}));
    // Adding after a sort keeps the order without a full re-sort; removal too.
    parent->addChild(Node::create(), 0, 6);
    parent->removeChildByTag(5);
    EXPECT_EQ(tagsOf(parent->getSortedChildren()), (std::vector<int>{1, 2, 4, 6, 3, 0}));
    EXPECT_EQ(parent->getChildByTag(5), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 6u);
}

// Draws record their tag and alpha.
class Recorder : public Node {
  public:
    // Holds only a reference, so the vector must outlive the nodes that draw.
    explicit Recorder(std::vector<std::pair<int, float>>& out) : out_(out) {}
    void draw(Renderer&, const AffineTransform&, float alpha) override { out_.push_back({getTag(), alpha}); }

  private:
    std::vector<std::pair<int, float>>& out_;
};

TEST_F(NodeTest, VisitDrawsBackChildrenThenSelfThenFrontChildren) {
    std::vector<std::pair<int, float>> drawn;
    auto root = make<Recorder>(drawn);
    root->setTag(0);
    root->setOpacity(51);  // 0.2
    auto add = [&](Node* parent, int z, int tag) {
        auto r = make<Recorder>(drawn);
        parent->addChild(r, z, tag);
        return r;
    };
    auto front = add(root.get(), 2, 1);
    add(root.get(), -3, 2);
    auto hidden = add(root.get(), 1, 3);
    add(hidden.get(), 0, 4);
    hidden->setVisible(false);
    front->setOpacity(0);  // drawn, with alpha 0: visibility and opacity are separate
    add(front.get(), -1, 5);
    // Tag 2 has negative z and comes before the root; tag 3 is hidden and takes its child 4 with
    // it; tag 5 sits behind its parent 1, so it is drawn just before it.
    root->visit(nullRenderer(), AffineTransform::identity(), 1.0f);
    std::vector<int> order;
    for (auto& d : drawn) order.push_back(d.first);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 5, 1}));
    EXPECT_NEAR(drawn[0].second, 0.2f, 1e-6);
    EXPECT_EQ(drawn[3].second, 0.0f);
}

// Rotation is in degrees, clockwise when positive. The anchor is a fraction of the size, while
// local is in the node's own units from its lower left corner.
struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, world;  // local point and where it lands in the parent (here: the world)
};

// Points are taken relative to the anchor, scaled, turned, then moved. In ScaledAboutAnchor (10,
// 10) is (5, 5) from the anchor, scales to (10, 15) and lands at (60, 35). ScaledAndRotated fixes
// the order: (1, 1) scales to (2, 1) first and then turns to (-1, 2). In IgnoreAnchorStillPivots
// the half turn is about (5, 5), so the corner (0, 0) goes to (10, 10).
const TransformCase kTransforms[] = {
    {"Identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, false, {3, 4}, {3, 4}},
    {"Translated", {50, 20}, {0, 0}, {10, 10}, 1, 1, 0, false, {3, 4}, {53, 24}},
    {"AnchorCentre", {50, 20}, {0.5f, 0.5f}, {10, 10}, 1, 1, 0, false, {5, 5}, {50, 20}},
    {"ScaledAboutAnchor", {50, 20}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, false, {10, 10}, {60, 35}},
    // Clockwise: +x turns to -y.
    {"Rotated90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
    {"Rotated90AboutCentre", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, false, {10, 5}, {50, 45}},
    {"ScaledAndRotated", {0, 0}, {0, 0}, {10, 10}, 2, 1, -90, false, {1, 1}, {-1, 2}},
    {"Rotated45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 45, false, {1, 1}, {1.41421356f, 0}},
    {"IgnoreAnchorPositionsCorner", {50, 20}, {0.5f, 0.5f}, {10, 10}, 1, 1, 0, true, {0, 0}, {50, 20}},
    {"IgnoreAnchorStillPivots", {0, 0}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, true, {0, 0}, {10, 10}},
};

// GoogleTest finds this by argument type and names the case in failures instead of dumping its
// bytes.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

class Transforms : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(Transforms, ConvertBetweenNodeAndWorld) {
    const auto& c = GetParam();
    auto n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    Vec2 w = n->convertToWorldSpace(c.local);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    Vec2 back = n->convertToNodeSpace(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-4);
    EXPECT_NEAR(back.y, c.local.y, 1e-4);
    // The AR form measures from the anchor instead of the corner, in unscaled node units, even
    // when the position ignores the anchor.
    Vec2 ar = n->convertToNodeSpaceAR(c.world);
    EXPECT_NEAR(ar.x, c.local.x - c.anchor.x * c.size.width, 1e-4);
    EXPECT_NEAR(ar.y, c.local.y - c.anchor.y * c.size.height, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(All, Transforms, ::testing::ValuesIn(kTransforms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, NestedConversionsAndBoundingBox) {
    // A parent scaled 2 and turned 90 degrees clockwise about its origin, holding a child at (10, 0).
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    auto child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize({4, 2});
    parent->addChild(child);
    Vec2 w = child->convertToWorldSpace({1, 1});  // (11, 1) in the parent -> (2, -22) + (100, 100)
    EXPECT_NEAR(w.x, 102, 1e-4);
    EXPECT_NEAR(w.y, 78, 1e-4);
    Vec2 l = child->convertToNodeSpace({102, 78});
    EXPECT_NEAR(l.x, 1, 1e-4);
    EXPECT_NEAR(l.y, 1, 1e-4);
    EXPECT_EQ(child->getBoundingBox(), Rect(10, 0, 4, 2));
    // The clockwise turn sends the far corner (4, 2) to (2, -4), so the box in the parent reaches
    // from (10, -4) to (12, 0).
    child->setRotation(90);
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 10, 1e-5);
    EXPECT_NEAR(box.origin.y, -4, 1e-5);
    EXPECT_NEAR(box.size.width, 2, 1e-5);
    EXPECT_NEAR(box.size.height, 4, 1e-5);
    // On the screen: the child's own turn and the parent's make a half turn, scaled 2; the parent
    // puts (10, 0) at (100, 80).
    Rect world = child->worldRect();
    // The half turn makes the 8 by 4 box extend left and down from (100, 80), which puts its
    // origin at (92, 76).
    EXPECT_NEAR(world.origin.x, 92, 1e-4);
    EXPECT_NEAR(world.origin.y, 76, 1e-4);
    EXPECT_NEAR(world.size.width, 8, 1e-4);
    EXPECT_NEAR(world.size.height, 4, 1e-4);
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    a->setColor({255, 128, 0});
    b->setColor({128, 255, 255});
    EXPECT_EQ(c->getOpacity(), 255);
    // Opacities multiply down the tree: 128 * 128 / 255 is 64 after dropping the fraction. Colours
    // do the same per channel, while getOpacity() keeps the node's own value.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), (Color3B{128, 128, 0}));
    b->removeChild(c);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, EventsRunInOrderDownTheTree) {
    std::vector<std::string> log;
    auto scene = runScene();
    auto a = make<Probe>("a", log);
    auto b = make<Probe>("b", log);
    auto c = make<Probe>("c", log);
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(log.empty());  // not in the running tree yet
    scene->addChild(a);
    // Both enter events run children first. On the way out only the exiting event does; exit and
    // cleanup run from the parent down.
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "b.enter", "a.enter", "c.entered", "b.entered",
                                             "a.entered"}));
    EXPECT_TRUE(c->isRunning());
    log.clear();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"c.exiting", "b.exiting", "a.exiting", "a.exit", "b.exit",
                                             "c.exit", "a.cleanup", "b.cleanup", "c.cleanup"}));
    EXPECT_FALSE(c->isRunning());
    log.clear();
    scene->addChild(a);
    a->removeFromParent(false);
    EXPECT_EQ(log.back(), "c.exit");  // no cleanup
}

TEST_F(NodeTest, ThrowingHookIsReportedAndTheTreeStillEnters) {
    struct Bad : Node {
        // Does not call the base version, so the checks below also show that the running state and
        // the child's entering do not depend on the override.
        void onEnter() override { throw std::runtime_error("enter failed"); }
    };
    auto scene = runScene();
    auto bad = make<Bad>();
    auto child = Node::create();
    bad->addChild(child);
    scene->addChild(bad);
    EXPECT_EQ(errors, (std::vector<std::string>{"enter failed"}));
    EXPECT_TRUE(bad->isRunning());
    EXPECT_TRUE(child->isRunning());
}

TEST_F(NodeTest, RemovingFromInsideAnExitHook) {
    // A child that takes a sibling out while the tree exits: nothing is visited twice or lost.
    struct Remover : Node {
        // A plain pointer, because the holder owns the sibling.
        Node* sibling = nullptr;
        void onExit() override {
            if (sibling) sibling->removeFromParent();
        }
    };
    auto scene = runScene();
    auto holder = Node::create();
    auto remover = make<Remover>();
    auto sibling = Node::create();
    remover->sibling = sibling.get();
    holder->addChild(remover);
    holder->addChild(sibling);
    scene->addChild(holder);
    std::weak_ptr<Node> weakSibling = sibling;
    // Leaves the holder as the only owner, so the expired weak pointer proves that the removal
    // inside the hook let the sibling go.
    sibling.reset();
    holder->removeFromParent();
    EXPECT_TRUE(weakSibling.expired());
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_FALSE(remover->isRunning());
}

// A node that already has a parent, a node's own ancestor and null are each refused with an
// exception.
TEST_F(NodeTest, AddChildRejectsBadTrees) {
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b);
    EXPECT_THROW(a->addChild(b), std::invalid_argument);
    EXPECT_THROW(b->addChild(a), std::invalid_argument);
    EXPECT_THROW(a->addChild(nullptr), std::invalid_argument);
}

TEST_F(NodeTest, OnlyRealChangesMarkTheFrameDirty) {
    auto n = Node::create();
    n->setPosition(5, 5);
    // The counter belongs to the Director and not to a node, so only its change from here on means
    // anything.
    uint64_t before = Director::getChangeCount();
    n->setPosition(5, 5);
    // Full opacity, visible and scale 1 are what a new node has already, so setting them must not
    // count.
    n->setOpacity(255);
    n->setVisible(true);
    n->setScale(1);
    EXPECT_EQ(Director::getChangeCount(), before);
    n->setRotation(1);
    EXPECT_GT(Director::getChangeCount(), before);
}

}  // namespace
