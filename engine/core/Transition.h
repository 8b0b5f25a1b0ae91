#pragma once
// Scene transitions. Replacing the scene by a transition (Director::replaceScene(
// TransitionFade::create(0.5, next))) runs it in place of a plain change; when its time is up it
// puts its incoming scene in its place. Touches that begin during a transition are not delivered.
//
// Events: at the start the outgoing scene gets exit-transition-started and the incoming one enter;
// at the end the outgoing scene gets exit, the incoming one enter-transition-finished, and the
// outgoing one cleanup (unless it stays on the scene stack). Both scenes keep running (actions,
// timers) while the transition lasts.
#include <functional>
#include <memory>

#include "engine/core/Scene.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    double getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    double getProgress() const;

    TransitionScene(double duration, std::shared_ptr<Scene> in);

  protected:
    // Called after every step of the transition's time.
    virtual void onProgress(double) {}

  private:
    friend class Director;
    void tick(double dt);

    std::shared_ptr<Scene> in_, out_;
    double duration_;
    double elapsed_ = 0;
    bool finishRequested_ = false;
};

// Fades the outgoing scene out to a colour (black by default) over the first half, then the incoming
// scene in from it over the second half.
//
// Drawing: with an overlay factory installed (the nodes layer installs one that makes a full-screen
// colour layer), the scene of the current half is drawn normally and the overlay over it with the
// fading opacity. Without one, the scene is drawn with the fading alpha over the cleared frame, which
// is the same picture through black when the frame is cleared to black.
class TransitionFade : public TransitionScene {
  public:
    using OverlayFactory = std::function<NodePtr(Color3B color, Size size)>;
    static void setOverlayFactory(OverlayFactory factory);

    static std::shared_ptr<TransitionFade> create(double duration, std::shared_ptr<Scene> scene,
                                                  Color3B color = Color3B::black()) {
        return make<TransitionFade>(duration, std::move(scene), color);
    }
    TransitionFade(double duration, std::shared_ptr<Scene> scene, Color3B color);

    Color3B getFadeColor() const { return fadeColor_; }
    // The scene shown now: the outgoing one in the first half, the incoming one after.
    Scene* getShownScene() const;
    // How far the fade colour covers the shown scene: 0 (not at all) to 1 (fully), at the middle.
    float getCoverage() const;
    Node* getOverlay() const { return overlay_.get(); }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentAlpha) override;

  protected:
    void onProgress(double progress) override;

  private:
    Color3B fadeColor_;
    NodePtr overlay_;
};

}  // namespace engine
