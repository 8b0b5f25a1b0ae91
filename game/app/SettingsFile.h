#pragma once
// The settings a parent keeps: $XDG_CONFIG_HOME/tarvennet/settings.conf (~/.config when
// XDG_CONFIG_HOME is unset, empty or relative), a key file as GLib reads it:
//
//   [Settings]
//   # Start with the sound off (the sound button still turns it on).
//   mute=true
//   fullscreen=true
//   orientation=landscape
//   parental-gate=off
//   pictures-folder=~/Pictures/Tarvennet
//
//   mute, fullscreen   true or false
//   orientation        portrait or landscape
//   parental-gate      on or off
//   pictures-folder    where saved pictures go: an absolute folder, or one under ~/
//
// What the file says stands until the command line says otherwise: the options are applied over it
// (--mute, --fullscreen, --orientation, --parental-gate, --pictures-dir). The game only reads the
// file; nothing done in the game writes it (the sound button and F11 last for the run).
//
// A missing file is no error and gives nothing. The file is read whole through the engine's bounded
// read (kMaxBytes): a folder, FIFO or device in its place, or a file past the bound, is not read,
// with one line saying why. Each line is read on its own (GLib's key-file syntax, its escapes
// included): a line that is not a comment, a group, or a known setting with a good value in the
// [Settings] group gets one line saying which and why, and the rest of the file is used.
#include <string>
#include <vector>

#include "game/app/Options.h"

namespace game {

namespace app {

inline constexpr const char* kSettingsFileName = "settings.conf";
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;

struct SettingsRead {
    Options options;                 // the base, with the file's settings applied
    std::vector<std::string> notes;  // the lines to log: each bad line, or why the file was not read
};

// The file's place: engine::FileUtils::configFolder() + kSettingsFileName.
std::string settingsFilePath();

// Reads the settings at path over `base`.
SettingsRead readSettings(const std::string& path, Options base = {});

}  // namespace app

}  // namespace game
