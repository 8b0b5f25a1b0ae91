#pragma once
// The scene kit: what the scenes share, so that each scene module holds only what is its own.
//
// Destinations. Scenes never include each other: a scene leaves for a Destination, and start-up
// registers each destination's factory (the one late-bound table of the game). A factory takes an
// argument that only the boy dress-up uses (the partner chosen); the others ignore it.
//
// Leaving. leave() goes from the running scene to a destination once: the hand-over step runs at
// once (the flags and values the next scene reads), then, after the delay (a delayed call of the
// scene's root, so it is dropped when the root goes first), the running scene is replaced through
// the loading scene with the given ad mode, or through a 0.2 s fade without it. While a leave of the
// root is pending or done, any other leave of it does nothing.
//
// Entry rules and the rest: touches ignored for a while after entering, the music restarted on an
// entry flag, the reset confirmation followed by a delayed action, the shifted screenshot of the
// close-up scenes, the next-activity button's attention hop, and the sceneState an activity scene
// reports to the script driver.
//
// Main thread only. reset() forgets the table and the pending leave.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "game/loadings/scene_loading.h"
#include "game/widgets/Layer.h"

namespace game {

class MenuLayer;

namespace kit {

enum class Destination { home, map, spa, makeup, dress, show, characters, design, boyDress };

// The module name of the scene a destination builds ("scene_home", ..., "scene_dress_ladybro").
const char* moduleName(Destination destination);

using Factory = std::function<std::shared_ptr<engine::Scene>(int argument)>;
void registerDestination(Destination destination, Factory factory);
// A scene factory for the destination, its argument bound (for the menu bar's members, the loading
// scene). Calling it without a registered factory throws a GameError.
scene_loading::SceneFactory factoryOf(Destination destination, int argument = 0);

enum class Way { loading, fade };

struct Leave {
    Destination to = Destination::map;
    int argument = 0;                          // handed to the destination's factory
    Way way = Way::loading;                    // through the loading scene, or a 0.2 s fade
    scene_loading::Mode mode = std::nullopt;   // the loading scene's ad mode
    double delay = 0;                          // seconds before the scene changes
    std::function<void()> handOver = nullptr;  // run at once: what the next scene reads
};
inline constexpr double kFadeTime = 0.2;

// Leaves the scene whose root this is (see the top of this file). False when a leave of this root
// was already asked for: nothing happens then.
bool leave(Layer& root, const Leave& how);

// Ignores every touch on the root for `seconds` (its dispatch is off, so it claims nothing), then
// puts its dispatch back.
inline constexpr double kEntryTouchPause = 1.7;
void ignoreTouchesFor(Layer& root, double seconds = kEntryTouchPause);

// Stops the music (releasing it) and starts `music` looping.
void restartMusic(const char* music);
// Entering from the map: when the flag is set, restarts the music and clears the flag; otherwise the
// music playing goes on.
void musicOnEntry(bool& fromMap, const char* music);

// The menu bar's reset: the native alert "Reset" / "Are you sure you want to reset and start
// over?" / "Yes" / "Cancel"; on "Yes", `delay` seconds later (a delayed call of the root; at once
// for 0), the action. "Cancel" changes nothing.
void confirmReset(Layer& root, double delay, std::function<void()> action);

// The menu bar's screenshot in the close-up scenes: a canvas-sized picture of `scene` (not the
// bench, the lists or the menu) drawn with `model` moved by `shift` (put back at once), presented
// in the save-picture dialog over the menu's parent.
void shiftedScreenshot(MenuLayer& menu, engine::Node& scene, engine::Node& model, engine::Vec2 shift);

// Slides the node to an absolute place in `duration` seconds, first stopping a slide of it still
// running, so that slides never stack; a node already within `tolerance` of the place stays where it
// is. Returns whether it slides. (The item lists sliding in and out, the show's partner button.)
inline constexpr int kSlideActionTag = 0x736c6964;
bool slideTo(engine::Node& node, engine::Vec2 place, double duration, float tolerance = 0.5f);
// Where a node stands on the canvas's middle line at its bottom edge: resting on it (in) or just
// below it (out), lowered by `drop` (the dress-ups' benches and their panels).
engine::Vec2 bottomEdgePlace(const engine::Node& node, bool in, float drop = 0);
// Whether the node stands within `tolerance` of the place on both axes.
bool isAt(const engine::Node& node, engine::Vec2 place, float tolerance = 0.5f);

// Keeps the particles of every particle system under `picture` inside the picture's rectangle on the
// screen, so that they never drift over the bars beside a picture fitted into the screen.
void keepParticlesInside(engine::Node& picture);

// The next-activity button draws attention: a jump in place of `height` every `period` seconds, for
// as long as the button lives.
void attentionHop(engine::Node& button, float height = 20, double period = 1);

// What the Escape or Back key does on a scene whose root offers it (the map: home with its
// confirmation; the partner selection: its back button). A scene with a menu bar gets its home button
// instead; other scenes do nothing.
class BackAction {
  public:
    virtual ~BackAction() = default;
    virtual void onBack() = 0;
};

// Leaving a scene that showed the made-up head: empties the texture cache, except the textures the
// held head (G::session.madeUpHead) shows and the hub pictures kept within the keep budget. Their
// entries stay, so the next scene that names one of them finds the same texture instead of loading
// a second copy. Returns how many textures went.
size_t purgeTextures();

// What an activity scene's root reports to the script driver under "sceneState".
class Reporting {
  public:
    virtual ~Reporting() = default;
    virtual nlohmann::ordered_json sceneState() const = 0;
};
// The scene's report: its first child's, when that child reports; absent otherwise.
std::optional<nlohmann::ordered_json> sceneStateOf(const engine::Scene& scene);

// No destinations and no pending leave.
void reset();

}  // namespace kit

}  // namespace game
