#include "engine/render/RenderPool.h"

namespace engine {

RenderPool::RenderPool(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

RenderPool::~RenderPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void RenderPool::work() {
    unsigned seen = 0;
    for (;;) {
        const std::function<void(int)>* job;
        int count;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            // A worker that wakes after its run has finished finds no job and claims nothing.
            job = job_;
            count = count_;
            if (!job) continue;
            ++active_;
        }
        for (int i = next_++; i < count; i = next_++) (*job)(i);
        {
            std::lock_guard lock(mutex_);
            if (--active_ == 0) done_.notify_all();
        }
    }
}

void RenderPool::run(int count, const std::function<void(int)>& fn) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) fn(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &fn;
        count_ = count;
        next_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    for (int i = next_++; i < count; i = next_++) fn(i);
    std::unique_lock lock(mutex_);
    // Every band has been claimed; wait for the workers still running one.
    done_.wait(lock, [&] { return active_ == 0; });
    job_ = nullptr;
    count_ = 0;
}

}  // namespace engine
