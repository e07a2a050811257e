// A save killed at any moment leaves the old file or the new one, whole, and the next
// save clears what the killed one left behind. A file rewritten in place is never read
// half done, is put back only from its own undo record, and is not touched at all
// without an undo record and room for its new length.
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
#include "store/SafeFile.h"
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

// A shared install whose file the player may write but whose directory takes no new
// file: saves rewrite the file in place. fn runs as an ordinary user with a data
// directory of its own.
struct SInPlace {
    std::string strDir;
    std::string strPath;
    std::string strData;
};

std::pair<bool, std::string> InPlace(const std::string& strBase, const std::string& strOld,
                                     const std::function<std::string(const SInPlace&)>& fn) {
    const SInPlace place{strBase + "/install", strBase + "/install/Setting.ini", strBase + "/data"};
    const char* pszOldData = std::getenv("XDG_DATA_HOME");
    const std::string strOldData = pszOldData ? pszOldData : "";
    CProbe::ShareWithOtherUsers();
    auto result = RunAsOrdinaryUser([&]() -> std::string {
        if (mkdir(place.strDir.c_str(), 0755) != 0)
            return "cannot make the install";
        WriteWholeFile(place.strPath, strOld);
        chmod(place.strPath.c_str(), 0666);
        chmod(place.strDir.c_str(), 0555);
        setenv("XDG_DATA_HOME", place.strData.c_str(), 1);
        return fn(place);
    });
    pszOldData ? setenv("XDG_DATA_HOME", strOldData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    return result;
}

std::string Digest(const std::string& strBytes) {
    return std::to_string(strBytes.size()) + " " +
           std::to_string(std::hash<std::string>()(strBytes));
}

std::string Settings(char cFill, std::size_t nSize) {
    std::string strText = "[Score]\nScore1=100\n;";
    strText += std::string(nSize - strText.size() - 1, cFill);
    return strText + "\n";
}

std::string UndoRecords(const std::string& strData) {
    std::string strNames;
    if (DIR* pDir = opendir((strData + "/tolvesk").c_str())) {
        while (const dirent* pEntry = readdir(pDir)) {
            if (std::string_view(pEntry->d_name).starts_with("undo-"))
                strNames += std::string(pEntry->d_name) + " ";
        }
        closedir(pDir);
    }
    return strNames;
}

bool Exists(const std::string& strPath) {
    return access(strPath.c_str(), F_OK) == 0;
}

// A save stopped half-way through its rewrite in place holds the file's lock: a reader
// waits for it, and neither sees nor "repairs" the half-done file.
TEST(SettingsFault, NobodyReadsOrRepairsARewriteInProgress) {
    CTempDir dir;
    const std::string strOld = Settings('a', 4000);
    const std::string strNew = Settings('b', 6000);
    const auto [bRan, strFailure] = InPlace(dir.Path(), strOld, [&](const SInPlace& place) {
        const std::string strMark = dir.File("paused");
        CProbe writer(Fault("write", place.strPath, "pause", strMark));
        writer.Send("replace " + place.strPath + " " + std::to_string(strNew.size()) + "\n" +
                    strNew);
        if (!WaitUntil([&] { return Exists(strMark); }))
            return std::string("the rewrite never started");
        CProbe reader;
        reader.Send("read " + place.strPath);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        unlink(strMark.c_str());
        std::string strFailure;
        const std::string strWrote = writer.Answer();
        const std::string strRead = reader.Answer();
        if (strWrote != "0")
            strFailure += "save gave " + strWrote + "; ";
        if (strRead != "0 " + Digest(strNew) && strRead != "0 " + Digest(strOld))
            strFailure += "read a half-done file: " + strRead + "; ";
        if (ReadWholeFile(place.strPath) != strNew)
            strFailure += "the file is not the saved one; ";
        return strFailure;
    });
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

// A rewrite in place killed half-way leaves an undo record. It puts back the old bytes
// only while the file is still that cut-short rewrite; whatever came since stays.
TEST(SettingsFault, AnUndoRecordRestoresOnlyItsOwnCutShortRewrite) {
    const std::string strOld = Settings('a', 4000);
    const std::string strNew = Settings('b', 6000);
    const std::string strEdit = "[Score]\nScore1=999\n";
    enum class EExpect { Old, Torn, Edit };
    const struct {
        const char* pszName;
        std::function<void(const SInPlace&)> after;
        EExpect eExpect;
        bool bRecordGone;
    } aCases[] = {
        {"left as the kill left it", [](const SInPlace&) {}, EExpect::Old, true},
        {"edited by hand", [&](const SInPlace& p) { WriteWholeFile(p.strPath, strEdit); },
         EExpect::Edit, true},
        {"record cut short",
         [](const SInPlace& p) {
             const std::string strRecord = p.strData + "/tolvesk/" + UndoRecords(p.strData);
             const std::string strUndo = strRecord.substr(0, strRecord.size() - 1);
             truncate(strUndo.c_str(), 3000);
         },
         EExpect::Torn, true},
        {"record in a data directory turned read-only",
         [&](const SInPlace& p) {
             WriteWholeFile(p.strPath, strEdit);
             chmod((p.strData + "/tolvesk").c_str(), 0500);
         },
         EExpect::Edit, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const auto [bRan, strFailure] = InPlace(dir.Path(), strOld, [&](const SInPlace& place) {
            const std::string strMark = dir.File("paused");
            CProbe writer(Fault("write", place.strPath, "pause", strMark));
            writer.Send("replace " + place.strPath + " " + std::to_string(strNew.size()) + "\n" +
                        strNew);
            if (!WaitUntil([&] { return Exists(strMark); }))
                return std::string("the rewrite never started");
            writer.Kill();
            writer.Finish();
            const std::string strTorn = ReadWholeFile(place.strPath);
            if (strTorn == strOld || strTorn == strNew || UndoRecords(place.strData).empty())
                return std::string("the kill left no cut-short rewrite");
            c.after(place);
            std::string strFailure;
            const std::string strExpected = c.eExpect == EExpect::Old    ? strOld
                                            : c.eExpect == EExpect::Torn ? strTorn
                                                                         : strEdit;
            // Twice: as the first start after the kill and as every later one.
            for (int nStart = 0; nStart < 2; ++nStart) {
                std::string strBytes;
                CSafeFile::Read(place.strPath, strBytes);
                if (strBytes != strExpected || ReadWholeFile(place.strPath) != strExpected)
                    strFailure += "start " + std::to_string(nStart) + " read " +
                                  strBytes.substr(0, 30) + "; ";
            }
            if (UndoRecords(place.strData).empty() != c.bRecordGone)
                strFailure += "record left: " + UndoRecords(place.strData) + "; ";
            chmod((place.strData + "/tolvesk").c_str(), 0700);
            return strFailure;
        });
        if (!bRan)
            GTEST_SKIP() << strFailure;
        EXPECT_EQ(strFailure, "");
    }
}

// Without an undo record there is no rewrite in place: the scores go to the player's
// own file, and standard error says why.
TEST(SettingsFault, WithoutAnUndoRecordTheSaveGoesToThePlayersFile) {
    CTempDir dir;
    const std::string strOld = "[Score]\nScore1=100\n";
    const auto [bRan, strFailure] = InPlace(dir.Path(), strOld, [&](const SInPlace& place) {
        CProbe game(Fault("write", place.strData + "/tolvesk/", "EIO"));
        std::string strFailure;
        if (game.Ask("table " + place.strPath) != "ok" || game.Ask("load") != "100" ||
            game.Ask("set 300") != "ok" || game.Ask("save") != "300")
            strFailure += "the game did not run; ";
        const std::string strErr = game.Finish();
        if (ReadWholeFile(place.strPath) != strOld)
            strFailure += "rewritten without an undo record; ";
        if (ReadWholeFile(place.strData + "/tolvesk/Setting.ini").find("Score1=300\n") ==
            std::string::npos)
            strFailure += "not in the player's file; ";
        if (strErr.find("undo record") == std::string::npos)
            strFailure += "not said: " + strErr + "; ";
        return strFailure;
    });
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

// A full disk: the rewrite in place does not begin without its undo record and room for
// its new length, and the file keeps its old bytes. On a small tmpfs of our own where we
// may mount one, else with the disk's answer made up.
TEST(SettingsFault, NoRewriteInPlaceWithoutRoom) {
    const std::string strOld = Settings('a', 16 * 1024);
    const std::string strNew = Settings('b', 40 * 1024);
    const struct {
        const char* pszName;
        bool bDataOnDisk; // the undo record has room, the file's disk has not
    } aCases[] = {{"no room for the undo record", false}, {"no room for the new length", true}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strDisk = dir.File("disk");
        mkdir(strDisk.c_str(), 0777);
        const bool bMounted = geteuid() == 0 && mount("tolvesk-test", strDisk.c_str(), "tmpfs", 0,
                                                      "size=256k,mode=0777") == 0;
        const auto [bRan, strFailure] = InPlace(strDisk, strOld, [&](const SInPlace& place) {
            const std::string strData = c.bDataOnDisk ? dir.File("data") : place.strData;
            setenv("XDG_DATA_HOME", strData.c_str(), 1);
            std::vector<std::string> astrFault;
            if (bMounted) {
                // Leave 12 KiB: less than the undo record or the growth needs.
                struct statvfs fs;
                statvfs(strDisk.c_str(), &fs);
                const std::size_t nFree = fs.f_bavail * fs.f_frsize;
                WriteWholeFile(strDisk + "/filler", std::string(nFree - 12 * 1024, 'f'));
            } else {
                astrFault = c.bDataOnDisk ? Fault("fallocate", place.strPath, "ENOSPC")
                                          : Fault("write", strData + "/tolvesk/", "ENOSPC");
            }
            CProbe saver(astrFault);
            const std::string strResult = saver.Replace(place.strPath, strNew);
            std::string strFailure;
            if (strResult == "0" || strResult.empty())
                strFailure += "the save claims success: " + strResult + "; ";
            if (ReadWholeFile(place.strPath) != strOld)
                strFailure += "the file changed; ";
            return strFailure;
        });
        if (bMounted)
            umount2(strDisk.c_str(), MNT_DETACH);
        if (!bRan)
            GTEST_SKIP() << strFailure;
        EXPECT_EQ(strFailure, "");
    }
}

// A flush that fails in place: the old bytes are put back, and "cannot save" is said only
// because nothing changed.
TEST(SettingsFault, AFailedFlushInPlacePutsTheOldBytesBack) {
    CTempDir dir;
    const std::string strOld = "[Score]\nScore1=100\n";
    const auto [bRan, strFailure] = InPlace(dir.Path(), strOld, [&](const SInPlace& place) {
        CProbe game(Fault("fsync", place.strPath, "EIO"));
        game.Ask("table " + place.strPath);
        game.Ask("load");
        game.Ask("set 300");
        game.Ask("save");
        const std::string strErr = game.Finish();
        std::string strFailure;
        if (ReadWholeFile(place.strPath) != strOld)
            strFailure += "the file changed; ";
        if (strErr.find("cannot save") == std::string::npos ||
            strErr.find("put back") == std::string::npos)
            strFailure += "said: " + strErr + "; ";
        if (!UndoRecords(place.strData).empty())
            strFailure += "undo record left; ";
        return strFailure;
    });
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

} // namespace
