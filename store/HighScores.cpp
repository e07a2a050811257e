#include "store/HighScores.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "store/ProfileFile.h"

namespace {

constexpr const char* kAppDir = "tolvesk";
constexpr const char* kFileName = "Setting.ini";
constexpr mode_t kDataDirMode = 0700;

std::string KeyOf(int nSlot) {
    return "Score" + std::to_string(nSlot + 1);
}

bool Exists(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void MakeDirectories(const std::string& strPath) {
    for (std::size_t nSlash = strPath.find('/', 1); nSlash != std::string::npos;
         nSlash = strPath.find('/', nSlash + 1))
        mkdir(strPath.substr(0, nSlash).c_str(), kDataDirMode);
}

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

CHighScores* CHighScores::GetInstance() {
    static CHighScores* const s_pInstance = new CHighScores;
    return s_pInstance;
}

int32_t CHighScores::ParseScore(const std::string& strText) {
    std::size_t i = 0;
    while (i < strText.size() && IsCSpace(strText[i]))
        ++i;
    bool bNegative = false;
    if (i < strText.size() && (strText[i] == '+' || strText[i] == '-')) {
        bNegative = strText[i] == '-';
        ++i;
    }
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    int64_t nValue = 0;
    for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i) {
        nValue = nValue * 10 + (strText[i] - '0');
        if (nValue > kLimit)
            nValue = kLimit;
    }
    if (bNegative)
        return static_cast<int32_t>(-nValue);
    return static_cast<int32_t>(nValue > INT32_MAX ? INT32_MAX : nValue);
}

std::string CHighScores::GetUserSettingsPath() {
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
    return strBase + "/" + kAppDir + "/" + kFileName;
}

std::string CHighScores::GetPrimaryPath() const {
    return m_strSettingsPath.empty() ? GetSettingsPath() : m_strSettingsPath;
}

int CHighScores::Load() {
    CProfileFile file;
    file.m_strPath = GetPrimaryPath();
    if (!CProfileFile::CanWrite(file.m_strPath)) {
        const std::string strUser = GetUserSettingsPath();
        if (!strUser.empty() && Exists(strUser))
            file.m_strPath = strUser;
    }
    for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
        std::string strValue;
        file.Read(kSection, KeyOf(nSlot), strValue);
        m_anScore[nSlot] = ParseScore(strValue);
    }
    return 1;
}

int CHighScores::Save() {
    CProfileFile file;
    const std::string strPrimary = GetPrimaryPath();
    file.m_strPath = strPrimary;
    if (!CProfileFile::CanWrite(strPrimary)) {
        const std::string strUser = GetUserSettingsPath();
        if (!strUser.empty()) {
            MakeDirectories(strUser);
            // The read-only file's other lines and comments carry over to the copy.
            if (!Exists(strUser) && Exists(strPrimary)) {
                std::string strBytes;
                if (CProfileFile::ReadContents(strPrimary, strBytes) == 0)
                    CProfileFile::ReplaceContents(strUser, strBytes);
            }
            file.m_strPath = strUser;
        }
    }
    for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
        char szValue[16];
        std::snprintf(szValue, sizeof szValue, "%d", m_anScore[nSlot].Get());
        file.Write(kSection, KeyOf(nSlot), szValue, CProfileFile::kKeepComment);
    }
    return 1;
}
