/*
 * Puts a picture over the running scene while an interstitial is requested, and takes it away
 * again. createResumeLoading builds one shared ResumeCover and hands it to three scene timers, the
 * scene's ad event handler and G::ads.ADLoadingCallFunc. The tick timer polls the wait and, like
 * ADLoadingCallFunc, ends in remove(), which can therefore be reached more than once. Banner state
 * lives in the cover, so an ad event can still act on it after the picture has gone.
 */
#include "game/menus/config_popup.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/bridges/ads/SceneAdEventHandler.h"

namespace game {

namespace config_popup {
namespace {

// ---- the resume cover ----

constexpr int kCoverZOrder = 1000000;
constexpr int kCoverTouchPriority = 0;
constexpr double kCoverImageDelayAndroid = 0.1;
// On Android the image is due at 0.1 s, which leaves it about 0.4 s on screen before the request
// goes out.
constexpr double kCoverRequestDelay = 0.5;

// The picture of the canvas's shape: the loading scene's art on Android, the cover's own elsewhere.
const char* coverImage() {
    if (G::device.isAndroid)
        return G::byOrientation(
            G::byDeviceClass("loadings/TAZ/portrait/640x960.png", "loadings/TAZ/portrait/640x1136.png",
                             "loadings/TAZ/portrait/768x1024.png"),
            G::byDeviceClass("loadings/TAZ/landscape/640x960.png", "loadings/TAZ/landscape/640x1136.png",
                             "loadings/TAZ/landscape/768x1024.png"));
    return G::byOrientation(
        G::byDeviceClass("menu/loadingbg/i4.png", "menu/loadingbg/i5.png", "menu/loadingbg/ipad.png"),
        G::byDeviceClass("menu/loadingbg/landscape/i4.png", "menu/loadingbg/landscape/i5.png",
                         "menu/loadingbg/landscape/ipad.png"));
}

// One cover. Its timers belong to the scene it covers and hold it; it knows the scene and its
// nodes only weakly, so it never keeps them alive.
struct ResumeCover {
    std::weak_ptr<engine::Node> scene;
    // Fixed when the cover is made: a layer added to the scene later does not become the image's
    // parent.
    std::weak_ptr<engine::Node> top;
    std::weak_ptr<SpriteLayer> image;
    AdWait wait;
    // True only while this cover owes the banner a return; a banner that was not showing at the
    // start is never brought up.
    bool bannerHidden = false;
    bool removed = false;
    engine::TimerId imageTimer = 0, requestTimer = 0, tickTimer = 0;

    void addImage() {
        std::shared_ptr<engine::Node> parent = top.lock();
        if (!parent || removed) return;
        SpriteLayer::Ptr cover = SpriteLayer::create(coverImage());
        // The canvas centre is converted because the parent may itself be moved or scaled.
        cover->setPosition(parent->convertToNodeSpace(G::device.canvasCenter));
        parent->addChild(cover, kCoverZOrder);
        // Only a Layer has touch responders; under any other node the picture is shown without
        // being registered for touches.
        if (auto* layer = dynamic_cast<Layer*>(parent.get())) {
            layer->addToTouchResponders(cover, kCoverTouchPriority);
        }
        image = cover;
    }

    void showBannerAgain() {
        if (!bannerHidden) return;
        // Cleared before showing, so a wait that ran out followed by a dismiss event restores the
        // banner once, not twice.
        bannerHidden = false;
        AdsPopupManager::sharedManager()->showBannerAd();
    }

    void onTick() {
        switch (wait.tick()) {
            case AdWait::Tick::waiting:
                return;
            case AdWait::Tick::ranOut:
                showBannerAgain();
                break;
            case AdWait::Tick::noRequest:
            // The banner stays hidden here because the ad is still up; interstitialDidDismiss
            // brings it back.
            case AdWait::Tick::adShown:
                break;
        }
        remove();
    }

    void remove() {
        if (removed) return;
        // Set before the teardown, so a later call returns at once and addImage() adds nothing.
        removed = true;
        if (std::shared_ptr<engine::Node> s = scene.lock()) {
            s->unschedule(tickTimer);
            // A cover that went before its image came, or before its request, leaves neither behind.
            s->unschedule(imageTimer);
            s->unschedule(requestTimer);
        }
        G::log("remove layer-------");
        // Empty when the image was never made or its node is already gone; the loading flag below
        // is still cleared.
        if (SpriteLayer::Ptr cover = image.lock()) {
            if (std::shared_ptr<engine::Node> parent = top.lock())
                if (auto* layer = dynamic_cast<Layer*>(parent.get())) layer->removeFromTouchResponders(cover);
            cover->removeFromParent(true);
        }
        G::ads.ADLoadingCall = false;
    }
};

}  // namespace

void createResumeLoading(const std::string& mode) {
    std::shared_ptr<engine::Scene> scene = engine::Director::shared().getRunningScene();
    if (!scene) return;  // nothing runs yet: nothing to cover
    const auto& children = scene->getChildren();
    // A scene without children carries the image itself.
    std::shared_ptr<engine::Node> top =
        children.empty() ? std::shared_ptr<engine::Node>(scene) : children.back();

    auto cover = std::make_shared<ResumeCover>();
    cover->scene = scene;
    cover->top = top;
    cover->wait = AdWait(AdWait::requestFor(mode));

    cover->imageTimer = scene->scheduleOnce([cover] { cover->addImage(); },
                                            G::device.isAndroid ? kCoverImageDelayAndroid : 0);

    AdsPopupManager* ads = AdsPopupManager::sharedManager();
    if (ads->bannerIsShowing()) {
        ads->hideBannerAd();
        cover->bannerHidden = true;
    }

    if (cover->wait.hasRequest())
        cover->requestTimer = scene->scheduleOnce([cover] { cover->wait.makeRequest(); }, kCoverRequestDelay);

    cover->tickTimer = scene->schedule([cover](float) { cover->onTick(); }, AdWait::kTick);

    G::ads.ADLoadingCall = true;
    G::ads.ADLoadingCallFunc = [cover] { cover->remove(); };

    // The handler holds the cover, which keeps bannerHidden available for a dismiss that arrives
    // after remove().
    SceneAdEventHandler::set(*scene, [cover](const std::string& event) {
        if (event == "interstitialDidShow")
            cover->wait.adDidShow();
        else if (event == "interstitialDidDismiss")
            cover->showBannerAgain();
    });
}

}  // namespace config_popup

}  // namespace game
