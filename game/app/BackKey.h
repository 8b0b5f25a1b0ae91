#pragma once

namespace game {
// Escape (and the Back key) in the window, and the driver's `back` command: the player's "back".
//
// It closes what is open on top, the front-most first: an alert (its second button, "Cancel"), a
// message box, the grown-ups' gate, a confirmation (as its cross), a dialog, then an item list of the
// scene (kit::BackAction::closeOpen). With nothing open it acts as the running scene's back: the home
// button of its menu bar (with its confirmation) when it has one, else the root's kit::BackAction
// (the map: home with its confirmation; the partner selection: its back button); elsewhere (the
// home and loading scenes) nothing happens.

namespace app {

// True when it did something.
bool backKey();

}  // namespace app

}  // namespace game
