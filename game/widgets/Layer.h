#pragma once
// Layer: the base of every widget of the game and the root of every scene. On top of the engine's
// layer node it adds a list of touch responders ordered by priority with hit testing and dispatch of
// single touches down the widget tree, per-instance touch handlers, layout of child widgets from
// layout records (LayoutRecord.h), the node life cycle hooks, and actions during which the widget
// refuses touches (runActionSafe).
//
// ---- How the widget classes are built (Layer, SpriteLayer, ButtonLayer and every later widget) ----
//
// Making a widget. `create(...)` returns std::shared_ptr<T>. A parent owns its children; responder
// lists hold weak references; a callback a node stores (handler, action, delayed call) captures the
// node by raw pointer or weak_ptr, never its own shared_ptr.
//
// Members and defaults. Plain members with in-class initialisers; handlers are std::function members
// (empty = absent), optional values are std::optional.
//
// Values set on a class. A class keeps them in `static inline ClassValues classValues`; the
// constructor copies them into the new instance, so a value set on the class reaches exactly the
// instances made while it is set:
//     ButtonLayer::classValues.defaultTouchSound = "sounds/tap.mp3";
//
// Customising one instance. There are two ways, and only these two:
//   - handler members (touchBeganHandler, touchMovedHandler, touchEndedHandler, tapHandler here;
//     clickHandler, the menu bar's handlers, ... in the subclasses): set them on the instance;
//   - a small subclass that owns its state and overrides the virtual operations (onEnter, onExit,
//     onEnterTransitionFinish, onExitTransitionStart, onCleanup, touchHit, onTouchBegan,
//     onTouchMoved, onTouchEnded, onTouch), calling the base class's version where it should run:
//         class HomeLayer : public SpriteLayer {
//             void onEnter() override { SpriteLayer::onEnter(); startMusic(); }
//         };
//     Layout records make a subclass with widget<HomeLayer>.
// Values set on a class for one build are set with a ScopedClassValue (below), which restores
// them, also when the build throws.
//
// Node events. The engine's node events call onEnter, onExit and onCleanup (the same virtuals) and
// onEnterTransitionFinish, onExitTransitionStart (through the engine's enter-transition-finished
// and exit-transition-started hooks).
//
// ---- Touch ----
// A scene root calls enableTouchDispatching(true): the engine then hands this layer its touches
// (began, moved, ended, cancelled, world coordinates) through onTouch; the layer passes them down its
// responders (addToTouchResponders), and those down theirs. Each layer keeps the responders that
// took part in the current touch's began (its owners, in the order they took it); the moves and the
// end go to them, whatever their priority or position then; at the end each goes before the other
// responders of its priority (of equal ones, the last to take a touch is tried first). When the engine's
// began is not claimed it sends nothing more of that touch, so the layer then drops the touch state of its
// tree (touch in progress, owners) without calling any handler; the next touch starts clean. (The same
// happens to a touch in progress when a second began is refused: the engine has given up the first one and
// will not send its end.)
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/Touch.h"

namespace game {

struct LayoutRecord;

class Layer : public engine::Layer {
  public:
    using Ptr = std::shared_ptr<Layer>;
    // Called on touch began; a returned bool is the claim, std::nullopt claims.
    using TouchBeganHandler = std::function<std::optional<bool>(Layer& widget, float x, float y)>;
    using TouchHandler = std::function<void(Layer& widget, float x, float y)>;
    using TapHandler = std::function<void(Layer& widget)>;

    // A new layer the size of the whole screen, its node events wired.
    static Ptr create();
    Layer();
    ~Layer() override;

    // --- members ---
    bool isTouchEnabled = false;  // takes part in hit testing; set when added to a responder list
    bool swallowTouch = true;  // a taken touch goes neither to lower responders nor to the parent's handlers
    float touchHitScaleX = 1,
          touchHitScaleY = 1;              // hit rectangle: the content rectangle scaled about its centre
    engine::Vec2 touchHitOffset;           // and shifted by this
    bool touchThroughTransparent = false;  // hit only where one of its own responders is hit
    bool touchThroughTransparentStrict = false;         // hit only where its drawn pixel is not transparent
    std::vector<std::weak_ptr<Layer>> touchResponders;  // highest priority first
    std::weak_ptr<Layer> touchDispatcher;               // the layer in whose responder list this one is
    bool touchHasBegan = false;                         // a touch is in progress for this widget
    TouchBeganHandler touchBeganHandler;
    TouchHandler touchMovedHandler;
    TouchHandler touchEndedHandler;  // on ended and cancelled
    TapHandler tapHandler;           // after touchEndedHandler, on every end or cancel

