// The game's program: the window by default, headless under a script with --headless.
#include "game/app/AppMain.h"
#include "game/scenes/StartupScenes.h"

int main(int argc, char** argv) {
    scenes::installStartupScenes();
    return app::runGame(argc, argv);
}
