// A library loaded when first needed: its table is bound once and then shared; a missing file or
// function gives no table and the dynamic linker's reason, and a later load tries again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
