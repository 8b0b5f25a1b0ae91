// The game's program: the window by default, headless under a script with --headless.
#include "game/app/AppMain.h"

int main(int argc, char** argv) {
    return game::app::runGame(argc, argv);
}
