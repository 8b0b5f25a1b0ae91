#pragma once
// The grown-ups' gate: what stands before every way out of the game (opening a web address, the
// store's page, a More Games entry and its click ping).
//
// The gate is a dialog on the dim backdrop, over the outermost widget layer above the widget it is
// asked from (G::outermostLayer), through the popup presenter: a panel "For grown-ups" with a task
// that a grown-up reads and a young child cannot (a product, a sum, or a number written in words),
// the answer's two boxes, ten big number keys and a close button. It speaks "Ask a grown-up to
// help!" when it opens. Every answer has two different digits, so tapping one key over and over never
// answers it. Two keys typed are an answer: the right one passes the gate (it closes and `passed`
// runs); a wrong one brings a new task, and a second wrong one closes the gate as the close button
// does, and then nothing runs. A key counts when the finger lifts: holding does nothing more. A
// touch anywhere else is claimed and does nothing. Random taps thus pass the gate about once in 50
// openings (two answers, each right once in 100).
//
// The tasks come from the game's random choices (G::randomIndex), so a run with a given seed asks
// the same ones.
//
// G::host.parentalGateOn (on at start; --parental-gate off, or the settings file, for tests and
// kiosks) switches it off: then `passed` runs at once. The driver and the monkey pass or leave the
// open gate (passOpenParentalGate, leaveOpenParentalGate).
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "game/widgets/Layer.h"

namespace game {

namespace G {

// Shows the gate over the outermost layer above `from` and runs `passed` once it is passed (or at
// once with the gate off).
void behindParentalGate(Layer& from, std::function<void()> passed);

// The gate now open, if any: pass it (as a grown-up answering would) or leave it (its close
// button). False when no gate is open.
bool passOpenParentalGate();
bool leaveOpenParentalGate();

}  // namespace G

namespace parental_gate {

// A task: the question as the panel shows it, and its answer (10 to 98, two different digits).
struct Task {
    std::string question;
    int answer = 0;
};
// The next task, by the game's random choices: a product of two numbers from 3 to 9, a sum of two
// numbers from 11 to 49, or a number written in words, each kind as likely.
Task nextTask();
// The open gate's task; absent when no gate is open.
std::optional<Task> openTask();

inline constexpr int kAnswerDigits = 2;
inline constexpr int kAnswers = 2;  // the wrong answers that close the gate

inline constexpr const char* kVoice = "sfx/common/grown-up.mp3";
inline constexpr const char* kPanelImage = "menu/gate/panel.png";
inline constexpr const char* kBoxImage = "menu/gate/box.png";
// The key of a digit, "menu/gate/<digit>.png".
std::string keyImage(int digit);

// Tags of the gate's parts: the panel on the backdrop, the rest on the panel.
inline constexpr int kPanelTag = 1;
inline constexpr int kQuestionTag = 2;
inline constexpr int kCloseTag = 4;
inline constexpr int kBoxTag = 5;   // the answer's boxes: kBoxTag, kBoxTag + 1
inline constexpr int kKeyTag = 10;  // the keys: kKeyTag + digit

}  // namespace parental_gate

}  // namespace game
