/*
 * Runs image decodes on a small pool of worker threads and feeds the results back to the main
 * thread in list order. preload() makes a slot for each name and queues a job for those that need
 * decoding; work() takes a job, has the batch fill the slot, then posts deliver() to MainQueue,
 * which moves ready slots into the cache. The preloader's mutex guards the job queue and counters,
 * each batch's mutex its slots' results. Neither is held while a picture decodes, so cancelling or
 * queueing does not wait for one.
 */
#include "engine/render/TexturePreloader.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

int processorsAvailable() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Below the main thread's priority: on a busy processor the frames come first. SCHED_IDLE where the
// idle priority is asked for (and to be had), else nice 10.
void lowerThisThreadsPriority(TexturePreloader::Priority priority) {
#if defined(__linux__)
    sched_param param{};
    if (priority == TexturePreloader::Priority::idle && sched_setscheduler(0, SCHED_IDLE, &param) == 0)
        return;
    // On Linux a nice value belongs to a thread, so passing the thread id leaves the main thread's
    // priority alone.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#else
    (void)priority;
#endif
}

}  // namespace

struct TexturePreloader::Batch::Slot {
    std::string path;  // resolved; empty when not found
    bool needsDecode = false;
    // Filled by the worker (under the batch's mutex) or at once when nothing is to be decoded.
    bool ready = false;
    std::optional<Image> image;
    std::vector<std::string> lines;
};

TexturePreloader::Batch::Batch(TextureCache& cache, std::function<void()> whenDone)
    : cache_(&cache), whenDone_(std::move(whenDone)) {}

TexturePreloader::Batch::~Batch() = default;

void TexturePreloader::Batch::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (auto& slot : slots_) slot->image.reset();
}

void TexturePreloader::Batch::decode(size_t i, const std::function<void(const std::string&)>& hook) {
    Slot& slot = *slots_[i];
    {
        std::lock_guard lock(mutex_);
        // Checked before the read so that jobs still queued after a cancel() cost almost nothing.
        if (cancelled_) {
            slot.ready = true;
            return;
        }
    }
    if (hook) hook(slot.path);
    std::optional<Image> image;
    std::vector<std::string> lines;
    {
        ThreadLogCapture capture;
        image = loadImage(slot.path);  // a failure logs its one line into the capture
        lines = capture.take();
    }
    std::lock_guard lock(mutex_);
    // cancel() may have run during the decode; the picture is then freed with the local instead of
    // being kept in the slot.
    if (!cancelled_) slot.image = std::move(image);
    slot.lines = std::move(lines);
    slot.ready = true;
}

// Runs once from preload() and once after each decoded file, so a call may hand over no file or
// several. With files A and B, if B is ready first the call stops at A with done_ at 0; once A is
// ready, one call takes both.
void TexturePreloader::Batch::deliver() {
    // The ready files at the front of the list, in order.
    while (done_ < slots_.size()) {
        Slot& slot = *slots_[done_];
        std::optional<Image> image;
        std::vector<std::string> lines;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_ || !slot.ready) return;
            image = std::move(slot.image);
            // A moved-from optional still holds a value, so it is emptied explicitly.
            slot.image.reset();
            lines = std::move(slot.lines);
        }
        for (const std::string& line : lines) logLine("%s", line.c_str());
        // A slot without a picture is a failure only if it was to be decoded or its name did not
        // resolve; cached and repeated names just advance done_.
        if (image)
            cache_->insertLoaded(slot.path, std::move(*image));
        else if (slot.needsDecode || slot.path.empty())
            ++failed_;
        ++done_;
    }
    if (whenDone_) {
        // Cleared before the call, because deliveries still queued after the last file also reach
        // this point and must not run it again.
        std::function<void()> done = std::move(whenDone_);
        whenDone_ = nullptr;
        done();
    }
}

TexturePreloader& TexturePreloader::shared() {
    static TexturePreloader preloader;
    return preloader;
}

TexturePreloader::TexturePreloader(int threads)
    : threads_(threads > 0 ? threads : std::clamp(processorsAvailable() - 1, 1, 4)) {}

TexturePreloader::~TexturePreloader() {
    shutdown();
}

std::shared_ptr<TexturePreloader::Batch> TexturePreloader::preload(TextureCache& cache,
                                                                   std::vector<std::string> names,
                                                                   std::function<void()> whenDone) {
    auto batch = std::make_shared<Batch>(cache, std::move(whenDone));
    std::unordered_set<std::string> seen;
    std::vector<size_t> toDecode;
    for (const std::string& name : names) {
        auto slot = std::make_unique<Batch::Slot>();
        slot->path = cache.resolve(name);
        if (slot->path.empty()) {
            slot->lines.push_back(formatString("TextureCache: cannot find image \"%s\"", name.c_str()));
            slot->ready = true;
        } else if (cache.get(slot->path) || !seen.insert(slot->path).second) {
            slot->ready = true;  // cached already, or named before in this list
        } else {
            slot->needsDecode = true;
            // The size before the push_back below is this slot's index.
            toDecode.push_back(batch->slots_.size());
        }
        batch->slots_.push_back(std::move(slot));
    }
    // Files with nothing to decode are handed over at the next drain, like the others.
    MainQueue::shared().post([batch] { batch->deliver(); });
    if (toDecode.empty()) return batch;
    {
        std::lock_guard lock(mutex_);
        // Each job shares ownership of the batch, so it outlives a caller that drops the returned
        // pointer.
        for (size_t i : toDecode) jobs_.push_back({.batch = batch, .slot = i, .texture = {}});
    }
    // start() locks the same non-recursive mutex, so the block above must have released it.
    start();
    wake_.notify_all();
    return batch;
}

void TexturePreloader::decodeLater(const std::shared_ptr<Texture>& texture) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({.batch = nullptr, .slot = 0, .texture = texture});
    }
    start();
    wake_.notify_one();
}

void TexturePreloader::start() {
    std::lock_guard lock(mutex_);
    if (!workers_.empty()) return;
    stop_ = false;
    for (int i = 0; i < threads_; ++i)
        workers_.emplace_back([this, p = priority_] {
            lowerThisThreadsPriority(p);
            work();
        });
}

void TexturePreloader::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted under the same lock as the pop, so waitIdle() cannot see the job as neither
        // queued nor running.
        ++running_;
        const std::function<void(const std::string&)> hook = decodeHook_;
        lock.unlock();
        if (std::shared_ptr<Batch> batch = std::move(job.batch)) {
            batch->decode(job.slot, hook);
            // Posted before running_ drops, so the delivery is already in the queue when
            // waitIdle() returns.
            MainQueue::shared().post([batch] { batch->deliver(); });
        } else if (std::shared_ptr<Texture> texture = job.texture.lock()) {
            texture->decodeNow(hook);
        }
        lock.lock();
        --running_;
        if (running_ == 0 && jobs_.empty()) idle_.notify_all();
    }
}

void TexturePreloader::setDecodeHook(std::function<void(const std::string& path)> hook) {
    std::lock_guard lock(mutex_);
    decodeHook_ = std::move(hook);
}

void TexturePreloader::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0 && (jobs_.empty() || workers_.empty()); });
}

size_t TexturePreloader::inFlight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void TexturePreloader::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
        stop_ = true;
        // Taken out under the lock but joined without it: a worker needs the mutex to finish its
        // job and see stop_.
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& t : workers) t.join();
    std::lock_guard lock(mutex_);
    running_ = 0;
    idle_.notify_all();
}

}  // namespace engine
