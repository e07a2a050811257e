// Any bytes as Setting.ini: reading never fails badly, and a write puts in exactly its
// entry, leaves the other sections alone and, written twice, changes nothing more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "store/HighScores.h"
#include "store/ProfileFile.h"
#include "store/SafeFile.h"

namespace {

std::string g_strDir;

void RemoveScratch() {
    unlink((g_strDir + "/Setting.ini").c_str());
    rmdir(g_strDir.c_str());
}

const std::string& ScratchFile() {
    static const std::string strPath = [] {
        // Memory-backed where we can: every write is flushed to disk.
        const char* pszBase = std::getenv("TMPDIR");
        if (!pszBase || !pszBase[0])
            pszBase = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string strTemplate = std::string(pszBase) + "/tolvesk-fuzz-XXXXXX";
        if (!mkdtemp(strTemplate.data()))
            std::abort();
        g_strDir = strTemplate;
        std::atexit(RemoveScratch);
        return g_strDir + "/Setting.ini";
    }();
    return strPath;
}

void Require(bool bOk, const char* pszWhat) {
    if (!bOk) {
        std::fprintf(stderr, "broken: %s\n", pszWhat);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string& strPath = ScratchFile();
    std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    Require(CSafeFile::Replace(strPath, strBytes) == 0, "scratch file written");

    // The input's size picks the flag and the spelling of the names, so every file of
    // the corpus stays a plain settings file.
    static const char* const apszKeys[] = {"Score1", "sCORE1", "Score5"};
    const int nFlag = static_cast<int>(nSize % 3);
    const std::string strKey = apszKeys[(nSize / 3) % 3];
    const std::string strSection = nSize % 2 ? "Score" : "SCORE";

    CProfileFile file;
    file.m_strPath = strPath;
    std::string strOld;
    const int nRead = file.Read(strSection, strKey, strOld);
    Require((nRead == 0) == !strOld.empty(), "result agrees with the value");
    Require(strOld.size() <= CProfileFile::kMaxValueBytes, "value cut to 399 bytes");
    CHighScores::ParseScore(strOld);
    std::string strOtherBefore;
    file.Read("Other", "Name", strOtherBefore);

    Require(file.Write(strSection, strKey, "123", nFlag) == 0, "write succeeds");
    std::string strExpected = "123";
    const std::size_t nComment = strOld.find(';');
    if (nFlag == CProfileFile::kKeepComment && nComment != std::string::npos)
        strExpected += "  " + strOld.substr(nComment);
    strExpected = strExpected.substr(0, CProfileFile::kMaxValueBytes);
    std::string strNew;
    Require(file.Read(strSection, strKey, strNew) == 0, "entry there after the write");
    Require(strNew == strExpected, "entry reads back as written");
    std::string strOtherAfter;
    file.Read("Other", "Name", strOtherAfter);
    Require(strOtherAfter == strOtherBefore, "other section untouched");

    std::string strOnce;
    CSafeFile::Read(strPath, strOnce);
    if (strExpected.size() < CProfileFile::kMaxValueBytes) {
        Require(file.Write(strSection, strKey, "123", nFlag) == 0, "second write succeeds");
        std::string strTwice;
        CSafeFile::Read(strPath, strTwice);
        Require(strTwice == strOnce, "a second write changes nothing");
    }
    return 0;
}