    // --- operations a subclass may override (see the top of this file) ---
    // Node events; nothing in Layer.
    void onEnter() override;
    void onExit() override;
    virtual void onEnterTransitionFinish();
    virtual void onExitTransitionStart();
    void onCleanup() override;
    // World coordinates.
    virtual bool touchHit(float x, float y);
    // Calls touchBeganHandler and returns its claim; true when there is none or it claims nothing.
    virtual bool onTouchBegan(float x, float y);
    virtual void onTouchMoved(float x, float y);
    // touchEndedHandler, then tapHandler; also for a cancelled touch.
    virtual void onTouchEnded(float x, float y);
    // One event of a touch, world coordinates. For a began: the claim.
    virtual bool onTouch(engine::TouchPhase phase, float x, float y);
    // A mouse wheel turned by dy notches (positive: away from the user) over the world point: offered
    // to the responders hit there, in priority order, until one takes it; true when one did.
    virtual bool onWheel(float x, float y, float dy);

    // --- other operations ---
    void enableTouchDispatching(bool on);
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void addToTouchResponders(const Ptr& widget);
    // The same with the widget's touch priority set first: one call adds it at that priority.
    void addToTouchResponders(const Ptr& widget, int priority);
    // Also drops the widget's part in a touch in progress (it would never hear the end of it).
    void removeFromTouchResponders(const Ptr& widget);
    void removeAllTouchResponders();
    void reorderTouchResponders();
    // True when one of this layer's responders took part in the current touch and gets its end.
    bool hasTouchOwner() const;
    // Lays out child widgets, in order. A record without class_, x, y or touch throws a GameError
    // (for the error handler at the callback's boundary); the records after it are not laid out.
    void layout(const std::vector<LayoutRecord>& records);
    // The process-wide touch-intercept flag (G::ads.globalTouchIntercepted): set after an ad closed on
    // top of a touch in progress, it makes the next began end the stale touch first.
    static void setGlobalTouchIntercepted(bool intercepted);
    static bool isGlobalTouchIntercepted();
    // Runs the action with the widget refusing touches (isTouchEnabled false) until it ends. A second
    // one replaces the first and restores the value the first saved. Returns the action that runs.
    engine::FiniteActionPtr runActionSafe(engine::FiniteActionPtr action);

    // Engine hookup (final: widgets extend the operations above instead).
    bool handleTouch(const engine::Touch& touch) final;
    bool handleWheel(engine::Vec2 location, float dy) final;
    void onEnterTransitionDidFinish() final;
    void onExitTransitionDidStart() final;

  protected:
    // Lays out one record; the subclasses' parts (sprite from image, ...) through attachImage.
    virtual void attachImage(const LayoutRecord& record);

  private:
    // Drops the touch state of this tree without calling handlers (an unclaimed engine began).
    void abandonTouch();
    // Puts a responder that took part in a touch before the others of its priority: of responders of
    // equal priority, the last to take a touch is tried first, then the one added last.
    void takerFirst(const Ptr& taker);
    // Inserts before the first responder of a lower or equal priority.
    void insertResponder(const Ptr& widget);
    void layoutOne(const LayoutRecord& record);
    void pruneResponders();

    int touchPriority_ = 0;
    std::vector<std::weak_ptr<Layer>>
        touchOwners_;  // responders in the current touch, in the order they took it
    engine::FiniteActionPtr safeAction_;
    std::optional<bool> safeSavedTouchEnabled_;
};

// Sets a value on a class for one build and puts the old one back when it goes, also when the
// build throws:
//     ScopedClassValue sound(ButtonLayer::classValues.defaultTouchSound, std::string(kClickSound));
template <class T>
class ScopedClassValue {
  public:
    ScopedClassValue(T& value, T during) : value_(value), saved_(std::move(value)) {
        value_ = std::move(during);
    }
    ~ScopedClassValue() { value_ = std::move(saved_); }
    ScopedClassValue(const ScopedClassValue&) = delete;
    ScopedClassValue& operator=(const ScopedClassValue&) = delete;

  private:
    T& value_;
    T saved_;
};

}  // namespace game
