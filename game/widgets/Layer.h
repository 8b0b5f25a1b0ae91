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
// Replacing an operation on one instance. The class behaviour of a replaceable operation is a public
// virtual member with the operation's name. A scene replaces it on one instance:
//     layer->replace<&Layer::onTouchBegan>([](Layer& self, float x, float y) {
//         ...;
//         return self.Layer::onTouchBegan(x, y);      // the class's own version
//     });
//     scratch->replace<&Layer::onEnter>([](ScratchLayer& self) { self.ScratchLayer::onEnter(); ... });
// The replacement takes the instance first (as the operation's class or any class derived from it;
// the instance must be one, checked when replacing), then the operation's arguments, and returns
// its result. restore<&Op>() puts the class behaviour back; isReplaced<&Op>() tells.
//
// Every call of the operation on that instance runs the replacement first, however it is made: by
// the engine's touch delivery and node events, by a parent's responder walk, by another widget or a
// plain `layer->onTouchBegan(x, y)`. While the replacement runs, calls of the same operation on the
// same instance (qualified or not) are the class behaviour, so it never recurses into itself.
// Without a replacement a call costs one null-pointer test.
//
// How it works: each class version of a replaceable operation begins with
//     if (auto r = replacementFor<&Layer::onTouchBegan>()) return r(x, y);
// (naming the operation by its first declaration or a registered alias). That line is the one
// rule for a widget class that overrides a replaceable operation or declares a new one; a new
// operation is registered with TV_REPLACEABLE(&Class::name) after the class (Replaceable.h), an
// override may register its own name with TV_REPLACEABLE_ALIAS. replace<> of anything not
// registered does not compile, nor does a replacement of the wrong signature. A new operation:
//     class MenuLayer : public Layer { public: virtual void onForward(); ... };
//     TV_REPLACEABLE(&MenuLayer::onForward);
//     void MenuLayer::onForward() {
//         if (auto r = replacementFor<&MenuLayer::onForward>()) return r();
//         ...
//     }
// Replaceable so far: Layer's onEnter, onExit, onEnterTransitionFinish, onExitTransitionStart,
// onCleanup, touchHit, onTouchBegan, onTouchMoved, onTouchEnded, onTouch (aliases for the touch
// handlers of SpriteLayer and ButtonLayer); ButtonLayer's setState and onTouchAnimation; MenuLayer's
// onMenu, onForward, onBackward, onSound, onScreenshot, onRateUs, onHome and onReset.
//
// Node events. The engine's node events call onEnter, onExit and onCleanup (the same virtuals) and
// onEnterTransitionFinish, onExitTransitionStart (through the engine's enter-transition-finished
// and exit-transition-started hooks), so replacements of these run on the engine's events too.
//
// ---- Touch ----
// A scene root calls enableTouchDispatching(true): the engine then hands this layer its touches
// (began, moved, ended, cancelled, world coordinates) through onTouch; the layer passes them down its
// responders (addToTouchResponders), and those down theirs. When the engine's began is not claimed
// it sends nothing more of that touch, so the layer then drops the touch state of its tree (touch in
// progress, raised priorities) without calling any handler; the next touch starts clean. (The same
// happens to a touch in progress when a second began is refused: the engine has given up the
// first one and will not send its end.)
//
// The ad event router's hooks (touch in progress and onTouch of the running scene's single child,
// the global touch-intercept flag) are filled by installAdEventHooks, which the first widget made
// calls (and again whenever the hooks have been cleared).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "game/widgets/Replaceable.h"

struct LayoutRecord;

class Layer : public engine::Layer {
  public:
    using Ptr = std::shared_ptr<Layer>;
    // Called on touch began; a returned bool is the claim, std::nullopt claims.
    using TouchBeganHandler = std::function<std::optional<bool>(Layer& widget, float x, float y)>;
    using TouchHandler = std::function<void(Layer& widget, float x, float y)>;
    using TapHandler = std::function<void(Layer& widget)>;

    // The priority a responder holds while it owns the current touch.
    static constexpr int MAX_TOUCH_PRIORITY = 99999999;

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
    int oldTouchPriority = 0;                           // the priority before the current touch raised it
    TouchBeganHandler touchBeganHandler;
    TouchHandler touchMovedHandler;
    TouchHandler touchEndedHandler;  // on ended and cancelled
    TapHandler tapHandler;           // after touchEndedHandler, on every end or cancel

    // --- replaceable operations (class behaviour; see the top of this file) ---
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
    // event: "began", "moved", "ended" or "cancelled"; world coordinates. For "began": the claim.
    virtual bool onTouch(const std::string& event, float x, float y);

