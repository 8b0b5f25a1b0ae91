// The grown-ups' gate: its tasks are a grown-up's and change each time; the right answer typed on
// its keys passes it once, wrong answers and holding do not, random taps seldom do; closed or
// tapped beside its keys it runs nothing; off, it lets everything through at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "engine/nodes/Label.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/widgets/ParentalGate.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;
using engine::Vec2;

// Fixture around one gate at a time. Each test opens the gate over `root`, finds its parts by tag
// in the node tree, and touches them through `host`; `passed` counts how often the guarded action
// ran.
class ParentalGate : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        AdsPopupManager::install(std::make_shared<RecordingAdsPopupManager>());
        // The smallest canvas the game runs on.
        auto& view = engine::Director::shared().getView();
        // Frame and design size are equal, so ExactFit scales by 1. The root and G::device get the
        // same 640 x 960, so layout and touches share one coordinate space.
        view.setFrameSize({640, 960});
        view.setDesignResolutionSize({640, 960}, engine::ResolutionPolicy::ExactFit);
        root->setContentSize({640, 960});
        G::device.canvasSize = {640, 960};
        G::device.canvasCenter = {320, 480};
    }
    void open() {
        G::behindParentalGate(*root, [this] { ++passed; });
        host->advance(0.3);  // popped in
    }
    // Looks two levels down: a child of the root holds the panel. Throws when no gate is up, as a
    // reference can't be null; the tree keeps the returned node alive.
    engine::Node& panel() {
        for (const auto& child : root->getChildren())
            if (engine::NodePtr p = child->getChildByTag(parental_gate::kPanelTag)) return *p;
        throw std::runtime_error("no gate");
    }
    engine::Node& part(int tag) {
        if (engine::NodePtr n = panel().getChildByTag(tag)) return *n;
        throw std::runtime_error("no part " + std::to_string(tag));
    }
    // Goes through the node's world transform, so the point is right whatever the scale and
    // position of the nodes above it.
    Vec2 centreOf(int tag) {
        engine::Node& n = part(tag);
        return n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2});
    }
    // Key tags run on from kKeyTag by digit: 47 taps kKeyTag + 4, then kKeyTag + 7. No confirming
    // key follows; the last digit settles the answer. The key is looked up afresh for each digit.
    void type(int number) {
        for (char c : std::to_string(number)) host->tap(centreOf(parental_gate::kKeyTag + (c - '0')));
    }
    bool isOpen() { return parental_gate::openTask().has_value(); }
    int passed = 0;
};

