#pragma once
// The fixture of the loading scene and resume cover tests: a headless host (real rendering, virtual
// clock) on the view of a device as the program sets it up, the recording audio engine, utility
// bridge and ad service (its events go through the ad event router), the asset pack on the search
// path, a plain scene running (a root Layer, module "scene_base"), and every process-wide value
// back at its start before and after each test.
#include <gtest/gtest.h>

#include "game/base/AppTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/app/Options.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/ads/AdWait.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/ads/SceneAdEventHandler.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/loadings/scene_loading.h"
#include "game/widgets/Layer.h"

using namespace game;

namespace adtest {

using Lines = std::vector<std::string>;

enum class Platform { ios, android, desktop };

struct DeviceSetup {
    Platform platform = Platform::ios;
    app::Device device = app::Device::iphone5;
    bool landscape = false;
};

inline std::string describe(const DeviceSetup& d) {
    return std::string(d.platform == Platform::android   ? "android"
                       : d.platform == Platform::desktop ? "desktop"
                                                         : app::deviceName(d.device)) +
           (d.landscape ? "_landscape" : "_portrait");
}

class AdSceneTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        start({});
    }

    void TearDown() override {
        base.reset();
        baseRoot.reset();
        host.reset();
        engine::setLogSink(nullptr);
        GameTest::TearDown();
    }

    // Starts over as that device: the view, the profile and canvas, the bridges, the base scene.
    void start(const DeviceSetup& d) {
        base.reset();
        baseRoot.reset();
        app::resetProcessState();
        host.reset();
        logLines.clear();
        engine::setLogSink([this](std::string_view l) { logLines.emplace_back(l); });
        G::setProcessorClock([] { return 0.0; });

        engine::Director& director = engine::Director::shared();
        director.setTargetPlatform(d.platform == Platform::android   ? engine::TargetPlatform::Android
                                   : d.platform == Platform::desktop ? engine::TargetPlatform::Desktop
                                   : d.device == app::Device::ipad   ? engine::TargetPlatform::IPad
                                                                     : engine::TargetPlatform::IPhone);
        G::DeviceReport report;
        report.frameSize = app::frameSizeFor(d.device, d.landscape);
        report.platform = d.platform == Platform::android   ? G::TargetPlatform::android
                          : d.platform == Platform::desktop ? G::TargetPlatform::desktop
                                                            : G::TargetPlatform::ios;
        if (d.platform == Platform::ios)
            report.deviceModel = d.device == app::Device::ipad ? "iPad3,4" : "iPhone5,2";
        testing_app::useView(report);

        engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
        utils = std::make_shared<RecordingUtils>();
        Utils::install(utils);
        // The desktop's ads (none) through the recording service: it then shows no full-screen ad.
        ads = std::make_shared<RecordingAdsPopupManager>();
        ads->fullScreenAds = d.platform != Platform::desktop;
        AdsPopupManager::install(ads);
        ads->registerScriptCallback(
            [](const std::string& event, const std::string& value) { AdEventRouter::route(event, value); });
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        engine::AudioEngine::setShared(std::move(recording));

        host = std::make_unique<engine::HeadlessHost>();
        base = engine::Scene::create();
        base->setName("scene_base");
        baseRoot = Layer::create();
        baseRoot->enableTouchDispatching(true);
        base->addChild(baseRoot);
        host->director().runWithScene(base);
        host->step();
    }

    // The running scene's module name.
    std::string sceneName() const {
        auto s = engine::Director::shared().getRunningScene();
        return s ? s->getName() : std::string();
    }

    // Steps frames until `done` holds (at most `seconds`); the virtual time it took.
    template <class F>
    double runUntil(F done, double seconds = 10) {
        const double t0 = host->time();
        const int limit = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < limit && !done(); ++i) host->step();
        return host->time() - t0;
    }

    // Times the ad service was called so.
    int adCalls(const std::string& call) const {
        return static_cast<int>(std::count(ads->calls.begin(), ads->calls.end(), call));
    }
    int logged(const std::string& line) const {
        return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<RecordingUtils> utils;
    std::shared_ptr<RecordingAdsPopupManager> ads;
    std::shared_ptr<engine::Scene> base;
    Layer::Ptr baseRoot;
    Lines logLines;
};

}  // namespace adtest