    // --- other operations ---
    void enableTouchDispatching(bool on);
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void addToTouchResponders(const Ptr& widget);
    // Also drops the widget's part in a touch in progress (it would never hear the end of it).
    void removeFromTouchResponders(const Ptr& widget);
    void removeAllTouchResponders();
    void reorderTouchResponders();
    // Lays out child widgets, in order. A record without class_, x, y or touch throws a GameError
    // (for the error handler at the callback's boundary); the records after it are not laid out.
    void layout(const std::vector<LayoutRecord>& records);
    // The process-wide touch-intercept flag: set after an ad closed on top of a touch in progress,
    // it makes the next began end the stale touch first.
    static void setGlobalTouchIntercepted(bool intercepted);
    static bool isGlobalTouchIntercepted();
    // Runs the action with the widget refusing touches (isTouchEnabled false) until it ends. A second
    // one replaces the first and restores the value the first saved. Returns the action that runs.
    engine::FiniteActionPtr runActionSafe(engine::FiniteActionPtr action);

    // Fills the ad event router's touch hooks (keeping its scene hook). Idempotent.
    static void installAdEventHooks();

    // --- replacing operations on this instance ---
    template <auto Op, class F>
    requires replaceable::Registered<Op>
    void replace(F fn);
    template <auto Op>
    requires replaceable::Registered<Op>
    void restore() {
        if (replacements_ && replacements_->erase(replaceable::keyOf<Op>()) && replacements_->empty())
            replacements_.reset();
    }
    template <auto Op>
    requires replaceable::Registered<Op>
    bool isReplaced() const { return replacements_ && replacements_->find(replaceable::keyOf<Op>()); }

    // Engine hookup (final: widgets extend the operations above instead).
    bool handleTouch(const engine::Touch& touch) final;
    void onEnterTransitionDidFinish() final;
    void onExitTransitionDidStart() final;

  protected:
    // The replacement a class version must run first (see the top of this file).
    template <auto Op>
    requires replaceable::Registered<Op>
    auto replacementFor() -> typename replaceable::CallOf<replaceable::RootType<Op>>::type {
        using Call = typename replaceable::CallOf<replaceable::RootType<Op>>::type;
        using Entry = typename replaceable::CallOf<replaceable::RootType<Op>>::entry;
        if (!replacements_) [[likely]]
            return Call();
        return findReplacement<Call, Entry>(replaceable::keyOf<Op>());
    }

    // Lays out one record; the subclasses' parts (sprite from image, ...) through attachImage.
    virtual void attachImage(const LayoutRecord& record);

  private:
    template <class Call, class Entry>
    Call findReplacement(const void* key) {
        std::shared_ptr<replaceable::EntryBase> e = replacements_->find(key);
        if (!e || e->running) return Call();
        return Call(std::static_pointer_cast<Entry>(e), this);
    }
    // Drops the touch state of this tree without calling handlers (an unclaimed engine began).
    void abandonTouch();
    void layoutOne(const LayoutRecord& record);
    void pruneResponders();
    static void checkSelf(bool ok, const char* type);

    int touchPriority_ = 0;
    std::unique_ptr<replaceable::Table> replacements_;
    engine::FiniteActionPtr safeAction_;
    std::optional<bool> safeSavedTouchEnabled_;
};

TV_REPLACEABLE(&Layer::onEnter);
TV_REPLACEABLE(&Layer::onExit);
TV_REPLACEABLE(&Layer::onEnterTransitionFinish);
TV_REPLACEABLE(&Layer::onExitTransitionStart);
TV_REPLACEABLE(&Layer::onCleanup);
TV_REPLACEABLE(&Layer::touchHit);
TV_REPLACEABLE(&Layer::onTouchBegan);
TV_REPLACEABLE(&Layer::onTouchMoved);
TV_REPLACEABLE(&Layer::onTouchEnded);
TV_REPLACEABLE(&Layer::onTouch);

template <auto Op, class F>
requires replaceable::Registered<Op>
void Layer::replace(F fn) {
    using Root = replaceable::RootType<Op>;
    using Traits = replaceable::MemberFn<Root>;
    using C = typename Traits::Class;
    using Self = replaceable::SelfOf<F, C>;
    using Entry = typename replaceable::CallOf<Root>::entry;
    static_assert(std::is_base_of_v<Layer, Self>, "the replacement's first parameter is the widget");
    static_assert(std::is_constructible_v<typename Traits::template Replacement<Self>, F>,
                  "the replacement does not fit the operation: it takes (Widget& self, the operation's "
                  "arguments...) and returns the operation's result");
    if constexpr (!std::is_same_v<Self, Layer>)
        checkSelf(dynamic_cast<Self*>(this) != nullptr, typeid(Self).name());
    auto entry = std::make_shared<Entry>();
    entry->key = replaceable::keyOf<Op>();
    entry->fn = [f = std::move(fn)](Layer& self, auto&&... args) mutable {
        return f(static_cast<Self&>(self), std::forward<decltype(args)>(args)...);
    };
    if (!replacements_) replacements_ = std::make_unique<replaceable::Table>();
    replacements_->set(std::move(entry));
}
