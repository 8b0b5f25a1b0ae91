#pragma once
// The native utility bridge: what the game needs from the platform beyond the engine (alerts and
// message boxes, file tests, HTTP, opening addresses, the photo album, dimming a widget, pixel hit
// tests, pausing the main loop).
//
// Utils is an interface with swappable implementations: DesktopUtils (UtilsDesktop.h) on this
// desktop, RecordingUtils (UtilsRecording.h) for tests. sharedUtils() returns the installed one;
// without one installed it makes a DesktopUtils with its default settings.
//
// Some operations are called on the class (Utils::isFileExist(path)), the others on the shared
// instance (Utils::sharedUtils()->openURL(url)); the class-level ones forward to the installed
// implementation. `new` and `delete` are C++ keywords, so the request factory is Utils::new_() and
// the file data's free is FileData::delete_().
//
// Callbacks run on the main loop thread, once each, never from inside the call that asked for them
// (an alert's callback runs when its button is pressed).
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/io/HttpClient.h"

namespace engine {
class Node;
}

namespace game {

class Utils {
  public:
    // A result word: "alertViewYes" / "alertViewNo", "messageBoxClosed",
    // "saveToPhotosAlbumSuccess" / "saveToPhotosAlbumFailed".
    using Callback = std::function<void(const std::string& result)>;

    // A file read through the engine's file utilities.
    class FileData {
      public:
        explicit FileData(std::string text) : text_(std::move(text)) {}
        // The file as text.
        const std::string& getData() const { return text_; }
        // Frees the text (the object itself goes with its last owner).
        void delete_() { std::string().swap(text_); }

      private:
        std::string text_;
    };

    // One HTTP GET. The callback gets the numeric status (200 = success, 0 = no answer), the
    // answer's header block as one text, the body as text or, with toFile, the full path of the
    // file saved as fileName in the writable folder (or in save.folder inside it, checked by
    // save.validate first: engine::DownloadOptions), and the client's own words when the request
    // failed or was cut short (empty when the answer arrived whole; without the wall-clock figures,
    // "after 3 ms", so that a headless run says the same every time). release() drops a callback not
    // yet run.
    class HttpRequest {
      public:
        using Callback = std::function<void(int status, const std::string& headers, const std::string& body,
                                            const std::string& error)>;
        virtual ~HttpRequest() = default;
        virtual void httpGet(const std::string& url, Callback callback, bool toFile = false,
                             const std::string& fileName = {}, engine::DownloadOptions save = {}) = 0;
        virtual void release() = 0;
    };

    static constexpr const char* kAlertViewYes = "alertViewYes";
    static constexpr const char* kAlertViewNo = "alertViewNo";
    static constexpr const char* kMessageBoxClosed = "messageBoxClosed";
    static constexpr const char* kSaveToPhotosAlbumSuccess = "saveToPhotosAlbumSuccess";
    static constexpr const char* kSaveToPhotosAlbumFailed = "saveToPhotosAlbumFailed";

    virtual ~Utils() = default;

    // The installed implementation (never null).
    static Utils* sharedUtils();
    // Installs an implementation (nullptr: none, so the next sharedUtils() makes a desktop one).
    // Returns the previous one.
    static std::shared_ptr<Utils> install(std::shared_ptr<Utils> utils);

    // --- on the shared instance ---
    // true draws the widget darkened, false normally again.
    virtual void setColorDim(engine::Node* node, bool dim) = 0;
    // A two-button alert; the callback gets "alertViewYes" for the first button, "alertViewNo" for
    // the second.
    virtual void startAlertView(const std::string& title, const std::string& message, const std::string& yes,
                                const std::string& cancel, Callback callback) = 0;
    // A one-button message; the callback runs when it is closed ("messageBoxClosed").
    virtual void messageBox(const std::string& title, const std::string& message, const std::string& button,
                            Callback callback) = 0;
    // Opens an http or https address outside the game; anything else is refused with a log line.
    virtual void openURL(const std::string& url) = 0;
    // Copies a JPEG into the photo album; "saveToPhotosAlbumSuccess" or "saveToPhotosAlbumFailed".
    virtual void saveToPhotosAlbum(const std::string& path, Callback callback) = 0;
    // The photo album as the player finds it ("Pictures/Tarvennet"), for the words after a save.
    virtual std::string photosAlbumName() = 0;

    // --- what the script driver presses (native alerts have no other way in) ---
    virtual bool isAlertOpen() const = 0;
    virtual bool isMessageBoxOpen() const = 0;
    // Presses the first (yes) or the second button of the front-most open alert. False when none.
    virtual bool pressAlert(bool yes) = 0;
    // Closes the front-most open message box. False when none.
    virtual bool closeMessageBox() = 0;

    // --- on the class ---
    // An address the game may open or request: http or https, "://", a host, no white space or
    // control characters.
    static bool isWebAddress(std::string_view url);
    // A resource name (search paths apply) or a full path.
    static bool isFileExist(const std::string& path);
    // Absent when the file cannot be read.
    static std::shared_ptr<FileData> getFileData(const std::string& path);
    static std::shared_ptr<HttpRequest> new_();
    // Opens the game's store page.
    static void rateUsGP();
    // The catalogue address; it always has a query part.
    static std::string moreGamesURL();
    // True on a transparent pixel of the widget's sprite under the point (widget coordinates); for
    // a widget without a sprite of its own, unless a visible descendant is opaque there.
    static bool transparentHitTest(engine::Node* node, engine::Vec2 point);
    // Stop and restart the main loop's actions and ticks.
    static void pauseGame();
    static void resumeGame();

  protected:
    virtual bool doIsFileExist(const std::string& path) = 0;
    virtual std::shared_ptr<FileData> doGetFileData(const std::string& path) = 0;
    virtual std::shared_ptr<HttpRequest> doNew() = 0;
    virtual void doRateUsGP() = 0;
    virtual std::string doMoreGamesURL() = 0;
    virtual bool doTransparentHitTest(engine::Node* node, engine::Vec2 point) = 0;
    virtual void doPauseGame() = 0;
    virtual void doResumeGame() = 0;
};

}  // namespace game
