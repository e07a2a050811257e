// One settings file and its neighbours: other saves of the same file, other players in a
// shared directory, and other instances of the game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "store/SafeFile.h"
#include "tests/TestSupport.h"
#include "tests/fault/Probe.h"

namespace {

constexpr uid_t kPlayerA = 61001;
constexpr uid_t kPlayerB = 61002;
constexpr gid_t kPlayers = 61010;

// A save that stops just before it locks its temporary file, while another save runs:
// that save's sweep must not take the file from under it.
TEST(SettingsSharing, ASweepNeverTakesAnotherSavesFile) {
    CTempDir dir;
    const std::string strPath = dir.File("Setting.ini");
    const std::string strMark = dir.File("paused");
    WriteWholeFile(strPath, "[Score]\nScore1=1\n");
    const std::string strFirst = "[Score]\nScore1=2\n";
    const std::string strSecond = "[Score]\nScore1=3\n";
    CProbe first(Fault("flock", dir.Path() + "/", "pause", strMark, "/Setting.ini"));
    first.Send("replace " + strPath + " " + std::to_string(strFirst.size()) + "\n" + strFirst);
    ASSERT_TRUE(WaitUntil([&] { return access(strMark.c_str(), F_OK) == 0; }));
    CProbe second;
    second.Send("replace " + strPath + " " + std::to_string(strSecond.size()) + "\n" + strSecond);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    unlink(strMark.c_str());
    EXPECT_EQ(first.Answer(), "0");
    EXPECT_EQ(second.Answer(), "0");
    const std::string strNow = ReadWholeFile(strPath);
    EXPECT_TRUE(strNow == strFirst || strNow == strSecond) << strNow;
}

// Players A and B share a group. In a group-writable directory B's save keeps A's file
// in the group, with its mode, so A can still save; in a sticky directory, where B may
// write A's file but not replace it, B's save rewrites it in place.
TEST(SettingsSharing, SharedDirectoriesKeepTheirSharing) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    const struct {
        const char* pszName;
        mode_t dirMode;
        gid_t fileGroup;
        mode_t fileMode;
    } aCases[] = {
        {"group-writable directory", 0775, kPlayers, 0664},
        {"sticky directory", 01777, kPlayerA, 0666},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strShared = dir.File("shared");
        const std::string strPath = strShared + "/Setting.ini";
        ASSERT_EQ(mkdir(strShared.c_str(), 0700), 0);
        ASSERT_EQ(chown(strShared.c_str(), 0, kPlayers), 0);
        ASSERT_EQ(chmod(strShared.c_str(), c.dirMode), 0);
        WriteWholeFile(strPath, "[Score]\nScore1=1\n");
        ASSERT_EQ(chown(strPath.c_str(), kPlayerA, c.fileGroup), 0);
        ASSERT_EQ(chmod(strPath.c_str(), c.fileMode), 0);
        const auto save = [&](uid_t uid, const std::string& strBytes) {
            return RunAsUser(uid, uid, {kPlayers}, [&]() -> std::string {
                setenv("XDG_DATA_HOME", dir.File("data" + std::to_string(uid)).c_str(), 1);
                const int nResult = CSafeFile::Replace(strPath, strBytes);
                return nResult == 0 ? "" : CSafeFile::Describe(nResult);
            });
        };
        EXPECT_EQ(save(kPlayerB, "[Score]\nScore1=2\n"), std::make_pair(true, std::string()));
        EXPECT_EQ(ReadWholeFile(strPath), "[Score]\nScore1=2\n");
        struct stat st;
        ASSERT_EQ(stat(strPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, c.fileGroup);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode);
        EXPECT_EQ(save(kPlayerA, "[Score]\nScore1=3\n"), std::make_pair(true, std::string()));
        EXPECT_EQ(ReadWholeFile(strPath), "[Score]\nScore1=3\n");
    }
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
        CProbe first({"XDG_DATA_HOME=" + dir.File("data")});
        CProbe second({"XDG_DATA_HOME=" + dir.File("data")});
        for (CProbe* pGame : {&first, &second}) {
            EXPECT_EQ(pGame->Ask("table " + strPath), "ok");
            EXPECT_EQ(pGame->Ask("load"), "100");
        }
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
