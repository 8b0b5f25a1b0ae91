#pragma once
// Hands start-up the modules above its library: the brand's loading scene (step 8), the resume
// cover (the foreground hook) and the home scene as the first scene (step 11). The program calls
// this before it runs the game (start-up clears the seams again at the end of a run).
namespace scenes {

void installStartupScenes();

}  // namespace scenes
