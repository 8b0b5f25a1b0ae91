#pragma once
// The ad event router that start-up registers with the ad service (on the devices, not in the
// desktop preview). For each event:
//   1. "interstitialDidShow" and "interstitialDidDismiss" go to the running scene's AD_EVENT_HANDER
//      first, if it has one;
//   2. it logs "++++++ AdsPopupManager event: <event> ++++++";
//   3. on a show ("interstitialDidShow", "newsblastDidShow", "willPresentModalViewForBanner"):
//      Android sets G::ads.adPresented, iOS pauses the game through the utility bridge;
//   4. on a dismiss ("interstitialDidDismiss", "newsblastDidClickOK", "newsblastDidClickCancel",
//      "didDismissModalViewForBanner"): Android clears it, iOS resumes the game; then the
//      touch the ad may have swallowed is repaired. On iOS, when the running scene has exactly one
//      child (alert overlays left out) and that child has a touch in progress, the child gets an
//      "ended" touch at the canvas's half width and height; in every other case (Android always) the global
//      touch-intercept flag is set, so that the next began ends the stale touch first.
//
// The touch in progress is the engine's (engine::TouchDispatcher): the child "has a touch in
// progress" when it owns the engine's current touch, and the repairing "ended" goes through the
// director's dispatch to it.
#include <functional>
#include <string>

#include "game/bridges/ads/AdState.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

namespace AdEventRouter {

using EventHandler = std::function<void(const std::string& event)>;  // a scene's AD_EVENT_HANDER

// Routes one event; the second value is not used.
void route(const std::string& event, const std::string& value = {});

}  // namespace AdEventRouter

}  // namespace game
