#pragma once
// Work handed to the main loop from other threads (HTTP results, background saves).
// post() may be called from any thread; drain() runs on the main loop once per frame,
// each task through the error boundary, in the order posted.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
  public:
    static MainQueue& shared();

    void post(std::function<void()> task);
    // Runs the tasks posted before this call; tasks they post run at the next drain.
    void drain();
    // Drops every pending task without running it (shutdown, tests).
    void clear();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
