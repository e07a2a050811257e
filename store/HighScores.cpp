#include "store/HighScores.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>

#include "store/IniText.h"
#include "store/ProfileFile.h"
#include "store/SafeFile.h"
#include "store/SettingsPlace.h"

namespace {

std::string KeyOf(int nSlot) {
    return "Score" + std::to_string(nSlot + 1);
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A file we do not rewrite at all, however its modes look.
bool IsLeftAlone(int nRead) {
    return nRead == CSafeFile::kNotRegular || nRead == CSafeFile::kTooLarge;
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
    return ::GetUserSettingsPath();
}

std::string CHighScores::GetPrimaryPath() const {
    return m_strSettingsPath.empty() ? GetSettingsPath() : m_strSettingsPath;
}

void CHighScores::Tell(const std::string& strLine) {
    if (strLine == m_strTold)
        return;
    m_strTold = strLine;
    std::fprintf(stderr, "tolvesk: %s\n", strLine.c_str());
}

int CHighScores::Load() {
    const std::string strPrimary = GetPrimaryPath();
    std::string strBytes;
    int nRead = CSafeFile::Read(strPrimary, strBytes);
    const bool bLeftAlone = IsLeftAlone(nRead);
    const std::string strUser = ::GetUserSettingsPath();
    if (bLeftAlone)
        Tell(strPrimary + " is " + CSafeFile::Describe(nRead) +
             "; it is left as it is and the scores are saved in " + strUser);
    if (bLeftAlone || !CSafeFile::CanWrite(strPrimary)) {
        struct stat st;
        if (!strUser.empty() && stat(strUser.c_str(), &st) == 0)
            nRead = CSafeFile::Read(strUser, strBytes);
    }
    const CIniText text(UsableSettingsText(nRead, std::move(strBytes)));
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        m_anScore[nSlot] = ParseScore(text.Read(kSection, KeyOf(nSlot)));
    return 1;
}

int CHighScores::Save() {
    const std::string strPrimary = GetPrimaryPath();
    std::string strTarget = strPrimary;
    std::string strBytes;
    int nRead = CSafeFile::Read(strPrimary, strBytes);
    if (IsLeftAlone(nRead) || !CSafeFile::CanWrite(strPrimary)) {
        const std::string strUser = ::GetUserSettingsPath();
        if (strUser.empty()) {
            Tell("cannot save the scores: " + strPrimary +
                 " cannot be written and there is no home directory");
            return 1;
        }
        strTarget = strUser;
        CSafeFile::MakeParentDirectories(strUser);
        std::string strUserBytes;
        const int nUser = CSafeFile::Read(strUser, strUserBytes);
        // The install's file, its other lines and comments, seeds the player's copy.
        if (nUser == CSafeFile::kMissing) {
            strBytes = UsableSettingsText(nRead, std::move(strBytes));
            nRead = 0;
        } else {
            strBytes = std::move(strUserBytes);
            nRead = nUser;
        }
    }
    if (nRead != 0 && nRead != CSafeFile::kMissing) {
        Tell("cannot save the scores to " + strTarget + ": " + CSafeFile::Describe(nRead));
        return 1;
    }
    CIniText text(std::move(strBytes));
    for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
        char szValue[16];
        std::snprintf(szValue, sizeof szValue, "%d", m_anScore[nSlot].Get());
        text.Write(kSection, KeyOf(nSlot), szValue, CProfileFile::kKeepComment);
    }
    const int nResult = CSafeFile::Replace(strTarget, text.GetBytes());
    if (nResult != 0)
        Tell("cannot save the scores to " + strTarget + ": " + CSafeFile::Describe(nResult));
    return 1;
}
