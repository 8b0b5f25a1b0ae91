#pragma once
// toolsGet: a list lookup, and a sound at the touch began or ended of a tool, every time or only the
// first time. The sound behaviours append to the tool's action lists like those of config_tools.h;
// each keeps its count of plays on the tool (soundBeganTimes, soundEndedTimes), which registering
// the behaviour again sets back to 0.
//
//   toolsGet::playSoundOnBegin(*bench->getTool(2, 2), "sfx/spa/voice/2 - my friends.mp3", false);
//   toolsGet::playSoundOnEnd(*bench->getTool(5, 3), "sfx/spa/voice/10 - foundation is ready now.mp3", false);
//   std::optional<std::string> line = toolsGet::GetValueFormTable(voices, 3);   // the third, or absent
#include <optional>
#include <string>
#include <vector>

#include "game/widgets/ToolLayer.h"

namespace toolsGet {

// The element at the 1-based index; absent outside the list.
template <class T>
std::optional<T> GetValueFormTable(const std::vector<T>& list, int index) {
    if (index < 1 || size_t(index) > list.size()) return std::nullopt;
    return list[size_t(index - 1)];
}

// The sound at every touch began, or with firstTimeOnly at the first one only.
void playSoundOnBegin(ToolLayer& tool, const std::string& sound, bool firstTimeOnly);
// The sound at every touch ended, or with firstTimeOnly at the first one only.
void playSoundOnEnd(ToolLayer& tool, const std::string& sound, bool firstTimeOnly);

}  // namespace toolsGet
