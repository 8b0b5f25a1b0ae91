#pragma once
// A scene's AD_EVENT_HANDER: the operation that the ad event router calls on the running scene with
// "interstitialDidShow" and "interstitialDidDismiss" (AdEventRouter.h). The loading scene gives its
// scenes one; the resume cover puts its own on the running scene, replacing whatever it had.
//
// Any engine scene can have one: the handlers are kept beside the scenes, each for as long as its
// scene lives.
//
// Main thread only.
#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace game {

namespace SceneAdEventHandler {

using Handler = std::function<void(const std::string& event)>;

// Gives the scene its AD_EVENT_HANDER, replacing the one it had; an empty handler takes it away.
// The scene must be owned by a shared_ptr (every scene is).
void set(engine::Scene& scene, Handler AD_EVENT_HANDER);

// The scene's AD_EVENT_HANDER, or an empty function when it has none.
Handler get(const engine::Scene& scene);

// Every handler dropped (tests).
void reset();

}  // namespace SceneAdEventHandler

}  // namespace game
