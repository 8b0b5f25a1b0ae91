#pragma once
// ButtonLayer: a SpriteLayer with named state sprites, a press animation, an optional press sound
// and dimming, and a click handler that fires on touch began (after the press animation, or at once
// without it) or on touch ended, with an optional rest time after each touch.
//
// States: each state name has one sprite; exactly the current state's sprite is visible. The states
// in use are "normal", "selected" and "disabled"; any name works the same way. The "normal" sprite
// is the widget's sprite (SpriteLayer).
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "game/widgets/SpriteLayer.h"

namespace game {

class ButtonLayer : public SpriteLayer {
  public:
    using Ptr = std::shared_ptr<ButtonLayer>;
    using ClickHandler = std::function<void(ButtonLayer& button)>;
    // A state sprite as given to create: absent, a sprite, or an image path.
    using SpriteSource = std::variant<std::monostate, SpritePtr, std::string>;

    // Values set on the class, copied into each button made while they are set.
    struct ClassValues {
        std::optional<std::string> defaultTouchSound;
    };
    static inline ClassValues classValues;

    // Each state sprite optional; the button starts in state "normal".
    static Ptr create(SpriteSource normal = {}, SpriteSource selected = {}, SpriteSource disabled = {});
    ButtonLayer();

    // --- members ---
    ClickHandler clickHandler;
    bool doClickHandlerOnTouchEnded = false;  // click on touch ended instead of touch began
    bool enableOnTouchAnimation = true;       // press animation on touch began
    bool enableAutoState = false;             // "selected" while pressed, "normal" after
    bool dimOnPress = true;                   // drawn darkened while pressed
    float minClickInterval = 0;               // seconds: after each touch ended, refuses touches this long
    std::optional<std::string> touchSound;    // played once on touch began; empty plays nothing
    std::optional<std::string> defaultTouchSound;   // used when touchSound is absent (from classValues)
    std::map<std::string, SpritePtr> stateSprites;  // by state name
    std::string state;                              // the current state ("" before the first setState)

    // Shows the state's sprite and hides the others; the button takes its size. Nothing happens for
    // a state without a sprite.
    virtual void setState(const std::string& name);
    // Sets a state's sprite, keeping the place, z-order and visibility of the one it replaces.
    void setStateSprite(SpritePtr sprite, const std::string& name);
    void setStateSprite(const std::string& path, const std::string& name);
    void setStateSprite(const char* path, const std::string& name) {
        setStateSprite(std::string(path), name);
    }
    // The state's sprite, or null. normalSprite() and so on for the states in use.
    SpritePtr getStateSprite(const std::string& name) const;
    SpritePtr normalSprite() const { return getStateSprite("normal"); }
    SpritePtr selectedSprite() const { return getStateSprite("selected"); }
    SpritePtr disabledSprite() const { return getStateSprite("disabled"); }

    // The press animation: scale up to 1.2 times and back in 0.2 s, then the click (on began); while
    // one runs, only the click.
    virtual void onTouchAnimation();
    bool isTouchAnimationRunning() const { return animating_; }

    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;

  protected:
    void attachImage(const LayoutRecord& record) override;

  private:
    void clickOnBegan();

    bool animating_ = false;
};

}  // namespace game
