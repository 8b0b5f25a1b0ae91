#pragma once
// The monkey: a seeded random player for a given length of game time, headless on the virtual
// clock, that goes wherever the game lets a child go and reports what it found.
//
//   tarvennet --monkey SECONDS [--seed N] [the other options of a run]
//
// Each step is one of: a tap on a picture the scene shows (pictures not yet tapped in that scene come
// first, and a tap is often repeated at once, as a child taps twice), a tap anywhere, a drag from a
// picture to somewhere else, a long hold, a pause, going to the background and coming back; open
// alerts, confirmations and message boxes are answered and open grown-ups' gates passed or left,
// each at random.
// Scenes are reached only through the game itself (tapping the girls, the map's buildings, the menu
// bar). When a scene offers nothing to touch for kDeadEndSeconds, or has run for kStuckSeconds, the
// game is closed and started again, as a child would do (the process state is reset and start-up
// runs anew).
//
// The report, on the log at the end:
//   monkey: seed N, S s of game time, L launches, A actions (T taps, D drags, H holds, W waits,
//           B trips to the background, Q dialog and gate answers)
//   monkey: scenes reached: NAME at S s, ...
//   monkey: scenes not reached: NAME, ...        (the scene kit's destinations and the loading
//                                                 scene that no step reached; "none" when all were)
//   monkey: error blocks: N                      (then one line per distinct error: count and text)
//   monkey: peak memory: R MB resident, textures at the end T MB
//   monkey: sanitizers: ...                      (which are built in; a finding ends the run with
//                                                 its own report and a line to replay it)
// Exit status 0, or 1 when the game logged an error block. The same seed and length play the same
// run.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

namespace app {

struct MonkeyOptions {
    double seconds = 60;
    uint64_t seed = 0;
};

struct MonkeyReport {
    double gameSeconds = 0;
    int launches = 0;
    int taps = 0, drags = 0, holds = 0, waits = 0, trips = 0, answers = 0;
    int actions() const { return taps + drags + holds + waits + trips + answers; }
    // In the order first reached, with the game time (over all launches) of that moment.
    std::vector<std::pair<std::string, double>> scenesReached;
    std::vector<std::string> scenesMissed;
    std::map<std::string, int> errors;  // the text of each error block, and how often it came
    int errorBlocks = 0;
    long peakResidentKB = 0;
    double texturesMB = 0;
};

// A scene that offers nothing to touch this long is a dead end; one that runs this long is left.
inline constexpr double kDeadEndSeconds = 10;
inline constexpr double kStuckSeconds = 120;

// Plays. launch brings the game up on a process state just reset (what the program does before a
// script: the view, audio, bridges, start-up). The report goes to the log and is returned.
MonkeyReport runMonkey(const MonkeyOptions& options, const std::function<void()>& launch);

// The report's lines.
std::vector<std::string> monkeyReportLines(const MonkeyOptions& options, const MonkeyReport& report);

}  // namespace app

}  // namespace game
