// The game's program: the window by default, headless under a script with --headless.
#include "game/app/AppMain.h"
#include "game/config/config_popup.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/loadings/loadings.h"

int main(int argc, char** argv) {
    app::startupSeams().createMoreGamesData = [] { MoreGamesData::createShared(); };
    app::startupSeams().loadSceneLoading = [](const std::string& brand) { loadings::load(brand); };
    app::startupSeams().createResumeLoading = [](const std::string& mode) {
        config_popup::createResumeLoading(mode);
    };
    return app::runGame(argc, argv);
}
