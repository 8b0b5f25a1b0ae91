// The game's program: the window by default, headless under a script with --headless.
#include "game/app/AppMain.h"
#include "game/crosspromo/MoreGamesData.h"

int main(int argc, char** argv) {
    app::startupSeams().createMoreGamesData = [] { MoreGamesData::createShared(); };
    return app::runGame(argc, argv);
}
