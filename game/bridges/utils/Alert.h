#pragma once
// Alerts and message boxes drawn by the game: a modal overlay over the running scene with a dim
// backdrop, a panel, a title, a message and one or two large buttons.
//
// The overlay is a child of the running scene at z-order AlertOverlay::kZOrder, above the scene's
// root layer and anything on it (the banner too). It claims every touch while it is up, so nothing
// under it sees one; a button is pressed by a touch that begins and ends on it. Opening one does not
// block: the caller goes on and the choice arrives later, on the main loop, through the choice
// function (run through the engine's error boundary).
//
// AlertStack keeps the open overlays, front-most last. An overlay opened while no scene runs (or
// during a transition), and one whose scene is replaced while it is up, is put on the next running
// scene at the next frame, as a native alert stays up across scene changes. Code that asks whether
// a scene has exactly one child (its root layer) leaves the overlays out (soleSceneChild).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace game {

class AlertOverlay : public engine::Node {
  public:
    static constexpr int kZOrder = 1 << 30;
    // Gets the index of the pressed button.
    using Choice = std::function<void(int button)>;

    // Lays the overlay out over the director's visible area.
    static std::shared_ptr<AlertOverlay> create(std::string title, std::string message,
                                                std::vector<std::string> buttons, Choice choice);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& buttons() const { return buttons_; }
    // Button i's rectangle in world coordinates (design units); empty for an unknown index.
    engine::Rect buttonRect(int i) const;

    // Closes the overlay (removed from its scene) and runs the choice with i. False when it is
    // already closed or i is no button.
    bool press(int i);
    // Closes it without running the choice.
    void dismiss();
    bool isClosed() const { return closed_; }

    bool handleTouch(const engine::Touch& touch) override;
    void onExit() override;

    // The scene's only child when alert overlays are left out of the count (a native alert is no
    // part of the scene), or null when it has none or several.
    static engine::Node* soleSceneChild(const engine::Node& scene);

    // Puts the overlay on the running scene now if one runs outside a transition, else retries at
    // the next frame (until it is closed).
    void attach();

  private:
    int buttonAt(engine::Vec2 world) const;
    void layout();

    std::string title_, message_;
    std::vector<std::string> buttons_;
    Choice choice_;
    std::vector<engine::Rect> buttonRects_;  // node space
    int pressed_ = -1;                       // the button the current touch began on
    bool closed_ = false;
};

class AlertStack {
  public:
    enum class Kind { alert, messageBox };

    AlertStack() = default;
    ~AlertStack();
    AlertStack(const AlertStack&) = delete;
    AlertStack& operator=(const AlertStack&) = delete;

    // Opens an overlay of that kind; choice gets the pressed button's index.
    std::shared_ptr<AlertOverlay> open(Kind kind, std::string title, std::string message,
                                       std::vector<std::string> buttons, AlertOverlay::Choice choice);
    bool isOpen(Kind kind) const { return front(kind) != nullptr; }
    // The front-most open overlay of that kind, or null.
    AlertOverlay* front(Kind kind) const;
    // Presses button i of the front-most open overlay of that kind. False when none is open.
    bool press(Kind kind, int button);
    // Closes every overlay without running a choice.
    void closeAll();

  private:
    struct Entry {
        Kind kind;
        std::shared_ptr<AlertOverlay> overlay;
    };
    void prune() const;
    mutable std::vector<Entry> open_;
};

}  // namespace game
