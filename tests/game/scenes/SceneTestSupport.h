#pragma once
// The scene tests' fixture: an iPhone 5-class screen (design 640 x 1136, the width kept) under the
// headless host, the asset pack on the search path, the desktop bridge, recording ads and audio, the
// DOV loading scene, and every process-wide value back at its start before and after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/Startup.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/loadings/scene_loading.h"
#include "game/widgets/ButtonLayer.h"

using namespace game;

namespace scenetest {

// A bare scene that carries a module name: what a test puts behind a destination it leads to but
// does not play.
inline std::shared_ptr<engine::Scene> standIn(const std::string& moduleName) {
    auto scene = engine::Scene::create();
    scene->setName(moduleName);
    return scene;
}

class SceneTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_app::useView(testing_app::Device::iphone5);
        engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
        Utils::install(std::make_shared<DesktopUtils>());
        ads = std::make_shared<RecordingAdsPopupManager>();
        AdsPopupManager::install(ads);
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        scene_loading::load("DOV");
        app::registerDestinations();
        host = std::make_unique<engine::HeadlessHost>();
    }

    void TearDown() override {
        host.reset();
        GameTest::TearDown();
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<RecordingAdsPopupManager> ads;
    engine::RecordingAudioEngine* audio = nullptr;
};

}  // namespace scenetest
