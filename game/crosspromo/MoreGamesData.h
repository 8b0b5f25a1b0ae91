#pragma once
// The More Games catalogue: the maker's other games, fetched as a JSON document over HTTP through
// the utility bridge, with each game's icon downloaded into the writable folder, where it stays as
// a file cache.
//
// Flags and states (isRefreshing / isReady / hasError):
//   new            false false false    MoreGamesData::new_
//   fetching       true  false false    refresh()
//   fetch failed   false false true     a status other than 200, no "application/json" in the
//                                       header block, or a body that is not a JSON object or array
//   loading icons  true  false either   the document decoded; icons come one at a time
//   ready          false true  false    every icon in hand (final: nothing refreshes it again)
//   done w/ error  false false true     an icon failed; the next check of a button refetches, and
//                                       icons already in the cache are not downloaded again
//
// The body's \u escapes are turned into UTF-8 bytes before the JSON reader sees it
// (convertUnicodeEscapes), so an escaped quotation mark ends a string early and the document no
// longer decodes.
//
// What comes from the network is untrusted:
// - an icon's cache name is the part of its address after the last '/'; a name that is not a plain
//   file name (engine::FileUtils::isPlainFileName: empty, ".", "..", '/', '\\', NUL or another
//   control character) is refused and counts as a failed download, so nothing is ever written
//   outside the writable folder; a present file is a good icon;
// - icons are requested only from http and https addresses, and an entry's url is opened and its
//   click_callback requested only when it is an http or https address (isWebAddress);
// - body sizes and time-outs are the HTTP client's: an over-long body or a server that never
//   answers is a failed request (status 0).
//
// Timers: the catalogue keeps a node of its own that the director ticks whatever scene runs
// (clockNode()); the check and revolve timers of the More Games buttons (MoreGamesIconCycle) and
// the get button's delayed open run on it when no other owner is given. They count the director's
// time, so they stand still while the director is paused, and a headless run repeats exactly.
//
// Main thread only; every callback runs on the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/base/common.h"
#include "game/bridges/utils/Utils.h"

namespace engine {
class Node;
}

class MoreGamesData;

namespace G {

// The More Games catalogue every More Games button shares; absent until start-up makes it.
inline std::shared_ptr<MoreGamesData> moreGamesData;

}  // namespace G

class MoreGamesData : public std::enable_shared_from_this<MoreGamesData> {
  public:
    using DownloadDone = std::function<void(bool ok, bool fromCache, const std::string& path)>;

    // One game of the catalogue as the button and the list use it.
    struct Entry {
        int position = 0;                      // in `apps`, counted from 1
        std::string name;                      // empty when the entry has none
        std::optional<std::string> icon_file;  // the cached icon's full path, once downloaded
        std::optional<std::string> url;
        std::optional<std::string> click_callback;
    };

    // Seconds from the get button's click to opening the entry's url.
    static constexpr double kOpenDelay = 0.2;

    // A catalogue of that address, with all three flags false and no document.
    static std::shared_ptr<MoreGamesData> new_(std::string url);
    // The process-wide catalogue, as start-up makes it: for the bridge's moreGamesURL() with
    // "&format=json" appended, its first refresh started, kept in G::moreGamesData.
    static std::shared_ptr<MoreGamesData> createShared();

    ~MoreGamesData();
    MoreGamesData(const MoreGamesData&) = delete;
    MoreGamesData& operator=(const MoreGamesData&) = delete;

    const std::string url;

    bool isReady() const { return _isReady; }
    bool hasError() const { return _hasError; }
    bool isRefreshing() const { return _isRefreshing; }
    // The decoded document (with icon_file added to the entries whose icon arrived); absent before
    // the first fetch, during a fetch and after a failed one.
    const engine::JsonDocument* getData() const { return jsonTable ? &*jsonTable : nullptr; }

    // Starts a fetch and returns at once; the outcome shows in the flags. Ignored (with a log line)
    // while one is under way.
    void refresh();
    // Brings one icon into the cache: done(ok, fromCache, path), on the main loop.
    void downloadToCache(const std::string& url, DownloadDone done);

    // The entries of `apps` in catalogue order; empty without a document or without an `apps`
    // array (the list then shows its "Coming Soon..." label). Members that are not text are
    // treated as absent.
    std::vector<Entry> entries() const;
    // The number of entries in `apps` (0 without a document).
    int appCount() const;
    // The entry at a position counted from 1; absent outside 1..appCount().
    std::optional<Entry> entry(int position) const;

    // The get button's click for the entry at a position: logs "button %d clicked"; requests its
    // click_callback (the answer is ignored) and, kOpenDelay seconds later, opens its url through
    // the bridge, each only when it is an http or https address. The delayed open belongs to
    // owner (the get button, say), or to the catalogue's clock node when owner is null.
    void clickEntry(int position, engine::Node* owner = nullptr);

    // An address the catalogue requests or opens: http or https (any letter case), "://", a host,
    // and no white space or control character anywhere.
    static bool isWebAddress(std::string_view address);
    // The cache name of an icon address: the part after its last '/'. Absent when it is not a
    // plain file name.
    static std::optional<std::string> cacheName(std::string_view iconURL);

    // The text with every backslash, "u" and four hexadecimal digits replaced by the UTF-8 bytes
    // of that code point (unicode2UTF8); all other text is left alone.
    static std::string convertUnicodeEscapes(std::string_view text);
    // One, two or three bytes for a code point below 0x10000 (surrogates are encoded as they come).
    static std::string unicode2UTF8(unsigned codePoint);

    // The node the catalogue's timers run on: running from the start, in no scene, ticked by the
    // director every frame (also when no scene runs).
    engine::Node& clockNode() { return *clock_; }

  private:
    explicit MoreGamesData(std::string url);

    void onCatalogue(int status, const std::string& headers, const std::string& body);
    // The icon pass, from the entry at index on (0-based).
    void downloadIcons(size_t index);
    void finishPass();
    // A request of the bridge, released when it completes (or when the catalogue goes first).
    std::shared_ptr<Utils::HttpRequest> newRequest();
    void releaseRequest(const std::shared_ptr<Utils::HttpRequest>& request);

    bool _isReady = false;
    bool _hasError = false;
    bool _isRefreshing = false;
    std::optional<engine::JsonDocument> jsonTable;

    std::shared_ptr<engine::Node> clock_;
    std::vector<std::shared_ptr<Utils::HttpRequest>> requests_;  // in flight
};
