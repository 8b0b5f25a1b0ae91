#pragma once
// The utility bridge on this desktop.
//
// - Alerts and message boxes are game-drawn overlays (Alert.h) over the running scene.
// - Files go through engine::FileUtils, HTTP through engine::HttpClient::shared().
// - openURL accepts http and https addresses only (the scheme in any letter case, then "://" and a
//   host; no white space or control characters) and hands them to the launcher: by default the
//   desktop's own launcher for the address's scheme (GIO's default handler, the one the desktop's
//   file manager uses; no shell, no helper program). Anything else is refused with a log line, and
//   an address that cannot be opened (no browser on the desktop) logs one line and nothing else.
// - rateUsGP opens settings().storeURL; moreGamesURL answers settings().moreGamesURL, with
//   "?app=tarvennet" added when it has no query part.
// - saveToPhotosAlbum copies a JPEG into settings().picturesDir (PicturesFolder::defaultFolder()
//   when empty) as "tarvennet-NNNN.jpg", never overwriting, on the file writer's thread (after the
//   writes queued before it, so the picture a save just queued is whole); the answer comes on the
//   main loop. photosAlbumName names that folder as the player finds it (PicturesFolder::shownName).
// - openURL, when no address opens (refused, or no program takes it), says so with a message box
//   where settings().sayWhenNotOpened holds (the desktop platform).
// - setColorDim tints the node grey (153, 153, 153) and later gives it back the colour it had.
// - transparentHitTest reads the alpha of the texel under the point in the widget's sprite (the
//   node itself when it is a sprite, else its child of tag kSpriteTag, else its first sprite child);
//   transparent when the alpha is at most kTransparentAlpha, or outside the sprite. A widget without
//   a sprite of its own (a figure made of parts) is transparent unless a visible sprite anywhere
//   below it is opaque there; a hidden node hides everything below it.
// - pauseGame and resumeGame pause and resume the director.
// - settings().trace, when set, gets one line per call and per answer.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/bridges/utils/Alert.h"
#include "game/bridges/utils/Utils.h"

namespace game {

class DesktopUtils : public Utils {
  public:
    // Opens a web address outside the game; false when it could not.
    using Launcher = std::function<bool(const std::string& url)>;

    static constexpr engine::Color3B kDimColor{153, 153, 153};
    static constexpr int kTransparentAlpha = 25;
    static constexpr int kSpriteTag = 10086;

    struct Settings {
        // The store page rateUsGP opens: a placeholder, not a real store entry.
        std::string storeURL = "https://store.invalid/apps/tarvennet";
        // The catalogue address (the driver sets it from --catalogue-url or TARVENNET_CATALOGUE_URL).
        // The default is a loopback port where nothing listens, so the catalogue fails cleanly.
        std::string moreGamesURL = "http://127.0.0.1:9/moregames?app=tarvennet";
        // Where saved pictures go; empty: PicturesFolder::defaultFolder().
        std::string picturesDir;
        // Empty: openWithDesktop.
        Launcher launcher;
        // An address that does not open is also said in the game, not only logged.
        bool sayWhenNotOpened = false;
        // Gets one line per call and per answer ("bridge openURL https://...", "bridge alert ->
        // alertViewYes"): the driver's --trace bridge. Empty: no lines.
        std::function<void(const std::string& line)> trace;
    };

    DesktopUtils() : DesktopUtils(Settings{}) {}
    explicit DesktopUtils(Settings settings);
    ~DesktopUtils() override;

    Settings& settings() { return settings_; }
    AlertStack& alerts() { return alerts_; }

    // posix_spawnp of argv[0] with argv, stdin from /dev/null; the child is reaped later without
    // blocking. False (with a log line) when it could not be started.
    // The desktop's default handler for the address (GIO); false, with a log line, when none opens it.
    static bool openWithDesktop(const std::string& url);
    // The texel test of transparentHitTest, without the trace line.
    static bool transparentTexel(engine::Node* node, engine::Vec2 point);

    void setColorDim(engine::Node* node, bool dim) override;
    void startAlertView(const std::string& title, const std::string& message, const std::string& yes,
                        const std::string& cancel, Callback callback) override;
    void messageBox(const std::string& title, const std::string& message, const std::string& button,
                    Callback callback) override;
    void openURL(const std::string& url) override;
    void saveToPhotosAlbum(const std::string& path, Callback callback) override;
    std::string photosAlbumName() override;

    bool isAlertOpen() const override { return alerts_.isOpen(AlertStack::Kind::alert); }
    bool isMessageBoxOpen() const override { return alerts_.isOpen(AlertStack::Kind::messageBox); }
    bool pressAlert(bool yes) override { return alerts_.press(AlertStack::Kind::alert, yes ? 0 : 1); }
    bool closeMessageBox() override { return alerts_.press(AlertStack::Kind::messageBox, 0); }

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
    std::string picturesFolder() const;
    void notOpened(const std::string& url);
    void trace(const std::string& line) const {
        if (settings_.trace) settings_.trace("bridge " + line);
    }
    Callback traced(const char* what, Callback callback) const;

    struct Dimmed {
        std::weak_ptr<engine::Node> node;
        engine::Color3B previous;
    };

    Settings settings_;
    AlertStack alerts_;
    std::unordered_map<const engine::Node*, Dimmed> dimmed_;
};

}  // namespace game
