#pragma once
// The game's process state and its one reset.
//
// Everything that outlives a scene lives in a process-wide value of some floor: the engine's
// singletons (director, texture and sprite-frame caches, audio engine, files and store, HTTP client,
// main queue, error handler), the installed bridges and their factories, the scenes' ad handlers,
// the widget classes' values and the dialogs up, the More Games catalogue, the loading scene's brand,
// the scene kit's destinations and pending leave, start-up's settings and seed, and the game's
// records (G::device, G::session, G::sound, G::host, G::ads). resetProcessState() puts every one of
// them back to its start value: the end of a run (shutdownGame) and every test fixture use it, so no
// list of them is kept anywhere else.
//
// Main thread only.
#include <cstdint>

namespace game {

namespace app {

void resetProcessState();

// The --seed value of this run, for the game's random choices (0 until the options set it).
uint64_t gameSeed();
void setGameSeed(uint64_t seed);

}  // namespace app

}  // namespace game