TEST_F(ParentalGate, TheTasksAreAGrownUpsAndChange) {
    std::set<std::string> questions;
    std::set<char> kinds;
    for (int i = 0; i < 200; ++i) {
        const parental_gate::Task t = parental_gate::nextTask();
        SCOPED_TRACE(t.question);
        questions.insert(t.question);
        ASSERT_GE(t.answer, 10);
        ASSERT_LE(t.answer, 98);
        ASSERT_NE(t.answer / 10, t.answer % 10) << "one key tapped over and over never answers";
        int a = 0, b = 0;
        char op = 0;
        // A result of 2 means both numbers were read. On a multiplication this first pattern stops
        // at the plus sign and gives 1, so the next branch tries again.
        if (std::sscanf(t.question.c_str(), "What is %d + %d?", &a, &b) == 2) {
            op = '+';
            EXPECT_EQ(a + b, t.answer);
        } else if (std::sscanf(t.question.c_str(), "What is %d \u00d7 %d?", &a, &b) == 2) {
            op = '*';
            EXPECT_EQ(a * b, t.answer);
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a
            // "starts with" check.
            ASSERT_EQ(t.question.rfind("Type the number ", 0), 0u);
            op = 'w';
            EXPECT_EQ(t.question.find_first_of("0123456789"), std::string::npos) << "written in words";
        }
        kinds.insert(op);
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_GT(questions.size(), 150u) << "a new task nearly every time";

    // The same seed, the same tasks.
    G::seedRandom(7);
    const std::string first = parental_gate::nextTask().question;
    G::seedRandom(7);
    EXPECT_EQ(parental_gate::nextTask().question, first);
}

TEST_F(ParentalGate, TheRightAnswerPassesOnceAndAWrongOneAsksAgainThenCloses) {
    open();
    EXPECT_EQ(plays(parental_gate::kVoice), 1) << "it asks for a grown-up";
    const std::string asked = parental_gate::openTask()->question;
    EXPECT_EQ(dynamic_cast<engine::Label&>(part(parental_gate::kQuestionTag)).getString(), asked);
    type(parental_gate::openTask()->answer);
    EXPECT_EQ(passed, 1);
    // The action has already run by the last key; the time is for the popup to leave the tree.
    host->advance(0.5);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(root->getChildrenCount(), 0u);

    struct Case {
        const char* name;
        bool secondRight;
        int passes;
    };
    for (const Case c : {Case{"wrong, then right", true, 1}, Case{"wrong twice", false, 0}}) {
        SCOPED_TRACE(c.name);
        // The count still holds the pass from the part above, or from the case before.
        passed = 0;
        open();
        // Copied, since a wrong answer replaces the open task.
        const parental_gate::Task before = *parental_gate::openTask();
        // A wrong answer that keeps to two digits and the range of real ones: 56 gives 57, 98
        // gives 97.
        type(before.answer == 98 ? 97 : before.answer + 1);
        ASSERT_TRUE(isOpen()) << "one wrong answer leaves the gate open";
        const parental_gate::Task now = *parental_gate::openTask();
        const auto& label = dynamic_cast<engine::Label&>(part(parental_gate::kQuestionTag));
        EXPECT_EQ(label.getString(), now.question) << "a new task is shown";
        type(c.secondRight ? now.answer : (now.answer == 98 ? 97 : now.answer + 1));
        EXPECT_EQ(passed, c.passes);
        host->advance(0.5);
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(ParentalGate, HoldingAKeyTypesOneDigitAndNothingMore) {
    open();
    const int answer = parental_gate::openTask()->answer;
    const Vec2 key = centreOf(parental_gate::kKeyTag + answer / 10);
    host->touchBegan(key);
    // With the answer 47, a key that repeated while held would enter 44, a wrong answer, and the 7
    // below would no longer pass.
    host->advance(10);
    host->touchEnded(key);
    host->step();
    ASSERT_TRUE(isOpen());
    host->tap(centreOf(parental_gate::kKeyTag + answer % 10));
    EXPECT_EQ(passed, 1) << "the held key counted once";
}

// A child tapping anywhere, again and again: across many openings the gate lets her through well
// under once in 20 (two answers per opening, each right once in 100).
TEST_F(ParentalGate, RandomTapsSeldomPass) {
    // Drawn small: only the touches matter here.
    engine::Director::shared().getView().setFrameSize({160, 240});
    // The design size stays 640 x 960, so taps drawn from that range still cover the whole canvas.
    engine::Director::shared().getView().setDesignResolutionSize({640, 960},
                                                                 engine::ResolutionPolicy::ExactFit);
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> x(0, 640), y(0, 960);
    constexpr int kOpenings = 300;
    for (int i = 0; i < kOpenings; ++i) {
        G::behindParentalGate(*root, [this] { ++passed; });
        // Stops as soon as the gate closes, by answers or by its close button; the cap keeps a
        // gate that never closes from looping forever.
        for (int tap = 0; tap < 1000 && isOpen(); ++tap) {
            const Vec2 p{x(random), y(random)};
            host->touchBegan(p);
            host->touchEnded(p);
        }
        ASSERT_FALSE(isOpen());
        host->advance(0.12);  // closed and gone
    }
    // In whole numbers: at most 15 passes in 300 openings, where two guesses at 1 in 100 each
    // would give about 6.
    EXPECT_LE(passed * 20, kOpenings) << passed << " of " << kOpenings;
}

TEST_F(ParentalGate, TheCloseButtonOrTheDimAreaRunNothing) {
    open();
    host->tap({5, 5});  // the dim area
    host->tap(centreOf(parental_gate::kQuestionTag));
    host->advance(4);
    EXPECT_TRUE(isOpen());
    host->tap(centreOf(parental_gate::kCloseTag));
    host->advance(0.5);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(passed, 0);
    EXPECT_FALSE(G::passOpenParentalGate()) << "nothing left to pass";

    open();
    // Leaving drops the action at once: with no time advanced, there is already nothing to pass.
    EXPECT_TRUE(G::leaveOpenParentalGate());
    EXPECT_FALSE(G::passOpenParentalGate());
    EXPECT_EQ(passed, 0);
}

TEST_F(ParentalGate, OffItRunsAtOnceWithoutAGate) {
    G::host.parentalGateOn = false;
    G::behindParentalGate(*root, [this] { ++passed; });
    // Checked without advancing the host: the action ran inside the call itself.
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(isOpen());
}

}  // namespace
