#include "game/bridges/ads/AdsPopupManagerDesktop.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "game/base/DeviceProfile.h"
#include "game/bridges/utils/Alert.h"

namespace game {

namespace {

// The running scene's root layer, when the scene has exactly one child (alerts left out).
engine::Node* soleRoot() {
    std::shared_ptr<engine::Scene> scene = engine::Director::shared().getRunningScene();
    return scene ? AlertOverlay::soleSceneChild(*scene) : nullptr;
}

}  // namespace

void DesktopAdsPlaceholder::showBannerAd() {
    // Without the preview option the scene is never touched.
    if (!previewBanner_) return;
    engine::Node* root = soleRoot();
    if (!root) return;
    // A hidden banner is still a child, so it is reused here and repeated shows add no second
    // rectangle.
    if (engine::NodePtr banner = root->getChildByTag(kBannerTag)) {
        banner->setVisible(true);
        return;
    }
    auto banner = engine::ColorLayer::create({255, 0, 0, 255}, G::device.canvasSize.width, bannerHeight());
    banner->setPosition(0, 0);
    root->addChild(banner, kBannerZOrder, kBannerTag);
}

void DesktopAdsPlaceholder::hideBannerAd() {
    if (!previewBanner_) return;
    engine::Node* root = soleRoot();
    if (!root) return;
    if (engine::NodePtr banner = root->getChildByTag(kBannerTag)) banner->setVisible(false);
}

}  // namespace game
