#pragma once
// The preload lists: eight named entries, each a triple of lists (images, sound effects, music).
// All of them are empty; start-up preloads global and then home.
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace config_preload {

struct Triple {
    std::vector<std::string> images;
    std::vector<std::string> sounds;
    std::vector<std::string> musics;
};

inline const Triple global{};
inline const Triple home{};
inline const Triple characters{};
inline const Triple spa{};
inline const Triple makeup{};
inline const Triple dress{};
inline const Triple show{};
inline const Triple dressLadybro{};

// The entry of that name, or nullptr.
const Triple* find(std::string_view name);

}  // namespace config_preload

}  // namespace game
