// Where the settings file lives: "Setting.ini" beside the executable for a game run from
// its build tree or a copy outside an install, and the same name in the player's data
// directory, $XDG_DATA_HOME/tolvesk or ~/.local/share/tolvesk, for an installed game (see
// IsInstalledPlace) and wherever the file beside the executable cannot be written or is
// no settings file.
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
// The player's own settings file, of an installed game or a read-only install; empty
// without a home directory.
std::string GetUserSettingsPath();
// Whether a program in strModuleDir is an installed one: built for a system prefix (/usr,
// /usr/local, /opt/...), not running from its build tree strBuildDir, and in the
// directory the install gives it (strProgramDir, such as "lib/tolvesk", under any root:
// an unpacked package counts, a copy in a scratch directory does not).
bool IsInstalledPlace(const std::string& strModuleDir, const std::string& strBuildDir,
                      const std::string& strPrefix, const std::string& strProgramDir);
// The same for the running program and the prefix and build tree it was built for.
bool IsInstalledProgram();
// The one rule for load and save: the file the table lives in, given the file beside the
// executable. Empty when that is the player's file and there is no home directory.
std::string ChooseSettingsFile(const std::string& strBeside, bool bInstalled);
