/*
 * Works out where the settings files are. The shared file sits beside the running executable,
 * whose path is read from /proc/self/exe. The player's own file is looked for under XDG_DATA_HOME
 * first, then under the home directory's .local/share. GetUserSettingsPath takes the first
 * candidate whose directory can take new files, optionally creating it owner-only, and gathers the
 * reasons the others were passed over. IsInstalledPlace judges from build-time values whether the
 * program runs from its install location.
 */
#include "store/SettingsPlace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Both keep a leading slash so they can be appended to a directory path.
constexpr const char* kAppDir = "/tolvesk";
constexpr const char* kFileName = "/Setting.ini";

std::string HomeDirectory() {
    const char* pszHome = std::getenv("HOME");
    // Only an absolute HOME is used; an empty or relative one falls through to the password
    // database.
    if (pszHome && pszHome[0] == '/')
        return pszHome;
    // Holds the string fields getpwuid_r fills in; if they need more room the call fails and the
    // result is empty.
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd* pResult = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &pResult) == 0 && pResult &&
        pResult->pw_dir && pResult->pw_dir[0] == '/')
        return pResult->pw_dir;
    // Empty means no home directory, so GetUserSettingsPaths leaves out the .local/share
    // candidate.
    return std::string();
}

// 0 when strDir is a directory we may add files to or, not made yet, could be one: the
// nearest directory on its way decides; else why not. bMake makes every missing one,
// private to the player.
int UsableDirectory(const std::string& strDir, bool bMake) {
    int nMade = 0;
    // Runs only when bMake. The search starts at 1 to skip the root slash, so "/a/b" creates "/a",
    // then the whole path at npos. A failure other than EEXIST is kept, the last one winning, and
    // the walk goes on.
    for (std::size_t nSlash = strDir.find('/', 1); bMake; nSlash = strDir.find('/', nSlash + 1)) {
        if (mkdir(strDir.substr(0, nSlash).c_str(), 0700) != 0 && errno != EEXIST)
            nMade = errno;
        if (nSlash == std::string::npos)
            break;
    }
    std::string strExisting = strDir;
    struct stat st;
    // Climbs to the nearest existing ancestor, trimming one component per ENOENT.
    while (stat(strExisting.c_str(), &st) != 0) {
        if (errno != ENOENT || strExisting.size() <= 1)
            return errno;
        // The max keeps "/" when trimming "/a", instead of an empty string.
        strExisting.resize(std::max<std::size_t>(strExisting.rfind('/'), 1));
    }
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // AT_EACCESS checks the effective ids; adding entries needs both write and search rights.
    if (faccessat(AT_FDCWD, strExisting.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    // When the directory still does not exist after creation was asked for, the remembered mkdir
    // error explains why. Without bMake, a missing directory under a usable ancestor counts as
    // usable.
    return bMake && strExisting != strDir ? nMade : 0;
}

} // namespace

std::string GetModuleDirectory() {
    std::error_code error;
    // On failure the error_code form returns an empty path, so rfind finds nothing and the result
    // is empty.
    const std::string strExe = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::size_t nSlash = strExe.rfind('/');
    // The slash is kept, e.g. "/usr/lib/tolvesk/game" gives "/usr/lib/tolvesk/".
    return nSlash == std::string::npos ? std::string() : strExe.substr(0, nSlash + 1);
}

std::string GetSettingsPath() {
    // Skips kFileName's leading slash, since the directory already ends with one.
    return GetModuleDirectory() + (kFileName + 1);
}

// Order is the preference order GetUserSettingsPath follows; a relative XDG_DATA_HOME is ignored.
std::vector<std::string> GetUserSettingsPaths() {
    std::vector<std::string> astrPaths;
    const char* pszData = std::getenv("XDG_DATA_HOME");
    if (pszData && pszData[0] == '/')
        astrPaths.push_back(pszData + std::string(kAppDir) + kFileName);
    const std::string strHome = HomeDirectory();
    if (!strHome.empty())
        astrPaths.push_back(strHome + "/.local/share" + kAppDir + kFileName);
    return astrPaths;
}

std::string GetUserSettingsPath(bool bMake, std::string* pNote) {
    std::string strNote;
    const auto note = [&](const std::string& str) {
        strNote += (strNote.empty() ? "" : "; ") + str;
    };
    for (const std::string& strPath : GetUserSettingsPaths()) {
        const std::string strDir = strPath.substr(0, strPath.rfind('/'));
        const int nWhy = UsableDirectory(strDir, bMake);
        if (nWhy == 0) {
            // The note is set only when an earlier candidate failed; a first-choice success leaves
            // *pNote untouched.
            if (pNote && !strNote.empty())
                *pNote = strNote + "; the player's file is " + strPath;
            return strPath;
        }
        note(strDir + " cannot be used (" + std::strerror(nWhy) + ")");
    }
    // With no XDG_DATA_HOME and no home there were no candidates, and this is the only note.
    if (HomeDirectory().empty())
        note("there is no home directory");
    if (pNote)
        *pNote = strNote;
    return std::string();
}

bool IsInstalledPlace(const std::string& strModuleDir, const std::string& strBuildDir,
                      const std::string& strPrefix, const std::string& strProgramDir) {
    // Matches whole path components: "/usr/local" is under "/usr", "/usrx" is not. An empty
    // directory never matches, so an empty build dir excludes nothing.
    const auto under = [](const std::string& strPath, const std::string& strDir) {
        return !strDir.empty() && strPath.compare(0, strDir.size(), strDir) == 0 &&
               (strPath.size() == strDir.size() || strPath[strDir.size()] == '/');
    };
    const bool bSystemPrefix = under(strPrefix, "/usr") || under(strPrefix, "/opt");
    // E.g. module dir "/usr/lib/tolvesk/" with program dir "lib/tolvesk" ends with
    // "/lib/tolvesk/". An empty module dir always fails.
    return bSystemPrefix && !under(strModuleDir, strBuildDir) &&
           strModuleDir.ends_with("/" + strProgramDir + "/");
}

bool IsInstalledProgram() {
    return IsInstalledPlace(GetModuleDirectory(), TOLVESK_BUILD_DIR, TOLVESK_INSTALL_PREFIX,
                            TOLVESK_PROGRAM_DIR);
}
