/*
 * Fetches a JSON catalogue of apps, brings its icons into a cache folder one after another, and
 * serves the entries by 1-based position. A pass starts in refresh, asks for the document unless
 * one is already held, walks the entries in downloadIcons and closes in finishPass, which marks
 * the data ready or sets the time of the next try. The document carries the progress: an entry
 * with an icon_file member has its icon. Callbacks hold this object weakly, so it must be owned by
 * a shared_ptr, as new_ arranges; requests stay in requests_ until answered or until the object
 * dies.
 */
#include "game/crosspromo/MoreGamesData.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/base/GameLog.h"

namespace game {

namespace {

// The text as it can be shown on one log line: control characters as \xNN.
std::string printable(std::string_view s) {
    std::string out;
    // Unsigned, so that the bytes of UTF-8 letters are not taken for control characters.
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

// An address as it is shown on a log line: as it is when short, else capped.
std::string shown(std::string_view address) {
    constexpr size_t kLongest = 300;
    if (address.size() > kLongest) return engine::cappedSummary(address, kLongest);
    return printable(address);
}

// The clock on which all retry times are set and compared. It is the director's running time, not
// the time of day, so its values mean nothing to another run of the game.
double now() {
    return engine::Director::shared().getTotalTime();
}

void logError(const std::string& error) {
    if (!error.empty()) G::log("More Games HTTP error: %s", error.c_str());
}

// A member of another type counts as missing, so a number or null where text is expected reaches
// the callers as absent.
std::optional<std::string> textMember(const engine::JsonDocument& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The `apps` array of a document, or null.
const engine::JsonDocument* appsOf(const std::optional<engine::JsonDocument>& doc) {
    // The pointer leads into the document itself and is good only while the document is neither
    // replaced nor restructured; the callers ask again instead of keeping it.
    if (!doc || !doc->is_object()) return nullptr;
    auto it = doc->find("apps");
    if (it == doc->end() || !it->is_array()) return nullptr;
    return &*it;
}

// The byte length of the first `characters` characters of UTF-8 text (the reader gives only UTF-8).
size_t utf8Prefix(const std::string& text, size_t characters) {
    // Counts the bytes that start a character; continuation bytes have 10 as their top bits and
    // are passed over without counting. For "aéb" (bytes 61 C3 A9 62) and two characters, the
    // third start is found at index 3, so the prefix is 3 bytes and é stays whole. Text with no
    // more characters than asked gives its full size.
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) return i;
    return text.size();
}

// What of a document the game keeps: the entries and the names that can be shown, and none of the
// document's own icon_file members (a path the document brings is not an icon of ours).
void boundDocument(engine::JsonDocument& document) {
    if (!document.is_object()) return;
    auto apps = document.find("apps");
    if (apps == document.end() || !apps->is_array()) return;
    if (apps->size() > size_t(MoreGamesData::kMaxEntries)) {
        G::log("More Games: %zu entries, only the first %d are kept", apps->size(),
               MoreGamesData::kMaxEntries);
        apps->erase(apps->begin() + MoreGamesData::kMaxEntries, apps->end());
    }
    int cut = 0;
    for (engine::JsonDocument& e : *apps) {
        if (!e.is_object()) continue;
        // From here on an icon_file member can only come from downloadIcons, which lets the rest
        // of the code read its presence as "this icon is in the cache".
        e.erase("icon_file");
        auto name = e.find("name");
        if (name == e.end() || !name->is_string()) continue;
        // A reference into the document, so the cut below shortens the stored name itself.
        std::string& text = name->get_ref<std::string&>();
        if (const size_t keep = utf8Prefix(text, MoreGamesData::kMaxNameLength); keep < text.size()) {
            text.resize(keep);
            ++cut;
        }
    }
    if (cut > 0)
        G::log("More Games: %d of the names cut to %zu characters", cut, MoreGamesData::kMaxNameLength);
}

}  // namespace

// The way to make an instance: weak_from_this gives an empty pointer on an object no shared_ptr
// owns, and the callbacks would then drop their answers.
std::shared_ptr<MoreGamesData> MoreGamesData::new_(std::string url) {
    return std::shared_ptr<MoreGamesData>(new MoreGamesData(std::move(url)));
}

std::shared_ptr<MoreGamesData> MoreGamesData::createShared() {
    // The parameter is joined with "&", which relies on the address already having a query part.
    std::shared_ptr<MoreGamesData> data = new_(Utils::moreGamesURL() + "&format=json");
    G::moreGamesData = data;
    // Called after construction because the request needs weak_from_this, which does not work
    // inside the constructor.
    data->refresh();
    return data;
}

MoreGamesData::MoreGamesData(std::string address) : url(std::move(address)), clock_(engine::Node::create()) {
    // In no scene, yet running: the director ticks its timers every frame.
    clock_->sendEnter();
}

// Requests still under way are released so that their answers are not delivered to an object that
// is gone.
MoreGamesData::~MoreGamesData() {
    for (const auto& request : requests_) request->release();
    clock_->cleanup();
    clock_->sendExit();
}

std::shared_ptr<Utils::HttpRequest> MoreGamesData::newRequest() {
    std::shared_ptr<Utils::HttpRequest> request = Utils::new_();
    requests_.push_back(request);
    return request;
}

// Silences the request and drops it from the list. The argument must not be a reference to an
// element of requests_, since the erase moves and destroys those elements; the callbacks pass a
// local copy.
void MoreGamesData::releaseRequest(const std::shared_ptr<Utils::HttpRequest>& request) {
    if (!request) return;
    request->release();
    std::erase(requests_, request);
}

double MoreGamesData::retryDelay(int failures) {
    if (failures < 1) return 0;
    // Doubles with each failure in a row up to kLongestRetry: the first waits kFirstRetry, the
    // second twice that, the third four times. The exponent stops at 30, so a long run of failures
    // cannot make the power grow without bound before the minimum is taken.
    return std::min(kLongestRetry, kFirstRetry * std::ldexp(1.0, std::min(failures - 1, 30)));
}

void MoreGamesData::refresh() {
    if (_isRefreshing) {
        G::log("More Games is already fetching data.");
        return;
    }
    // Backing off after a failure: the next check asks again.
    if (now() < retryAt_) return;
    // Set before anything is asked, since icons found in the cache answer within the call. It is
    // cleared when a catalogue request fails or when finishPass ends the pass; until then further
    // calls return at the top.
    _isRefreshing = true;
    _isReady = false;
    _hasError = false;
    if (jsonTable) {
        // Only icons failed: the document stays, and the pass fetches what is missing.
        downloadIcons(0);
        return;
    }

    std::shared_ptr<Utils::HttpRequest> request = newRequest();
    std::weak_ptr<MoreGamesData> weak = weak_from_this();
    // Weak, so the callback does not own the request it belongs to. When the answer comes it is
    // locked into a local first, which keeps the request alive while releaseRequest removes it
    // from the list.
    std::weak_ptr<Utils::HttpRequest> weakRequest = request;
    request->httpGet(url, [weak, weakRequest](int status, const std::string& headers, const std::string& body,
                                              const std::string& error) {
        std::shared_ptr<MoreGamesData> self = weak.lock();
        if (!self) return;
        std::shared_ptr<Utils::HttpRequest> keep = weakRequest.lock();
        self->releaseRequest(keep);
        self->onCatalogue(status, headers, body, error);
    });
    G::log("HTTP request to %s sent, waiting for response...", url.c_str());
}

void MoreGamesData::onCatalogue(int status, const std::string& headers, const std::string& body,
                                const std::string& error) {
    G::log("More Games HTTP code: %d", status);
    logError(error);
    G::log("More Games HTTP response header:\n%s", headers.c_str());
    if (status != 200) {
        G::log("non-200 HTTP code error.");
        _hasError = true;
    } else if (headers.find("application/json") == std::string::npos) {
        G::log("not application/json Content-Type error.");
        _hasError = true;
    } else {
        engine::JsonResult decoded = engine::parseJson(body);
        // An array passes here as well as an object. Without an "apps" array there are simply no
        // entries, and the pass ends ready with a count of 0.
        if (!decoded || !(decoded.document->is_object() || decoded.document->is_array())) {
            G::log("JSON data parse error.");
            if (!decoded) G::log("More Games JSON: %s", decoded.error.c_str());
            G::log("More Games body: %s", engine::cappedSummary(body).c_str());
            _hasError = true;
        } else {
            jsonTable = std::move(*decoded.document);
            boundDocument(*jsonTable);
        }
    }
    // Holds for each error above, since only a parsed document sets jsonTable. The pass ends
    // without finishPass, and the wait grows with the number of failed fetches in a row.
    if (!jsonTable) {
        ++fetchFailures_;
        retryAt_ = now() + retryDelay(fetchFailures_);
        _isRefreshing = false;
        return;
    }
    fetchFailures_ = 0;
    // Icon failures belong to the document they were met in; a new document starts with every icon
    // allowed.
    iconBackoff_.clear();
    downloadIcons(0);
}

// The back-off is kept by address, not by position, so entries that share an icon share its wait.
void MoreGamesData::iconFailed(const std::string& iconURL) {
    Backoff& b = iconBackoff_[iconURL];
    ++b.failures;
    b.retryAt = now() + retryDelay(b.failures);
}

void MoreGamesData::downloadIcons(size_t index) {
    // Cache hits and refused names answer at once: those go round this loop instead of nesting one
    // call per entry.
    struct Step {
        bool looping = true;
        bool answered = false;
    };
    for (;; ++index) {
        // Looked up anew in each round: the answers write icon_file into the document while the
        // loop runs.
        const engine::JsonDocument* apps = appsOf(jsonTable);
        if (!apps || index >= apps->size()) break;
        std::optional<std::string> icon = textMember((*apps)[index], "icon");
        if (!icon) break;
        // Already in hand, or a failing icon whose back-off has not passed yet.
        if (textMember((*apps)[index], "icon_file")) continue;
        // The icon is skipped this time but still counts as an error, so finishPass does not call
        // the data ready and plans another try.
        if (auto it = iconBackoff_.find(*icon); it != iconBackoff_.end() && now() < it->second.retryAt) {
            _hasError = true;
            continue;
        }
        if (!iconFits(*icon)) {
            // No error is set for a full cache, so this alone does not keep the data from being
            // ready and leads to no retry.
            G::log("More Games: the icon cache is full; the entries from %zu on are shown without icons",
                   index + 1);
            break;
        }

        // Shared with the callback to tell an answer given inside downloadToCache from one that
        // comes later. In the first case the callback only sets answered and the loop takes the
        // next index; in the second looping is already false and the callback starts a new loop
        // itself. Either way one icon is handled at a time.
        auto step = std::make_shared<Step>();
        std::weak_ptr<MoreGamesData> weak = weak_from_this();
        downloadToCache(*icon, [weak, index, icon = *icon, step](bool ok, bool, const std::string& path) {
            std::shared_ptr<MoreGamesData> self = weak.lock();
            if (!self || !self->jsonTable) return;
            if (ok) {
                G::log("URL %s saved to file %s", shown(icon).c_str(), path.c_str());
                self->iconBackoff_.erase(icon);
                // The position is checked again because the document is read at the time of the
                // answer, not at that of the request.
                if (const engine::JsonDocument* apps = appsOf(self->jsonTable); apps && index < apps->size())
                    (*self->jsonTable)["apps"][index]["icon_file"] = path;
            } else {
                self->_hasError = true;
                self->iconFailed(icon);
                G::log("download failed for URL %s", shown(icon).c_str());
            }
            if (step->looping)
                step->answered = true;
            else
                self->downloadIcons(index + 1);
        });
        step->looping = false;
        if (!step->answered) return;  // the answer goes on with the next entry
    }
    finishPass();
}

void MoreGamesData::finishPass() {
    // jsonTable is set whenever a pass gets here, so it can be used below without a test.
    _isReady = !_hasError;
    if (_isReady) {
        // The replace handler puts a substitute character where text is not valid UTF-8; the
        // strict one would throw for the sake of a log line.
        const std::string dump =
            jsonTable->dump(-1, ' ', false, engine::JsonDocument::error_handler_t::replace);
        G::log("More Games data is ready: %s", engine::cappedSummary(dump).c_str());
        retryAt_ = 0;
    } else {
        // The next try when the first failing icon may be asked for again.
        double next = 0;
        // With icons allowed again at 70 and 130 the next pass may start at 70. It skips the
        // second icon, and if the first then succeeds its entry is gone and the following pass
        // waits until 130. With no entry at all, next stays 0 and a refresh may follow at once.
        for (const auto& [icon, backoff] : iconBackoff_)
            if (next == 0 || backoff.retryAt < next) next = backoff.retryAt;
        retryAt_ = next;
        G::log("More Games data done with error, may initiate a refresh call to resolve the problem.");
    }
    _isRefreshing = false;
}

std::string MoreGamesData::cacheName(std::string_view iconURL) {
    gchar* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(iconURL.data()), iconURL.size());
    // The first 32 of the 64 hex digits, taken over the whole address, so two addresses that
    // differ only in their query get different files. The digest string belongs to the caller and
    // is freed once copied.
    std::string name(digest, 32);
    g_free(digest);
    // The image extension of the address's path (no query or fragment), when it has a known one.
    std::string_view path = iconURL.substr(0, iconURL.find_first_of("?#"));
    // Only the last path segment is searched, so a dot in a folder name is not taken for an
    // extension. "a.b/Icon.PNG?v=2" is cut at the query, leaves "Icon.PNG" and adds ".png";
    // "a.b/icon" adds nothing.
    std::string_view last = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    const size_t dot = last.rfind('.');
    if (dot != std::string_view::npos) {
        std::string ext;
        for (char c : last.substr(dot + 1)) ext += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext == "png" || ext == "jpg" || ext == "jpeg") name += "." + ext;
    }
    return name;
}

