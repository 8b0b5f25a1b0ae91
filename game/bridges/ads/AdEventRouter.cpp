/*
 * Turns an ad's show and dismiss events into a halt and a restart of the game, then repairs the
 * touch state the ad may have left behind. The running scene's own handler hears interstitial
 * events before any of this, so it may change the scene first. Events that are neither a show nor
 * a dismiss are only logged.
 */
#include "game/bridges/ads/AdEventRouter.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/base/DeviceProfile.h"
#include "game/base/GameLog.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdState.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/utils/Alert.h"
#include "game/bridges/utils/Utils.h"

namespace game {

namespace AdEventRouter {

namespace {

bool isShow(const std::string& e) {
    return e == "interstitialDidShow" || e == "newsblastDidShow" || e == "willPresentModalViewForBanner";
}

bool isDismiss(const std::string& e) {
    return e == "interstitialDidDismiss" || e == "newsblastDidClickOK" || e == "newsblastDidClickCancel" ||
           e == "didDismissModalViewForBanner";
}

}  // namespace

void route(const std::string& event, const std::string&) {
    engine::Director& director = engine::Director::shared();
    // This shared pointer keeps the scene alive while its handler runs, even if the handler makes
    // the director switch to another one.
    std::shared_ptr<engine::Scene> scene = director.getRunningScene();

    if ((event == "interstitialDidShow" || event == "interstitialDidDismiss") && scene)
        if (EventHandler handler = SceneAdEventHandler::get(*scene)) handler(event);

    G::log("++++++ AdsPopupManager event: %s ++++++", event.c_str());

    if (isShow(event)) {
        if (G::device.isAndroid)
            G::ads.adPresented = true;
        else
            Utils::pauseGame();
    }

    if (isDismiss(event)) {
        if (G::device.isAndroid)
            G::ads.adPresented = false;
        else
            Utils::resumeGame();

        // The handler may have replaced the scene's children: look again.
        scene = director.getRunningScene();
        // An alert up over the scene is no child of it.
        engine::Node* child = scene ? AlertOverlay::soleSceneChild(*scene) : nullptr;
        const engine::TouchDispatcher& touch = director.getTouchDispatcher();
        // The child must own the touch itself: one owned by a deeper node goes to the flag below,
        // as does a scene with no sole child.
        if (!G::device.isAndroid && child && touch.hasTouch() && touch.owner().get() == child) {
            G::log("++++++ touchEnded sent after interstitial ads / news blast dismissed ++++++");
            // No finger position is known here, so the canvas centre stands in for it.
            director.dispatchTouch(engine::TouchPhase::Ended,
                                   {G::device.canvasSize.width / 2, G::device.canvasSize.height / 2});
        } else {
            G::log(
                "++++++ global touch intercepted flag set after interstitial ads / news blast dismissed "
                "++++++");
            // Set even when no touch is in progress, since this branch does not tell the two cases
            // apart.
            G::ads.globalTouchIntercepted = true;
        }
    }
}

}  // namespace AdEventRouter

}  // namespace game
