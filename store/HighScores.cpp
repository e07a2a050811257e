/*
 * Keeps the best score of each of kSlots slots, read from every file a save may have gone to, and
 * saves them beside the program or in the player's own file. Load reads each file by path into
 * m_Files, which then serves as the base a later Save compares against, and sets m_anScore to the
 * best of them all. Save merges slot by slot against that base. Load and Save hold m_mx for their
 * whole run; SetSettingsPath forgets the base, so a Save before the next Load writes this game's
 * scores outright.
 */
#include "store/HighScores.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sys/stat.h>

#include "store/ProfileFile.h"
#include "store/ReplaceFile.h"
#include "store/SettingsPlace.h"

namespace {

// Slot 0 is "Score1".
std::string KeyOf(int nSlot) {
    return "Score" + std::to_string(nSlot + 1);
}

// The characters C's isspace takes in the C locale, fixed here so the locale the program sets
// cannot change how a score is read.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

CHighScores* CHighScores::GetInstance() {
    static CHighScores* const s_pInstance = new CHighScores;
    return s_pInstance;
}

int32_t CHighScores::ParseScore(const std::string& strText) {
    // Reads like atoi but clamps: leading white space, one sign, then digits up to the first other
    // character. "" gives 0, " +42x" gives 42, "99999999999" gives 2147483647 and "-99999999999"
    // gives INT32_MIN.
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
    for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i)
        nValue = std::min(nValue * 10 + (strText[i] - '0'), kLimit);
    if (bNegative)
        return static_cast<int32_t>(-nValue);
    return static_cast<int32_t>(std::min<int64_t>(nValue, INT32_MAX));
}

void CHighScores::SetSettingsPath(const std::string& strPath, bool bInstalled) {
    std::lock_guard<std::mutex> hold(m_mx);
    m_strSettingsPath = strPath;
    m_bTestInstalled = bInstalled;
    m_bBaseKnown = false;
    m_Files.clear();
}

void CHighScores::Tell(const std::string& strLine) {
    // Only a line equal to the one told last is held back; an older line is told again once
    // another has come between.
    if (strLine == m_strTold)
        return;
    m_strTold = strLine;
    std::fprintf(stderr, "tolvesk: %s\n", strLine.c_str());
}

void CHighScores::Remember(const std::string& strPath, const CIniText& text) {
    SFileScores& file = m_Files[strPath];
    for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
        const std::string strValue = text.Read(kSection, KeyOf(nSlot));
        // A missing key or an empty value counts as no score, and its value parses to 0.
        file.abHas[nSlot] = !strValue.empty();
        file.anScore[nSlot] = ParseScore(strValue);
    }
}

// The highest score in the slot among files that have one, or nNone when none has: files with 50,
// nothing and 70 give 70.
int32_t CHighScores::Best(int nSlot, int32_t nNone) const {
    int32_t nBest = nNone;
    bool bAny = false;
    for (const auto& [strPath, file] : m_Files) {
        if (file.abHas[nSlot])
            nBest = bAny ? std::max(nBest, file.anScore[nSlot]) : file.anScore[nSlot];
        bAny = bAny || file.abHas[nSlot];
    }
    return nBest;
}

int CHighScores::Load() {
    std::lock_guard<std::mutex> hold(m_mx);
    const std::string strPrimary =
        m_strSettingsPath.empty() ? GetSettingsPath() : m_strSettingsPath;
    // Every file a save may have gone to counts.
    std::vector<std::string> astrFiles = GetUserSettingsPaths();
    // The primary file goes first, so it is the one read and warned about even when the user paths
    // name it too; a path seen before is skipped.
    astrFiles.insert(astrFiles.begin(), strPrimary);
    m_Files.clear();
    for (const std::string& strPath : astrFiles) {
        if (m_Files.count(strPath))
            continue;
        CProfileFile file;
        file.m_strPath = strPath;
        CIniText text;
        const int nRead = file.ReadText(text);
        // Only the primary's problems are told, and only the kinds that leave the file in place.
        // Any other failed read counts as a file with no scores.
        if (strPath == strPrimary &&
            (nRead == CReplaceFile::kNotRegular || nRead == CReplaceFile::kTooLarge ||
             nRead == CReplaceFile::kForeignLink)) {
            const std::string strUser = GetUserSettingsPath();
            Tell(strPath + " is " + CReplaceFile::Describe(nRead) + "; it is left as it is and " +
                 (strUser.empty() ? "the scores cannot be saved"
                                  : "the scores are saved in " + strUser));
        }
        Remember(strPath, text);
    }
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        m_anScore[nSlot] = Best(nSlot, 0);
    m_bBaseKnown = true;
    return 1;
}

