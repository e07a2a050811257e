#include "store/HighScores.h"

#include <algorithm>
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

bool CHighScores::IsInstalled() const {
    return m_strSettingsPath.empty() ? IsInstalledProgram() : m_bTestInstalled;
}

void CHighScores::SetSettingsPath(const std::string& strPath, bool bInstalled) {
    std::lock_guard<std::mutex> hold(m_mx);
    m_strSettingsPath = strPath;
    m_bTestInstalled = bInstalled;
    m_bBaseKnown = false;
}

void CHighScores::Tell(const std::string& strLine) {
    if (strLine == m_strTold)
        return;
    m_strTold = strLine;
    std::fprintf(stderr, "tolvesk: %s\n", strLine.c_str());
}

int CHighScores::Load() {
    std::lock_guard<std::mutex> hold(m_mx);
    const std::string strPrimary = GetPrimaryPath();
    std::string strBytes;
    int nRead = CSafeFile::Read(strPrimary, strBytes);
    const std::string strFile = ChooseSettingsFile(strPrimary, IsInstalled());
    if (IsLeftAlone(nRead))
        Tell(strPrimary + " is " + CSafeFile::Describe(nRead) +
             "; it is left as it is and the scores are saved in " + strFile);
    // Until the player's file exists, the one beside the executable gives the first load.
    struct stat st;
    if (strFile != strPrimary && !strFile.empty() && stat(strFile.c_str(), &st) == 0)
        nRead = CSafeFile::Read(strFile, strBytes);
    const CIniText text(UsableSettingsText(nRead, std::move(strBytes)));
    for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
        m_anScore[nSlot] = ParseScore(text.Read(kSection, KeyOf(nSlot)));
        m_anBase[nSlot] = m_anScore[nSlot];
    }
    m_bBaseKnown = true;
    return 1;
}

std::string CHighScores::Merge(const std::string& strOld, const int32_t* pnMine,
                               int32_t* pnSaved) const {
    CIniText text(strOld);
    for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
        const std::string strNow = text.Read(kSection, KeyOf(nSlot));
        const int32_t nNow = ParseScore(strNow);
        const int32_t nMine = pnMine[nSlot];
        const int32_t nBase = m_anBase[nSlot];
        // What the file holds stays where we did not change the score since we read it;
        // where another game changed it too, the higher one stays.
        const bool bFileHasIt = m_bBaseKnown && !strNow.empty();
        int32_t nSave = nMine;
        if (bFileHasIt && nMine == nBase)
            nSave = nNow;
        else if (bFileHasIt && nNow != nBase)
            nSave = std::max(nMine, nNow);
        pnSaved[nSlot] = nSave;
        if (!bFileHasIt || nSave != nNow) {
            char szValue[16];
            std::snprintf(szValue, sizeof szValue, "%d", nSave);
            text.Write(kSection, KeyOf(nSlot), szValue, CProfileFile::kKeepComment);
        }
    }
    return text.GetBytes();
}

int CHighScores::SaveTo(const std::string& strFile, const std::string& strSeed,
                        const int32_t* pnMine, int32_t* pnSaved) const {
    return CSafeFile::Update(strFile, [&](const std::string& strOld) {
        return Merge(strOld.empty() ? strSeed : strOld, pnMine, pnSaved);
    });
}

int CHighScores::Save() {
    std::lock_guard<std::mutex> hold(m_mx);
    const std::string strPrimary = GetPrimaryPath();
    std::string strFile = ChooseSettingsFile(strPrimary, IsInstalled());
    int32_t anSaved[kSlots] = {};
    int32_t anMine[kSlots] = {};
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        anMine[nSlot] = m_anScore[nSlot];
    int nResult = strFile == strPrimary ? SaveTo(strFile, std::string(), anMine, anSaved) : 0;
    if (nResult == CSafeFile::kNoUndo) {
        Tell(strPrimary + " can only be rewritten in place and " + CSafeFile::Describe(nResult) +
             "; the scores are saved in " + GetUserSettingsPath());
        strFile = GetUserSettingsPath();
    }
    if (strFile.empty()) {
        Tell("cannot save the scores: " + strPrimary +
             " cannot be written and there is no home directory");
        return 1;
    }
    if (strFile != strPrimary) {
        CSafeFile::MakeParentDirectories(strFile);
        // The install's file, its other lines and comments, seeds the player's copy when
        // it can be read whole; else the player's file starts with the scores alone.
        std::string strSeed;
        struct stat st;
        if (stat(strFile.c_str(), &st) != 0 && CSafeFile::Read(strPrimary, strSeed) != 0)
            strSeed.clear();
        nResult = SaveTo(strFile, strSeed, anMine, anSaved);
    }
    if (nResult == 0) {
        // Both files and the window now show the scores that were saved.
        for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
            m_anBase[nSlot] = anSaved[nSlot];
            if (anSaved[nSlot] != anMine[nSlot] && m_anScore[nSlot] == anMine[nSlot])
                m_anScore[nSlot] = anSaved[nSlot];
        }
        m_bBaseKnown = true;
    } else if (CSafeFile::LeftUnchanged(nResult)) {
        Tell("cannot save the scores to " + strFile + ": " + CSafeFile::Describe(nResult));
    } else {
        Tell("the scores could not be saved to " + strFile + ": " + CSafeFile::Describe(nResult));
    }
    return 1;
}
