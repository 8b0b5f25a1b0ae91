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
#include "game/bridges/ads/AdState.h"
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
#include "game/widgets/Popup.h"

namespace game {

namespace app {
namespace {

// Hands out a reference, so the reset and the setter write the very value the getter reads.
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

    // The game, floor by floor from the top: start-up's settings and seed; the scene kit's
    // destinations and pending leave; the values set on widget classes, the dialogs up; the loading
    // scene's brand; the More Games catalogue; the installed bridges and the scenes' ad handlers;
    // then the process-wide records.
    resetStartup();
    seedValue() = 0;
    kit::reset();
    MenuLayer::classValues = {};
    ButtonLayer::classValues = {};
    G::resetPopups();
    scene_loading::reset();
    G::moreGamesData.reset();
    Utils::install(nullptr);
    AdsPopupManager::install(nullptr);
    Analytics::install(nullptr);
    DrawableSurface::install(nullptr);
    BrushPainter::install(nullptr);
    SceneAdEventHandler::reset();
    G::ads = {};
    G::device = {};
    G::session = {};
    G::sound = {};
    G::host = {};
    G::resetRandom();
    G::setProcessorClock(nullptr);
}

uint64_t gameSeed() {
    return seedValue();
}

// Stores the seed for gameSeed() and hands the same value to G::seedRandom. Writing seedValue()
// alone would leave the reported seed and the one last given to the generator out of step.
void setGameSeed(uint64_t seed) {
    seedValue() = seed;
    G::seedRandom(seed);
}

}  // namespace app

}  // namespace game
