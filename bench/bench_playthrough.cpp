// The whole game played through headless on each device class: the legs of bench/playthrough.txt
// (driver scripts through the map's buildings, each leg a new run of the game from start-up), with
// every frame's cost and the scene it belongs to, and the process's peak memory.
//
// Frames: what each frame step of the game costs on the main thread (the director's step: the
// queue, timers, actions, a scene change with the next scene's first frame, the render), measured
// with the real clock on one rendering thread, labelled "LEG: SCENE" or "LEG: A > B" for the step
// that changed scenes. Headless hosts wait for the pictures decoding on worker threads before each
// frame (so that a run does not depend on the machine), and for the writes queued on the writer
// thread (the design studio's picture and the store, with their syncs); those waits are not part of
// a frame (in a window the frames go on meanwhile) and are reported on their own, with the longest. The
// workers run at the window's idle priority, so that on one processor they take no share of a frame.
// --realtime paces the frames at 60 a second as a window does, so that the workers decode in the
// time the frames leave (run under taskset -c N to see one processor's share).
//
// --over MS also counts the frames above MS by label.
//
// Writes: the legs reach every step that writes (the design studio's save on its way to the show,
// the show's picture through the menu bar's camera and the save-picture dialog, the store). With
// --busy-disk a writer thread of the bench's own keeps the disk busy meanwhile (4 MB written over
// and synced, again and again, beside the game's files), so that the game's own syncs wait as on a
// loaded machine; the report gives how many syncs it did and their mean time. Without --device, each
// class is played quiet and then with the busy disk.
//
// Memory: the peak resident size of the process that played the device class's legs (VmHWM), and
// the most the texture cache and the still rasters held at once.
//
// Run: taskset -c 3 build/default/bench/bench_playthrough [--realtime] [--script FILE] [--over MS]
//      [--orientation landscape] (each device class in a process of its own, quiet and with the busy
//      disk); one run: --device ipad [--busy-disk]. The legs are written for portrait: in landscape
//      the partner leg's taps at fixed points miss (and on iPad-class the makeup leg's girl), and
//      those legs end early, as the report's failed legs say.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_user_folders.h"
#include "engine/core/Director.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePreloader.h"
#include "game/app/AppMain.h"

using namespace game;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Leg {
    std::string name;
    std::string script;
};

// The legs of a play-through file: "# leg NAME" starts one.
std::vector<Leg> readLegs(const std::string& file) {
    std::ifstream in(file);
    std::vector<Leg> legs;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# leg ", 0) == 0)
            legs.push_back({line.substr(6), {}});
        else if (!legs.empty())
            legs.back().script += line + "\n";
    }
    return legs;
}

struct Totals {
    engine::FrameStats frames{10};
    // --over MS: the frames above MS, counted by label.
    double overThreshold = 0;
    std::map<std::string, int> overByLabel;
    double decodeWaitTotal = 0, decodeWaitMax = 0;
    std::string decodeWaitMaxLabel;
    double writeWaitTotal = 0, writeWaitMax = 0;  // the writer thread's writes (and their syncs)
    std::string writeWaitMaxLabel;
    size_t textureBytesPeak = 0, rasterBytesPeak = 0;
    int errors = 0;  // error handler blocks in the log
};

// The script host of one leg: measures each frame step and the wait for decodes before it.
class BenchHost : public app::ScriptHost {
  public:
    BenchHost(Totals& totals, std::string leg, bool realtime)
        : totals_(totals), leg_(std::move(leg)), realtime_(realtime), next_(Clock::now()) {}

