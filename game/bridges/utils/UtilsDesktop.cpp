/*
 * Carries out the game's utility calls on the desktop: dialogs, opened pages, files, HTTP, picture
 * saving and hit tests. The public methods trace the call, do the work through the engine or GIO,
 * and answer through a callback that traced() has wrapped, so call and answer both reach
 * settings_.trace. Work that finishes later, on the HTTP client or the file writer, captures
 * copies of what it needs instead of the bridge itself. An address passes isWebAddress before any
 * launcher sees it. Dimmed nodes are remembered in dimmed_ until their colour is given back or
 * they die.
 */
#include "game/bridges/utils/UtilsDesktop.h"

#include <gio/gio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "game/base/GameLog.h"
#include "game/bridges/utils/PicturesFolder.h"

namespace game {

namespace {

// The address as it can be shown on one log line.
std::string printable(std::string_view s) {
    // Control characters become an escape, so a newline shows as \x0a and cannot start a second
    // log line. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable; the loop
    // variable is unsigned so that those bytes do not compare as negative.
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Looks at the three leading bytes only; the rest of the picture is not decoded. The size test
// comes first so that an empty or very short file is turned down without reading past its end.
bool isJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && bytes[0] == '\xff' && bytes[1] == '\xd8' && bytes[2] == '\xff';
}

// The client's words without what depends on the wall clock ("after 1 ms", "after 5001
// milliseconds with 12 bytes received"), so a headless run logs the same lines every time.
std::string steadyWords(const std::string& error) {
    // Static, so the expression is compiled once. "timed out after 5001 milliseconds with 0 out of
    // 50 bytes received" becomes "timed out": both alternatives match in turn and each match is
    // replaced by nothing.
    static const std::regex times(
        " after [0-9]+ (ms|milliseconds)| with [0-9]+( out of [0-9]+)? bytes received");
    return std::regex_replace(error, times, "");
}

// One request whose answers can be silenced. The live flag is shared with the completion, so the
// request object may be gone when the response arrives. release() clears the flag for good: the
// transfer is not stopped, but its answer is dropped before the trace line and the callback.
class DesktopHttpRequest : public Utils::HttpRequest {
  public:
    using Trace = std::function<void(const std::string& line)>;
    explicit DesktopHttpRequest(Trace trace) : trace_(std::move(trace)) {}

    void httpGet(const std::string& url, Callback callback, bool toFile, const std::string& fileName,
                 engine::DownloadOptions save) override {
        if (trace_) trace_("bridge httpGet " + url + (toFile ? " -> " + fileName : std::string()));
        std::shared_ptr<bool> live = live_;
        auto done = [live, trace = trace_, url,
                     callback = std::move(callback)](const engine::HttpResponse& r) {
            if (!*live) return;
            // The caller's callback gets the shortened error too, not only the trace line.
            const std::string error = steadyWords(r.error);
            if (trace)
                trace("bridge httpGet " + url + " -> " + std::to_string(r.status) +
                      (error.empty() ? std::string() : " (" + error + ")"));
            if (callback) callback(r.status, r.headers, r.body, error);
        };
        if (toFile)
            engine::HttpClient::shared().download(url, fileName, std::move(done), std::move(save));
        else
            engine::HttpClient::shared().get(url, std::move(done));
    }
    void release() override { *live_ = false; }

