#pragma once
// Decoding pictures off the frame: a list of image files read and decoded on worker threads and
// handed to a TextureCache on the main thread, so that a later addImage() or Sprite::create() of one
// of them finds it in the cache without decoding.
//
//   auto batch = TexturePreloader::shared().preload(TextureCache::shared(), names);
//   // each frame, for a loading bar:   bar->setPercentage(100 * batch->progress());
//   // when batch->finished():           build the scene (its sprites find their textures cached)
//
// - Names resolve through the cache's resolver when preload() is called (on the main thread); a name
//   already cached, or named twice, counts as done without decoding.
// - Workers read and decode each file (loadImage). The results reach the cache on the main thread
//   through MainQueue, which the director drains at the start of each frame step, in the order of the
//   list: a file counts as done when its picture is in the cache. A texture the cache got in the
//   meantime by other means (an addImage() that could not wait) stays, and the decoded copy is
//   dropped.
// - A file that cannot be found or decoded counts as done too; its one log line (the same line
//   addImage() would write) is written on the main thread when its turn in the list comes.
// - cancel() drops what was not handed over yet. The cache must outlive a batch's hand-over: cancel
//   the batch before destroying a cache of your own (the shared one lives for the process).
//
// Determinism: headless hosts call waitIdle() before every frame step (HeadlessHost does), so every
// decode asked for before a frame is handed over in that frame's drain, whatever the machine: the
// frames, the progress seen by the game and the log are the same in every run. In a window nothing
// waits: a batch completes when its workers are done, and the frames go on meanwhile.
//
// Threads: started on first use, one fewer than the processors this process may run on (at least
// one, at most four), each at a lower scheduling priority than the main thread (Priority::low, nice
// 10), so that on a single processor the decoding takes little of the frames' time. A host whose
// frames go on while pictures decode (a window) asks for Priority::idle before the workers start:
// they then run only in the time the processor would otherwise idle (SCHED_IDLE), and never take a
// share of a frame, but on a processor kept busy by other programs they may wait long (a headless
// host, which waits for them before each frame, keeps the default). Everything here is called on the
// main thread; the workers touch only the files they decode.
//
// Single textures: decodeLater(texture) decodes a pending texture (Texture::createPending, made by the
// texture cache's deferred mode, DeferredDecodes.h) on the workers, after the jobs asked before it.
// The result stays in the texture until it settles; nothing goes through the main queue. A texture
// that is gone, or whose decode has started elsewhere, is skipped. waitIdle() waits for these too.
//
// shutdown() (tests, exit) drops the decodes not started: batches waiting for them never finish (a
// pending texture decodes itself when its pixels are read).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Texture;
class TextureCache;

class TexturePreloader {
  public:
    class Batch;

    static TexturePreloader& shared();

    // `threads` workers (0: chosen as described above).
    explicit TexturePreloader(int threads = 0);
    ~TexturePreloader();
    TexturePreloader(const TexturePreloader&) = delete;
    TexturePreloader& operator=(const TexturePreloader&) = delete;

    // Starts decoding `names` for `cache`. `whenDone`, if given, runs on the main thread (through the
    // error boundary) once every file is done, from the drain that completes the batch.
    std::shared_ptr<Batch> preload(TextureCache& cache, std::vector<std::string> names,
                                   std::function<void()> whenDone = {});

    // Decodes a pending texture on the workers (see above).
    void decodeLater(const std::shared_ptr<Texture>& texture);

    // Blocks until every decode asked for so far has its result waiting in the main queue.
    void waitIdle();
    // Decodes asked for and not yet finished by the workers.
    size_t inFlight() const;
    // Drops every decode not started, waits for the ones running and stops the workers; the
    // preloader starts them again with the next preload(). Undelivered results stay in the main
    // queue (a cancelled batch drops them). For tests and shutdown.
    void shutdown();
    int threads() const { return threads_; }

    // For tests that must hold a worker mid-decode: `hook` runs on the worker once it has taken a
    // file to decode and before it reads it (a pending texture's decode is then the worker's).
    // Empty: none. Set it before asking for the decodes it is for.
    void setDecodeHook(std::function<void(const std::string& path)> hook);

    // Starts the workers now rather than with the first decode: before the process starts threads
    // that load libraries (a thread cannot start while another loads one, dlopen holds the lock its
    // start needs), so that a decode asked for meanwhile does not wait for that library.
    void start();

    enum class Priority { low, idle };
    // For workers started from now on (see above); shutdown() stops the running ones.
    void setPriority(Priority priority) { priority_ = priority; }
    Priority priority() const { return priority_; }

  private:
    struct Job {
        std::shared_ptr<Batch> batch;  // a slot of a batch, or
        size_t slot = 0;
        std::weak_ptr<Texture> texture;  // a pending texture
    };
    void work();

    int threads_;
    Priority priority_ = Priority::low;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    size_t running_ = 0;
    bool stop_ = false;
    std::function<void(const std::string&)> decodeHook_;
};

// One preload() call: its progress, read on the main thread.
class TexturePreloader::Batch {
  public:
    size_t total() const { return slots_.size(); }
    // Files handed over to the cache (or failed), in the order of the list.
    size_t done() const { return done_; }
    size_t failed() const { return failed_; }
    bool finished() const { return done_ == slots_.size(); }
    // done() / total(); 1 for an empty list.
    float progress() const { return slots_.empty() ? 1.0f : float(done_) / float(slots_.size()); }
    // Drops what is not handed over yet; the batch never finishes.
    void cancel();
    bool cancelled() const { return cancelled_; }

    struct Slot;  // one file (TexturePreloader.cpp)
    Batch(TextureCache& cache, std::function<void()> whenDone);
    ~Batch();

  private:
    friend class TexturePreloader;
    void decode(size_t slot, const std::function<void(const std::string&)>& hook);
    void deliver();

    TextureCache* cache_;
    std::function<void()> whenDone_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::mutex mutex_;  // guards each slot's result until it is ready
    size_t done_ = 0, failed_ = 0;
    bool cancelled_ = false;
};

}  // namespace engine
