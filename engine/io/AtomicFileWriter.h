#pragma once
// Writes on a thread of their own, so that the main loop never waits for the disk: a job does its
// writing (through AtomicFile: write, fsync, rename, fsync of the folder) on the writer thread, the
// jobs one after another in the order they were queued, and its `done` runs afterwards on the main
// loop (through MainQueue) with the job's result, after the log lines the job wrote. So a write
// queued after another one reaches the disk after it: an index queued in the done of its picture is
// stored only once that picture is safe.
//
// A reader of a file that may still be on its way waits for it with waitFor(path); headless hosts
// wait for every queued write before each frame (waitIdle), as they do for decodes, so a run does
// not depend on the disk's speed. Queued jobs are finished at exit.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class AtomicFileWriter {
  public:
    static AtomicFileWriter& shared();
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Queues `write` (run on the writer thread, true when the file at `path` is written); `done`,
    // when given, runs on the main loop with its result. A write that throws counts as failed.
    void queue(std::string path, std::function<bool()> write, std::function<void(bool ok)> done = {});

    // Whether nothing is queued or being written.
    bool idle();
    // Whether every job queued so far is written and its `done` has run on the main loop: what a
    // reader of the results that the `done`s hand on waits for (the loading scene, before it builds
    // the scene that reads them).
    bool settled();
    // Waits until every job queued so far is done (their `done`s are posted, not run).
    void waitIdle();
    // Waits until no job for `path` is queued or being written.
    void waitFor(const std::string& path);
    // For the end of a run, on the main loop: waits for every queued write and runs the `done`s
    // (and the main loop's other queued tasks) with any writes they queue, until none is left.
    void finish();

  private:
    struct Job {
        std::string path;
        std::function<bool()> write;
        std::function<void(bool)> done;
    };
    void work();
    bool busyWith(const std::string& path) const;

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job> jobs_;
    std::string running_;  // the path of the job being written
    bool writing_ = false;
    // The results posted to the main queue whose tasks have not run (or been dropped) yet.
    std::shared_ptr<std::atomic<int>> unreported_ = std::make_shared<std::atomic<int>>(0);
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