  private:
    Trace trace_;
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

// The widget's sprite: the node itself, its child of the sprite tag, or its first sprite child.
engine::Sprite* spriteOf(engine::Node* node) {
    if (auto* s = dynamic_cast<engine::Sprite*>(node)) return s;
    // A tagged child that is no sprite does not end the search; the first sprite among the
    // children is taken then.
    if (auto tagged = node->getChildByTag(DesktopUtils::kSpriteTag))
        if (auto* s = dynamic_cast<engine::Sprite*>(tagged.get())) return s;
    for (const auto& child : node->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child.get())) return s;
    return nullptr;
}

}  // namespace

DesktopUtils::DesktopUtils(Settings settings) : settings_(std::move(settings)) {}

DesktopUtils::~DesktopUtils() = default;

// Puts no condition on the scheme itself; openURL tests the address before it comes here. GIO
// fills the GError on failure and the caller owns it, hence the free once its message is logged.
bool DesktopUtils::openWithDesktop(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return true;
    G::log("openURL: cannot open %s: %s", printable(url).c_str(), error ? error->message : "no application");
    if (error) g_error_free(error);
    return false;
}

// Without a trace the callback goes back untouched. With one, the wrapper is set even around an
// empty callback, so the answer is still traced. It holds its own copies of the trace function and
// the label, and so needs neither this bridge nor the caller's string later.
Utils::Callback DesktopUtils::traced(const char* what, Callback callback) const {
    if (!settings_.trace) return callback;
    return [trace = settings_.trace, what = std::string(what),
            callback = std::move(callback)](const std::string& r) {
        trace("bridge " + what + " -> " + r);
        if (callback) callback(r);
    };
}

void DesktopUtils::setColorDim(engine::Node* node, bool dim) {
    trace(std::string("setColorDim ") + (dim ? "true" : "false"));
    if (!node) return;
    std::erase_if(dimmed_, [](const auto& e) { return e.second.node.expired(); });
    auto it = dimmed_.find(node);
    // An entry for an address whose node died and came back as another node is stale.
    if (it != dimmed_.end() && it->second.node.lock().get() != node) {
        dimmed_.erase(it);
        it = dimmed_.end();
    }
    if (dim) {
        // The colour is stored at the first dim only. Dimming a white node twice keeps 255, 255,
        // 255 as the previous colour; storing again at the second call would record the grey, and
        // the node could never get its white back. Undimming a node without an entry changes
        // nothing.
        if (it == dimmed_.end()) dimmed_[node] = {node->weak_from_this(), node->getColor()};
        node->setColor(kDimColor);
    } else if (it != dimmed_.end()) {
        node->setColor(it->second.previous);
        dimmed_.erase(it);
    }
}

void DesktopUtils::startAlertView(const std::string& title, const std::string& message,
                                  const std::string& yes, const std::string& cancel, Callback callback) {
    trace("startAlertView " + title + " | " + message + " | " + yes + " | " + cancel);
    callback = traced("alert", std::move(callback));
    // An empty button title leaves that button out; the words still follow the button's place.
    std::vector<std::string> buttons;
    // Runs parallel to buttons, so the pressed index picks the answer. With yes empty and cancel
    // "Later" the lists are {"Later"} and {kAlertViewNo}, and index 0 answers kAlertViewNo. With
    // both titles empty a single OK button stands in and answers kAlertViewYes.
    std::vector<const char*> words;
    if (!yes.empty()) buttons.push_back(yes), words.push_back(kAlertViewYes);
    if (!cancel.empty()) buttons.push_back(cancel), words.push_back(kAlertViewNo);
    if (buttons.empty()) buttons.push_back("OK"), words.push_back(kAlertViewYes);
    alerts_.open(AlertStack::Kind::alert, title, message, std::move(buttons),
                 [words, callback = std::move(callback)](int i) {
                     if (callback) callback(words[size_t(i)]);
                 });
}

void DesktopUtils::messageBox(const std::string& title, const std::string& message, const std::string& button,
                              Callback callback) {
    trace("messageBox " + title + " | " + message + " | " + button);
    callback = traced("messageBox", std::move(callback));
    alerts_.open(AlertStack::Kind::messageBox, title, message, {button.empty() ? std::string("OK") : button},
                 [callback = std::move(callback)](int) {
                     if (callback) callback(kMessageBoxClosed);
                 });
}

void DesktopUtils::openURL(const std::string& url) {
    trace("openURL " + printable(url));
    if (!isWebAddress(url)) {
        G::log("openURL: refused \"%s\": only http and https addresses are opened", printable(url).c_str());
        notOpened(url);
        return;
    }
    const bool opened = settings_.launcher ? settings_.launcher(url) : openWithDesktop(url);
    if (!opened) notOpened(url);
}

// Reached both for a refused address and for a failed launch. The box is given no callback, since
// nobody waits for its closing.
void DesktopUtils::notOpened(const std::string& url) {
    if (!settings_.sayWhenNotOpened) return;
    messageBox("The page did not open", "No program on this computer could open " + printable(url) + ".",
               "OK", nullptr);
}

std::string DesktopUtils::picturesFolder() const {
    return settings_.picturesDir.empty() ? PicturesFolder::defaultFolder() : settings_.picturesDir;
}

std::string DesktopUtils::photosAlbumName() {
    return PicturesFolder::shownName(picturesFolder());
}

void DesktopUtils::saveToPhotosAlbum(const std::string& path, Callback callback) {
    trace("saveToPhotosAlbum " + path);
    callback = traced("saveToPhotosAlbum", std::move(callback));
    // Resolved here, on the caller's side, so the job on the writer's thread works from its own
    // copies and does not read settings_ while the game may change them.
    const std::string folder = picturesFolder();
    // On the writer's thread, after the writes queued before: the picture a save queued is whole.
    engine::AtomicFileWriter::shared().queue(
        folder,
        [path, folder] {
            // Unreadable files, files that are no JPEG and failed writes all end as false, which
            // the completion below turns into kSaveToPhotosAlbumFailed.
            engine::FileContents file = engine::FileUtils::readFile(path, engine::FileUtils::kMaxReadBytes);
            if (!file) {
                G::log("saveToPhotosAlbum: cannot read %s", path.c_str());
                return false;
            }
            if (!isJpeg(*file.bytes)) {
                G::log("saveToPhotosAlbum: %s is no JPEG picture", path.c_str());
                return false;
            }
            const auto* data = reinterpret_cast<const unsigned char*>(file.bytes->data());
            return PicturesFolder::saveUnique(folder, {data, file.bytes->size()}, "tarvennet", ".jpg")
                .has_value();
        },
        [callback = std::move(callback)](bool ok) {
            if (callback) callback(ok ? kSaveToPhotosAlbumSuccess : kSaveToPhotosAlbumFailed);
        });
}

bool DesktopUtils::doIsFileExist(const std::string& path) {
    const bool exists = engine::FileUtils::shared().exists(path);
    trace("isFileExist " + path + (exists ? " -> true" : " -> false"));
    return exists;
}

std::shared_ptr<Utils::FileData> DesktopUtils::doGetFileData(const std::string& path) {
    std::optional<std::string> text = engine::FileUtils::shared().readText(path);
    trace("getFileData " + path + (text ? " -> " + std::to_string(text->size()) + " bytes" : " -> absent"));
    // Null means the file could not be read as text; an empty file still gives a FileData, with an
    // empty string in it.
    if (!text) return nullptr;
    return std::make_shared<FileData>(std::move(*text));
}

std::shared_ptr<Utils::HttpRequest> DesktopUtils::doNew() {
    trace("new");
    return std::make_shared<DesktopHttpRequest>(settings_.trace);
}

void DesktopUtils::doRateUsGP() {
    trace("rateUsGP");
    openURL(settings_.storeURL);
}

std::string DesktopUtils::doMoreGamesURL() {
    std::string url = settings_.moreGamesURL;
    // The result is sure to have a query part, so a caller can append further parameters with "&",
    // as MoreGamesData::createShared does. "host/list" becomes "host/list?app=tarvennet", while
    // "host/list?x=1" stays as it is.
    if (url.find('?') == std::string::npos) url += "?app=tarvennet";
    trace("moreGamesURL -> " + url);
    return url;
}

bool DesktopUtils::doTransparentHitTest(engine::Node* node, engine::Vec2 point) {
    const bool transparent = transparentTexel(node, point);
    char line[96];
    std::snprintf(line, sizeof line, "transparentHitTest %.1f %.1f -> %s", point.x, point.y,
                  transparent ? "true" : "false");
    trace(line);
    return transparent;
}

namespace {

// The texel test in the sprite's own space.
bool transparentIn(const engine::Sprite& sprite, engine::Vec2 p) {
    if (!sprite.getTexture()) return true;
    const engine::Size cs = sprite.getContentSize();
    const engine::PixelRect& r = sprite.getTextureRect();
    if (cs.width <= 0 || cs.height <= 0 || r.empty()) return true;
    // The right and top edges are already outside: in a sprite 100 wide, x 99.9 is tested and x
    // 100 is transparent.
    if (p.x < 0 || p.y < 0 || p.x >= cs.width || p.y >= cs.height) return true;
    // Node space has y up; the texture's rows run from the top.
    float u = p.x / cs.width, v = 1 - p.y / cs.height;
    if (sprite.isFlippedX()) u = 1 - u;
    if (sprite.isFlippedY()) v = 1 - v;
    // Content size and texture rectangle may differ in scale, so the point goes through fractions.
    // Point (25, 37.5) in a 100 x 50 sprite with a 200 x 100 rectangle at (10, 20) gives u 0.25
    // and v 0.25, hence texel (60, 45). The clamp matters at y 0, where v is 1 and the row would
    // otherwise lie one past the rectangle.
    int tx = std::clamp(int(std::floor(u * float(r.width))), 0, r.width - 1) + r.x;
    int ty = std::clamp(int(std::floor(v * float(r.height))), 0, r.height - 1) + r.y;
    const engine::Image& image = sprite.getTexture()->image();
    if (tx < 0 || ty < 0 || tx >= image.width() || ty >= image.height()) return true;
    return image.pixel(tx, ty).a <= DesktopUtils::kTransparentAlpha;
}

// Whether a visible sprite below the node shows an opaque texel at the world point; a hidden node
// hides all below it.
bool opaqueBelow(const engine::Node& node, engine::Vec2 world) {
    // The point stays in world space through the recursion because each sprite converts it with
    // its own transform. A sprite that is transparent at the point does not end the search: its
    // children may still draw there.
    for (const auto& child : node.getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* s = dynamic_cast<const engine::Sprite*>(child.get()))
            if (!transparentIn(*s, s->convertToNodeSpace(world))) return true;
        if (opaqueBelow(*child, world)) return true;
    }
    return false;
}

}  // namespace

bool DesktopUtils::transparentTexel(engine::Node* node, engine::Vec2 point) {
    if (!node) return true;
    engine::Sprite* sprite = spriteOf(node);
    // A widget without a sprite of its own shows what its parts draw.
    if (!sprite) return !opaqueBelow(*node, node->convertToWorldSpace(point));
    if (sprite == node) return transparentIn(*sprite, point);
    // The point comes in the widget's space while the texel test wants the sprite's, so it travels
    // through world space.
    return transparentIn(*sprite, sprite->convertToNodeSpace(node->convertToWorldSpace(point)));
}

void DesktopUtils::doPauseGame() {
    trace("pauseGame");
    engine::Director::shared().pause();
}

void DesktopUtils::doResumeGame() {
    trace("resumeGame");
    engine::Director::shared().resume();
}

}  // namespace game
