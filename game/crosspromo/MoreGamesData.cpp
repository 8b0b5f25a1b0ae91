#include "game/crosspromo/MoreGamesData.h"

#include <cstdio>

#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "game/base/GameLog.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text as it can be shown on one log line: control characters as \xNN.
std::string printable(std::string_view s) {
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

std::optional<std::string> textMember(const engine::JsonDocument& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The `apps` array of a document, or null.
const engine::JsonDocument* appsOf(const std::optional<engine::JsonDocument>& doc) {
    if (!doc || !doc->is_object()) return nullptr;
    auto it = doc->find("apps");
    if (it == doc->end() || !it->is_array()) return nullptr;
    return &*it;
}

}  // namespace

std::shared_ptr<MoreGamesData> MoreGamesData::new_(std::string url) {
    return std::shared_ptr<MoreGamesData>(new MoreGamesData(std::move(url)));
}

std::shared_ptr<MoreGamesData> MoreGamesData::createShared() {
    std::shared_ptr<MoreGamesData> data = new_(Utils::moreGamesURL() + "&format=json");
    G::moreGamesData = data;
    data->refresh();
    return data;
}

MoreGamesData::MoreGamesData(std::string address) : url(std::move(address)), clock_(engine::Node::create()) {
    // In no scene, yet running: the director ticks its timers every frame.
    clock_->sendEnter();
}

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

void MoreGamesData::releaseRequest(const std::shared_ptr<Utils::HttpRequest>& request) {
    if (!request) return;
    request->release();
    std::erase(requests_, request);
}

void MoreGamesData::refresh() {
    if (_isRefreshing) {
        G::log("More Games is already fetching data.");
        return;
    }
    _isRefreshing = true;
    _isReady = false;
    _hasError = false;
    jsonTable.reset();

    std::shared_ptr<Utils::HttpRequest> request = newRequest();
    std::weak_ptr<MoreGamesData> weak = weak_from_this();
    std::weak_ptr<Utils::HttpRequest> weakRequest = request;
    request->httpGet(url,
                     [weak, weakRequest](int status, const std::string& headers, const std::string& body) {
                         std::shared_ptr<MoreGamesData> self = weak.lock();
                         if (!self) return;
                         std::shared_ptr<Utils::HttpRequest> keep = weakRequest.lock();
                         self->releaseRequest(keep);
                         self->onCatalogue(status, headers, body);
                     });
    G::log("HTTP request to %s sent, waiting for response...", url.c_str());
}

void MoreGamesData::onCatalogue(int status, const std::string& headers, const std::string& body) {
    G::log("More Games HTTP code: %d", status);
    G::log("More Games HTTP response header:\n%s", headers.c_str());
    if (status != 200) {
        G::log("non-200 HTTP code error.");
        _hasError = true;
    } else if (headers.find("application/json") == std::string::npos) {
        G::log("not application/json Content-Type error.");
        _hasError = true;
    } else {
        engine::JsonResult decoded = engine::parseJson(convertUnicodeEscapes(body));
        if (!decoded || !(decoded.document->is_object() || decoded.document->is_array())) {
            G::log("JSON data parse error.");
            _hasError = true;
        } else {
            jsonTable = std::move(*decoded.document);
        }
    }
    if (!jsonTable) {
        _isRefreshing = false;
        return;
    }
    downloadIcons(0);
}

void MoreGamesData::downloadIcons(size_t index) {
    // Cache hits and refused names answer at once: those go round this loop instead of nesting one
    // call per entry.
    struct Step {
        bool looping = true;
        bool answered = false;
    };
    for (;; ++index) {
        const engine::JsonDocument* apps = appsOf(jsonTable);
        if (!apps || index >= apps->size()) break;
        std::optional<std::string> icon = textMember((*apps)[index], "icon");
        if (!icon) break;

        auto step = std::make_shared<Step>();
        std::weak_ptr<MoreGamesData> weak = weak_from_this();
        downloadToCache(*icon, [weak, index, icon = *icon, step](bool ok, bool, const std::string& path) {
            std::shared_ptr<MoreGamesData> self = weak.lock();
            if (!self || !self->jsonTable) return;
            if (ok) {
                G::log("URL %s saved to file %s", icon.c_str(), path.c_str());
                if (const engine::JsonDocument* apps = appsOf(self->jsonTable); apps && index < apps->size())
                    (*self->jsonTable)["apps"][index]["icon_file"] = path;
            } else {
                self->_hasError = true;
                G::log("download failed for URL %s", printable(icon).c_str());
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
    _isReady = !_hasError;
    if (_isReady) {
        const std::string dump =
            jsonTable->dump(2, ' ', false, engine::JsonDocument::error_handler_t::replace);
        G::log("More Games data is ready:\n%s", dump.c_str());
    } else {
        G::log("More Games data done with error, may initiate a refresh call to resolve the problem.");
    }
    _isRefreshing = false;
}

std::optional<std::string> MoreGamesData::cacheName(std::string_view iconURL) {
    size_t slash = iconURL.rfind('/');
    std::string_view name = slash == std::string_view::npos ? iconURL : iconURL.substr(slash + 1);
    if (!engine::FileUtils::isPlainFileName(name)) return std::nullopt;
    return std::string(name);
}

void MoreGamesData::downloadToCache(const std::string& iconURL, DownloadDone done) {
    std::optional<std::string> name = cacheName(iconURL);
    std::optional<std::string> path;
    if (name) path = engine::FileUtils::shared().writableFile(*name);
    if (!path) {
        G::log("refused the cache file name of URL %s", printable(iconURL).c_str());
        if (done) done(false, false, std::string());
        return;
    }
    if (Utils::isFileExist(*path)) {
        G::log("file cache for URL %s is found, no download required", iconURL.c_str());
        if (done) done(true, true, *path);
        return;
    }
    if (!isWebAddress(iconURL)) {
        G::log("refused to download %s: not an http or https address", printable(iconURL).c_str());
        if (done) done(false, false, *path);
        return;
    }
    G::log("downloading %s as ... %s", iconURL.c_str(), path->c_str());
    std::shared_ptr<Utils::HttpRequest> request = newRequest();
    std::weak_ptr<MoreGamesData> weak = weak_from_this();
    std::weak_ptr<Utils::HttpRequest> weakRequest = request;
    request->httpGet(
        iconURL,
        [weak, weakRequest, expected = *path, done = std::move(done)](int status, const std::string&,
                                                                      const std::string& saved) {
            std::shared_ptr<MoreGamesData> self = weak.lock();
            if (!self) return;
            std::shared_ptr<Utils::HttpRequest> keep = weakRequest.lock();
            self->releaseRequest(keep);
            if (saved != expected)
                G::log(
                    "warn: the full path of downloaded file (%s) doesn't match the one we calculated before.",
                    printable(saved).c_str());
            if (done) done(status == 200, false, expected);
        },
        true, *name);
}

std::vector<MoreGamesData::Entry> MoreGamesData::entries() const {
    std::vector<Entry> out;
    const int n = appCount();
    out.reserve(size_t(n));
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
    out.name = textMember(e, "name").value_or(std::string());
    out.icon_file = textMember(e, "icon_file");
    out.url = textMember(e, "url");
    out.click_callback = textMember(e, "click_callback");
    return out;
}

void MoreGamesData::clickEntry(int position, engine::Node* owner) {
    G::log("button %d clicked", position);
    std::optional<Entry> e = entry(position);
    if (!e) return;
    if (e->click_callback) {
        if (isWebAddress(*e->click_callback)) {
            std::shared_ptr<Utils::HttpRequest> request = newRequest();
            std::weak_ptr<MoreGamesData> weak = weak_from_this();
            std::weak_ptr<Utils::HttpRequest> weakRequest = request;
            request->httpGet(*e->click_callback,
                             [weak, weakRequest](int, const std::string&, const std::string&) {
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

std::string MoreGamesData::unicode2UTF8(unsigned codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 + codePoint / 64);
        out += char(0x80 + codePoint % 64);
    } else {
        out += char(0xE0 + codePoint / 4096);
        out += char(0x80 + codePoint / 64 % 64);
        out += char(0x80 + codePoint % 64);
    }
    return out;
}

std::string MoreGamesData::convertUnicodeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\\' && i + 6 <= text.size() && text[i + 1] == 'u') {
            unsigned cp = 0;
            bool hex = true;
            for (size_t k = i + 2; k < i + 6; ++k) {
                int d = hexDigit(text[k]);
                if (d < 0) {
                    hex = false;
                    break;
                }
                cp = cp * 16 + unsigned(d);
            }
            if (hex) {
                out += unicode2UTF8(cp);
                i += 6;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}