engine::DownloadOptions MoreGamesData::iconDownloadOptions() {
    // In the cache folder, kept only when whole and within the icon budget.
    return {kIconFolder,
            [](const std::string& tmp) -> std::string {
                return engine::loadImage(tmp, kIconLimits) ? "" : "not an icon";
            },
            kMaxIconBytes, true};
}

// Makes room for one more icon if it can, and tells whether there is room. The size is not known
// before the download, so the largest allowed icon is reckoned with. As an example, with a budget
// of 100, a largest icon of 10 and 95 on disk, unused files go until the total is 90 or less.
bool MoreGamesData::iconFits(const std::string& iconURL) {
    std::optional<std::string> folder = iconFolder();
    if (!folder || Utils::isFileExist(*folder + cacheName(iconURL))) return true;  // no folder: fails later
    // Names of the icons the present document asks for. They count toward the total but are not
    // dropped, as deleting them would only bring their download back.
    std::set<std::string> inUse;
    if (const engine::JsonDocument* apps = appsOf(jsonTable))
        for (const engine::JsonDocument& e : *apps)
            if (std::optional<std::string> icon = textMember(e, "icon")) inUse.insert(cacheName(*icon));

    // The cached icons (regular files: nothing else is ours to count or drop), the unused oldest first.
    namespace fs = std::filesystem;
    struct Cached {
        fs::path path;
        std::uintmax_t size;
        fs::file_time_type changed;
    };
    std::vector<Cached> unused;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code info;
        // symlink_status looks at the link, not at its target, so a link is passed over and what
        // it points to is neither counted nor removed.
        if (!fs::is_regular_file(it->symlink_status(info))) continue;
        Cached file{it->path(), it->file_size(info), {}};
        // Size and time share one error code: a file that fails either query is left out of the
        // total and the list, for instance when it vanished during the walk.
        if (!info) file.changed = it->last_write_time(info);
        if (info) continue;
        total += file.size;
        if (!inUse.contains(file.path.filename().string())) unused.push_back(file);
    }
    std::sort(unused.begin(), unused.end(),
              [](const Cached& a, const Cached& b) { return a.changed < b.changed; });
    size_t dropped = 0;
    std::uintmax_t freed = 0;
    for (const Cached& file : unused) {
        if (total + kMaxIconBytes <= kIconCacheBytes) break;
        // Only a file that was really removed lowers the total, so failed removals can leave the
        // final answer at false.
        if (std::error_code gone; fs::remove(file.path, gone)) {
            total -= file.size;
            freed += file.size;
            ++dropped;
        }
    }
    if (dropped > 0)
        G::log("More Games: old icons dropped from the icon cache: %zu files, %ju bytes", dropped, freed);
    return total + kMaxIconBytes <= kIconCacheBytes;
}

