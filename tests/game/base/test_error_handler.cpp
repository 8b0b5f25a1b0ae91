/*
 * Checks the text block logged when engine::guarded stops an exception, and the line formatting of
 * G::log. The fixture swaps the game's error handler in around its tests, a LogCapture collects
 * the lines, and expectBlock checks the frame that both error tests share.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/ErrorBoundary.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"

using namespace game;

namespace {

using testing_app::Lines;
using testing_app::LogCapture;

const std::string kRule(40, '-');

// Kept out of line so that the raise has a stack frame of its own; inlined into the lambda, its
// name could vanish from the trace.
[[gnu::noinline]] void raiseGameLogicError(const char* what) {
    throw G::GameError(what);
}

class ErrorHandlerTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The handler that was active before is kept for TearDown, which puts it back for the
        // tests that follow.
        old = G::installErrorHandler();
    }
    void TearDown() override {
        engine::setErrorHandler(std::move(old));
        GameTest::TearDown();
    }
    engine::ErrorHandler old;
};

// The block's frame: rule, prefixed text, heading, at least one frame, rule.
void expectBlock(const Lines& lines, const std::string& text) {
    // A failed ASSERT leaves only this helper, so a caller that indexes the lines has to check the
    // size again.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], kRule);
    EXPECT_EQ(lines[1], "GAME LOGIC ERROR: " + text);
    EXPECT_EQ(lines[2], "call stack:");
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("  #" + std::to_string(i - 3) + " ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].find("G::errorHandler"), std::string::npos)
            << "the handler's own frame: " << lines[i];
    }
    EXPECT_EQ(lines.back(), kRule);
}

TEST_F(ErrorHandlerTest, GameErrorShowsTheStackWhereItWasRaised) {
    LogCapture log;
    EXPECT_FALSE(engine::guarded([] { raiseGameLogicError("the tool has no target"); }));
    expectBlock(log.lines, "the tool has no target");
    ASSERT_GE(log.lines.size(), 5u);
    EXPECT_NE(log.lines[3].find("raiseGameLogicError"), std::string::npos) << log.lines[3];
}

TEST_F(ErrorHandlerTest, OtherErrorsShowTheBoundarysStack) {
    LogCapture log;
    EXPECT_FALSE(engine::guarded([] { throw std::out_of_range("index 7 of 3"); }));
    expectBlock(log.lines, "index 7 of 3");
    bool boundary = false;
    for (const std::string& l : log.lines)
        boundary = boundary || l.find("engine::reportError") != std::string::npos;
    EXPECT_TRUE(boundary) << "the trace should lead through the engine's boundary";
}

TEST(GameLog, OnePrintfStyleLinePerCall) {
    LogCapture log;
    G::log("%s: %d%% done, %.2f s", "spa", 50, 1.5);
    G::log("%s", std::string(5000, 'x').c_str());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "spa: 50% done, 1.50 s");
    EXPECT_EQ(log.lines[1], std::string(5000, 'x'));
}

}  // namespace
