// The game's folders are floors, and a file includes only from its own floor or those below:
//   app > scenes > menus, figures, benches > crosspromo, loadings > widgets > bridges > base > engine
// (the folders of one floor stand side by side and use none of the others).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kFloors = {
    {"base", 1},  {"bridges", 2}, {"widgets", 3}, {"crosspromo", 4}, {"loadings", 4},
    {"menus", 5}, {"figures", 5}, {"benches", 5}, {"scenes", 6},     {"app", 7},
};

// The floor folder of a path under game/ ("game/scenes/kit/SceneKit.h" -> "scenes").
std::string floorOf(const std::string& path) {
    const size_t start = path.find('/') + 1;
    return path.substr(start, path.find('/', start) - start);
}

TEST(Layers, NoFileIncludesFromAHigherFloorOrASideFloor) {
    const fs::path root = fs::path(TV_SOURCE_DIR);
    const std::regex include(R"(^\s*#include\s+"(game/[^"]+)\")");
    std::vector<std::string> wrong;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        const std::string self = fs::relative(entry.path(), root).string();
        const std::string own = floorOf(self);
        ASSERT_TRUE(kFloors.count(own)) << self << " is in no known floor";
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string used = floorOf(m[1]);
            ASSERT_TRUE(kFloors.count(used)) << self << " includes " << m[1];
            if (used != own && kFloors.at(used) >= kFloors.at(own))
                wrong.push_back(self + " -> " + m[1].str());
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
