#pragma once
// The widget tests' fixture: a headless host (real rendering, virtual clock) running a scene whose
// root is a touch-dispatching Layer, the recording bridges and audio engine, the asset pack on the
// search path, and every process-wide value back at its start before and after each test.
#include <gtest/gtest.h>

#include "game/base/AppTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdEventRouter.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"

using namespace game;

namespace widgettest {

using engine::Vec2;

constexpr engine::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kClear{0, 0, 0, 0};

// w x h of one colour; with `rightClear`, the right half fully transparent.
inline std::shared_ptr<engine::Sprite> sprite(int w, int h, engine::Color4B colour, bool rightClear = false) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rightClear && x >= w / 2 ? kClear : colour);
    return engine::Sprite::createWithTexture(engine::Texture::create(std::move(img)));
}

class WidgetTest : public testing_app::GameTest {
  protected:
    static constexpr float kWidth = 320, kHeight = 480;

    void SetUp() override {
        GameTest::SetUp();
        engine::Director::shared().getView().setFrameSize({kWidth, kHeight});
        engine::Director::shared().getView().setDesignResolutionSize({kWidth, kHeight},
                                                                     engine::ResolutionPolicy::ExactFit);
        engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
        utils = std::make_shared<RecordingUtils>();
        Utils::install(utils);
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        host = std::make_unique<engine::HeadlessHost>();
        scene = engine::Scene::create();
        root = Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().runWithScene(scene);
        host->step();
    }

    void TearDown() override {
        root.reset();
        scene.reset();
        host.reset();
        GameTest::TearDown();
    }

    // A plain layer of w x h with its lower-left corner at (x, y), a responder of `parent`.
    Layer::Ptr box(float x, float y, float w, float h, int priority = 0, Layer* parent = nullptr) {
        if (!parent) parent = root.get();
        Layer::Ptr l = Layer::create();
        l->setContentSize({w, h});
        l->setPosition(x, y);
        l->setTouchPriority(priority);
        parent->addChild(l);
        parent->addToTouchResponders(l);
        return l;
    }

    // Counts effect plays of a sound.
    int plays(const std::string& path) const {
        int n = 0;
        for (const std::string& line : audio->calls())
            if (line.rfind("playEffect " + path + " ", 0) == 0) ++n;
        return n;
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<RecordingUtils> utils;
    engine::RecordingAudioEngine* audio = nullptr;
    std::shared_ptr<engine::Scene> scene;
    Layer::Ptr root;
};

}  // namespace widgettest