std::optional<std::string> MoreGamesData::iconFolder() {
    return engine::FileUtils::shared().cacheSubfolder(kIconFolder);
}

void MoreGamesData::dropOldIconFolder() {
    namespace fs = std::filesystem;
    const fs::path old = engine::FileUtils::shared().writablePath() + kIconFolder;
    std::error_code ec;
    // A folder reached through a symbolic link is not a directory by this test and is left alone,
    // as is one that does not exist.
    if (!fs::is_directory(fs::symlink_status(old, ec))) return;
    size_t dropped = 0;
    for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code gone;
        if (fs::is_regular_file(it->symlink_status(gone)) && fs::remove(it->path(), gone)) ++dropped;
    }
    fs::remove(old, ec);  // only when nothing else was in it
    G::log("More Games: the old icon cache %s dropped (%zu files); icons are kept in %s", old.c_str(),
           dropped, engine::FileUtils::shared().cachePath().c_str());
}

// Answers through done with success, whether the file was already cached, and the path. A missing
// folder, a cached file and a refused address answer before this call returns; a download answers
// later. If this object dies first, done is not called at all.
void MoreGamesData::downloadToCache(const std::string& iconURL, DownloadDone done) {
    const std::string name = cacheName(iconURL);
    std::optional<std::string> folder = iconFolder();
    if (!folder) {
        G::log("no icon cache folder for URL %s", shown(iconURL).c_str());
        if (done) done(false, false, std::string());
        return;
    }
    const std::string path = *folder + name;
    if (Utils::isFileExist(path)) {
        G::log("file cache for URL %s is found, no download required", shown(iconURL).c_str());
        if (done) done(true, true, path);
        return;
    }
    if (!isWebAddress(iconURL)) {
        G::log("refused to download %s: not an http or https address", shown(iconURL).c_str());
        if (done) done(false, false, path);
        return;
    }
    G::log("downloading %s as ... %s", shown(iconURL).c_str(), path.c_str());
    std::shared_ptr<Utils::HttpRequest> request = newRequest();
    std::weak_ptr<MoreGamesData> weak = weak_from_this();
    std::weak_ptr<Utils::HttpRequest> weakRequest = request;
    // The file name is given without a folder; the folder goes with iconDownloadOptions. For a
    // download the third answer value is read as the path of the saved file, not as a body.
    request->httpGet(
        iconURL,
        [weak, weakRequest, expected = path, done = std::move(done)](
            int status, const std::string&, const std::string& saved, const std::string& error) {
            std::shared_ptr<MoreGamesData> self = weak.lock();
            if (!self) return;
            std::shared_ptr<Utils::HttpRequest> keep = weakRequest.lock();
            self->releaseRequest(keep);
            if (saved != expected)
                G::log(
                    "warn: the full path of downloaded file (%s) doesn't match the one we calculated before.",
                    printable(saved).c_str());
            logError(error);
            if (done) done(status == 200, false, expected);
        },
        true, name, iconDownloadOptions());
}

