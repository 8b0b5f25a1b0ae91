/*
 * Finds the user's pictures folder and writes new pictures into it under numbered names.
 * defaultFolder() builds on xdgPicturesDir(), which locates user-dirs.dirs through the
 * environment, hands its text to parseUserDirs() and falls back to a folder under home.
 * saveUnique() works on whatever folder it is given and leaves the search for a free name to the
 * engine's file writer. Nothing is cached, so each call reads the environment and the file anew.
 */
#include "game/bridges/utils/PicturesFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "game/base/GameLog.h"

namespace game {

namespace PicturesFolder {

namespace {

// Also drops a carriage return at the end, so text with CRLF line ends parses alike. The result is
// a view into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Keeps a lone "/", which would otherwise become an empty path.
std::string stripSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

std::optional<std::string> parseUserDirs(std::string_view text, const std::string& home) {
    // The last usable line wins: a later one replaces an earlier value, and one that names the
    // home folder clears it. Malformed lines leave it as it was.
    std::optional<std::string> found;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a newline empties text here, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        constexpr std::string_view key = "XDG_PICTURES_DIR";
        if (!line.starts_with(key)) continue;
        line = trim(line.substr(key.size()));
        // Requiring "=" next also rejects longer names that merely start with the key, such as
        // XDG_PICTURES_DIR_OLD.
        if (line.empty() || line.front() != '=') continue;
        line = trim(line.substr(1));
        // The value is one double-quoted string; a backslash escapes the next character.
        if (line.size() < 2 || line.front() != '"') continue;
        std::string value;
        bool closed = false;
        for (size_t i = 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (c == '"') {
                // Only white space may follow the closing quote; a line with anything else there
                // is skipped.
                closed = trim(line.substr(i + 1)).empty();
                break;
            } else {
                value += c;
            }
        }
        if (!closed) continue;
        std::string path;
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            // Drops the five characters of "$HOME": with home "/home/user/", "$HOME/Images"
            // becomes "/home/user/Images".
            path = stripSlashes(home) + value.substr(5);
        } else if (value.starts_with("/")) {
            path = value;
        } else {
            continue;  // relative paths are not allowed
        }
        path = stripSlashes(path);
        // A directory equal to the home folder means the user disabled it.
        found = path == stripSlashes(home) ? std::nullopt : std::optional<std::string>(path);
    }
    return found;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string xdgPicturesDir() {
    const std::string home = homeFolder();
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        config = xdg;
    else
        config = home + "/.config";
    if (auto text = engine::FileUtils::shared().readText(config + "/user-dirs.dirs"))
        if (auto dir = parseUserDirs(*text, home)) return *dir;
    return stripSlashes(home) + "/Pictures";
}

std::string defaultFolder() {
    return xdgPicturesDir() + "/Tarvennet";
}

std::string shownName(const std::string& folder, const std::string& home) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(folder, ec);
    if (ec) path = folder;
    // Works on the text alone, so the folder need not exist and symbolic links are not followed.
    path = path.lexically_normal();
    const std::string shown = stripSlashes(path.string());
    // The closing slash keeps "/home/user2/x" from passing as a folder below "/home/user". An
    // empty home would give just "/", the prefix of every absolute path, hence the size test
    // below.
    const std::string base = stripSlashes(fs::path(home).lexically_normal().string()) + "/";
    if (base.size() > 1 && shown.size() > base.size() && shown.starts_with(base))
        return shown.substr(base.size());
    return shown;
}

std::optional<std::string> saveUnique(const std::string& folder, std::span<const unsigned char> bytes,
                                      std::string_view stem, std::string_view extension) {
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        G::log("pictures folder: cannot create %s: %s", folder.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    // A synced temporary in the folder takes the first free name: a picture is never seen half
    // written under its name, and no file is ever replaced.
    auto nameFor = [stem = std::string(stem), extension = std::string(extension)](int index) {
        char number[16];
        // Index 0 gives "-0001" and index 12344 gives "-12345": four digits are the least width,
        // not a limit.
        std::snprintf(number, sizeof number, "-%04d", index + 1);
        return stem + number + extension;
    };
    return engine::writeNewFile(folder,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                nameFor, kMaxNumber);
}

}  // namespace PicturesFolder

}  // namespace game
