// A save killed at any moment leaves the old file or the new one, whole, and the next
// save clears what the killed one left behind; a save that fails leaves the file as it
// was, and the best goes to the player's own file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <random>
#include <string_view>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/ProfileFile.h"
#include "store/ReplaceFile.h"
#include "tests/TestSupport.h"
#include "tests/fault/Probe.h"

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
                CReplaceFile::Update(strPath, [&](const std::string&) { return SettingsWith(n); });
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

        // What the next start reads.
        std::string strNow;
        CReplaceFile::Read(strPath, strNow);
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

// A new file takes its name by a rename that refuses to replace; where the file system
// cannot rename so (NFS), by a link, and no temporary name stays behind.
TEST(SettingsFault, ANewFileIsMadeWhereARenameCannotRefuse) {
    CTempDir dir;
    const std::string strPath = dir.File("Setting.ini");
    const CScopedEnv data("XDG_DATA_HOME", dir.File("data"));
    CProbe game(Fault("renameat2", strPath, "EINVAL"));
    EXPECT_EQ(game.Play(strPath, 300), "0 300");
    EXPECT_EQ(game.Finish(), "");
    EXPECT_EQ(ReadWholeFile(strPath),
              "[Score]\nScore1=300\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n");
    EXPECT_EQ(OtherNames(dir.Path(), "Setting.ini"), "");
}

// A replace that fails before its rename (a full disk, a flush or a rename refused) leaves
// the file and no temporary file, and the game keeps its best in the player's file and
// says why. The full disk is a small tmpfs of our own where we may mount one.
TEST(SettingsFault, AFailedReplaceKeepsTheFileAndTheBest) {
    const std::string strOld = "[Score]\nScore1=100\n;" + std::string(16 * 1024, 'a') + "\n";
    const struct {
        const char* pszName;
        const char* pszCall; // null: a full disk
        const char* pszAction;
        const char* pszReason;
    } aCases[] = {
        {"full disk", nullptr, "ENOSPC", "No space left on device"},
        {"flush refused", "fsync", "EIO", "Input/output error"},
        {"rename refused", "rename", "EPERM", "Operation not permitted"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strDisk = dir.File("disk");
        const std::string strPath = strDisk + "/Setting.ini";
        const std::string strUser = dir.File("data/tolvesk/Setting.ini");
        mkdir(strDisk.c_str(), 0777);
        const bool bMounted =
            !c.pszCall && geteuid() == 0 &&
            mount("tolvesk-test", strDisk.c_str(), "tmpfs", 0, "size=256k,mode=0777") == 0;
        WriteWholeFile(strPath, strOld);
        const CScopedEnv data("XDG_DATA_HOME", dir.File("data"));
        std::vector<std::string> astrFault;
        if (bMounted) {
            // Leave less room than the new file needs.
            struct statvfs fs;
            statvfs(strDisk.c_str(), &fs);
            WriteWholeFile(strDisk + "/filler",
                           std::string(fs.f_bavail * fs.f_frsize - 8 * 1024, 'f'));
        } else {
            const std::string strMatch = c.pszCall ? strDisk + "/" : strDisk + "/.Setting.ini";
            astrFault = Fault(c.pszCall ? c.pszCall : "write", strMatch, c.pszAction);
        }
        CProbe game(astrFault);
        EXPECT_EQ(game.Play(strPath, 300), "100 300");
        const std::string strErr = game.Finish();
        EXPECT_EQ(ReadWholeFile(strPath), strOld);
        EXPECT_EQ(OtherNames(strDisk, "Setting.ini"), bMounted ? "filler " : "");
        EXPECT_NE(ReadWholeFile(strUser).find("Score1=300\n"), std::string::npos);
        EXPECT_NE(strErr.find("cannot save the scores to " + strPath + ": " + c.pszReason +
                              "; saving them in " + strUser),
                  std::string::npos)
            << strErr;
        if (bMounted)
            umount2(strDisk.c_str(), MNT_DETACH);
    }
}

} // namespace
