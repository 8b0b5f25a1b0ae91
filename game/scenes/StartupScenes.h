#pragma once
// Hands start-up the scenes it runs: the home scene as the first scene. The program calls this
// before it runs the game (start-up clears it again at the end of a run).
namespace scenes {

void installStartupScenes();

}  // namespace scenes
