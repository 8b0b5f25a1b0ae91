/*
 * Stands in for the utility bridge with scripted answers and a log of what was asked. Calls append
 * a line to calls and then answer from the public fields, which a test fills beforehand and may
 * read afterwards. HTTP and album answers are posted to the main queue, so they arrive only when
 * that queue runs; dialogs stay in the dialogs list until pressFront takes one out and runs its
 * callback.
 */
#include "game/bridges/utils/UtilsRecording.h"

#include "engine/core/ErrorBoundary.h"
#include "engine/core/MainQueue.h"

namespace game {

namespace {

// Keeps a reference to the recorder for its log and its scripted answers, so the recorder must
// outlive the request whenever httpGet or release is called.
class RecordingRequest : public Utils::HttpRequest {
  public:
    explicit RecordingRequest(RecordingUtils& owner) : owner_(owner) {}
    void httpGet(const std::string& url, Callback callback, bool toFile, const std::string& fileName,
                 engine::DownloadOptions) override {
        owner_.calls.push_back("httpGet " + url + (toFile ? " -> " + fileName : ""));
        // The answer is copied at the call: changing httpAnswers afterwards does not alter an
        // answer already queued. The queued job touches only its own copies and the live flag, so
        // a release before the queue runs silences it.
        RecordingUtils::HttpAnswer answer;
        if (auto it = owner_.httpAnswers.find(url); it != owner_.httpAnswers.end()) answer = it->second;
        std::shared_ptr<bool> live = live_;
        engine::MainQueue::shared().post([live, answer, callback = std::move(callback)] {
            if (*live && callback) callback(answer.status, answer.headers, answer.body, answer.error);
        });
    }
    void release() override {
        owner_.calls.push_back("release");
        *live_ = false;
    }

  private:
    RecordingUtils& owner_;
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

}  // namespace

void RecordingUtils::setColorDim(engine::Node* node, bool d) {
    calls.push_back(std::string("setColorDim ") + (d ? "true" : "false"));
    // Only the wish is noted, by node address; the node's colour is not touched.
    dim[node] = d;
}

void RecordingUtils::startAlertView(const std::string& title, const std::string& message,
                                    const std::string& yes, const std::string& cancel, Callback callback) {
    calls.push_back("startAlertView " + title + " | " + message + " | " + yes + " | " + cancel);
    dialogs.push_back({true, title, message, std::move(callback)});
}

void RecordingUtils::messageBox(const std::string& title, const std::string& message,
                                const std::string& button, Callback callback) {
    calls.push_back("messageBox " + title + " | " + message + " | " + button);
    dialogs.push_back({false, title, message, std::move(callback)});
}

void RecordingUtils::openURL(const std::string& url) {
    calls.push_back("openURL " + url);
}

void RecordingUtils::saveToPhotosAlbum(const std::string& path, Callback callback) {
    calls.push_back("saveToPhotosAlbum " + path);
    // Taken now, so a test can set another saveResult for the next save while this answer still
    // waits.
    std::string result = saveResult;
    engine::MainQueue::shared().post([result, callback = std::move(callback)] {
        if (callback) callback(result);
    });
}

bool RecordingUtils::isAlertOpen() const {
    for (const auto& d : dialogs)
        if (d.isAlert) return true;
    return false;
}

bool RecordingUtils::isMessageBoxOpen() const {
    for (const auto& d : dialogs)
        if (!d.isAlert) return true;
    return false;
}

// Answers the newest open dialog of the given kind, passing over newer ones of the other kind.
// Returns false when none is open, and true even if the dialog had no callback.
bool RecordingUtils::pressFront(bool isAlert, const char* word) {
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (it->isAlert != isAlert) continue;
        Callback cb = std::move(it->callback);
        // A reverse iterator's base() points one element further on, so next(it).base() is the
        // found element itself. The callback was moved out and the entry erased before the call,
        // because the callback may open another dialog and so change this vector.
        dialogs.erase(std::next(it).base());
        if (cb) engine::guarded([&] { cb(word); });
        return true;
    }
    return false;
}

bool RecordingUtils::pressAlert(bool yes) {
    return pressFront(true, yes ? kAlertViewYes : kAlertViewNo);
}

bool RecordingUtils::closeMessageBox() {
    return pressFront(false, kMessageBoxClosed);
}

bool RecordingUtils::doIsFileExist(const std::string& path) {
    calls.push_back("isFileExist " + path);
    return existingFiles.count(path) > 0 || fileData.count(path) > 0;
}

std::shared_ptr<Utils::FileData> RecordingUtils::doGetFileData(const std::string& path) {
    calls.push_back("getFileData " + path);
    auto it = fileData.find(path);
    // Only fileData is asked here: a path listed just in existingFiles exists but has no data.
    if (it == fileData.end()) return nullptr;
    return std::make_shared<FileData>(it->second);
}

std::shared_ptr<Utils::HttpRequest> RecordingUtils::doNew() {
    calls.push_back("new");
    return std::make_shared<RecordingRequest>(*this);
}

void RecordingUtils::doRateUsGP() {
    calls.push_back("rateUsGP");
}

std::string RecordingUtils::doMoreGamesURL() {
    calls.push_back("moreGamesURL");
    return moreGames;
}

bool RecordingUtils::doTransparentHitTest(engine::Node*, engine::Vec2 point) {
    // The coordinates are cut toward zero in the line: point (12.7, 3.2) is recorded as "12 3".
    calls.push_back("transparentHitTest " + std::to_string(int(point.x)) + " " +
                    std::to_string(int(point.y)));
    return transparent;
}

void RecordingUtils::doPauseGame() {
    calls.push_back("pauseGame");
    paused = true;
}

void RecordingUtils::doResumeGame() {
    calls.push_back("resumeGame");
    paused = false;
}

}  // namespace game
