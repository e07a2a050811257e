// Where the settings file lives: "Setting.ini" beside the executable, and, for an install
// the player may not write to, the same name in the player's data directory,
// $XDG_DATA_HOME/tolvesk or ~/.local/share/tolvesk.
#pragma once

#include <string>

// The running executable's directory, ending with "/"; empty when it cannot be found,
// which makes the settings file relative to the working directory.
std::string GetModuleDirectory();
// GetModuleDirectory() followed by "Setting.ini".
std::string GetSettingsPath();
// The game's directory among the player's data, without a final "/"; empty without a
// home directory.
std::string GetUserDataDirectory();
// The per-player settings file of a read-only install; empty without a home directory.
std::string GetUserSettingsPath();
