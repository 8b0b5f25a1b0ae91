/*
 * Turns ad event names into game state: a show event pauses the game, or on Android only raises
 * adPresented, and a dismissal undoes this. Interstitial events go to the running scene's handler
 * first, before any pause or resume. A dismissal then settles touch state through the installed
 * hooks, which share one static set with the setters here.
 */
#include "game/app/AdEventRouter.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/Alert.h"
#include "game/app/DeviceProfile.h"
#include "game/app/GameLog.h"
#include "game/app/Utils.h"

namespace AdEventRouter {

namespace {

// Built on first call, so hooks can be installed even during static initialisation.
Hooks& current() {
    static Hooks h;
    return h;
}

bool isShow(const std::string& e) {
    return e == "interstitialDidShow" || e == "newsblastDidShow" || e == "willPresentModalViewForBanner";
}

bool isDismiss(const std::string& e) {
    return e == "interstitialDidDismiss" || e == "newsblastDidClickOK" || e == "newsblastDidClickCancel" ||
           e == "didDismissModalViewForBanner";
}

}  // namespace

// Replaces the whole set; a hook left empty is skipped, since route() tests each before calling
// it.
void setHooks(Hooks hooks) {
    current() = std::move(hooks);
}

const Hooks& hooks() {
    return current();
}

void reset() {
    current() = Hooks{};
    adPresented = false;
}

void route(const std::string& event, const std::string&) {
    const Hooks h = current();  // a copy: a hook may replace the hooks
    std::shared_ptr<engine::Scene> scene = engine::Director::shared().getRunningScene();

    // News blast and banner events never reach the scene's handler.
    if ((event == "interstitialDidShow" || event == "interstitialDidDismiss") && scene && h.adEventHandler)
        if (EventHandler handler = h.adEventHandler(*scene)) handler(event);

    G::log("++++++ AdsPopupManager event: %s ++++++", event.c_str());

    if (isShow(event)) {
        if (G::isAndroid)
            adPresented = true;
        else
            Utils::pauseGame();
    }

    if (isDismiss(event)) {
        if (G::isAndroid)
            adPresented = false;
        else
            Utils::resumeGame();

        // The handler may have replaced the scene's children: look again.
        scene = engine::Director::shared().getRunningScene();
        // An alert up over the scene is no child of it.
        engine::Node* child = scene ? AlertOverlay::soleSceneChild(*scene) : nullptr;
        // A touch begun before the ad gets its "ended" here, at the canvas centre: 640 by 960
        // gives 320, 480. Android always takes the other branch.
        if (!G::isAndroid && child && h.touchHasBegan && h.touchHasBegan(*child)) {
            G::log("++++++ touchEnded sent after interstitial ads / news blast dismissed ++++++");
            if (h.onTouch) h.onTouch(*child, "ended", G::canvasSize.width / 2, G::canvasSize.height / 2);
        } else {
            G::log(
                "++++++ global touch intercepted flag set after interstitial ads / news blast dismissed "
                "++++++");
            if (h.setGlobalTouchIntercepted) h.setGlobalTouchIntercepted(true);
        }
    }
}

}  // namespace AdEventRouter