  protected:
    bool frame() override {
        // What the host waits for before a frame, outside the frame's cost.
        if (engine::HttpClient::shared().inFlight() > 0)
            engine::HttpClient::shared().waitIdle(std::chrono::seconds(10));
        const Clock::time_point waitStart = Clock::now();
        engine::TexturePreloader::shared().waitIdle();
        const Clock::time_point writeStart = Clock::now();
        engine::AtomicFileWriter::shared().waitIdle();
        const double wait = std::chrono::duration<double>(writeStart - waitStart).count();
        const double writeWait = std::chrono::duration<double>(Clock::now() - writeStart).count();

        const std::string before = app::runningSceneModule();
        const Clock::time_point start = Clock::now();
        const bool drew = ScriptHost::frame();
        const double cost = std::chrono::duration<double>(Clock::now() - start).count();
        const std::string after = app::runningSceneModule();
        const std::string label = leg_ + ": " + (before == after ? after : before + " > " + after);
        totals_.frames.add(cost, label, drew);
        if (totals_.overThreshold > 0 && cost > totals_.overThreshold) ++totals_.overByLabel[label];
        totals_.writeWaitTotal += writeWait;
        if (writeWait > totals_.writeWaitMax) {
            totals_.writeWaitMax = writeWait;
            totals_.writeWaitMaxLabel = label;
        }
        totals_.decodeWaitTotal += wait;
        if (wait > totals_.decodeWaitMax) {
            totals_.decodeWaitMax = wait;
            totals_.decodeWaitMaxLabel = label;
        }
        totals_.textureBytesPeak = std::max(totals_.textureBytesPeak, engine::TextureCache::shared().bytes());
        totals_.rasterBytesPeak = std::max(totals_.rasterBytesPeak, renderer().rasterStats().bytes);
        if (realtime_) {
            next_ += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next_);
            if (Clock::now() > next_ + std::chrono::milliseconds(50)) next_ = Clock::now();
        }
        return drew;
    }

  private:
    Totals& totals_;
    std::string leg_;
    bool realtime_;
    Clock::time_point next_;
};

// --busy-disk: a thread that writes a file over and syncs it until it is stopped.
class BusyDisk {
  public:
    explicit BusyDisk(fs::path file) : file_(std::move(file)) {
        thread_ = std::thread([this] { run(); });
    }
    ~BusyDisk() { stop(); }
    void stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
        std::error_code ec;
        fs::remove(file_, ec);
    }
    BusyDisk(const BusyDisk&) = delete;
    BusyDisk& operator=(const BusyDisk&) = delete;
    // After stop():
    long syncs() const { return syncs_; }
    double meanSyncMs() const { return syncs_ ? syncSeconds_ * 1e3 / double(syncs_) : 0; }

  private:
    void run() {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::vector<char> block(size_t(4) << 20, 'x');
        while (!stop_) {
            if (::pwrite(fd, block.data(), block.size(), 0) < 0) break;
            const Clock::time_point start = Clock::now();
            ::fdatasync(fd);
            syncSeconds_ += std::chrono::duration<double>(Clock::now() - start).count();
            ++syncs_;
        }
        ::close(fd);
    }

    fs::path file_;
    std::atomic<bool> stop_{false};
    std::atomic<long> syncs_{0};
    double syncSeconds_ = 0;  // the thread's own; read after it ended
    std::thread thread_;
};

double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

