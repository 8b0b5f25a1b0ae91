// The player's "back" (Escape, the Back key, the driver's `back`): what is open on top goes first, the
// front-most first; then the scene's own back or home.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "game/app/BackKey.h"
#include "game/app/ScriptDriver.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_characters.h"
#include "game/scenes/scene_map.h"
#include "game/widgets/ParentalGate.h"
#include "game/widgets/Popup.h"

using namespace game;

namespace {

class BackKey : public scenetest::SceneTest {
  protected:
    void enter(std::shared_ptr<engine::Scene> scene) {
        host->director().runWithScene(std::move(scene));
        host->advance(0.1);
    }
    Layer& root() { return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildren().front()); }
    bool alertOpen() { return kit::isConfirmationOpen(); }
};

TEST_F(BackKey, OnTheMapItAsksToGoHomeAndASecondBackCancels) {
    enter(scene_map::create());
    EXPECT_TRUE(app::backKey());
    EXPECT_TRUE(alertOpen()) << "the home confirmation";
    EXPECT_TRUE(app::backKey());
    EXPECT_FALSE(alertOpen());
    host->advance(1);
    EXPECT_EQ(app::runningSceneModule(), scene_map::kModuleName);
}

TEST_F(BackKey, ADialogOrTheGateGoesBeforeTheScenesBack) {
    enter(scene_map::create());
    auto dialog = G::showPopup([](G::PopupClose) { return G::createDimBackdrop(); }, root());
    G::behindParentalGate(root(), [] { FAIL() << "the gate was left, not passed"; });
    host->advance(0.3);
    EXPECT_TRUE(app::backKey());  // the gate, in front
    host->advance(0.3);
    EXPECT_FALSE(G::leaveOpenParentalGate());
    EXPECT_NE(dialog->getParent(), nullptr);
    EXPECT_TRUE(app::backKey());  // the dialog
    host->advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(alertOpen());
    EXPECT_TRUE(app::backKey());  // now the map's own back: home, asked first
    EXPECT_TRUE(alertOpen());
}

TEST_F(BackKey, ThePartnerSelectionGoesBackToTheMap) {
    enter(scene_characters::create());
    EXPECT_TRUE(app::backKey());
    host->advance(0.2);
    EXPECT_EQ(app::runningSceneModule(), scene_loading::kModuleName);
    host->advance(8);  // the loading scene waits for its cross-promotion ad, which never comes
    EXPECT_EQ(app::runningSceneModule(), scene_map::kModuleName);
}

}  // namespace