int CHighScores::SaveTo(const std::string& strPath, const std::string& strSeed,
                        const int32_t* pnMine) {
    CProfileFile file;
    file.m_strPath = strPath;
    SFileScores saved;
    const int nResult = file.Update([&](CIniText& text) {
        if (text.GetText().empty() && !strSeed.empty())
            text = CIniText(strSeed);
        for (int nSlot = 0; nSlot < kSlots; ++nSlot) {
            const std::string strNow = text.Read(kSection, KeyOf(nSlot));
            const int32_t nNow = ParseScore(strNow);
            const int32_t nBase = m_Files[strPath].anScore[nSlot];
            // What the file holds stays where we did not change the score since we read
            // it; where another game changed it too, the higher one stays.
            const bool bFileHasIt = m_bBaseKnown && !strNow.empty();
            int32_t nSave = pnMine[nSlot];
            // With a base of 100: mine 100 and file 120 keeps 120; mine 150 and file 100 writes
            // 150; mine 110 and file 120 gives 120. Before any Load, or where the key is missing,
            // mine is written as it is.
            if (bFileHasIt && pnMine[nSlot] == nBase)
                nSave = nNow;
            else if (bFileHasIt && nNow != nBase)
                nSave = std::max(pnMine[nSlot], nNow);
            saved.anScore[nSlot] = nSave;
            saved.abHas[nSlot] = true;
            // Only a slot whose value changes, or that the file lacks, is written.
            if (!bFileHasIt || nSave != nNow)
                text.Write(kSection, KeyOf(nSlot), std::to_string(nSave), CIniText::kKeepComment);
        }
    });
    if (nResult == 0)
        m_Files[strPath] = saved;
    return nResult;
}

int CHighScores::Save() {
    std::lock_guard<std::mutex> hold(m_mx);
    const std::string strPrimary =
        m_strSettingsPath.empty() ? GetSettingsPath() : m_strSettingsPath;
    const bool bInstalled = m_strSettingsPath.empty() ? IsInstalledProgram() : m_bTestInstalled;
    int32_t anMine[kSlots] = {};
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        anMine[nSlot] = m_anScore[nSlot];
    // Beside the program where we may replace the file; else, or where that save fails, in
    // the player's own file. A file we may not replace is an install's usual case, no news.
    const int nBeside = bInstalled ? 0 : CReplaceFile::CanReplace(strPrimary);
    // -1 means no save beside the program was tried, so the fallback below runs.
    int nResult = !bInstalled && nBeside == 0 ? SaveTo(strPrimary, "", anMine) : -1;
    if (nResult != 0) {
        const std::string strWhy =
            bInstalled ? "an installed game never writes into its install"
                       : strPrimary + (nBeside ? " cannot be replaced (" : " did not take them (") +
                             CReplaceFile::Describe(nBeside ? nBeside : nResult) + ")";
        std::string strNote;
        const std::string strUser = GetUserSettingsPath(true, &strNote);
        if (!strNote.empty() && !strUser.empty())
            Tell(strNote);
        if (strUser.empty()) {
            Tell("cannot save the scores: " + strWhy +
                 ", and the player's own file has no place: " + strNote);
            return 1;
        }
        // Only a save that was tried and failed is told here.
        if (!bInstalled && nBeside == 0)
            Tell("cannot save the scores to " + strPrimary + ": " +
                 CReplaceFile::Describe(nResult) + "; saving them in " + strUser);
        // The file beside the program seeds a new player's file with its other lines,
        // where it can be read whole and the two fit within the read limit.
        std::string strSeed;
        struct stat st;
        // The seed is read only when the player's file does not exist yet, and is dropped whole
        // when that read fails.
        if (stat(strUser.c_str(), &st) != 0 && CReplaceFile::Read(strPrimary, strSeed) != 0)
            strSeed.clear();
        nResult = SaveTo(strUser, strSeed, anMine);
        // A seed that would make the file too large is dropped, and the scores alone are saved.
        if (nResult == CReplaceFile::kWouldBeTooLarge && !strSeed.empty())
            nResult = SaveTo(strUser, "", anMine);
        if (nResult != 0)
            Tell("cannot save the scores to " + strUser + ": " + CReplaceFile::Describe(nResult));
    }
    // The window shows the best the files now hold, unless a game changed it meanwhile.
    for (int nSlot = 0; nResult == 0 && nSlot < kSlots; ++nSlot) {
        if (m_anScore[nSlot] == anMine[nSlot])
            m_anScore[nSlot] = Best(nSlot, anMine[nSlot]);
    }
    m_bBaseKnown = m_bBaseKnown || nResult == 0;
    // Always 1; failures show only on standard error.
    return 1;
}
