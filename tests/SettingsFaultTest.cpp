// A save killed at any moment leaves the old file or the new one, whole, and the next
// save clears what the killed one left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/ProfileFile.h"
#include "store/SafeFile.h"
#include "tests/TestSupport.h"

namespace {

constexpr int kKills = 150;

// Big enough that a kill often lands in the middle of writing it. A comment whose
// letter and length change with the score shows any mix of two saves, and any cut.
std::string SettingsWith(long nScore) {
    const std::string strPadding(256 * 1024 + nScore % 7, static_cast<char>('a' + nScore % 26));
    return "; \x83\x6E\x83\x43\r\n[Score]\r\nScore1=" + std::to_string(nScore) + "  ;kept\r\n; " +
           strPadding + "\r\n[Other]\r\nName=x\r\n";
}

// Names in strDir that are not strKeep.
std::string OtherNames(const std::string& strDir, const std::string& strKeep) {
    std::string strNames;
    if (DIR* pDir = opendir(strDir.c_str())) {
        while (const dirent* pEntry = readdir(pDir)) {
            const std::string strName = pEntry->d_name;
            if (strName != "." && strName != ".." && strName != strKeep)
                strNames += strName + " ";
        }
        closedir(pDir);
    }
    return strNames;
}

// Kills saving processes at random moments; "" when the file was always whole.
std::string KillSaves(const std::string& strPath) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    long nLastSeen = 0;
    for (int nKill = 0; nKill < kKills; ++nKill) {
        int aReady[2];
        if (pipe(aReady) != 0)
            return "no pipe";
        const pid_t pid = fork();
        if (pid < 0)
            return "no fork";
        if (pid == 0) {
            CProfileFile file;
            file.m_strPath = strPath;
            std::string strValue;
            file.Read("Score", "Score1", strValue);
            [[maybe_unused]] const ssize_t nIgnored = write(aReady[1], "r", 1);
            for (long n = std::atol(strValue.c_str()) + 1;; ++n) {
                CSafeFile::Replace(strPath, SettingsWith(n));
                [[maybe_unused]] const ssize_t nIgnored2 = write(aReady[1], "s", 1);
            }
        }
        // The kill counts from the child's first save on, however slow its start.
        char c;
        close(aReady[1]);
        bool bStarted = read(aReady[0], &c, 1) == 1;
        // Now and then the child saves at least once, so the file keeps changing.
        if (bStarted && nKill % 4 == 0)
            bStarted = read(aReady[0], &c, 1) == 1;
        close(aReady[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        if (!bStarted)
            return "saving process did not start";

        // What the next start reads (and puts right, where a rewrite was cut short).
        std::string strNow;
        CSafeFile::Read(strPath, strNow);
        const std::size_t nAt = strNow.find("Score1=");
        const long nScore = nAt == std::string::npos ? -1 : std::atol(strNow.c_str() + nAt + 7);
        if (strNow != SettingsWith(nScore))
            return "torn at kill " + std::to_string(nKill) + ": " + strNow.substr(0, 60);
        if (nScore < nLastSeen)
            return "went back at kill " + std::to_string(nKill);
        nLastSeen = nScore;
    }
    if (nLastSeen == 0)
        return "no save ever finished";
    return "";
}

TEST(SettingsFault, KilledSavesNeverTearTheFile) {
    CTempDir dir;
    const std::string strPath = dir.File("Setting.ini");
    WriteWholeFile(strPath, SettingsWith(0));
    EXPECT_EQ(KillSaves(strPath), "");

    CProfileFile file;
    file.m_strPath = strPath;
    EXPECT_EQ(file.Write("Score", "Score1", "1", 0), 0);
    EXPECT_EQ(OtherNames(dir.Path(), "Setting.ini"), "") << "temporary files left behind";
}

// The file of an install whose directory we may not add to is rewritten in place, with
// an undo copy in the player's data directory; file modes bind only ordinary users.
TEST(SettingsFault, KilledInPlaceSavesNeverTearTheFile) {
    CTempDir dir;
    const std::string strInstall = dir.File("install");
    const std::string strPath = strInstall + "/Setting.ini";
    const std::string strData = dir.File("data");
    ASSERT_EQ(mkdir(strInstall.c_str(), 0755), 0);
    WriteWholeFile(strPath, SettingsWith(0));
    chmod(strPath.c_str(), 0666);
    chmod(strInstall.c_str(), 0555);
    const char* pszOldData = std::getenv("XDG_DATA_HOME");
    const std::string strOldData = pszOldData ? pszOldData : "";
    const auto [bRan, strFailure] = RunAsOrdinaryUser([&]() -> std::string {
        setenv("XDG_DATA_HOME", strData.c_str(), 1);
        if (CSafeFile::Replace(strPath, SettingsWith(0)) != 0 ||
            OtherNames(strInstall, "Setting.ini") != "")
            return "the directory took a temporary file: no in-place rewrite to test";
        std::string strFailure = KillSaves(strPath);
        CProfileFile file;
        file.m_strPath = strPath;
        if (file.Write("Score", "Score1", "1", 0) != 0)
            strFailure += "; last save failed";
        const std::string strLeft = OtherNames(strData + "/tolvesk", "");
        if (!strLeft.empty())
            strFailure += "; left in the data directory: " + strLeft;
        return strFailure;
    });
    pszOldData ? setenv("XDG_DATA_HOME", strOldData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

} // namespace
