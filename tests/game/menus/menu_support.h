#pragma once
// The menu and dialog tests' fixture: the widget fixture on a screen of one device class (design
// resolution, canvas, profile flags), a fresh scene root of that size, the DOV loading scene, a More
// Games catalogue that never refreshes, and a writable folder of its own under the build tree.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/crosspromo/MoreGamesData.h"
#include "game/loadings/scene_loading.h"
#include "game/menus/MenuLayer.h"
#include "game/widgets/widgets_support.h"

using namespace game;

namespace menutest {

using testing_app::Device;

struct Screen {
    Device device = Device::iphone4;
    bool landscape = false;
};

inline const char* name(Screen s) {
    static std::string n;
    n = std::string(testing_app::name(s.device)) + (s.landscape ? "_landscape" : "_portrait");
    return n.c_str();
}

class MenuTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MenuLayer::classValues = {};
        scene_loading::load("DOV");
        G::moreGamesData = MoreGamesData::new_("http://127.0.0.1:9/apps?x=1");
        // The store id as the settings give it on iOS, so that the menus offer the rating.
        G::host.AppStoreID = "123456789";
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
        testing_app::useDesignScreen(s.device, s.landscape);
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

    // Whether the running scene is a loading scene.
    bool loadingRuns() {
        auto running = host->director().getRunningScene();
        return running && running->getName() == scene_loading::kModuleName;
    }
    // The scene that runs once a loading scene (no ad) has built the next one.
    std::shared_ptr<engine::Scene> afterLoading() {
        host->advance(2);
        return host->director().getRunningScene();
    }
    Screen screen;
    std::filesystem::path writable;
    MenuLayer::Ptr menu;
};

}  // namespace menutest