std::string argValue(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

bool hasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

// Plays every leg on one device class in this process and prints the device's report.
int playDevice(const std::string& device, const std::string& orientation, const std::string& scriptFile,
               bool realtime, bool busyDisk, double overMs) {
    const std::vector<Leg> legs = readLegs(scriptFile);
    if (legs.empty()) {
        std::fprintf(stderr, "bench_playthrough: no legs in %s\n", scriptFile.c_str());
        return 2;
    }
    const fs::path work = fs::temp_directory_path() / ("tv_playthrough_" + std::to_string(::getpid()));
    fs::create_directories(work);
    // As in a window: the decoding workers run only in the time the frames leave.
    engine::TexturePreloader::shared().setPriority(engine::TexturePreloader::Priority::idle);
    Totals totals;
    totals.overThreshold = overMs / 1e3;
    std::vector<std::string> failures;
    // The game's log is not printed; its error blocks are counted.
    engine::setLogSink([&](std::string_view line) {
        if (line == std::string(40, '-')) ++totals.errors;
    });
    std::optional<BusyDisk> busy;
    if (busyDisk) busy.emplace(work / "busy-disk");
    for (const Leg& leg : legs) {
        const std::string file = (work / (leg.name + ".txt")).string();
        std::ofstream(file) << leg.script;
        const std::vector<std::string> args = {"--headless",
                                               "--script",
                                               file,
                                               "--device",
                                               device,
                                               "--orientation",
                                               orientation,
                                               "--assets",
                                               TV_BINARY_DIR "/res",
                                               "--data-dir",
                                               (work / "data").string(),
                                               "--pictures-dir",
                                               (work / "pictures").string()};
        const int status =
            app::runGame(args, [&] { return std::make_unique<BenchHost>(totals, leg.name, realtime); });
        if (status != 0) failures.push_back(leg.name + " (status " + std::to_string(status) + ")");
    }
    if (busy) busy->stop();
    engine::setLogSink(nullptr);
    fs::remove_all(work);
    totals.errors /= 2;  // a block opens and closes with the line

    const engine::FrameStats& f = totals.frames;
    std::printf(
        "device %s %s, %s: %zu legs, %zu frames (drawn %zu), median %.2f ms, 99th percentile %.2f ms, "
        "max %.2f ms, %zu over 16.7 ms, %zu over 8.3 ms\n",
        device.c_str(), orientation.c_str(), busy ? "busy disk" : "quiet", legs.size(), f.count(), f.drawn(),
        f.median() * 1e3, f.percentile(99) * 1e3, f.max() * 1e3, f.over(engine::FrameStats::k60Hz),
        f.over(engine::FrameStats::k120Hz));
    std::printf("  slowest:\n");
    for (const engine::FrameStats::Frame& s : f.slowest())
        std::printf("    %6.2f ms  %s\n", s.seconds * 1e3, s.label.c_str());
    if (overMs > 0) {
        std::printf("  frames over %.2f ms by scene:\n", overMs);
        for (const auto& [label, n] : totals.overByLabel) std::printf("    %5d  %s\n", n, label.c_str());
    }
    std::printf("  write waits before frames: %.1f ms in all, longest %.1f ms (%s)\n",
                totals.writeWaitTotal * 1e3, totals.writeWaitMax * 1e3, totals.writeWaitMaxLabel.c_str());
    if (busy)
        std::printf("  the busy disk: %ld syncs of 4 MB meanwhile, %.1f ms each on average\n", busy->syncs(),
                    busy->meanSyncMs());
    std::printf("  decode waits before frames: %.1f ms in all, longest %.1f ms (%s)\n",
                totals.decodeWaitTotal * 1e3, totals.decodeWaitMax * 1e3, totals.decodeWaitMaxLabel.c_str());
    std::printf(
        "  memory: peak resident %.1f MB; texture cache at most %.1f MB, still rasters at most %.1f MB\n",
        peakResidentMB(), double(totals.textureBytesPeak) / (1 << 20),
        double(totals.rasterBytesPeak) / (1 << 20));
    std::printf("  error blocks in the log: %d; legs that failed: %s\n", totals.errors,
                failures.empty() ? "none" : "");
    for (const std::string& failure : failures) std::printf("    %s\n", failure.c_str());
    std::fflush(stdout);
    engine::TexturePreloader::shared().shutdown();
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bench::useScratchUserFolders();
    const std::string script = argValue(argc, argv, "--script", TV_SOURCE_DIR "/bench/playthrough.txt");
    const bool realtime = hasFlag(argc, argv, "--realtime");
    const std::string device = argValue(argc, argv, "--device", "");
    const std::string over = argValue(argc, argv, "--over", "0");
    const std::string orientation = argValue(argc, argv, "--orientation", "portrait");
    if (!device.empty())
        return playDevice(device, orientation, script, realtime, hasFlag(argc, argv, "--busy-disk"),
                          std::atof(over.c_str()));

    std::printf("Play-through, every leg of %s on each device class, one rendering thread%s\n",
                script.c_str(), realtime ? ", paced at 60 frames a second" : "");
    int worst = 0;
    for (const char* d : {"iphone4", "iphone5", "ipad"})
        for (const bool busy : {false, true}) {
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                std::vector<const char*> child = {argv[0],      "--device",      d,
                                                  "--script",   script.c_str(),  "--over",
                                                  over.c_str(), "--orientation", orientation.c_str()};
                if (realtime) child.push_back("--realtime");
                if (busy) child.push_back("--busy-disk");
                child.push_back(nullptr);
                execv("/proc/self/exe", const_cast<char* const*>(child.data()));
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            worst = std::max(worst, WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
    return worst;
}
