#pragma once
// A few worker threads for splitting one large piece of drawing into row bands. The caller
// takes part and run() returns only when every band is done, so no drawing outlives the call
// and nothing of the game ever runs on a worker. Workers sleep while there is no job.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RenderPool {
  public:
    // Below this many target pixels, drawing is not worth spreading: waking the workers and waiting
    // for them costs more than they save (an idle window's sparkles, about 65,000 pixels a frame,
    // cost a fifth more processor time spread than drawn on the caller).
    static constexpr long kMinPixels = 256 * 1024;

    // `workers` threads besides the caller (0: run() runs everything on the caller); drawing of fewer
    // than `minPixels` pixels stays on the caller (tests spread small pictures with a lower bound).
    explicit RenderPool(int workers, long minPixels = kMinPixels);
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Whether drawing `pixels` target pixels is worth spreading over the workers.
    bool worthSpreading(long pixels) const { return !threads_.empty() && pixels >= minPixels_; }
    // Threads that take part in a run, the caller included.
    int concurrency() const { return int(threads_.size()) + 1; }
    // Calls fn(i) for every i in [0, count), spread over the threads; returns when all are done.
    // fn must not throw. Not reentrant.
    void run(int count, const std::function<void(int)>& fn);

  private:
    void work();

    long minPixels_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> active_{0};
    std::atomic<unsigned> generation_{0};
    int sleepers_ = 0;
    bool stop_ = false;
};

}  // namespace engine
