#pragma once
// config_tools: the behaviours that a scene attaches to the tools of its bench. Each operation
// appends actions to the tool's touch began, moved and ended lists (ToolLayer.h); a tool carries any
// number of behaviours, and on every touch event its actions run in the order they were added,
// after the tool's own pick-up handling. What a behaviour keeps between events lives in the tool's
// fields (ToolLayer.h: strokePainter, playingSoundInside, loopSoundHandle, ...).
//
// How a touch reaches a bench tool (ScrollLayer.h): a tap (no pull-out, little travel) arrives as a
// began and an ended together when the finger lifts, without moves; only a tool dragged out of the
// bench gets began, moves and ended. So a tap runs the began and ended actions, never the moved ones.
//
// Wiring a tool, as the spa wires its page-4 scrub (bench page 4, slot 2; config_bench.h):
//
//   auto scrub = bench->getTool(4, 2);
//   const engine::Rect face{188, 337, 400, 400};  // screen coordinates, taken as they stand
//   config_tools::playLoopSoundInsideArea(*scrub, face, std::nullopt, kMaskOnFaceLoop);
//   config_tools::performScratch(*scrub, maskLayer, false, mediumBrush, onMaskEnded);       // paint
//   config_tools::performScratch(*scrub, maskLayer, true, mediumBrush, onMaskEnded, 0.9f);  // erase
//   config_tools::bounceAnotherTool(*bench->getTool(4, 1), scrub);  // the jar makes it hop
//
// Points: `toolPoint` (the working point, world coordinates) is refreshed before the actions of each
// event; at a move the tool has not yet followed the finger, so it is where the working point stood
// after the event before. Areas are rectangles in screen coordinates; a point on an edge is inside. Scratch
// layers, particle hosts and partner tools are held weakly: a behaviour whose node is gone does nothing.
//
// Scratch painting (performScratch). One brush painter per stroke, shared by every scratch
// registration of the tool: the first registration whose began runs makes it from its own brush
// and keeps it in tool.strokePainter; the others paint with it (their brush is not used); the first
// ended frees it. At every move each registration paints its own layer at toolPoint, in
// registration order, with its own stamp type (eraser or brush), opacity (255 x the fraction,
// dropping the remainder: 0.9 gives 229, 0.6 gives 153; default 0.9 erasing, 1 painting) and blend
// flag (set only when painting below full opacity; then the began also saves the layer's surface).
// preErase: an eraser stamp at opacity 0 before each paint stamp. At the end each registration
// hands its onEnded the layer's transparent fraction. A brush operation that gives no brush, or a
// painter that cannot be made, is reported once at the began (the error handler's block); that
// stroke then paints nothing, and its end still reports the fraction.
//
// Sounds go through the shared audio engine; stopping a finished or absent handle does nothing.
// Random picks use the game's generator (game/base/Random.h).
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"
#include "game/widgets/ScratchLayer.h"
#include "game/widgets/ToolLayer.h"

namespace game {

namespace config_tools {

// A brush sprite, or an operation that gives one (called at every touch began).
using Brush = std::variant<engine::Sprite::Ptr, std::function<engine::Sprite::Ptr()>>;
// Receives a scratch layer's transparent fraction (0 to 1) at the end of a stroke.
using FractionHandler = std::function<void(float fraction)>;

// A tap on `holder` (a began) makes `tool` hop in place: unless the tool takes no touches (a hop
// under way, or out of play), it goes in front of the holder (the holder's bench z-order + 1), takes
// no touches and hides its bench shadow, jumps (0.5 s, height 30, one jump), then takes touches and
// shows its shadow again.
void bounceAnotherTool(ToolLayer& holder, const ToolLayer::Ptr& tool);

// Particles of `file` (free positioning, made once here and stopped) while the tool is held: the
// began restarts emission, the ended stops it. `point` is in the tool's coordinates (default: its
// working point now). Without a host the emitter is a child of the tool at z, at the point, and moves
// with it; with one it is a child of the host at z and is moved to the point at the began and every
// move, so what was emitted stays in the host. A file that makes no particle system: nothing.
void withParticleAnimation(ToolLayer& tool, const std::string& file,
                           std::optional<engine::Vec2> point = std::nullopt, int z = -1,
                           const engine::NodePtr& host = nullptr);

// The working point paints the layer's image in (erase false) or erases its surface (erase true)
// through the stroke painter (above).
void performScratch(ToolLayer& tool, const ScratchLayer::Ptr& layer, bool erase, Brush brush,
                    FractionHandler onEnded = {}, std::optional<float> opacity = std::nullopt,
                    bool preErase = false);

// At every move: `inside` when the area holds the fixed point (when given) or the working point,
// else `outside`. `began` and `ended` are added as plain began and ended actions. Every operation
// is optional; nothing is tested at the began or the ended.
void actionInsideArea(ToolLayer& tool, engine::Rect area, std::optional<engine::Vec2> point,
                      ToolLayer::Action inside, ToolLayer::Action outside = {}, ToolLayer::Action began = {},
                      ToolLayer::Action ended = {});

// Loops the sound while the point is inside the area: it starts on entering, stops on leaving and
// at the ended, and starts again on re-entering.
void playLoopSoundInsideArea(ToolLayer& tool, engine::Rect area, std::optional<engine::Vec2> point,
                             const std::string& sound);

// Plays the sound once per touch, when the point first enters the area; with onceEver, once for the
// life of the tool.
void playOneOffSoundInsideArea(ToolLayer& tool, engine::Rect area, std::optional<engine::Vec2> point,
                               const std::string& sound, bool onceEver = false);

// Plays the sound (looping when `loop`) from the began until the ended.
void playSoundOnPickup(ToolLayer& tool, const std::string& sound, bool loop);

// Plays one of the sounds, picked at random, once; an empty list plays nothing.
void playSoundInArray(const std::vector<std::string>& sounds);

// The begin sound at the began (its handle in soundOnPickupHandle1); at the ended, with an end
// sound, the begin sound stops and the end sound plays. firstTimeOnly: each only at the tool's first
// touch. Without a begin sound nothing is registered, not even the end sound.
void playSoundOnBeginAndEnd(ToolLayer& tool, std::optional<std::string> beginSound,
                            std::optional<std::string> endSound, bool firstTimeOnly = false);

}  // namespace config_tools

}  // namespace game
