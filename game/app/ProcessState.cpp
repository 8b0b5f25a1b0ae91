#include "game/app/ProcessState.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/Startup.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/analytics/Analytics.h"
#include "game/bridges/brush/BrushPainter.h"
#include "game/bridges/surface/DrawableSurface.h"
#include "game/bridges/utils/Utils.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/loadings/scene_loading.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/ParentalGate.h"
#include "game/widgets/Popup.h"

namespace game {

namespace app {
namespace {

uint64_t& seedValue() {
    static uint64_t seed = 0;
    return seed;
}

}  // namespace

void resetProcessState() {
    // The running scenes first: their nodes may still hold what the rest lets go of.
    engine::Director::reset();
    engine::HttpClient::shared().shutdown();
    engine::MainQueue::shared().clear();
    engine::TextureCache::resetShared();
    engine::SpriteFrameCache::shared().removeAll();
    engine::ParticleSystem::resetSeedCounter();
    engine::AudioEngine::setShared(nullptr);
    engine::KeyValueStore::shared().reset();
    engine::FileUtils::shared().reset();
    engine::setErrorHandler(nullptr);

    // app
    resetStartup();
    seedValue() = 0;
    // scenes
    kit::reset();
    // config and widgets
    MenuLayer::classValues = {};
    ButtonLayer::classValues = {};
    G::resetParentalGate();
    G::resetPopups();
    // loadings and crosspromo
    scene_loading::reset();
    G::moreGamesData.reset();
    // bridges
    Utils::install(nullptr);
    AdsPopupManager::install(nullptr);
    Analytics::install(nullptr);
    DrawableSurface::install(nullptr);
    BrushPainter::install(nullptr);
    AdEventRouter::reset();
    SceneAdEventHandler::reset();
    G::m_retried = false;
    // base
    G::resetCommon();
}

uint64_t gameSeed() {
    return seedValue();
}

void setGameSeed(uint64_t seed) {
    seedValue() = seed;
    G::seedRandom(seed);
}

}  // namespace app

}  // namespace game