std::shared_ptr<engine::Sprite> MoreGamesData::iconSprite(const Entry& entry) {
    if (!entry.icon_file) return nullptr;
    const std::string& path = *entry.icon_file;
    // Textures are kept under the file path, so after the first use an icon is neither read nor
    // decoded again while the cache holds it.
    engine::TextureCache& textures = engine::TextureCache::shared();
    if (std::shared_ptr<engine::Texture> texture = textures.get(path))
        return engine::Sprite::createWithTexture(std::move(texture));
    // Read within the icon's bound: a FIFO or a huge file in its place is refused at once.
    std::optional<engine::Image> image;
    if (engine::FileContents file = engine::FileUtils::readFile(path, kMaxIconBytes)) {
        const std::string& b = *file.bytes;
        image =
            engine::decodeImage({reinterpret_cast<const uint8_t*>(b.data()), b.size()}, path, kIconLimits);
    } else {
        G::log("cached icon %s cannot be read: %s", path.c_str(), file.error.c_str());
    }
    if (image) return engine::Sprite::createWithTexture(textures.addImage(path, std::move(*image)));

    // Broken in the cache (the decoder said why): gone, and fetched again at the next check.
    G::log("cached icon %s does not load; removed, to be fetched again", path.c_str());
    // A file is removed only when its path starts with the icon folder.
    if (std::optional<std::string> folder = iconFolder(); folder && path.starts_with(*folder)) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    if (jsonTable && appsOf(jsonTable) && entry.position >= 1 &&
        size_t(entry.position) <= appsOf(jsonTable)->size()) {
        // The Entry passed in is a copy, so the member is erased from the document itself, found
        // through the 1-based position. With icon_file gone, the next refresh takes this entry for
        // one whose icon is still to be fetched.
        engine::JsonDocument& e = (*jsonTable)["apps"][size_t(entry.position - 1)];
        if (e.is_object()) e.erase("icon_file");
    }
    // Not ready any more, though the document stays: a later refresh takes the branch that fetches
    // only missing icons.
    _isReady = false;
    _hasError = true;
    return nullptr;
}

