#include "engine/render/Texture.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Placeholder.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
}

struct Texture::Later {
    enum class State { waiting, decoding, decoded };
    std::string path;
    std::mutex mutex;
    std::condition_variable decoded;
    State state = State::waiting;
    bool loaded = false;  // the decode gave a picture
    Image image;
    std::vector<std::string> lines;  // what the decode logged, written when the texture settles

    // The processor clock of the thread that started the decode (guarded by mutex).
    clockid_t decoderClock{};
    bool decoderClockKnown = false;

    // Decodes the file unless a decode has started; false when one had.
    bool decode(const std::function<void(const std::string&)>& claimed = {}) {
        {
            std::lock_guard lock(mutex);
            if (state != State::waiting) return false;
            state = State::decoding;
            decoderClockKnown = pthread_getcpuclockid(pthread_self(), &decoderClock) == 0;
        }
        if (claimed) claimed(path);
        decodeCopy();
        return true;
    }

    // The processor seconds the decoding thread has run, or -1 when they cannot be read. Under mutex.
    double decoderSeconds() const {
        timespec t{};
        if (!decoderClockKnown || clock_gettime(decoderClock, &t) != 0) return -1;
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    // Decodes the file; the first result to come is kept (a second decode of a copy is dropped).
    void decodeCopy() {
        std::optional<Image> result;
        std::vector<std::string> logged;
        {
            ThreadLogCapture capture;
            result = loadImage(path);  // a failure logs its one line into the capture
            logged = capture.take();
        }
        {
            std::lock_guard lock(mutex);
            if (state == State::decoded) return;
            loaded = result.has_value();
            if (result) image = std::move(*result);
            lines = std::move(logged);
            state = State::decoded;
        }
        decoded.notify_all();
    }
};

namespace {
// A reader of pixels waits for a decode that a worker runs as long as the worker runs: a copy would
// come no sooner than the decode under way. A worker that ran less than a fifth of one wait (of idle
// priority on a processor kept busy, or held) is not waited for: the reader decodes a copy itself.
constexpr std::chrono::milliseconds kWorkerWait{5};
constexpr double kWorkerRunning = 0.2 * std::chrono::duration<double>(kWorkerWait).count();
}  // namespace

Texture::Texture(Image image)
    : image_(std::move(image)), width_(image_.width()), height_(image_.height()), id_(nextId++) {}

Texture::Texture(std::string path, int width, int height)
    : width_(width), height_(height), id_(nextId++), later_(std::make_unique<Later>()), settled_(false) {
    later_->path = std::move(path);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::createPending(std::string path, int width, int height) {
    return std::make_shared<Texture>(std::move(path), width, height);
}

bool Texture::isDecoded() const {
    if (settled_.load(std::memory_order_acquire)) return true;
    std::lock_guard lock(later_->mutex);
    return later_->state == Later::State::decoded;
}

bool Texture::decodeNow(const std::function<void(const std::string&)>& claimed) {
    return later_ && !settled_.load(std::memory_order_acquire) && later_->decode(claimed);
}

void Texture::settle() const {
    if (settled_.load(std::memory_order_acquire)) return;
    Later& later = *later_;
    if (!later.decode()) {  // a worker has started it
        std::unique_lock lock(later.mutex);
        const auto decoded = [&] { return later.state == Later::State::decoded; };
        for (double ran = later.decoderSeconds(); !later.decoded.wait_for(lock, kWorkerWait, decoded);) {
            const double now = later.decoderSeconds();
            if (ran < 0 || now - ran < kWorkerRunning) {
                lock.unlock();
                later.decodeCopy();
                break;
            }
            ran = now;
        }
    }
    std::vector<std::string> lines;
    {
        std::unique_lock lock(later.mutex);
        later.decoded.wait(lock, [&] { return later.state == Later::State::decoded; });
        if (settled_.load(std::memory_order_relaxed)) return;  // settled by another thread meanwhile
        lines = std::move(later.lines);
        const Image& result = later.image;
        if (later.loaded && result.width() == width_ && result.height() == height_) {
            image_ = std::move(later.image);
        } else {
            if (later.loaded)
                lines.push_back(
                    formatString("Image: cannot load \"%s\": its size changed from %d x %d to %d x %d",
                                 later.path.c_str(), width_, height_, result.width(), result.height()));
            later.image = Image();
            image_ = placeholderImage(width_, height_);
            failed_ = true;
        }
        settled_.store(true, std::memory_order_release);
    }
    for (const std::string& line : lines) logLine("%s", line.c_str());
}

}  // namespace engine
