#include <gtest/gtest.h>

#include "engine/io/Json.h"

namespace {

TEST(Json, ParsesDocumentsAndReportsErrors) {
    auto ok = engine::parseJson(R"({"apps":[{"name":"A","icon":"http://h/i.png"}]} )");
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_TRUE(ok.error.empty());
    EXPECT_EQ((*ok.document)["apps"][0]["name"], "A");

    for (const char* bad : {"", "{", "{\"a\":}", "[1,2] trailing", "{'single':1}", "nul"}) {
        SCOPED_TRACE(bad);
        auto r = engine::parseJson(bad);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_NE(engine::parseJson("[1,").error.find("parse error"), std::string::npos);
}

}  // namespace
