#pragma once
// The More Games UI tests' world: the catalogue tests' world (loopback server, writable folder,
// headless host on the virtual clock, the log) plus the asset pack on the search path, a device
// profile and its canvas, the recording audio engine, and a running scene whose root is a
// touch-dispatching Layer. Icons served are the asset pack's sample icons, real PNGs.
//
// After the catalogue has been fetched over the loopback server, useRecordingBridge() swaps in the
// recording bridge, so that what the UI asks of the platform (message boxes, requests, openURL) shows
// as lines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MoreGamesFixture.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"

using namespace game;

namespace testing_mg {

inline const std::string kPack = TV_BINARY_DIR "/res/assets/iPhone";

enum class Screen { phone, ipad };

class MoreGamesUiTest : public MoreGamesTest {
  protected:
    void SetUp() override {
        MoreGamesTest::SetUp();
        engine::FileUtils::shared().addSearchPath(kPack);
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        device(Screen::phone, false);
    }

    void TearDown() override {
        root.reset();
        scene.reset();
        MoreGamesTest::TearDown();
    }

    // Runs as an iPhone 5-class phone or an iPad-class tablet in that orientation, on a fresh scene
    // whose view shows the canvas one design unit per pixel.
    void device(Screen screen, bool landscape) {
        G::DeviceReport r;
        r.frameSize = screen == Screen::phone ? engine::Size{640, 1136} : engine::Size{1536, 2048};
        if (landscape) std::swap(r.frameSize.width, r.frameSize.height);
        G::detectDevice(r);
        const engine::Size design = G::designResolution();
        r.visibleSize = design;
        G::detectDevice(r);
        G::setDesignResolutionSize(design.width, design.height);
        engine::Director::shared().getView().setFrameSize(design);
        engine::Director::shared().getView().setDesignResolutionSize(design,
                                                                     engine::ResolutionPolicy::ExactFit);
        scene = engine::Scene::create();
        root = Layer::create();
        root->setContentSize(design);
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().runWithScene(scene);
        host->step();
    }

    // An icon of the asset pack's samples (1 to 5) served as icons/<name>.
    void serveSampleIcon(int sample, const std::string& name) {
        std::filesystem::create_directories(tmp / "site/icons");
        std::filesystem::copy_file(kPack + "/moregames/sample/icons/game" + std::to_string(sample) + ".png",
                                   tmp / ("site/icons/" + name),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Fetches the catalogue (over the loopback server) and makes it ready.
    std::shared_ptr<MoreGamesData> fetchReady() {
        std::shared_ptr<MoreGamesData> data = fetch();
        EXPECT_TRUE(data->isReady());
        return data;
    }

    void useRecordingBridge() {
        bridge = std::make_shared<RecordingUtils>();
        Utils::install(bridge);
    }

    int plays(const std::string& path) const {
        int n = 0;
        for (const std::string& line : audio->calls())
            if (line.rfind("playEffect " + path + " ", 0) == 0) ++n;
        return n;
    }

    engine::RecordingAudioEngine* audio = nullptr;
    std::shared_ptr<RecordingUtils> bridge;
    std::shared_ptr<engine::Scene> scene;
    Layer::Ptr root;
};

// The document of entries written as JSON objects.
inline std::string appsDocument(const std::vector<std::string>& entries) {
    std::string out = "{\"apps\": [";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
    return out + "]}";
}

inline std::string appEntry(const std::string& name, const std::string& icon, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"icon\": \"" + icon + "\"" + extra + "}";
}

}  // namespace testing_mg
