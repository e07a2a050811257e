// A save killed at any moment leaves the old file or the new one, whole.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "store/ProfileFile.h"
#include "tests/TestSupport.h"

namespace {

constexpr int kKills = 60;

// Big enough that a kill often lands in the middle of writing it.
std::string SettingsWith(long nScore) {
    static const std::string strPadding(64 * 1024, '.');
    return "; \x83\x6E\x83\x43\r\n[Score]\r\nScore1=" + std::to_string(nScore) + "  ;kept\r\n; " +
           strPadding + "\r\n[Other]\r\nName=x\r\n";
}

TEST(SettingsFault, KilledSavesNeverTearTheFile) {
    CTempDir dir;
    const std::string strPath = dir.File("Setting.ini");
    WriteWholeFile(strPath, SettingsWith(0));
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    long nLastSeen = 0;

    for (int nKill = 0; nKill < kKills; ++nKill) {
        int aReady[2];
        ASSERT_EQ(pipe(aReady), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CProfileFile file;
            file.m_strPath = strPath;
            std::string strValue;
            file.Read("Score", "Score1", strValue);
            [[maybe_unused]] const ssize_t nIgnored = write(aReady[1], "r", 1);
            for (long n = std::atol(strValue.c_str()) + 1;; ++n) {
                file.Write("Score", "Score1", std::to_string(n), CProfileFile::kKeepComment);
                [[maybe_unused]] const ssize_t nIgnored2 = write(aReady[1], "s", 1);
            }
        }
        // The kill counts from the child's first save on, however slow its start.
        char c;
        close(aReady[1]);
        ASSERT_EQ(read(aReady[0], &c, 1), 1);
        // Now and then the child saves at least once, so the file keeps changing.
        if (nKill % 4 == 0) {
            ASSERT_EQ(read(aReady[0], &c, 1), 1);
        }
        close(aReady[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);

        const std::string strNow = ReadWholeFile(strPath);
        const std::size_t nAt = strNow.find("Score1=");
        ASSERT_NE(nAt, std::string::npos) << "kill " << nKill;
        const long nScore = std::atol(strNow.c_str() + nAt + 7);
        ASSERT_EQ(strNow, SettingsWith(nScore)) << "kill " << nKill;
        ASSERT_GE(nScore, nLastSeen);
        nLastSeen = nScore;
    }
    EXPECT_GT(nLastSeen, 0);
}

} // namespace
