// The engine's and the game's folders are floors, and a file includes only from its own floor or
// those below; the engine never includes the game:
//   game:   app > scenes > menus, figures, benches > crosspromo, loadings > widgets > bridges > base
//   engine: platform > nodes > render, audio > io > core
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

// Each tree's floors; the game stands on the whole engine.
const std::map<std::string, std::map<std::string, int>> kFloors = {
    {"engine", {{"core", 1}, {"io", 2}, {"render", 3}, {"audio", 3}, {"nodes", 4}, {"platform", 5}}},
    {"game",
     {{"base", 1},
      {"bridges", 2},
      {"widgets", 3},
      {"crosspromo", 4},
      {"loadings", 4},
      {"menus", 5},
      {"figures", 5},
      {"benches", 5},
      {"scenes", 6},
      {"app", 7}}},
};

struct Place {
    std::string tree, floor;
};

// "game/scenes/kit/SceneKit.h" -> {game, scenes}.
Place placeOf(const std::string& path) {
    const size_t first = path.find('/');
    const size_t second = path.find('/', first + 1);
    return {path.substr(0, first), path.substr(first + 1, second - first - 1)};
}

TEST(Layers, NoFileIncludesFromAHigherFloorOrASideFloor) {
    const fs::path root = fs::path(TV_SOURCE_DIR);
    const std::regex include(R"(^\s*#include\s+"((engine|game)/[^"]+)\")");
    std::vector<std::string> wrong;
    int files = 0;
    for (const auto& [tree, floors] : kFloors) {
        for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            const std::string self = fs::relative(entry.path(), root).string();
            const Place own = placeOf(self);
            ASSERT_TRUE(floors.count(own.floor)) << self << " is in no known floor";
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const Place used = placeOf(m[1]);
                ASSERT_TRUE(kFloors.at(used.tree).count(used.floor)) << self << " includes " << m[1];
                // The game stands on the engine; the engine never reaches the game.
                if (used.tree != own.tree) {
                    if (own.tree == "engine") wrong.push_back(self + " -> " + m[1].str());
                    continue;
                }
                if (used.floor != own.floor && floors.at(used.floor) >= floors.at(own.floor))
                    wrong.push_back(self + " -> " + m[1].str());
            }
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
