#pragma once
// The figure tests' fixture: a headless host on one device class (design resolution = frame, the
// canvas the whole screen), the asset pack on the search path, the desktop utility bridge (the real
// pixel hit test), a running scene with a touch root; and a stand-in for the makeup scene's face
// layer, built from the makeup art with the face tags, to serve as the made-up head.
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
#include "game/config/CharacterFigures.h"
#include "game/config/FaceTags.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace figuretest {

enum class Device { iPhone4, iPhone5, iPad };

inline const char* name(Device d) {
    return d == Device::iPad ? "ipad" : d == Device::iPhone5 ? "iphone5" : "iphone4";
}

inline engine::Size designSize(Device d) {
    return d == Device::iPad      ? engine::Size{768, 1024}
           : d == Device::iPhone5 ? engine::Size{640, 1136}
                                  : engine::Size{640, 960};
}

class FigureTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::shared().addSearchPath(TV_BINARY_DIR "/res/assets/iPhone");
        Utils::install(std::make_shared<DesktopUtils>());
        host = std::make_unique<engine::HeadlessHost>();
        useDevice(Device::iPhone4);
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
        const engine::Size size = designSize(d);
        engine::View& view = engine::Director::shared().getView();
        view.setFrameSize(size);
        view.setDesignResolutionSize(size, engine::ResolutionPolicy::ExactFit);
        G::isIPAD = d == Device::iPad;
        G::isIPHONE = !G::isIPAD;
        G::isIPHONE5 = d == Device::iPhone5;
        G::designResolutionSize = G::visibleSize = G::canvasSize = size;
        G::canvasOrigin = {};
        G::canvasCenter = {size.width / 2, size.height / 2};
        G::canvasScaleFactor = 1;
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

    Device device = Device::iPhone4;
    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<engine::Scene> scene;
    Layer::Ptr root;
};

// A stand-in for the makeup scene's face layer of girl k: a SpriteLayer without image, anchored at
// its lower-left corner, with the face children and some makeup layers (plain image layers here) at
// the makeup scene's places and depths, under the face tags. Hair and headwear are shown, as the
// makeup scene leaves them when a headwear was chosen.
inline SpriteLayer::Ptr standInHead(int k) {
    static const int hair[] = {3, 8, 11, 28}, lips[] = {6, 7, 7, 5};
    auto record = [](const std::string& image, float x, float y, int z, int tag) {
        return LayoutRecord{
            .class_ = widget<SpriteLayer>, .image = image, .x = x, .y = y, .z = z, .tag = tag, .touch = -1};
    };
    const std::string girl = std::to_string(k);
    SpriteLayer::Ptr head = SpriteLayer::create();
    head->setAnchorPoint({0, 0});
    head->setPosition(0, 0);
    head->layout({
        record("makeup/hair/" + std::to_string(hair[k - 1]) + ".png", 129, 100, 100, FaceTags::hair),
        record("spa/eyeLine.png", 237, 487, 45, FaceTags::eyeLine),
        record("makeup/pupil/4.png", 242, 473, 43, FaceTags::pupils),
        record("makeup/headwear/2.png", 23, 457, 122, FaceTags::headwear),
        record("makeup/e" + girl + ".png", 248, 502, 3, FaceTags::eyes),
        record("spa/whites.png", 248, 502, 2, FaceTags::eyeWhites),
        record("makeup/lipstick/normal/single/" + std::to_string(lips[k - 1]) + ".png", 320, 385, 2,
               FaceTags::lips),
        record("makeup/eyebrow/" + std::to_string(20 + k) + ".png", 224, 574, 70, FaceTags::brows),
        record("makeup/eyelash/3.png", 217, 475, 60, FaceTags::lashes),
        record("makeup/eyeline/2.png", 226, 499, 50, FaceTags::eyeliner),
        record("makeup/eyeshadow/5.png", 209, 465, 40, FaceTags::eyeshadow),
        record("makeup/lipstick/normal/single/2.png", 320, 385, 80, FaceTags::lipstick),
        record("makeup/blusher/normal/3.png", 167, 325, 20, FaceTags::blusher),
    });
    return head;
}

}  // namespace figuretest
