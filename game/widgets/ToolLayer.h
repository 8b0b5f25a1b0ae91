#pragma once
// ToolLayer: a tool the player picks up from a bench, drags over the character and lets go (a
// sponge, a brush, tweezers, a lipstick). A ButtonLayer that follows the finger and glides back when
// released, grows and turns while held, comes to the front, and works out at every touch event
// where its working point lies on the screen (toolPoint). What a tool does is attached as three
// ordered lists of actions, for touch began, moved and ended.
//
//   auto tool = ToolLayer::create("tools/brush.png", [](ToolLayer& t) {
//       t.toolPointLocal = {12, 90};   // the tip
//       t.rotateOnPickUp = 30;
//   });
//   tool->addTouchMovedAction([](ToolLayer& t, float, float) { paintAt(t.toolPoint); });
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "game/bridges/brush/BrushPainter.h"
#include "game/widgets/ButtonLayer.h"

namespace game {

// The z-order of a tool while it is held.
inline constexpr int TOOL_MAX_ZORDER = 100860;

// What a tool needs of the bench that holds it (the bench widget implements it).
class ToolBench {
  public:
    virtual ~ToolBench() = default;
    // Shows or hides the resting shadow of the tool with that tag; a bench without shadows ignores it.
    virtual void toggleToolShadow(int tag, bool visible) = 0;
};

class ToolLayer : public ButtonLayer {
  public:
    using Ptr = std::shared_ptr<ToolLayer>;
    // One operation of a behaviour: the tool and the touch point (world coordinates).
    using Action = std::function<void(ToolLayer& tool, float x, float y)>;
    // Set on the new tool after its defaults, before pick-up is wired (the options of create).
    using Options = std::function<void(ToolLayer& tool)>;

    // The image (a sprite or an image path) is the "normal" state; the tool takes its size and its
    // working point is the image's centre; then the options are applied; with canPickUp it follows
    // the finger and glides back when released. No image, or an image path that makes no sprite,
    // throws a GameError. T: a subclass for a tool that keeps state of its own.
    template <class T = ToolLayer>
    static std::shared_ptr<T> create(SpriteSource image, const Options& options = {}) {
        std::shared_ptr<T> tool = engine::make<T>();
        tool->setUp(std::move(image), options);
        return tool;
    }
    ToolLayer();

    // --- members ---
    bool canPickUp = true;                 // follows the finger and glides back when released
    float scaleOnPickUp = 1;               // scale while held
    float rotateOnPickUp = 0;              // degrees, clockwise: rotation while held
    float pickUpAnimationDuration = 0.2f;  // seconds: the turn on pick-up, the scale and turn back on release
    std::optional<std::string> spriteStateOnPickUp;  // state shown while held
    engine::Vec2 toolPointLocal;                     // the working point, the tool's own unscaled coordinates
    engine::Vec2 toolPoint;                          // where it lies (world), updated at every touch event
    std::weak_ptr<ToolBench> benchParent;            // the bench that holds the tool; absent when none
    std::vector<Action> touchBeganActions, touchMovedActions, touchEndedActions;  // run in order added

    // --- what the shared behaviours keep on the tool between touch events (game/benches/
    // config_tools.h, toolsGet.h); two behaviours that use one field share it. Sound handles are 0
    // when there is none. What one tool alone keeps is its own subclass's. ---
    BrushPainter::Ptr strokePainter;  // the painter of the stroke, shared by every scratch registration
    bool playingSoundInside = false;  // the area loop plays
    engine::EffectHandle loopSoundHandle = 0;
    bool oneOffSoundPlayed = false;          // during this touch
    bool oneOffSoundPlayedGlobally = false;  // ever, on this tool
    engine::EffectHandle soundOnPickupHandle = 0;
    bool oneOffSoundOnFirstPickup = false, oneOffSoundOnFirstPutdown = false;
    engine::EffectHandle soundOnPickupHandle1 = 0;
    int soundBeganTimes = 0, soundEndedTimes = 0;  // plays since registration

    void addTouchBeganAction(Action action) { touchBeganActions.push_back(std::move(action)); }
    void addTouchMovedAction(Action action) { touchMovedActions.push_back(std::move(action)); }
    void addTouchEndedAction(Action action) { touchEndedActions.push_back(std::move(action)); }

    // toolPoint for a touch at (x, y) (world): the screen point the working point covers when the
    // tool is turned by rotateOnPickUp.
    void updateToolPoint(float x, float y);

    // The z-order the tool has on its bench: the one it goes back to when held, else its own.
    int restingZOrder() const { return savedZOrder_.value_or(getLocalZOrder()); }

    // Pick-up, working point and actions around ButtonLayer's handling (see the .cpp for the order).
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;

  private:
    // create's steps 1 to 4.
    void setUp(SpriteSource image, const Options& options);
    void runActions(const std::vector<Action>& actions, float x, float y);
    void toggleShadow(bool visible);
    void startTurn(engine::FiniteActionPtr action);

    std::optional<int> savedZOrder_;
    engine::ActionPtr turn_;  // the pick-up turn, or the scale and turn back
};

}  // namespace game
