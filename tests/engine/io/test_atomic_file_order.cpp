// The order in which the atomic writers call the system: the data synced before the rename, the
// rename before the folder's sync, and one write queued after another reaching the disk after it. A
// writer killed mid-way cannot show a wrong order (the kernel still holds what it wrote), so the calls
// are recorded here: this program's fsync, rename and renameat2 stand in front of the C library's.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/KeyValueStore.h"

namespace {

// What the writers did, in order: "sync PATH SIZE" (a file), "sync PATH/" (a folder),
// "rename FROM TO".
struct Calls {
    std::mutex mutex;
    bool on = false;
    std::vector<std::string> log;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        if (on) log.push_back(std::move(line));
    }
};
Calls& calls() {
    static Calls c;
    return c;
}

std::string pathOf(int fd) {
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string("?");
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    calls().add(S_ISDIR(st.st_mode) ? "sync " + pathOf(fd) + "/"
                                    : "sync " + pathOf(fd) + " " + std::to_string(st.st_size));
    static auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    calls().add(std::string("rename ") + from + " " + to);
    static auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

extern "C" int renameat2(int olddir, const char* from, int newdir, const char* to, unsigned flags) {
    calls().add(std::string("rename ") + from + " " + to);
    static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(olddir, from, newdir, to, flags);
}

namespace {

class AtomicFileOrder : public ::testing::Test {
  protected:
    testing_io::TempFolder folder;
    std::string dir() const { return std::filesystem::canonical(folder.path()).string(); }

    std::vector<std::string> record(const std::function<void()>& write) {
        {
            std::lock_guard lock(calls().mutex);
            calls().log.clear();
            calls().on = true;
        }
        write();
        engine::AtomicFileWriter::shared().finish();
        std::lock_guard lock(calls().mutex);
        calls().on = false;
        return calls().log;
    }
    // The calls one commit of `bytes` into `target` must make, in this order: the temporary synced
    // with all its bytes, renamed to the target, then the folder synced.
    void expectCommit(const std::vector<std::string>& log, size_t at, const std::string& target,
                      size_t bytes) {
        ASSERT_GE(log.size(), at + 3) << testing::PrintToString(log);
        const std::string prefix = "sync " + engine::AtomicFile::tempPrefix(dir() + "/" + target);
        EXPECT_EQ(log[at].rfind(prefix, 0), 0u) << log[at];
        EXPECT_EQ(log[at].substr(log[at].rfind(' ') + 1), std::to_string(bytes))
            << "synced whole: " << log[at];
        const std::string temp = log[at].substr(5, log[at].rfind(' ') - 5);
        EXPECT_EQ(log[at + 1], "rename " + temp + " " + dir() + "/" + target);
        EXPECT_EQ(log[at + 2], "sync " + dir() + "/");
    }
};

TEST_F(AtomicFileOrder, EachWriterSyncsTheDataThenRenamesThenSyncsTheFolder) {
    const std::string bytes(10000, 'x');
    struct Case {
        const char* name;
        std::string target;
        std::function<void()> write;
    };
    engine::KeyValueStore store(dir() + "/store.json");
    const Case cases[] = {
        {"writeFileAtomically", "a.bin", [&] { engine::writeFileAtomically(dir() + "/a.bin", bytes); }},
        {"writeNewFile", "new-0.bin",
         [&] {
             engine::writeNewFile(dir(), bytes, [](int i) { return "new-" + std::to_string(i) + ".bin"; });
         }},
        {"AtomicFileWriter", "queued.bin",
         [&] {
             engine::AtomicFileWriter::shared().queue(dir() + "/queued.bin", [&] {
                 return engine::writeFileAtomically(dir() + "/queued.bin", bytes);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> log = record(c.write);
        ASSERT_EQ(log.size(), 3u) << testing::PrintToString(log);
        expectCommit(log, 0, c.target, bytes.size());
    }
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "store in background" : "store");
        store.setInt("n", background ? 2 : 1);
        const std::vector<std::string> log = record([&] {
            if (background)
                store.flushInBackground();
            else
                store.flush();
        });
        ASSERT_EQ(log.size(), 3u) << testing::PrintToString(log);
        expectCommit(log, 0, "store.json", testing_io::readAll(dir() + "/store.json").size());
    }
}

// A write queued in the `done` of another (an index after its picture) reaches the disk only once
// the first one's rename is synced; one that failed queues nothing.
TEST_F(AtomicFileOrder, AWriteQueuedWhenAnotherIsDoneFollowsItsFolderSync) {
    const std::string picture(50000, 'p');
    engine::KeyValueStore store(dir() + "/store.json");
    const std::vector<std::string> log = record([&] {
        engine::AtomicFileWriter::shared().queue(
            dir() + "/picture.png",
            [&] { return engine::writeFileAtomically(dir() + "/picture.png", picture); },
            [&](bool ok) {
                if (!ok) return;
                store.setInt("index", 2);
                store.flushInBackground();
            });
    });
    ASSERT_EQ(log.size(), 6u) << testing::PrintToString(log);
    expectCommit(log, 0, "picture.png", picture.size());
    expectCommit(log, 3, "store.json", testing_io::readAll(dir() + "/store.json").size());
}

}  // namespace
