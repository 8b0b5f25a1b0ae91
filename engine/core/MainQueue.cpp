/*
 * Holds tasks under a mutex until drain() takes them all and runs them on its caller's thread.
 */
#include "engine/core/MainQueue.h"

#include "engine/core/ErrorBoundary.h"

namespace engine {

MainQueue& MainQueue::shared() {
    static MainQueue q;
    return q;
}

void MainQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out lets the tasks run without the lock; a task calling post() would
        // otherwise lock the same mutex twice.
        batch.swap(tasks_);
    }
    for (auto& task : batch) guarded(task);
}

void MainQueue::clear() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

bool MainQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

}  // namespace engine
