/*
 * Turns a settings text into changes on an options object, one line at a time, so that a bad line
 * costs only itself. readSettings loads the bytes, cuts them into lines and remembers which group
 * it is in; each setting line is wrapped in a small key file of its own, which GLib parses and
 * apply checks and stores. Problems travel back as strings, where empty means good, and become
 * numbered notes beside the options.
 */
#include "game/app/SettingsFile.h"

#include <glib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/io/FileUtils.h"
#include "game/bridges/utils/PicturesFolder.h"

namespace game {

namespace app {
namespace {

constexpr const char* kGroup = "Settings";

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// GLib's reading of one piece of a key file; its message when it refuses it.
KeyFile parse(const std::string& text, std::string& error) {
    KeyFile file(g_key_file_new());
    GError* failure = nullptr;
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, &failure)) {
        error = failure ? failure->message : "not a key file line";
        g_clear_error(&failure);
        return nullptr;
    }
    return file;
}

// GLib returns FALSE both for a stored false and for a value it can't read, so the error, not the
// value, tells the two apart.
std::optional<bool> boolean(GKeyFile* file, const char* key) {
    GError* failure = nullptr;
    const gboolean value = g_key_file_get_boolean(file, kGroup, key, &failure);
    if (failure) {
        g_clear_error(&failure);
        return std::nullopt;
    }
    return value != FALSE;
}

// One setting applied to the options; what is wrong with it, empty when it was good.
std::string apply(Options& o, GKeyFile* file, const std::string& key) {
    // Each branch stores into the options only after its value has passed the check, so a refused
    // line leaves the base or an earlier line's value in place.
    if (key == "mute" || key == "fullscreen") {
        std::optional<bool> on = boolean(file, key.c_str());
        if (!on) return key + " is neither true nor false";
        (key == "mute" ? o.mute : o.fullscreen) = *on;
        return {};
    }
    GError* failure = nullptr;
    gchar* raw = g_key_file_get_string(file, kGroup, key.c_str(), &failure);
    if (!raw) {
        std::string why = failure ? failure->message : "no value";
        g_clear_error(&failure);
        return why;
    }
    const std::string value(raw);
    g_free(raw);
    if (key == "orientation") {
        if (value != "portrait" && value != "landscape")
            return "orientation '" + value + "' is neither portrait nor landscape";
        o.landscape = value == "landscape";
    } else if (key == "parental-gate") {
        if (value != "on" && value != "off") return "parental-gate '" + value + "' is neither on nor off";
        o.parentalGate = value == "on";
    } else if (key == "pictures-folder") {
        // Dropping just the tilde keeps the slash: "~/Pictures" becomes the home folder plus
        // "/Pictures", and "~" alone the home folder. "~name/x" is not expanded and fails the
        // absolute path check below.
        std::string folder = value;
        if (folder == "~" || folder.starts_with("~/"))
            folder = PicturesFolder::homeFolder() + folder.substr(1);
        if (folder.empty() || folder.front() != '/')
            return "pictures-folder '" + value + "' is neither an absolute folder nor one under ~/";
        o.picturesDir = folder;
    } else {
        return "there is no setting '" + key + "'";
    }
    return {};
}

// Returns a view into the caller's text, without copying. A carriage return is cut at the end
// only, which takes care of "\r\n" lines.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string settingsFilePath() {
    return engine::FileUtils::configFolder() + kSettingsFileName;
}

SettingsRead readSettings(const std::string& path, Options base) {
    SettingsRead read{std::move(base), {}};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return read;
    engine::FileContents contents = engine::FileUtils::readFile(path, kMaxSettingsBytes);
    if (!contents) {
        read.notes.push_back("settings: " + path + " is not read: " + contents.error);
        return read;
    }
    // Unset differs from a group with another name: the first makes a setting line a reported
    // problem, the second skips it silently.
    std::optional<std::string> group;  // the group the lines are in; none before the first
    std::string_view rest = *contents.bytes;
    // Blank and comment lines advance the number too, so notes match what an editor shows.
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        const std::string_view raw = rest.substr(0, end);
        // A final newline leaves the rest empty and ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string line(trimmed(raw));
        if (line.empty() || line.front() == '#') continue;

        std::string problem;
        if (line.front() == '[') {
            if (KeyFile file = parse(line, problem)) {
                gchar* name = g_key_file_get_start_group(file.get());
                group = name ? name : "";
                g_free(name);
                if (*group != kGroup) problem = "the game has no group [" + *group + "]";
            }
        } else if (!group) {
            problem = "a setting before the [Settings] line";
        } else if (*group != kGroup) {
            continue;  // within a group already reported
        } else if (KeyFile file = parse(std::string("[") + kGroup + "]\n" + line, problem)) {
            // The wrapped text holds one line under the group header, so a good setting yields
            // exactly one key. When a key is repeated in the file, the last good line wins.
            gsize count = 0;
            gchar** keys = g_key_file_get_keys(file.get(), kGroup, &count, nullptr);
            const std::string key = keys && count == 1 ? keys[0] : "";
            g_strfreev(keys);
            problem = apply(read.options, file.get(), key);
        }
        if (!problem.empty())
            read.notes.push_back("settings: " + path + " line " + std::to_string(number) + ": " + problem +
                                 "; the line is left out");
    }
    return read;
}

}  // namespace app

}  // namespace game
