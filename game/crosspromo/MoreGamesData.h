#pragma once
// The More Games catalogue: the maker's other games, fetched as a JSON document over HTTP through
// the utility bridge, with each game's icon downloaded into the cache folder, where it stays as a
// file cache.
//
// Flags and states (isRefreshing / isReady / hasError):
//   new            false false false    MoreGamesData::new_
//   fetching       true  false false    refresh()
//   fetch failed   false false true     a status other than 200, no "application/json" in the
//                                       header block, or a body that is not a JSON object or array
//   loading icons  true  false either   the document decoded; icons come one at a time
//   ready          false true  false    every icon in hand (final: nothing refreshes it again)
//   done w/ error  false false true     an icon failed; the next check of a button fetches the
//                                       missing icons again (once their back-off has passed), and
//                                       icons already in the cache are not downloaded again
//
// The body goes to the JSON reader as it came: the reader decodes its \u escapes itself (a
// quotation mark, a character above U+FFFF written as a surrogate pair), and refuses a lone surrogate.
//
// What comes from the network is untrusted:
// - a document is cut to what can be shown (kMaxEntries, kMaxNameLength) as it arrives, so that
//   neither the list nor the text layout costs more than that, whatever the server sends;
// - a body is never logged whole: the ready line shows a capped one-line summary of the document
//   (engine::cappedSummary), and the JSON reader refuses documents nested deeper than
//   engine::kJsonMaxDepth before building anything ("JSON data parse error.");
// - icons live in a folder of their own, "icons" inside the cache folder (iconFolder()), under a
//   name made from a hash of the whole address plus its image extension (cacheName), so no address
//   can name one of the game's own files, leave the folder, or share a file with another address;
// - an icon is kept only when it arrived whole, within kMaxIconBytes, and decodes within kIconLimits
//   (the download's bound and validator); a cached icon that no longer loads is deleted when it is
//   shown (iconSprite), and the catalogue goes back to "done with error" so that the next check
//   fetches it again;
// - the icon folder stays within kIconCacheBytes: icons the document does not use are dropped to make
//   room, the oldest first, and when the document's own icons fill it the icon pass ends there (one
//   log line): the entries after it are shown without icons;
// - icons are requested only from http and https addresses, and an entry's url is opened and its
//   click_callback requested only when it is an http or https address (isWebAddress);
// - body sizes, speed floors and time-outs are the HTTP client's: an over-long body, a trickle or a
//   server that never answers is a failed request (status 0), and the client's own words for it
//   follow on a "More Games HTTP error: %s" line.
//
// Retries back off: a failed fetch, and each failed icon, may be tried again kFirstRetry seconds
// later, then twice as long after each further failure, up to kLongestRetry. refresh() does
// nothing (quietly) until the earliest of those times has come. When only icons failed, the
// document is kept and a refresh fetches the missing icons alone, not the catalogue again.
//
// Timers: the catalogue keeps a node of its own that the director ticks whatever scene runs
// (clockNode()); the check and revolve timers of the More Games buttons (MoreGamesIconCycle) and
// the get button's delayed open run on it when no other owner is given. They count the director's
// time, so they stand still while the director is paused, and a headless run repeats exactly.
//
// Main thread only; every callback runs on the main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "engine/render/Image.h"
#include "game/base/common.h"
#include "game/bridges/utils/Utils.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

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
    // What a downloaded icon may decode to: far less than the asset pack's pictures.
    static constexpr engine::ImageLimits kIconLimits{512 * 512};
    // The icon cache's bounds: one icon's file (a 512 x 512 picture even stored uncompressed), and the
    // folder in all.
    static constexpr size_t kMaxIconBytes = size_t(1) << 20;
    static constexpr std::uintmax_t kIconCacheBytes = std::uintmax_t(16) << 20;
    // The back-off of a failed fetch or icon: the first wait, doubled after each further failure
    // up to the longest, in seconds of the director's time.
    static constexpr double kFirstRetry = 3;
    static constexpr double kLongestRetry = 300;
    // The icon cache's folder inside the cache folder.
    static constexpr const char* kIconFolder = "icons";
    // What the list and the button show of a document: its first kMaxEntries entries, and of each
    // name its first kMaxNameLength characters (three lines of a row hold far fewer). The rest is
    // dropped when the document arrives, with one log line for each kind of cut.
    static constexpr int kMaxEntries = 50;
    static constexpr size_t kMaxNameLength = 120;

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

    // A sprite of the entry's cached icon, decoded within kIconLimits (and kept in the texture cache
    // under its path). Null when the entry has no icon_file; when the file no longer loads it is
    // also deleted, the entry loses its icon_file and the catalogue is no longer ready, so that the
    // next check of a button fetches the icon again.
    std::shared_ptr<engine::Sprite> iconSprite(const Entry& entry);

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
    // The cache name of an icon address: 32 hexadecimal digits of the SHA-256 of the whole address,
    // then ".png", ".jpg" or ".jpeg" when its path ends with one (any letter case); always a plain
    // file name.
    static std::string cacheName(std::string_view iconURL);
    // The icon cache's folder (cache folder + "icons/"), created when missing; absent (with a log
    // line) when it cannot be had.
    static std::optional<std::string> iconFolder();
    // The icon cache of earlier versions, "icons" in the writable folder, is dropped (its regular
    // files, then the folder when nothing else is left in it), with one log line; nothing when it is
    // not there (a symbolic link of that name is left alone).
    static void dropOldIconFolder();
    // How an icon is downloaded: into the icon folder, at most kMaxIconBytes, kept only when it
    // decodes within kIconLimits.
    static engine::DownloadOptions iconDownloadOptions();
    // Seconds to wait after the given number of consecutive failures (from 1).
    static double retryDelay(int failures);
    // The director's time from which refresh() fetches again; 0 when nothing failed.
    double retryTime() const { return retryAt_; }

    // The node the catalogue's timers run on: running from the start, in no scene, ticked by the
    // director every frame (also when no scene runs).
    engine::Node& clockNode() { return *clock_; }

  private:
    explicit MoreGamesData(std::string url);

    void onCatalogue(int status, const std::string& headers, const std::string& body,
                     const std::string& error);
    // The icon pass, from the entry at index on (0-based).
    void downloadIcons(size_t index);
    // Whether the icon of this address is in the cache, or room for it was made there (see
    // kIconCacheBytes).
    bool iconFits(const std::string& iconURL);
    void finishPass();
    // A request of the bridge, released when it completes (or when the catalogue goes first).
    std::shared_ptr<Utils::HttpRequest> newRequest();
    void releaseRequest(const std::shared_ptr<Utils::HttpRequest>& request);

    // The icon of an address failed again: its back-off grows.
    void iconFailed(const std::string& iconURL);

    struct Backoff {
        int failures = 0;
        double retryAt = 0;
    };

    bool _isReady = false;
    bool _hasError = false;
    bool _isRefreshing = false;
    std::optional<engine::JsonDocument> jsonTable;

    std::shared_ptr<engine::Node> clock_;
    std::vector<std::shared_ptr<Utils::HttpRequest>> requests_;  // in flight
    int fetchFailures_ = 0;                                      // consecutive failed fetches
    std::map<std::string, Backoff> iconBackoff_;                 // by icon address, while failing
    double retryAt_ = 0;
};

}  // namespace game
