// One settings file and its neighbours: other saves of the same file, other instances of
// the game, and other players in a shared directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "store/HighScores.h"
#include "tests/TestSupport.h"
#include "tests/fault/Probe.h"

namespace {

constexpr uid_t kPlayerA = 61001;
constexpr uid_t kPlayerB = 61002;
constexpr uid_t kPlayerC = 61004;
constexpr gid_t kPlayers = 61010;

// Names in strDir, but for strKeep.
std::string OtherNames(const std::string& strDir, const std::string& strKeep) {
    std::string strNames;
    for (const auto& entry : std::filesystem::directory_iterator(strDir)) {
        if (entry.path().filename() != strKeep)
            strNames += entry.path().filename().string() + " ";
    }
    return strNames;
}

// What a game of the player uid does from start to end: loads the table from strPath,
// sets a best (0: plays no better game) and saves; its player's file is in strData.
// Gives what it loaded, or what went wrong, and what it said on standard error.
std::pair<std::string, std::string> PlayAs(uid_t uid, const std::string& strPath,
                                           const std::string& strData, int32_t nBest) {
    const std::string strErrFile = strData + "-stderr";
    const auto [bRan, strResult] = RunAsUser(uid, uid, {kPlayers}, [&]() -> std::string {
        const CScopedEnv data("XDG_DATA_HOME", strData);
        if (!std::freopen(strErrFile.c_str(), "w", stderr))
            return "no stderr file";
        CHighScores& table = *CHighScores::GetInstance();
        table.SetSettingsPath(strPath);
        table.Load();
        const std::string strLoaded = std::to_string(table.GetScore(0));
        if (nBest)
            table.SetScore(0, nBest);
        table.Save();
        std::fflush(stderr);
        return strLoaded;
    });
    const std::string strErr = ReadWholeFile(strErrFile);
    unlink(strErrFile.c_str());
    return {bRan ? strResult : "did not run: " + strResult, strErr};
}

// A save that stops just before it locks its temporary file, while another save runs:
// that save's sweep may take the file from under it, and it starts again. Both succeed,
// also where both make a missing file (no save uses unnamed temporary files).
TEST(SettingsSharing, ASweepNeverMakesAnotherSaveFail) {
    for (const bool bThere : {true, false}) {
        SCOPED_TRACE(bThere ? "the file is there" : "both make the file");
        CTempDir dir;
        const std::string strPath = dir.File("Setting.ini");
        const std::string strMark = dir.File("paused");
        if (bThere)
            WriteWholeFile(strPath, "[Score]\nScore1=1\n");
        const std::string strFirst = "[Score]\nScore1=2\n";
        const std::string strSecond = "[Score]\nScore1=3\n";
        CProbe first(Fault("flock", dir.Path() + "/.Setting.ini", "pause", strMark));
        first.Send("replace " + strPath + " " + std::to_string(strFirst.size()) + "\n" + strFirst);
        ASSERT_TRUE(WaitUntil([&] { return access(strMark.c_str(), F_OK) == 0; }));
        CProbe second;
        second.Send("replace " + strPath + " " + std::to_string(strSecond.size()) + "\n" +
                    strSecond);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        unlink(strMark.c_str());
        EXPECT_EQ(first.Answer(), "0");
        EXPECT_EQ(second.Answer(), "0");
        const std::string strNow = ReadWholeFile(strPath);
        EXPECT_TRUE(strNow == strFirst || strNow == strSecond) << strNow;
        EXPECT_EQ(OtherNames(dir.Path(), "Setting.ini"), "");
    }
}

// A game that holds the file's lock and freezes (or a player who holds it on purpose)
// holds up no other game's start or close: the save waits about two seconds, keeps the
// best in the player's file and says why. When the holder wakes and writes its own older
// table, the next start still shows the best.
TEST(SettingsSharing, AFrozenLockHolderNeverHoldsUpAGame) {
    CTempDir dir;
    const std::string strPath = dir.File("Setting.ini");
    const std::string strUser = dir.File("data/tolvesk/Setting.ini");
    const CScopedEnv data("XDG_DATA_HOME", dir.File("data"));
    WriteWholeFile(strPath, "[Score]\nScore1=100\n");
    const int fdHolder = open(strPath.c_str(), O_RDONLY);
    ASSERT_EQ(flock(fdHolder, LOCK_EX), 0);

    // An answer that waited for the lock would never come while the lock is held.
    CProbe game;
    EXPECT_EQ(game.Play(strPath, 500), "100 500");
    const std::string strErr = game.Finish();
    EXPECT_NE(strErr.find("cannot save the scores to " + strPath +
                          ": another process has held its lock for 2 s; saving them in " + strUser),
              std::string::npos)
        << strErr;
    EXPECT_NE(ReadWholeFile(strUser).find("Score1=500\n"), std::string::npos);

    WriteWholeFile(strPath, "[Score]\nScore1=200\n");
    close(fdHolder);
    CProbe next;
    EXPECT_EQ(next.Start(strPath), "500");
    EXPECT_EQ(next.Ask("save"), "500");
    EXPECT_NE(ReadWholeFile(strPath).find("Score1=500\n"), std::string::npos);
}

// Players A and B share a group. In a group-writable directory B's save keeps A's file
// in the group, with its mode, so A can still save there. In a sticky directory B may
// write A's file but not replace it: it counts as read-only, and B's best goes to B's own
// file, seeded from it.
TEST(SettingsSharing, SharedDirectoriesKeepTheirSharing) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    const struct {
        const char* pszName;
        mode_t dirMode;
        gid_t fileGroup;
        mode_t fileMode;
        bool bReplaced;
    } aCases[] = {
        {"group-writable directory", 0775, kPlayers, 0664, true},
        {"sticky directory", 01777, kPlayerA, 0666, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strShared = dir.File("shared");
        const std::string strPath = strShared + "/Setting.ini";
        ASSERT_EQ(mkdir(strShared.c_str(), 0700), 0);
        ASSERT_EQ(chown(strShared.c_str(), 0, kPlayers), 0);
        ASSERT_EQ(chmod(strShared.c_str(), c.dirMode), 0);
        const std::string strBefore = "; A's\n[Score]\nScore1=100\n";
        WriteWholeFile(strPath, strBefore);
        ASSERT_EQ(chown(strPath.c_str(), kPlayerA, c.fileGroup), 0);
        ASSERT_EQ(chmod(strPath.c_str(), c.fileMode), 0);
        const std::string strDataB = dir.File("data-b");

        // A file B may not replace is no news, as a read-only one is not.
        EXPECT_EQ(PlayAs(kPlayerB, strPath, strDataB, 200),
                  std::make_pair(std::string("100"), std::string()));
        struct stat st;
        ASSERT_EQ(stat(strPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, c.fileGroup);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode);
        const std::string strBFile = ReadWholeFile(strDataB + "/tolvesk/Setting.ini");
        if (c.bReplaced) {
            EXPECT_EQ(ReadWholeFile(strPath),
                      "; A's\n[Score]\nScore1=200\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n");
            EXPECT_EQ(strBFile, "");
            EXPECT_EQ(PlayAs(kPlayerA, strPath, dir.File("data-a"), 300).first, "200");
            EXPECT_NE(ReadWholeFile(strPath).find("Score1=300\n"), std::string::npos);
        } else {
            EXPECT_EQ(ReadWholeFile(strPath), strBefore);
            EXPECT_EQ(strBFile,
                      "; A's\n[Score]\nScore1=200\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n");
            EXPECT_EQ(PlayAs(kPlayerB, strPath, strDataB, 0).first, "200");
        }
        EXPECT_EQ(OtherNames(strShared, "Setting.ini"), "");
    }
}

// In a directory others can write, a link is followed only when it is the player's own
// or the directory owner's. Another player's link to A's private notes: A's game neither
// reads them, nor writes into them, nor copies them anywhere; its best goes to A's own
// file, and standard error says why.
TEST(SettingsSharing, AnotherPlayersLinkIsNeverFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to play several users";
    const std::string strNotes = "[Score]\nScore1=9999\n; A's private notes\n";
    const struct {
        const char* pszName;
        mode_t dirMode;
        uid_t linkOwner;
        bool bFollowed;
    } aCases[] = {
        {"B's link, group-writable directory", 0775, kPlayerB, false},
        {"B's link, sticky directory", 01777, kPlayerB, false},
        {"A's own link", 0775, kPlayerA, true},
        {"the directory owner's link", 01777, kPlayerC, true},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strHomeA = dir.File("home-a");
        const std::string strNotesPath = strHomeA + "/notes.txt";
        const std::string strShared = dir.File("shared");
        const std::string strPath = strShared + "/Setting.ini";
        ASSERT_EQ(mkdir(strHomeA.c_str(), 0700), 0);
        ASSERT_EQ(chown(strHomeA.c_str(), kPlayerA, kPlayerA), 0);
        WriteWholeFile(strNotesPath, strNotes);
        ASSERT_EQ(chown(strNotesPath.c_str(), kPlayerA, kPlayerA), 0);
        ASSERT_EQ(chmod(strNotesPath.c_str(), 0600), 0);
        ASSERT_EQ(mkdir(strShared.c_str(), 0700), 0);
        ASSERT_EQ(chown(strShared.c_str(), kPlayerC, kPlayers), 0);
        ASSERT_EQ(chmod(strShared.c_str(), c.dirMode), 0);
        ASSERT_EQ(symlink(strNotesPath.c_str(), strPath.c_str()), 0);
        ASSERT_EQ(lchown(strPath.c_str(), c.linkOwner, kPlayers), 0);

        const std::string strDataA = dir.File("data-a");
        const auto [strLoaded, strErr] = PlayAs(kPlayerA, strPath, strDataA, 10000);
        const std::string strAFile = ReadWholeFile(strDataA + "/tolvesk/Setting.ini");
        EXPECT_EQ(std::filesystem::read_symlink(strPath), strNotesPath);
        EXPECT_EQ(OtherNames(strShared, "Setting.ini"), "");
        if (c.bFollowed) {
            EXPECT_EQ(strLoaded, "9999");
            EXPECT_EQ(ReadWholeFile(strNotesPath), "[Score]\nScore1=10000\n; A's private notes\n"
                                                   "Score2=0\nScore3=0\nScore4=0\nScore5=0\n");
            continue;
        }
        EXPECT_EQ(strLoaded, "0");
        EXPECT_EQ(ReadWholeFile(strNotesPath), strNotes);
        EXPECT_EQ(strAFile, "[Score]\nScore1=10000\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n");
        EXPECT_NE(strErr.find(strPath +
                              " is a link another user made in a directory others may write to"),
                  std::string::npos)
            << strErr;
    }
}

// A shares the game's directory with B only through access control lists. Each one's save
// replaces the file with one of their own, which keeps the other's access: both keep
// saving there and see each other's best. On a tmpfs of our own, which keeps ACLs.
TEST(SettingsSharing, ADirectorySharedByAclStaysShared) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    if (std::system("command -v setfacl >/dev/null") != 0)
        GTEST_SKIP() << "setfacl is missing (scripts/setup.sh installs it)";
    CTempDir dir;
    const std::string strDisk = dir.File("disk");
    ASSERT_EQ(mkdir(strDisk.c_str(), 0755), 0);
    if (mount("tolvesk-test", strDisk.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs";
    const std::string strGame = strDisk + "/game";
    const std::string strPath = strGame + "/Setting.ini";
    const std::string strB = std::to_string(kPlayerB);
    const auto share = [&] {
        if (mkdir(strGame.c_str(), 0700) != 0 || chown(strGame.c_str(), kPlayerA, kPlayerA) != 0)
            return false;
        WriteWholeFile(strPath, "[Score]\nScore1=100\n");
        const std::string strAcl = "setfacl -m u:" + strB + ":rwx " + strGame +
                                   " && setfacl -m u:" + strB + ":rw " + strPath;
        return chown(strPath.c_str(), kPlayerA, kPlayerA) == 0 &&
               chmod(strPath.c_str(), 0600) == 0 && std::system(strAcl.c_str()) == 0;
    };
    const bool bShared = share();
    if (bShared) {
        const std::string strDataA = dir.File("data-a");
        const std::string strDataB = dir.File("data-b");
        EXPECT_EQ(PlayAs(kPlayerB, strPath, strDataB, 300).first, "100");
        EXPECT_EQ(PlayAs(kPlayerA, strPath, strDataA, 400).first, "300");
        EXPECT_EQ(PlayAs(kPlayerB, strPath, strDataB, 500).first, "400");
        EXPECT_EQ(PlayAs(kPlayerA, strPath, strDataA, 0).first, "500");
        EXPECT_NE(ReadWholeFile(strPath).find("Score1=500\n"), std::string::npos);
        EXPECT_EQ(access((strDataA + "/tolvesk/Setting.ini").c_str(), F_OK), -1)
            << "A lost the file";
        EXPECT_EQ(access((strDataB + "/tolvesk/Setting.ini").c_str(), F_OK), -1)
            << "B lost the file";
        struct stat st;
        EXPECT_EQ(stat(strPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0707, 0600u) << "others gained access";
    }
    umount2(strDisk.c_str(), MNT_DETACH);
    EXPECT_TRUE(bShared) << "the shared directory could not be set up";
}

// Two games open at once, each closed with a save (and the first saving again): neither
// lowers a best the other saved, and a game saves only the scores it changed.
TEST(SettingsSharing, TwoGamesNeverLowerEachOthersBest) {
    const std::string strBefore = "[Score]\nScore1=100\nScore2 = +7  ;kept\n";
    const struct {
        const char* pszName;
        int nFirst; // the best each game reaches; 0: it plays no better game
        int nSecond;
        const char* pszAfter;
    } aCases[] = {
        {"an idle game closes last", 900, 0,
         "[Score]\nScore1=900\nScore2 = +7  ;kept\nScore3=0\nScore4=0\nScore5=0\n"},
        {"the lower best closes last", 900, 500,
         "[Score]\nScore1=900\nScore2 = +7  ;kept\nScore3=0\nScore4=0\nScore5=0\n"},
        {"the higher best closes last", 500, 900,
         "[Score]\nScore1=900\nScore2 = +7  ;kept\nScore3=0\nScore4=0\nScore5=0\n"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strPath = dir.File("Setting.ini");
        WriteWholeFile(strPath, strBefore);
        const CScopedEnv data("XDG_DATA_HOME", dir.File("data"));
        CProbe first;
        CProbe second;
        for (CProbe* pGame : {&first, &second})
            EXPECT_EQ(pGame->Start(strPath), "100");
        if (c.nFirst)
            first.Ask("set " + std::to_string(c.nFirst));
        first.Ask("save");
        if (c.nSecond)
            second.Ask("set " + std::to_string(c.nSecond));
        // The game's table shows what was saved, and a second save changes nothing.
        EXPECT_EQ(second.Ask("save"), "900");
        const std::string strAfter = ReadWholeFile(strPath);
        EXPECT_EQ(first.Ask("save"), "900");
        EXPECT_EQ(second.Ask("save"), "900");
        EXPECT_EQ(ReadWholeFile(strPath), strAfter);
        EXPECT_EQ(strAfter, c.pszAfter);
    }
}

} // namespace
