// Where the settings files live: "Setting.ini" beside the executable, and the player's own
// file in $XDG_DATA_HOME/tolvesk, or ~/.local/share/tolvesk where that cannot be used.
#pragma once

#include <string>
#include <vector>

// The running executable's directory, ending with "/"; empty when it cannot be found,
// which makes the settings file relative to the working directory.
std::string GetModuleDirectory();
// GetModuleDirectory() followed by "Setting.ini".
std::string GetSettingsPath();
// Every file that may be the player's own: under $XDG_DATA_HOME, and under ~/.local/share.
std::vector<std::string> GetUserSettingsPaths();
// The player's own file: the first of those whose directory can take it (bMake makes it).
// pNote, where given, says why one was passed over, or why there is none.
std::string GetUserSettingsPath(bool bMake = false, std::string* pNote = nullptr);
// Whether a program in strModuleDir is an installed one: built for a system prefix (/usr,
// /usr/local, /opt/...), not running from its build tree strBuildDir, and in the
// directory the install gives it (strProgramDir, such as "lib/tolvesk", under any root:
// an unpacked package counts, a copy in a scratch directory does not).
bool IsInstalledPlace(const std::string& strModuleDir, const std::string& strBuildDir,
                      const std::string& strPrefix, const std::string& strProgramDir);
// The same for the running program and the prefix and build tree it was built for.
bool IsInstalledProgram();
