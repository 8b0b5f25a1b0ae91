#include "engine/render/RenderPool.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {
namespace {

// The caller, once every band is claimed, spins this many rounds (about 20-50 us) for the
// workers still drawing one before it sleeps: their last bands end soon. Workers never spin: with
// no job they sleep, so an idle game costs no processor time.
constexpr int kSpinRounds = 4000;

inline void relax() {
#if defined(__x86_64__)
    _mm_pause();
#endif
}

}  // namespace

RenderPool::RenderPool(int workers, long minPixels) : minPixels_(minPixels) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

RenderPool::~RenderPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        generation_.fetch_add(1);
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
            if (generation_.load() == seen && !stop_) {
                ++sleepers_;
                wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
                --sleepers_;
            }
            if (stop_) return;
            seen = generation_.load();
            // A worker that comes late finds the job gone (or the next one) and claims only
            // what belongs to the job it read here.
            job = job_;
            count = count_;
            if (!job) continue;
            active_.fetch_add(1);
        }
        for (int i = next_++; i < count; i = next_++) (*job)(i);
        if (active_.fetch_sub(1) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_all();
        }
    }
}

void RenderPool::run(int count, const std::function<void(int)>& fn) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) fn(i);
        return;
    }
    bool wake;
    {
        std::lock_guard lock(mutex_);
        job_ = &fn;
        count_ = count;
        next_ = 0;
        generation_.fetch_add(1);
        wake = sleepers_ > 0;
    }
    if (wake) wake_.notify_all();
    for (int i = next_++; i < count; i = next_++) fn(i);
    // Every band has been claimed; wait for the workers still running one.
    for (int i = 0; i < kSpinRounds && active_.load() != 0; ++i) relax();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return active_.load() == 0; });
    job_ = nullptr;
    count_ = 0;
}

}  // namespace engine