std::vector<MoreGamesData::Entry> MoreGamesData::entries() const {
    std::vector<Entry> out;
    const int n = appCount();
    out.reserve(size_t(n));
    // The dereference holds because entry() is absent only outside 1 to appCount(), and the
    // document does not change during the loop.
    for (int i = 1; i <= n; ++i) out.push_back(*entry(i));
    return out;
}

int MoreGamesData::appCount() const {
    const engine::JsonDocument* apps = appsOf(jsonTable);
    return apps ? int(apps->size()) : 0;
}

std::optional<MoreGamesData::Entry> MoreGamesData::entry(int position) const {
    const engine::JsonDocument* apps = appsOf(jsonTable);
    if (!apps || position < 1 || size_t(position) > apps->size()) return std::nullopt;
    const engine::JsonDocument& e = (*apps)[size_t(position - 1)];
    Entry out;
    out.position = position;
    // A missing name becomes empty text, while the other members stay absent so that callers can
    // tell they are missing.
    out.name = textMember(e, "name").value_or(std::string());
    out.icon_file = textMember(e, "icon_file");
    out.url = textMember(e, "url");
    out.click_callback = textMember(e, "click_callback");
    return out;
}

// Reports the click and opens the page, two steps that do not depend on each other: a refused or
// missing click address does not keep the page from opening. A position outside the list is only
// logged.
void MoreGamesData::clickEntry(int position, engine::Node* owner) {
    G::log("button %d clicked", position);
    std::optional<Entry> e = entry(position);
    if (!e) return;
    if (e->click_callback) {
        if (isWebAddress(*e->click_callback)) {
            // Nothing is read from the answer; the callback exists to take the request out of
            // requests_.
            std::shared_ptr<Utils::HttpRequest> request = newRequest();
            std::weak_ptr<MoreGamesData> weak = weak_from_this();
            std::weak_ptr<Utils::HttpRequest> weakRequest = request;
            request->httpGet(*e->click_callback, [weak, weakRequest](int, const std::string&,
                                                                     const std::string&, const std::string&) {
                if (std::shared_ptr<MoreGamesData> self = weak.lock()) {
                    std::shared_ptr<Utils::HttpRequest> keep = weakRequest.lock();
                    self->releaseRequest(keep);
                }
            });
        } else {
            G::log("refused to request %s: not an http or https address",
                   printable(*e->click_callback).c_str());
        }
    }
    if (e->url) {
        if (isWebAddress(*e->url)) {
            // The timer runs on the owner when there is one, else on clock_, which runs without
            // being in a scene. The job carries its own copy of the address, so a document changed
            // during the delay does not matter.
            engine::Node* node = owner ? owner : clock_.get();
            node->scheduleOnce([address = *e->url] { Utils::sharedUtils()->openURL(address); }, kOpenDelay);
        } else {
            G::log("refused to open %s: not an http or https address", printable(*e->url).c_str());
        }
    }
}

bool MoreGamesData::isWebAddress(std::string_view address) {
    return Utils::isWebAddress(address);
}

}  // namespace game
