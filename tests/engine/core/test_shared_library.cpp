// A library loaded when first needed: its table is bound once and then shared; a missing file or
// function gives no table and the dynamic linker's reason, and a later load tries again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/SharedLibrary.h"

namespace {

using engine::LibraryTable;
using engine::SharedLibrary;

struct CFunctions {
    TV_LIBRARY_SLOT(strlen)
};
using C = LibraryTable<CFunctions>;

bool bindC(SharedLibrary& library, CFunctions& table) {
    TV_LIBRARY_BIND(strlen)
    return true;
}

// A library that is there without the function asked for.
bool bindMissing(SharedLibrary& library, CFunctions& table) {
    return library.bind(table.strlen, "tv_no_such_function");
}

TEST(SharedLibrary, ATableIsBoundOnceOrGivesTheReasonAndIsTriedAgain) {
    std::string error;
    EXPECT_EQ(C::load("libtv-no-such-library.so.1", bindC, error), nullptr);
    EXPECT_NE(error.find("libtv-no-such-library.so.1"), std::string::npos) << error;
    EXPECT_EQ(C::load("libc.so.6", bindMissing, error), nullptr);
    EXPECT_NE(error.find("tv_no_such_function"), std::string::npos) << error;
    EXPECT_EQ(C::loaded(), nullptr);

    const CFunctions* c = C::load("libc.so.6", bindC, error);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->strlen("four"), 4u);
    EXPECT_EQ(C::loaded(), c);
    EXPECT_EQ(C::load("libc.so.6", bindMissing, error), c);  // bound already: the same table
}

// A first load waits while a hold lives (a window's first frame), and goes on once it is released.
struct HeldFunctions {
    TV_LIBRARY_SLOT(strlen)
};
bool bindHeld(SharedLibrary& library, HeldFunctions& table) {
    TV_LIBRARY_BIND(strlen)
    return true;
}

TEST(LibraryLoadHold, AFirstLoadWaitsUntilTheHoldIsReleased) {
    engine::LibraryLoadHold hold;
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        std::string error;
        loaded = LibraryTable<HeldFunctions>::load("libc.so.6", bindHeld, error) != nullptr;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(loaded) << "loaded while held";
    hold.release();
    loader.join();
    EXPECT_TRUE(loaded);
}

}  // namespace
