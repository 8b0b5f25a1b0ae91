/*
 * Runs file writes one at a time on a background thread and hands each result to the main queue.
 * queue() starts the thread on first use; work() takes jobs from the front, runs them with the
 * mutex released and then wakes the waiting calls through finished_. The job list and the state of
 * the current job are guarded by mutex_, while the count of undelivered results is atomic and
 * shared with the posted tasks.
 */
#include "engine/io/AtomicFileWriter.h"

#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"

namespace engine {

namespace {

// One result on its way to the main loop, counted while it lives.
struct Unreported {
    explicit Unreported(std::shared_ptr<std::atomic<int>> c) : count(std::move(c)) { ++*count; }
    ~Unreported() { --*count; }
    Unreported(const Unreported&) = delete;
    Unreported& operator=(const Unreported&) = delete;
    std::shared_ptr<std::atomic<int>> count;
};

}  // namespace

AtomicFileWriter& AtomicFileWriter::shared() {
    // The main queue the writer posts to outlives it.
    MainQueue::shared();
    static AtomicFileWriter writer;
    return writer;
}

AtomicFileWriter::~AtomicFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AtomicFileWriter::queue(std::string path, std::function<bool()> write, std::function<void(bool)> done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(path), std::move(write), std::move(done)});
        // Started under the lock, so two callers cannot both start a thread; the new one blocks on
        // mutex_ until this block ends.
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void AtomicFileWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Queued jobs are finished before the thread ends.
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set in the same locked stretch as the pop, so no waiter sees the job as neither queued
        // nor being written.
        running_ = job.path;
        writing_ = true;
        lock.unlock();
        bool ok = false;
        std::vector<std::string> lines;
        {
            ThreadLogCapture capture;
            try {
                ok = job.write();
            } catch (const std::exception& e) {
                logLine("file: cannot write %s: %s", job.path.c_str(), e.what());
            }
            lines = capture.take();
        }
        if (!lines.empty() || job.done) {
            // Counted until the task has run, or was dropped with the queue (the count outlives the
            // writer: the queue does).
            auto reported = std::make_shared<Unreported>(unreported_);
            // Posted before writing_ is cleared: once waitIdle() returns, the result is already in
            // the main queue, where finish() drains it.
            MainQueue::shared().post([reported, lines = std::move(lines), done = std::move(job.done), ok] {
                for (const std::string& line : lines) logLine("%s", line.c_str());
                if (done) done(ok);
            });
        }
        lock.lock();
        writing_ = false;
        running_.clear();
        finished_.notify_all();
    }
}

// The caller must hold mutex_.
bool AtomicFileWriter::busyWith(const std::string& path) const {
    if (writing_ && running_ == path) return true;
    for (const Job& job : jobs_)
        if (job.path == path) return true;
    return false;
}

bool AtomicFileWriter::idle() {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !writing_;
}

bool AtomicFileWriter::settled() {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !writing_ && *unreported_ == 0;
}

void AtomicFileWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobs_.empty() && !writing_; });
}

void AtomicFileWriter::waitFor(const std::string& path) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return !busyWith(path); });
}

void AtomicFileWriter::finish() {
    for (;;) {
        waitIdle();
        MainQueue::shared().drain();
        // A task run by the drain may have queued another write, which needs a further round.
        if (idle()) return;
    }
}

}  // namespace engine
