/*
 * Carries out the rules of an entry record for Root, whose node events call these functions. On
 * the first entering, the banner comes first, then the music, whose hand-over flag is used up
 * there; leaving applies the purge. Delayed work is scheduled on the root itself.
 */
#include "game/scenes/kit/SceneRoot.h"

#include "engine/audio/AudioEngine.h"
#include "game/base/DeviceProfile.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/scenes/kit/SceneKit.h"

namespace game {

namespace kit {

void restartMusic(const char* music) {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.stopMusic(true);
    audio.playMusic(music, true);
}

void ignoreTouchesFor(Layer& root, double seconds) {
    root.enableTouchDispatching(false);
    // The callback keeps a bare pointer, as it is scheduled on that same root.
    Layer* r = &root;
    root.scheduleOnce([r] { r->enableTouchDispatching(true); }, seconds);
}

void applyEntering(const Entry& entry, Layer& root) {
    AdsPopupManager& ads = *AdsPopupManager::sharedManager();
    switch (entry.banner) {
        case Banner::unchanged:
            break;
        case Banner::show:
        case Banner::showAndAgainOnAndroid:
            ads.showBannerAd();
            break;
        case Banner::showLater:
            root.scheduleOnce([] { AdsPopupManager::sharedManager()->showBannerAd(); }, kBannerDelay);
            break;
        case Banner::hide:
            ads.hideBannerAd();
            break;
        case Banner::hideOnAndroid:
            if (G::device.isAndroid) ads.hideBannerAd();
            break;
    }

    const Music& music = entry.music;
    bool restart = music.when == Music::always;
    if (music.flag) {
        bool& flag = G::session.handOver.*music.flag;
        // The comparison covers both flag modes: onFlag restarts when the flag is true, unlessFlag
        // when it is false.
        restart = music.when == Music::always || (music.when == Music::onFlag) == flag;
        // Cleared even when nothing restarts, so that a flag set for this entering cannot affect a
        // later one.
        flag = false;
    }
    if (music.track && restart) restartMusic(music.track);
}

void applyEnterTransitionFinished(const Entry& entry) {
    if (entry.banner == Banner::showAndAgainOnAndroid && G::device.isAndroid)
        AdsPopupManager::sharedManager()->showBannerAd();
}

void applyLeaving(const Entry& entry) {
    switch (entry.purge) {
        case Purge::none:
            break;
        case Purge::unused:
            engine::TextureCache::shared().removeUnused();
            break;
        case Purge::allButTheHead:
            purgeTextures();
            break;
    }
}

}  // namespace kit

}  // namespace game
