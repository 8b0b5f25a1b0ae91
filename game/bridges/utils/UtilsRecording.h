#pragma once
// A utility bridge for tests: it records every call as one line ("openURL http://x", "pauseGame")
// and answers from scripted values. Alerts and message boxes wait for pressAlert / closeMessageBox;
// HTTP answers, file tests and photo-album results come from the maps and values below, delivered
// through the main queue as the real bridge does.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/bridges/utils/Utils.h"

namespace game {

class RecordingUtils : public Utils {
  public:
    struct HttpAnswer {
        int status = 0;
        std::string headers;
        std::string body;
        std::string error;
    };
    struct PendingDialog {
        bool isAlert = true;
        std::string title, message;
        Callback callback;
    };

    std::vector<std::string> calls;
    // Scripted answers.
    std::set<std::string> existingFiles;
    std::map<std::string, std::string> fileData;
    std::map<std::string, HttpAnswer> httpAnswers;  // by address; others get status 0
    std::string moreGames = "http://127.0.0.1:9/moregames?app=tarvennet";
    std::string saveResult = kSaveToPhotosAlbumSuccess;
    std::string albumName = "Pictures/Tarvennet";
    bool transparent = false;
    // State.
    std::vector<PendingDialog> dialogs;  // open, front-most last
    bool paused = false;
    std::map<const engine::Node*, bool> dim;

    void setColorDim(engine::Node* node, bool dim) override;
    void startAlertView(const std::string& title, const std::string& message, const std::string& yes,
                        const std::string& cancel, Callback callback) override;
    void messageBox(const std::string& title, const std::string& message, const std::string& button,
                    Callback callback) override;
    void openURL(const std::string& url) override;
    void saveToPhotosAlbum(const std::string& path, Callback callback) override;
    std::string photosAlbumName() override { return albumName; }

    bool isAlertOpen() const override;
    bool isMessageBoxOpen() const override;
    bool pressAlert(bool yes) override;
    bool closeMessageBox() override;

  protected:
    bool doIsFileExist(const std::string& path) override;
    std::shared_ptr<FileData> doGetFileData(const std::string& path) override;
    std::shared_ptr<HttpRequest> doNew() override;
    void doRateUsGP() override;
    std::string doMoreGamesURL() override;
    bool doTransparentHitTest(engine::Node* node, engine::Vec2 point) override;
    void doPauseGame() override;
    void doResumeGame() override;

  private:
    bool pressFront(bool isAlert, const char* word);
};

}  // namespace game
