#pragma once
// The desktop's pictures folder (the photo album of this platform) and saving into it without ever
// overwriting a file.
//
// The folder is the XDG pictures directory: the XDG_PICTURES_DIR line of user-dirs.dirs in
// $XDG_CONFIG_HOME (~/.config when that is unset, empty or relative), whose value is a quoted
// "$HOME/..." or absolute path; ~/Pictures when the file or the line is missing or unusable. The
// game's pictures go into "Tarvennet" under it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

namespace PicturesFolder {

// The XDG_PICTURES_DIR value of a user-dirs.dirs text, with $HOME replaced by home. Absent when the
// line is missing, not quoted, relative, or names the home folder itself (the folder is disabled).
std::optional<std::string> parseUserDirs(std::string_view text, const std::string& home);

// The user's home folder ($HOME, else the password database).
std::string homeFolder();
// The XDG pictures directory, from the environment and user-dirs.dirs.
std::string xdgPicturesDir();
// The game's folder: xdgPicturesDir() + "/Tarvennet".
std::string defaultFolder();

// The folder as the player finds it, for the words after a save: below the home folder, the part
// after it ("Pictures/Tarvennet"); elsewhere the whole path (made absolute, without "." and "..").
std::string shownName(const std::string& folder, const std::string& home = homeFolder());

// The highest number of a saved picture's name.
inline constexpr int kMaxNumber = 99999;

// Writes bytes into folder (created with its parents) under the first free name
// "<stem>-NNNN<extension>" (NNNN from 0001): a temporary file in that folder, synced, then given the
// free name without replacing anything (engine::writeNewFile), so a picture killed half-way is never
// seen under its name and no existing file is ever replaced. Returns the full path, or absent (with
// one log line) when it cannot be written.
std::optional<std::string> saveUnique(const std::string& folder, std::span<const unsigned char> bytes,
                                      std::string_view stem, std::string_view extension);

}  // namespace PicturesFolder

}  // namespace game
