/*
 * Both registrations build their action with one helper, which is given the tool's counter field
 * to read and raise.
 */
#include "game/benches/toolsGet.h"

#include "engine/audio/AudioEngine.h"

namespace game {

namespace toolsGet {
namespace {

// The action takes the tool from its call, so it captures no tool pointer. With firstTimeOnly, a
// count of 0 plays and becomes 1; the next touch returns early.
ToolLayer::Action playCounted(int ToolLayer::*counter, std::string sound, bool firstTimeOnly) {
    return [counter, sound = std::move(sound), firstTimeOnly](ToolLayer& t, float, float) {
        if (firstTimeOnly && t.*counter != 0) return;
        engine::AudioEngine::shared().playEffect(sound, false);
        t.*counter += 1;
    };
}

}  // namespace

void playSoundOnBegin(ToolLayer& tool, const std::string& sound, bool firstTimeOnly) {
    tool.soundBeganTimes = 0;
    tool.addTouchBeganAction(playCounted(&ToolLayer::soundBeganTimes, sound, firstTimeOnly));
}

void playSoundOnEnd(ToolLayer& tool, const std::string& sound, bool firstTimeOnly) {
    tool.soundEndedTimes = 0;
    tool.addTouchEndedAction(playCounted(&ToolLayer::soundEndedTimes, sound, firstTimeOnly));
}

}  // namespace toolsGet

}  // namespace game
