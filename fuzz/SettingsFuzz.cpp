// Any bytes as Setting.ini, with a section, key and value drawn from them: reading never
// fails badly; a write changes only its own entry's line (or adds lines), reads back as
// written less the trimming the format implies, keeps the file's mode, leaves no
// temporary file and, done again, changes nothing; and a save of the high-score table
// with every score changed leaves the bytes of five writes in a row. A UTF-16 file is
// looked at as the text it holds, and given names and values in ASCII, which it holds
// as they are.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "store/HighScores.h"
#include "store/IniText.h"
#include "store/ProfileFile.h"
#include "store/ReplaceFile.h"

namespace {

std::string g_strDir;

void RemoveScratch() {
    unlink((g_strDir + "/Setting.ini").c_str());
    unlink((g_strDir + "/Writes.ini").c_str());
    rmdir((g_strDir + "/data").c_str());
    rmdir(g_strDir.c_str());
}

const std::string& ScratchDir() {
    static const std::string strDir = [] {
        // Memory-backed where we can: every write is flushed to disk.
        const char* pszBase = std::getenv("TMPDIR");
        if (!pszBase || !pszBase[0])
            pszBase = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string strTemplate = std::string(pszBase) + "/tolvesk-fuzz-XXXXXX";
        if (!mkdtemp(strTemplate.data()))
            std::abort();
        g_strDir = strTemplate;
        std::atexit(RemoveScratch);
        // The table also reads the player's own file: one that stays empty, not the real one.
        setenv("XDG_DATA_HOME", (g_strDir + "/data").c_str(), 1);
        return g_strDir;
    }();
    return strDir;
}

void Require(bool bOk, const char* pszWhat) {
    if (!bOk) {
        std::fprintf(stderr, "broken: %s\n", pszWhat);
        std::abort();
    }
}

std::string ReadAll(const std::string& strPath) {
    std::string strBytes;
    Require(CReplaceFile::Read(strPath, strBytes) == 0, "scratch file read");
    return strBytes;
}

// What a reader makes of a value as written.
std::string AsRead(std::string_view text) {
    return std::string(CIniText::EntryValue(text));
}

int Replace(const std::string& strPath, const std::string& strBytes) {
    return CReplaceFile::Update(strPath, [&](const std::string&) { return strBytes; });
}

// Up to nMax bytes of the input from nAt on, without the characters in pszNot and without
// blanks at either end: a name the format can hold (in ASCII for a UTF-16 file).
std::string Draw(std::string_view input, std::size_t nAt, std::size_t nMax, const char* pszNot) {
    const bool bAscii = CIniText::IsUtf16(input);
    std::string strText;
    for (std::size_t i = nAt; i < input.size() && strText.size() < nMax; ++i) {
        const char c = bAscii ? static_cast<char>(input[i] & 0x7F) : input[i];
        if (c == '\0' || std::string_view(pszNot).find(c) != std::string_view::npos)
            continue;
        strText += c;
    }
    return std::string(CIniText::Trim(strText));
}

// The text's lines, each with its ending, split as the settings text splits them.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> astrLines;
    while (!text.empty()) {
        std::size_t nEnd = text.find_first_of("\r\n");
        if (nEnd != std::string_view::npos)
            nEnd += text.substr(nEnd, 2) == "\r\n" ? 2 : 1;
        else
            nEnd = text.size();
        astrLines.emplace_back(text.substr(0, nEnd));
        text.remove_prefix(nEnd);
    }
    return astrLines;
}

