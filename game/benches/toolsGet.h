#pragma once
// toolsGet: a sound at the touch began or ended of a tool, every time or only the first time. The
// behaviours append to the tool's action lists like those of config_tools.h; each keeps its count of
// plays on the tool (soundBeganTimes, soundEndedTimes), which registering the behaviour again sets
// back to 0.
//
//   toolsGet::playSoundOnBegin(*bench->getTool(2, 2), "sfx/spa/voice/2 - my friends.mp3", false);
//   toolsGet::playSoundOnEnd(*bench->getTool(5, 3), "sfx/spa/voice/10 - foundation is ready now.mp3", false);
#include <string>

#include "game/widgets/ToolLayer.h"

namespace game {

namespace toolsGet {

// The sound at every touch began, or with firstTimeOnly at the first one only.
void playSoundOnBegin(ToolLayer& tool, const std::string& sound, bool firstTimeOnly);
// The sound at every touch ended, or with firstTimeOnly at the first one only.
void playSoundOnEnd(ToolLayer& tool, const std::string& sound, bool firstTimeOnly);

}  // namespace toolsGet

}  // namespace game
