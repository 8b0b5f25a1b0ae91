#pragma once
// The figure tests' fixture: a headless host on one device class (design resolution = frame, the
// canvas the whole screen), the asset pack on the search path, the desktop utility bridge (the real
// pixel hit test), a running scene with a touch root; and the stand-in made-up head
// (stand_in_head.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/TextureCache.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"
#include "game/bridges/utils/UtilsDesktop.h"
#include "game/figures/CharacterFigures.h"
#include "game/figures/stand_in_head.h"
#include "game/widgets/SpriteLayer.h"

using namespace game;

namespace figuretest {

using testing_app::Device;
using testing_app::name;

class FigureTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
        Utils::install(std::make_shared<DesktopUtils>());
        host = std::make_unique<engine::HeadlessHost>();
        useDevice(Device::iphone4);
    }
    void TearDown() override {
        root.reset();
        scene.reset();
        host.reset();
        GameTest::TearDown();
    }

    // A portrait screen of that class and a new running scene with a touch root.
    void useDevice(Device d) {
        device = d;
        testing_app::useDesignScreen(d);
        scene = engine::Scene::create();
        root = Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().replaceScene(scene);
        host->step();
    }

    // Whether the sprite shown by the layer is the image file's.
    static bool shows(const SpriteLayer& layer, const std::string& image) {
        SpriteLayer::SpritePtr s = layer.getSprite();
        return s && s->getTexture() && s->getTexture() == engine::TextureCache::shared().get(image);
    }

    Device device = Device::iphone4;
    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<engine::Scene> scene;
    Layer::Ptr root;
};

}  // namespace figuretest
