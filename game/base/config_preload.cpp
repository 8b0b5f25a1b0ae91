/*
 * Looks up a preload entry by its exact, case-sensitive name in a small fixed table: "home" is
 * found, "Home" gives nullptr. The pointers lead to constants that last for the process.
 */
#include "game/base/config_preload.h"

#include <utility>

namespace game {

namespace config_preload {

const Triple* find(std::string_view name) {
    static const std::pair<std::string_view, const Triple*> entries[] = {
        {"global", &global},
        {"home", &home},
        {"characters", &characters},
        {"spa", &spa},
        {"makeup", &makeup},
        {"dress", &dress},
        {"show", &show},
        {"dressLadybro", &dressLadybro},
    };
    for (const auto& [entryName, triple] : entries) {
        if (entryName == name) return triple;
    }
    return nullptr;
}

}  // namespace config_preload

}  // namespace game
