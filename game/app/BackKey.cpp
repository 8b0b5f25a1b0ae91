/*
 * Offers one back press to whatever could be open, from alerts and message boxes through the
 * parental gate, confirmations and popups down to the running scene. The first taker ends the
 * search, so the order of the checks is the priority. False means the press went unused.
 */
#include "game/app/BackKey.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/ScriptDriver.h"
#include "game/bridges/utils/Utils.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ParentalGate.h"
#include "game/widgets/Popup.h"

namespace game {

namespace app {
namespace {

// Depth-first, a node before its children; a hidden menu is passed over, but its children are
// still searched.
MenuLayer* findMenu(engine::Node& node) {
    if (auto* menu = dynamic_cast<MenuLayer*>(&node); menu && menu->isVisible()) return menu;
    for (const engine::NodePtr& child : node.getChildren())
        if (MenuLayer* menu = findMenu(*child)) return menu;
    return nullptr;
}

}  // namespace

bool backKey() {
    Utils* utils = Utils::sharedUtils();
    if (utils->isAlertOpen()) return utils->pressAlert(false);
    if (utils->isMessageBoxOpen()) return utils->closeMessageBox();
    if (G::leaveOpenParentalGate()) return true;
    if (kit::answerOpenConfirmation(false)) return true;
    if (G::closeFrontPopup()) return true;

    engine::Scene* scene = runningContentScene();
    // During a transition the press goes unused, so neither scene's menu or action runs
    // mid-change.
    if (!scene || engine::Director::shared().isInTransition()) return false;
    kit::BackAction* action = nullptr;
    // Only direct children of the scene are tried, and the first match wins.
    for (const engine::NodePtr& child : scene->getChildren())
        if ((action = dynamic_cast<kit::BackAction*>(child.get()))) break;
    if (action && action->closeOpen()) return true;
    // A visible menu's home button goes before onBack(), which runs only without one.
    if (MenuLayer* menu = findMenu(*scene); menu && menu->getButton(MenuLayer::typeHome)) {
        menu->press(MenuLayer::typeHome);
        return true;
    }
    if (!action) return false;
    action->onBack();
    return true;
}

}  // namespace app

}  // namespace game