// Whether the line is an entry of the key (names match without regard to ASCII case).
bool IsEntryOf(std::string_view line, const std::string& strKey) {
    const std::string_view name = CIniText::Trim(line.substr(0, line.find_first_of("=\r\n")));
    return name.size() == strKey.size() &&
           std::equal(name.begin(), name.end(), strKey.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string OtherFiles() {
    std::string strNames;
    if (DIR* pDir = opendir(ScratchDir().c_str())) {
        while (const dirent* pEntry = readdir(pDir)) {
            const std::string_view name = pEntry->d_name;
            if (name != "." && name != ".." && name != "Setting.ini" && name != "Writes.ini")
                strNames += std::string(name) + " ";
        }
        closedir(pDir);
    }
    return strNames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string strPath = ScratchDir() + "/Setting.ini";
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    Require(Replace(strPath, strBytes) == 0, "scratch file written");
    const mode_t mode = nSize % 2 ? 0640 : 0604;
    Require(chmod(strPath.c_str(), mode) == 0, "mode set");

    // The input picks the names, the value and the flag; the game's own names stay
    // among the choices, so every file of the corpus is also read as the game reads it.
    const int nFlag = static_cast<int>(nSize % 3);
    std::string strSection =
        nSize % 5 < 2 ? (nSize % 2 ? "Score" : "SCORE") : Draw(strBytes, nSize / 3, 12, "\r\n]");
    if (strSection.empty() || strSection.front() == '[')
        strSection = "Score";
    std::string strKey = nSize % 7 < 3 ? (nSize % 7 == 0 ? "Score1" : "sCORE5")
                                       : Draw(strBytes, nSize / 2, 12, "\r\n=");
    if (strKey.empty() || strKey.front() == '[' || strKey.front() == ';')
        strKey = "Score1";
    const std::string strValue = Draw(strBytes, nSize / 5, 24 + nSize % 500, "\r\n");

    CProfileFile file;
    file.m_strPath = strPath;
    std::string strOld;
    const int nRead = file.Read(strSection, strKey, strOld);
    Require((nRead == 0) == !strOld.empty(), "result agrees with the value");
    Require(strOld.size() <= CProfileFile::kMaxValueBytes, "value cut to 399 bytes");

    Require(file.Write(strSection, strKey, strValue, nFlag) == 0, "write succeeds");
    const std::string strOnce = ReadAll(strPath);
    struct stat st;
    Require(stat(strPath.c_str(), &st) == 0 && (st.st_mode & 07777) == mode, "mode kept");
    Require(OtherFiles().empty(), "no temporary file left");

    // Every line the write does not own survives byte for byte: what differs lies
    // within one line of the old file (of its text, for a UTF-16 file).
    const std::string strText = CIniText(strBytes).GetText();
    const std::string strTextOnce = CIniText(strOnce).GetText();
    Require(CIniText(strOnce).GetBytes() == strOnce, "the file's encoding holds the text");
    std::size_t nPrefix = 0;
    while (nPrefix < strText.size() && nPrefix < strTextOnce.size() &&
           strText[nPrefix] == strTextOnce[nPrefix])
        ++nPrefix;
    std::size_t nSuffix = 0;
    while (nSuffix < strText.size() - nPrefix && nSuffix < strTextOnce.size() - nPrefix &&
           strText[strText.size() - 1 - nSuffix] == strTextOnce[strTextOnce.size() - 1 - nSuffix])
        ++nSuffix;
    Require(strText.substr(nPrefix, strText.size() - nPrefix - nSuffix).find_first_of("\r\n") ==
                std::string::npos,
            "other lines untouched");
    // ... and line by line: the lines before and after the edit are the old file's own,
    // and what they leave of it is nothing, the entry's own line, or a last line without
    // an ending.
    const std::vector<std::string> astrOld = Lines(strText);
    const std::vector<std::string> astrNow = Lines(strTextOnce);
    std::size_t nSame = 0;
    while (nSame < astrOld.size() && nSame < astrNow.size() && astrOld[nSame] == astrNow[nSame])
        ++nSame;
    std::size_t nSameEnd = 0;
    while (nSameEnd < astrOld.size() - nSame && nSameEnd < astrNow.size() - nSame &&
           astrOld[astrOld.size() - 1 - nSameEnd] == astrNow[astrNow.size() - 1 - nSameEnd])
        ++nSameEnd;
    const std::size_t nGone = astrOld.size() - nSame - nSameEnd;
    Require(nGone == 0 ||
                (nGone == 1 && (IsEntryOf(astrOld[nSame], strKey) ||
                                (nSame + 1 == astrOld.size() &&
                                 astrOld[nSame].find_first_of("\r\n") == std::string::npos))),
            "every other line kept with its ending");

    std::string strWritten = strValue;
    const std::size_t nComment = strOld.find(';');
    if (nFlag == CProfileFile::kKeepComment && nComment != std::string::npos)
        strWritten += "  " + strOld.substr(nComment);
    std::string strNew;
    file.Read(strSection, strKey, strNew);
    Require(strNew == AsRead(strWritten), "entry reads back as written");

    if (strNew == strWritten &&
        (nFlag != CProfileFile::kKeepComment || strValue.find(';') == std::string::npos)) {
        Require(file.Write(strSection, strKey, strValue, nFlag) == 0, "second write succeeds");
        Require(ReadAll(strPath) == strOnce, "a second write changes nothing");
    }

    // The table's save: one read and one replace, the bytes of five writes.
    const std::string strWrites = ScratchDir() + "/Writes.ini";
    Require(Replace(strPath, strBytes) == 0, "scratch file written again");
    Require(Replace(strWrites, strBytes) == 0, "second scratch file written");
    CHighScores& table = *CHighScores::GetInstance();
    table.SetSettingsPath(strPath);
    table.Load();
    for (int nSlot = 0; nSlot < CHighScores::kSlots; ++nSlot)
        table.SetScore(nSlot, table.GetScore(nSlot) ^ 1);
    table.Save();
    CProfileFile writes;
    writes.m_strPath = strWrites;
    for (int nSlot = 0; nSlot < CHighScores::kSlots; ++nSlot)
        writes.Write(CHighScores::kSection, "Score" + std::to_string(nSlot + 1),
                     std::to_string(table.GetScore(nSlot)), CProfileFile::kKeepComment);
    Require(ReadAll(strPath) == ReadAll(strWrites), "a save is five writes");
    return 0;
}
