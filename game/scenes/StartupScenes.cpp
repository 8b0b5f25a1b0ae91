#include "game/scenes/StartupScenes.h"

#include "game/app/AppMain.h"
#include "game/scenes/scene_home.h"

namespace scenes {

void installStartupScenes() {
    app::startupSeams().createFirstScene = [] { return scene_home::create(); };
}

}  // namespace scenes
