/*
 * Checks that a task throwing on the shared main queue has its message passed to the installed
 * error handler while later tasks still run, and that one log call gives the installed sink one
 * formatted line.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"

namespace {

TEST(ErrorBoundary, ThrowingTaskReachesHandlerAndQueueGoesOn) {
    std::vector<std::string> errors;
    // The handler captures a local vector by reference, so the previous one is put back before the
    // test returns.
    auto old =
        engine::setErrorHandler([&](const std::string& m, std::exception_ptr) { errors.push_back(m); });
    std::vector<int> ran;
    auto& q = engine::MainQueue::shared();
    q.post([&] { ran.push_back(1); });
    q.post([] { throw std::runtime_error("boom"); });
    q.post([&] {
        ran.push_back(3);
        q.post([&] { ran.push_back(4); });  // posted while draining: runs next time
    });
    q.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    // The task posted during the first drain runs only now, which adds the 4.
    q.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
    engine::setErrorHandler(std::move(old));
}

TEST(Log, SinkReceivesOneLinePerCall) {
    std::vector<std::string> lines;
    auto old = engine::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    engine::logLine("value %d of %s", 3, "x");
    engine::setLogSink(std::move(old));
    EXPECT_EQ(lines, (std::vector<std::string>{"value 3 of x"}));
}

}  // namespace
