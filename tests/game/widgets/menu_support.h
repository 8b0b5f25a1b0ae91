#pragma once
// The menu and dialog tests' fixture: the widget fixture on a screen of one device class (design
// resolution, canvas, profile flags), a fresh scene root of that size, a stand-in loading scene that
// records the factories it was given, and a writable folder of its own under the build tree.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/widgets/MenuLayer.h"
#include "game/widgets/widgets_support.h"

namespace menutest {

enum class Device { iPhone4, iPhone5, iPad };

struct Screen {
    Device device = Device::iPhone4;
    bool landscape = false;
};

inline engine::Size designSize(Screen s) {
    engine::Size p = s.device == Device::iPad      ? engine::Size{768, 1024}
                     : s.device == Device::iPhone5 ? engine::Size{640, 1136}
                                                   : engine::Size{640, 960};
    return s.landscape ? engine::Size{p.height, p.width} : p;
}

inline const char* name(Screen s) {
    const char* d = s.device == Device::iPad ? "ipad" : s.device == Device::iPhone5 ? "iphone5" : "iphone4";
    static std::string n;
    n = std::string(d) + (s.landscape ? "_landscape" : "_portrait");
    return n.c_str();
}

class MenuTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MenuLayer::classValues = {};
        useScreen({});
    }
    void TearDown() override {
        MenuLayer::classValues = {};
        menu.reset();
        WidgetTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }

    // Switches to a screen: view, profile, canvas, and a new running scene with a touch root.
    void useScreen(Screen s) {
        screen = s;
        const engine::Size size = designSize(s);
        auto& view = engine::Director::shared().getView();
        view.setFrameSize(size);
        view.setDesignResolutionSize(size, engine::ResolutionPolicy::ExactFit);
        G::isIPAD = s.device == Device::iPad;
        G::isIPHONE = !G::isIPAD;
        G::isIPHONE5 = s.device == Device::iPhone5;
        G::isOrientationLandscape = s.landscape;
        G::designResolutionSize = G::visibleSize = G::canvasSize = size;
        G::canvasOrigin = {};
        G::canvasCenter = {size.width / 2, size.height / 2};
        G::canvasScaleFactor = 1;
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        writable = std::filesystem::path(TV_BINARY_DIR) / "test-writable" / test;
        std::filesystem::create_directories(writable);
        engine::FileUtils::shared().setWritablePath(writable.string() + "/");
        scene = engine::Scene::create();
        root = Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().replaceScene(scene);
        host->step();
    }

    // A stand-in loading scene: an empty scene that records the factory it stands for.
    std::function<std::shared_ptr<engine::Scene>(MenuLayer::SceneFactory)> loadingStandIn() {
        return [this](MenuLayer::SceneFactory next) {
            auto loading = engine::Scene::create();
            loadings.push_back({loading, std::move(next)});
            return loading;
        };
    }

    struct Loading {
        std::shared_ptr<engine::Scene> scene;
        MenuLayer::SceneFactory next;
    };
    std::vector<Loading> loadings;
    Screen screen;
    std::filesystem::path writable;
    MenuLayer::Ptr menu;
};

}  // namespace menutest
