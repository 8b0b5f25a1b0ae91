// The game's program for the end-to-end tests, until the game's own main() calls runGame.
#include "game/app/AppMain.h"

int main(int argc, char** argv) {
    return app::runGame(argc, argv);
}
