#include "store/SettingsPlace.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "store/SafeFile.h"

namespace {

constexpr const char* kAppDir = "tolvesk";
constexpr const char* kFileName = "Setting.ini";

std::string HomeDirectory() {
    const char* pszHome = std::getenv("HOME");
    if (pszHome && pszHome[0] == '/')
        return pszHome;
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd* pResult = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &pResult) == 0 && pResult &&
        pResult->pw_dir && pResult->pw_dir[0] == '/')
        return pResult->pw_dir;
    return std::string();
}

} // namespace

std::string GetModuleDirectory() {
    const std::string strExe = CSafeFile::ReadLinkTarget("/proc/self/exe");
    const std::size_t nSlash = strExe.rfind('/');
    return nSlash == std::string::npos ? std::string() : strExe.substr(0, nSlash + 1);
}

std::string GetSettingsPath() {
    return GetModuleDirectory() + kFileName;
}

std::string GetUserDataDirectory() {
    const char* pszData = std::getenv("XDG_DATA_HOME");
    std::string strBase;
    if (pszData && pszData[0] == '/') {
        strBase = pszData;
    } else {
        const std::string strHome = HomeDirectory();
        if (strHome.empty())
            return std::string();
        strBase = strHome + "/.local/share";
    }
    return strBase + "/" + kAppDir;
}

std::string GetUserSettingsPath() {
    const std::string strDir = GetUserDataDirectory();
    return strDir.empty() ? std::string() : strDir + "/" + kFileName;
}

bool IsInstalledPlace(const std::string& strModuleDir, const std::string& strBuildDir,
                      const std::string& strPrefix, const std::string& strProgramDir) {
    const auto under = [](const std::string& strPath, const std::string& strDir) {
        return !strDir.empty() && strPath.compare(0, strDir.size(), strDir) == 0 &&
               (strPath.size() == strDir.size() || strPath[strDir.size()] == '/');
    };
    const bool bSystemPrefix = under(strPrefix, "/usr") || under(strPrefix, "/opt");
    return bSystemPrefix && !under(strModuleDir, strBuildDir) &&
           strModuleDir.ends_with("/" + strProgramDir + "/");
}

bool IsInstalledProgram() {
    return IsInstalledPlace(GetModuleDirectory(), TOLVESK_BUILD_DIR, TOLVESK_INSTALL_PREFIX,
                            TOLVESK_PROGRAM_DIR);
}

std::string ChooseSettingsFile(const std::string& strBeside, bool bInstalled) {
    struct stat st;
    const bool bAbsent = lstat(strBeside.c_str(), &st) != 0;
    // A link to nothing, a FIFO, a device, a directory or an oversized file stays as it is.
    const bool bSettingsFile =
        bAbsent || (stat(strBeside.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<std::size_t>(st.st_size) <= CSafeFile::kMaxBytes);
    if (!bInstalled && bSettingsFile && CSafeFile::CanWrite(strBeside))
        return strBeside;
    return GetUserSettingsPath();
}
