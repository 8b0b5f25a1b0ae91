#pragma once
// The grown-ups' gate: what stands before every way out of the game (opening a web address, the
// store's page, a More Games entry and its click ping).
//
// The gate is a dialog on the dim backdrop, over the outermost widget layer above the widget it is
// asked from (G::outermostLayer), through the popup presenter: a
// panel "For grown-ups" that asks to press and hold its button for three seconds, the button with a
// bar under it that fills while it is held, and a close button. It speaks "Ask a grown-up to help!"
// when it opens. Holding the button for kHoldTime without lifting the finger or sliding off the
// button passes the gate: it closes and `passed` runs. Lifting or sliding off sooner empties the bar;
// the close button leaves the gate, and then nothing runs. A touch anywhere else is claimed and does
// nothing. A young child who taps, or drags across the screen, does not get through by chance; a
// grown-up does in three seconds without reading more than a line.
//
// G::host.parentalGateOn (on at start; --parental-gate off for tests and kiosks) switches it off: then
// `passed` runs at once. The driver passes or leaves the open gate (passOpenParentalGate,
// leaveOpenParentalGate).
//
// Main thread only.
#include <functional>

#include "game/widgets/Layer.h"

namespace game {

namespace G {

// Shows the gate over the outermost layer above `from` and runs `passed` once it is passed (or at
// once with the gate off).
void behindParentalGate(Layer& from, std::function<void()> passed);

// The gate now open, if any: pass it (as a grown-up holding the button would) or leave it (its close
// button). False when no gate is open.
bool passOpenParentalGate();
bool leaveOpenParentalGate();

}  // namespace G

namespace parental_gate {

inline constexpr double kHoldTime = 3;
inline constexpr const char* kVoice = "sfx/common/grown-up.mp3";
inline constexpr const char* kPanelImage = "menu/gate/panel.png";
inline constexpr const char* kHoldImage = "menu/gate/hold.png";
inline constexpr const char* kBarFrameImage = "menu/gate/frame.png";
inline constexpr const char* kBarFillImage = "menu/gate/fill.png";
inline constexpr const char* kCloseImage = "menu/rateus/DOV/close.png";

// Tags of the gate's parts: the panel on the backdrop, the rest on the panel.
inline constexpr int kPanelTag = 1;
inline constexpr int kHoldTag = 2;
inline constexpr int kBarTag = 3;
inline constexpr int kCloseTag = 4;

}  // namespace parental_gate

}  // namespace game
