#include "game/scenes/StartupScenes.h"

#include <string>

#include "game/app/AppMain.h"
#include "game/app/scene_loading.h"
#include "game/config/config_menu.h"
#include "game/config/config_popup.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/loadings/loadings.h"
#include "game/scenes/scene_home.h"
#include "game/scenes/scene_map.h"

namespace scenes {

void installStartupScenes() {
    app::StartupSeams& seams = app::startupSeams();
    seams.createMoreGamesData = [] { MoreGamesData::createShared(); };
    seams.loadSceneLoading = [](const std::string& brand) { loadings::load(brand); };
    seams.createResumeLoading = [](const std::string& mode) { config_popup::createResumeLoading(mode); };
    seams.createFirstScene = [] { return scene_home::create(); };
    // The home scene and the map carry the More Games button; it leaves the banner alone.
    auto hubMoreGames = []() -> Layer::Ptr {
        if (!G::moreGamesData) return nullptr;
        return MoreGamesUI::createButton(G::moreGamesData, false);
    };
    scene_home::setMoreGamesButtonFactory(hubMoreGames);
    scene_map::setMoreGamesButtonFactory(hubMoreGames);
    // The activity menus: their More Games button, and their scene changes through the loading
    // scene without preload lists or ad mode.
    config_menu::setMoreGamesButton([]() -> ButtonLayer::Ptr {
        if (!G::moreGamesData) return nullptr;
        return MoreGamesUI::createButton(G::moreGamesData);
    });
    config_menu::setLoadingScene([](MenuLayer::SceneFactory next) {
        return scene_loading::create({}, {}, {}, std::move(next), std::nullopt);
    });
}

}  // namespace scenes
