#pragma once
// The script driver: plays the game headless from a script, one command per line, and is the tool
// of every end-to-end test.
//
//   wait S                    advance S seconds of virtual time, in frames of 1/60 s
//   tap X Y                   touch began, one frame, touch ended at world point (X, Y), design units, y up
//   down X Y | move X Y | up X Y | cancel X Y       one touch event, no frame
//   drag X1 Y1 X2 Y2 [S]      down at the first point, one frame and one move per frame along the line
//                             over S seconds (default 0.3), up at the second
//   tap-image NAME [DX DY]    tap the centre (plus the offset) of the front-most visible node drawing NAME
//   drag-image NAME X Y [S]   drag from that centre to (X, Y)
//   where NAME                prints "where NAME X Y W H" (world bounding box) or "where NAME absent"
//   alert yes|no              answers the open confirmation (its tick or its cross) or alert (its first
//                             or second button)
//   messagebox ok             closes the open message box
//   ad EVENT                  delivers that ad event now
//   gate pass|leave           passes the open grown-ups' gate as a grown-up would, or leaves it
//   back                      the Escape key (closes what is open on top, or the scene's back/home)
//   wheel X Y DY              the mouse wheel turned DY notches (positive: away) over (X, Y)
//   background | foreground   the host's lifecycle hooks
//   screenshot FILE           writes the current frame as PNG
//   state                     prints "state " and one JSON object (see stateReport)
//   expect-scene NAME         fails unless the running scene's module is NAME
//   expect-targets            fails unless every control on show (TouchTargets.h) is at least 5% of
//                             the frame's width on a side, drawn inside the frame and reached by a
//                             tap at its centre; the message lists each one that is not
//   expect-inside NAME        fails unless the front-most visible node drawing NAME lies wholly
//                             inside the frame with no control on show over it
//   frames N                  renders N whole frames, prints "frames N render-ms MIN MEDIAN MAX"
//   frame-stats               prints the frame statistics so far (the frame-stats service; the program
//                             offers it with --frame-stats), each line as "frame-stats LINE"
//   quit                      stops here
//
// '#' starts a comment; a word holding spaces goes in double quotes; lines end with "\n", "\r\n" or
// "\r", and a byte-order mark at the start is skipped. The whole script is parsed before anything
// runs: a bad line is reported with its number and nothing is played. An ad EVENT is one of the ad
// service's seven events (AdsPopupManager.h).
//
// Outcome: 0 when the script ran through (or quit), 1 when an expectation failed (expect-scene, an
// image that is not there, no alert, message box or gate to press, a screenshot not written), 2 for a bad
// line. Numbers are checked as the script is read: points within 100000 design units either way,
// waits up to 3600 s, drags up to 60 s, frames from 1 to 1000000. Failures are reported on standard
// error as "script line N: ..." (a word repeated there is capped and shown on one line: quotedWord());
// the lines the driver prints itself (where, state, frames) go through the game's log, so they stay
// in order with it. A script is read whole (readScriptFile): a regular file of at most 16 MB, or
// standard input.
//
// The services that answer alert, messagebox, ad, background, foreground and frame-stats are handed in
// (DriverServices); a service left empty fails its command as an unmet expectation.
//
// Module names: a scene carries the name of the module that built it ("scene_home") as its node
// name, set by the module's create(). During a transition the running scene's module is that of the
// incoming scene.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessHost.h"
#include "game/app/ScriptParser.h"

namespace game {

namespace app {

// What the driver presses and sends through. Each answers false when there was nothing to act on
// (no alert open, no message box, no ad service).
struct DriverServices {
    std::function<bool(bool firstButton)> pressAlert;
    std::function<bool()> closeMessageBox;
    std::function<bool(const std::string& event)> sendAdEvent;
    std::function<bool(bool pass)> answerGate;
    std::function<bool()> back;
    std::function<void()> background;
    std::function<void()> foreground;
    // The frame statistics so far, as lines (FrameStats::report); absent when nobody collects them.
    std::function<std::string()> frameStats;
};

// --- the state report ---
// One JSON object: "scene" (the running scene's module name), then the outfit state
// (OutfitState::report(): characterId, girlOutfit, boyOutfit, sceneId, isShowGroom, saveImageName,
// designToDress), then isSoundMute, for an activity scene its "sceneState" (kit::Reporting), and
// "moreGamesIcons", the folder of the downloaded icons.
nlohmann::ordered_json stateReport();

// The module name of the scene that runs now: through a transition, that of the incoming scene.
// Empty when no scene runs.
std::string runningSceneModule();
// The scene whose nodes the driver looks at: the running scene, or during a transition the incoming one.
engine::Scene* runningContentScene();

// The front-most visible node under root that draws the image NAME, or null: a sprite showing the
// texture the texture cache holds for the file NAME, or the sprite-sheet frame called NAME.
engine::Node* findImageNode(engine::Node& root, const std::string& name);

// The headless host of a scripted run: before each frame it waits until every HTTP request sent so
// far has its result queued (each request's deadline bounds that wait), so results arrive at the
// same frame every run; after each frame it lets the audio engine settle.
class ScriptHost : public engine::HeadlessHost {
  protected:
    bool frame() override;
};

class ScriptDriver {
  public:
    enum Status { kRanThrough = 0, kExpectationFailed = 1, kBadScript = 2 };

    ScriptDriver(engine::HeadlessHost& host, DriverServices services = {});

    // Parses and runs a whole script; a bad line gives kBadScript before anything runs.
    int runText(std::string_view script);
    int run(const std::vector<ScriptCommand>& commands);

  private:
    // A command of the driver's table: runs it; false when it failed (message in failure_), or quit
    // was asked for.
    using Run = bool (*)(ScriptDriver&, const ScriptCommand&);
    static Run commandFor(ScriptCommand::Kind kind);
    bool execute(const ScriptCommand& command);
    bool fail(std::string message);
    // done, or a failure with that message.
    bool require(bool done, const std::string& failure);
    // Centre of the image's node in world space; false (with a failure) when there is none.
    bool imageCentre(const ScriptCommand& command, engine::Vec2& centre);
    int framesFor(double seconds) const;
    void renderNow();
    // The commands with more to do than one call.
    bool where(const ScriptCommand& command);
    bool expectScene(const ScriptCommand& command);
    bool expectTargets();
    bool expectInside(const ScriptCommand& command);
    bool frames(const ScriptCommand& command);
    bool frameStats();

    engine::HeadlessHost& host_;
    DriverServices services_;
    std::string failure_;
    bool quit_ = false;
};

}  // namespace app

}  // namespace game
