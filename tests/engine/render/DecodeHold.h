#pragma once
// Holds a preloader's workers mid-decode, through its decode hook: every decode of a file whose path
// contains `part` (any file when empty) waits, once the decode is the worker's, until release() or
// the end of the hold, which also waits for the held decodes to finish and takes the hook away.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "engine/render/TexturePreloader.h"

namespace engine {

class DecodeHold {
  public:
    explicit DecodeHold(TexturePreloader& preloader, std::string part = {})
        : preloader_(preloader), part_(std::move(part)) {
        preloader_.setDecodeHook([this](const std::string& path) {
            if (path.find(part_) == std::string::npos) return;
            std::unique_lock lock(mutex_);
            ++claimed_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        });
    }
    ~DecodeHold() {
        release();
        preloader_.waitIdle();
        preloader_.setDecodeHook({});
    }
    DecodeHold(const DecodeHold&) = delete;
    DecodeHold& operator=(const DecodeHold&) = delete;

    // Whether `count` decodes have come to the hold within `timeout`.
    bool waitClaimed(size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return claimed_ >= count; });
    }
    // Lets the held decodes go on, and those to come pass.
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

  private:
    TexturePreloader& preloader_;
    std::string part_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t claimed_ = 0;
    bool released_ = false;
};

}  // namespace engine
