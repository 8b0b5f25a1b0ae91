// The loopback catalogue server the More Games tests and scripts/play stand on.
#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/io/TempFolder.h"
#include "tools/catalogue_server/CatalogueServer.h"

namespace {

using catalogue_server::Answer;
using catalogue_server::Rule;

// The extension is read from the last path segment without regard to case. In "dir.json/file" the
// dot belongs to the folder, so that name falls back to the general binary type like "noext".
TEST(CatalogueServer, ContentTypesFollowTheExtension) {
    struct Case {
        const char* name;
        const char* type;
    };
    const Case cases[] = {{"apps.json", "application/json"},
                          {"a/b/icon.PNG", "image/png"},
                          {"x.jpeg", "image/jpeg"},
                          {"notes.txt", "text/plain"},
                          {"dir.json/file", "application/octet-stream"},
                          {"noext", "application/octet-stream"}};
    for (const Case& c : cases) EXPECT_EQ(catalogue_server::contentTypeFor(c.name), c.type) << c.name;
}

TEST(CatalogueServer, ServesTheFolderAndOnlyIt) {
    testing_io::TempFolder tmp;
    const std::string placeholder = catalogue_server::kPlaceholderOrigin;
    // The placeholder stands in for the server's address, which carries a port that this test
    // learns from the running server. It is written into a JSON file and a PNG file to show which
    // of the two gets it replaced.
    tmp.write("site/apps.json", "{\"icon\": \"" + placeholder + "/i.png\"}");
    tmp.write("site/i.png", "png " + placeholder);
    tmp.write("secret.txt", "outside");
    catalogue_server::Options o;
    o.root = tmp / "site";
    o.rewriteOrigin = true;
    catalogue_server::Server server(o);
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());

    auto json = client.Get("/apps.json?app=x&format=json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 200);
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(json->body, "{\"icon\": \"" + server.origin() + "/i.png\"}");  // rewritten in JSON
    auto png = client.Get("/i.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(png->body, "png " + placeholder);  // and nowhere else
    // secret.txt does exist one level above the root, so a 404 for it means the climb was refused,
    // not that the file was absent. The second spelling is the same ".." percent-encoded. The bare
    // "/" gives no listing either.
    for (const char* path : {"/../secret.txt", "/%2E%2E/secret.txt", "/missing.json", "/"}) {
        auto r = client.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }

    // Rules: the first whose prefix starts the path wins.
    Answer padded;
    // A bodySize above the file's length fills up with blanks, which keeps a JSON document
    // parseable; one below it cuts, so 3 turns "png http..." into "png".
    padded.bodySize = 40;
    Answer cut;
    cut.bodySize = 3;
    cut.status = 503;
    cut.contentType = "text/plain";
    server.setRules({{"/apps", padded}, {"/i.png", cut}});
    auto p = client.Get("/apps.json");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->body.size(), 40u);
    EXPECT_EQ(p->body.find_last_not_of(' '), json->body.size() - 1);
    auto c = client.Get("/i.png");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->status, 503);
    EXPECT_EQ(c->get_header_value("Content-Type"), "text/plain");
    EXPECT_EQ(c->body, "png");
    // Requests are counted by path without the query: the first one, with ?app=x&format=json, and
    // the plain one from the rules part add up to 2.
    EXPECT_EQ(server.requestCount("/apps.json"), 2);
}

}  // namespace
