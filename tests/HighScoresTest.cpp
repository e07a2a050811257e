#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <poll.h>
#include <sys/wait.h>

#include "store/HighScores.h"
#include "store/ProfileFile.h"
#include "store/ReplaceFile.h"
#include "store/SettingsPlace.h"
#include "tests/TestSupport.h"
#include "tests/fault/Probe.h"

namespace {

// The one table of the process, pointed at a file in a temporary directory, with a
// player's data directory of the test's own; its slots and path are put back afterwards.
class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < CHighScores::kSlots; ++i)
            m_anSaved[i] = Table().GetScore(i);
        m_strPath = m_Dir.File("Setting.ini");
        Table().SetSettingsPath(m_strPath);
    }
    void TearDown() override {
        Table().SetSettingsPath("");
        for (int i = 0; i < CHighScores::kSlots; ++i)
            Table().SetScore(i, m_anSaved[i]);
    }
    static CHighScores& Table() { return *CHighScores::GetInstance(); }
    static std::vector<int32_t> Slots() {
        std::vector<int32_t> slots;
        for (int i = 0; i < CHighScores::kSlots; ++i)
            slots.push_back(Table().GetScore(i));
        return slots;
    }
    std::string UserFile() const { return m_Dir.File("data/tolvesk/Setting.ini"); }

    CTempDir m_Dir;
    CScopedEnv m_DataHome{"XDG_DATA_HOME", m_Dir.File("data")};
    std::string m_strPath;
    int32_t m_anSaved[CHighScores::kSlots] = {};
};

TEST_F(HighScoresTest, LoadAndSaveKeepEverythingElse) {
    struct SCase {
        const char* pszName;
        std::string strBefore; // empty: no file
        std::vector<int32_t> loaded;
        int32_t nNewBest;
        std::string strAfter;
    } const aCases[] = {
        {"no file",
         "",
         {0, 0, 0, 0, 0},
         0,
         "[Score]\nScore1=0\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n"},
        {"comment and negative value",
         "[Score]\nScore1=250  ;best\nScore2=-5\nScore3=3\nScore4=4\nScore5=5\n",
         {250, -5, 3, 4, 5},
         300,
         "[Score]\nScore1=300  ;best\nScore2=-5\nScore3=3\nScore4=4\nScore5=5\n"},
        {"only Score3",
         "[Score]\nScore3=7\n",
         {0, 0, 7, 0, 0},
         0,
         "[Score]\nScore3=7\nScore1=0\nScore2=0\nScore4=0\nScore5=0\n"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        unlink(m_strPath.c_str());
        if (!c.strBefore.empty())
            WriteWholeFile(m_strPath, c.strBefore);
        for (int i = 0; i < CHighScores::kSlots; ++i)
            Table().SetScore(i, 99);
        Table().Load();
        EXPECT_EQ(Slots(), c.loaded);
        Table().SetScore(0, c.nNewBest);
        Table().Save();
        EXPECT_EQ(ReadWholeFile(m_strPath), c.strAfter);
    }
}

// A save is one read and one replace, and leaves the bytes of five writes in a row.
TEST_F(HighScoresTest, SaveLeavesWhatFiveWritesWould) {
    const std::string aFiles[] = {
        "",
        "[Score]\r\nScore1=\"120  ;note\"\r\nscore3='3'  ;x\r\n",
        "[Other]\rA=1\r[Score\rScore2\rScore5=5  ;;two",
        "; \x83\x5C\r\n[SCORE] ;hi\nScore4=" + std::string(500, '4') + ";cut\n[Other]\n",
    };
    const int32_t anScores[] = {300, -5, 0, 7, INT32_MAX};
    for (const std::string& strFile : aFiles) {
        SCOPED_TRACE(strFile);
        const std::string strWrites = m_Dir.File("writes.ini");
        unlink(m_strPath.c_str());
        unlink(strWrites.c_str());
        if (!strFile.empty()) {
            WriteWholeFile(m_strPath, strFile);
            WriteWholeFile(strWrites, strFile);
        }
        // A file the table has not read yet: every score counts as the game's own.
        Table().SetSettingsPath(m_strPath);
        CProfileFile file;
        file.m_strPath = strWrites;
        for (int i = 0; i < CHighScores::kSlots; ++i) {
            Table().SetScore(i, anScores[i]);
            file.Write("Score", "Score" + std::to_string(i + 1), std::to_string(anScores[i]), 1);
        }
        Table().Save();
        EXPECT_EQ(ReadWholeFile(m_strPath), ReadWholeFile(strWrites));
    }
}

// Whatever Setting.ini turns out to be, the game starts at once with what it can read,
// keeps every byte of it and saves in the player's file, saying once why.
TEST_F(HighScoresTest, StrangeSettingsFilesAreLeftAlone) {
    const std::string strOversized =
        "[Score]\nScore1=150\n;" + std::string(1 << 20, 'x') + "\nScore2=9\n";
    std::string strOversizedLines = "[Score]\nScore1=150\n";
    while (strOversizedLines.size() <= CReplaceFile::kMaxBytes)
        strOversizedLines += "; " + std::string(60, 'x') + "\n";
    strOversizedLines += "Score2=9\n";
    const struct {
        const char* pszName;
        std::function<void(const std::string&)> make;
        int32_t nLoaded;
        const char* pszReason;
    } aCases[] = {
        {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, 0, "not a regular file"},
        {"link to a device", [](const std::string& p) { symlink("/dev/zero", p.c_str()); }, 0,
         "not a regular file"},
        {"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }, 0,
         "not a regular file"},
        {"dangling link", [](const std::string& p) { symlink("gone/Setting.ini", p.c_str()); }, 0,
         "not a regular file"},
        {"over the limit", [&](const std::string& p) { WriteWholeFile(p, strOversized); }, 150,
         "larger than"},
        {"over the limit in many lines",
         [&](const std::string& p) { WriteWholeFile(p, strOversizedLines); }, 150, "larger than"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strPrimary = dir.File("Setting.ini");
        const std::string strUser = dir.File("data/tolvesk/Setting.ini");
        const CScopedEnv home("XDG_DATA_HOME", dir.File("data"));
        c.make(strPrimary);
        struct stat before;
        ASSERT_EQ(lstat(strPrimary.c_str(), &before), 0);
        int aErr[2];
        ASSERT_EQ(pipe(aErr), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The table is the child's own here: what the game does from start to end.
            dup2(aErr[1], STDERR_FILENO);
            Table().SetSettingsPath(strPrimary);
            Table().Load();
            const bool bLoaded = Table().GetScore(0) == c.nLoaded;
            Table().SetScore(0, 400);
            Table().Save();
            _exit(bLoaded ? 0 : 1);
        }
        close(aErr[1]);
        std::string strErr;
        char buffer[4096];
        pollfd pfd = {aErr[0], POLLIN, 0};
        // Only a hang fails this: a real start takes milliseconds.
        while (poll(&pfd, 1, 60000) > 0) {
            const ssize_t n = read(aErr[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            strErr.append(buffer, static_cast<std::size_t>(n));
        }
        close(aErr[0]);
        int nStatus = 0;
        const bool bEnded = WaitUntil([&] { return waitpid(pid, &nStatus, WNOHANG) == pid; },
                                      std::chrono::seconds(60));
        if (!bEnded) {
            kill(pid, SIGKILL);
            waitpid(pid, &nStatus, 0);
            ADD_FAILURE() << "load or save hung";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "loaded the wrong score";
        struct stat after;
        ASSERT_EQ(lstat(strPrimary.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(ReadWholeFile(strPrimary),
                      after.st_size == static_cast<off_t>(strOversized.size()) ? strOversized
                                                                               : strOversizedLines);
        }
        EXPECT_EQ(access(dir.File("gone").c_str(), F_OK), -1) << "a link's target was made";
        // What was saved reads back: no filler copied from a file past the read limit.
        std::string strUserBytes;
        EXPECT_EQ(CReplaceFile::Read(strUser, strUserBytes), 0);
        EXPECT_LT(strUserBytes.size(), 4096u);
        EXPECT_NE(ReadWholeFile(strUser).find("Score1=400\n"), std::string::npos);
        const std::size_t nSaid = strErr.find(strPrimary);
        EXPECT_NE(nSaid, std::string::npos) << strErr;
        EXPECT_NE(strErr.find(c.pszReason), std::string::npos) << strErr;
        EXPECT_NE(strErr.find(strUser), std::string::npos) << strErr;
        EXPECT_EQ(strErr.find(strPrimary, nSaid + 1), std::string::npos)
            << "said twice: " << strErr;
    }
}

TEST(HighScoresParse, ReadsNumbersAsAtoiAndSaturates) {
    const struct {
        const char* pszText;
        int32_t nValue;
    } aCases[] = {
        {"", 0},
        {"250  ;note", 250},
        {" \t42", 42},
        {"+7", 7},
        {"-5", -5},
        {"12abc", 12},
        {"abc", 0},
        {"--3", 0},
        {"+", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CHighScores::ParseScore(c.pszText), c.nValue) << c.pszText;
}

// The player's file is under $XDG_DATA_HOME while that can take it, else under
// ~/.local/share, with a note that says why. Read-only directories bind only ordinary
// users, so this runs as one.
TEST(HighScoresPlace, PlayerDataDirectory) {
    CTempDir dir;
    const std::string strHome = dir.File("home");
    const std::string strHomeFile = strHome + "/.local/share/tolvesk/Setting.ini";
    const struct {
        const char* pszName;
        std::string strData; // "<unset>": not set
        std::string strFile;
        const char* pszReason; // in the note; null: no note
    } aCases[] = {
        {"set", dir.File("data"), dir.File("data/tolvesk/Setting.ini"), nullptr},
        {"unset", "<unset>", strHomeFile, nullptr},
        {"empty", "", strHomeFile, nullptr},
        {"relative", "relative", strHomeFile, nullptr},
        {"a file", dir.File("file"), strHomeFile, "Not a directory"},
        {"read-only", dir.File("read-only"), strHomeFile, "Permission denied"},
        {"not creatable", dir.File("read-only/data"), strHomeFile, "Permission denied"},
    };
    const auto [bRan, strFailure] = RunAsOrdinaryUser([&]() -> std::string {
        WriteWholeFile(dir.File("file"), "");
        mkdir(dir.File("read-only").c_str(), 0555);
        const CScopedEnv home("HOME", strHome);
        const CScopedEnv noData("XDG_DATA_HOME", nullptr);
        std::string strFailure;
        for (const auto& c : aCases) {
            const CScopedEnv data("XDG_DATA_HOME",
                                  c.strData == "<unset>" ? nullptr : c.strData.c_str());
            std::string strNote;
            const std::string strFile = GetUserSettingsPath(true, &strNote);
            struct stat st;
            const std::string strDir = strFile.substr(0, strFile.rfind('/'));
            if (strFile != c.strFile)
                strFailure += std::string(c.pszName) + ": " + strFile + "; ";
            else if (stat(strDir.c_str(), &st) != 0 || (st.st_mode & 07777) != 0700)
                strFailure += std::string(c.pszName) + ": no private directory made; ";
            const bool bSaid = c.pszReason &&
                               strNote.find(c.strData + "/tolvesk") != std::string::npos &&
                               strNote.find(c.pszReason) != std::string::npos &&
                               strNote.find(strHomeFile) != std::string::npos;
            if (c.pszReason ? !bSaid : !strNote.empty())
                strFailure += std::string(c.pszName) + " note: " + strNote + "; ";
        }
        return strFailure;
    });
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

// An unusable $XDG_DATA_HOME loses nothing: the save goes to ~/.local/share, standard
// error says so, and the next starts show the best, also once XDG_DATA_HOME is usable.
TEST_F(HighScoresTest, AnUnusableDataHomeFallsBackToTheHomeDirectory) {
    const std::string strFile = m_Dir.File("not-a-directory");
    WriteWholeFile(strFile, "");
    const std::vector<std::string> astrEnv = {"XDG_DATA_HOME=" + strFile,
                                              "HOME=" + m_Dir.File("home")};
    const std::string strHomeFile = m_Dir.File("home/.local/share/tolvesk/Setting.ini");
    CProbe game(astrEnv);
    EXPECT_EQ(game.Play(m_strPath, 700, true), "0 700");
    const std::string strErr = game.Finish();
    EXPECT_NE(strErr.find(strFile +
                          "/tolvesk cannot be used (Not a directory); the player's file is " +
                          strHomeFile),
              std::string::npos)
        << strErr;
    EXPECT_NE(ReadWholeFile(strHomeFile).find("Score1=700\n"), std::string::npos);
    CProbe next(astrEnv);
    EXPECT_EQ(next.Start(m_strPath, true), "700");
    // Once XDG_DATA_HOME can be used again, the best kept under ~/.local/share still shows.
    unlink(strFile.c_str());
    CProbe later(astrEnv);
    EXPECT_EQ(later.Start(m_strPath, true), "700");
}

// Without a home directory and with a file beside the program we may not replace, the
// message names the file and the true reason (no passwd entry, no HOME: a made-up user).
TEST_F(HighScoresTest, WithoutAHomeTheMessageSaysWhy) {
    const std::string strInstall = m_Dir.File("install");
    const std::string strPrimary = strInstall + "/Setting.ini";
    const std::string strErrFile = m_Dir.File("stderr");
    ASSERT_EQ(mkdir(strInstall.c_str(), 0555), 0);
    const auto [bRan, strFailure] = RunAsUser(61003, 61003, {}, [&]() -> std::string {
        const CScopedEnv home("HOME", nullptr);
        const CScopedEnv data("XDG_DATA_HOME", nullptr);
        if (!std::freopen(strErrFile.c_str(), "w", stderr))
            return "no stderr file";
        Table().SetSettingsPath(strPrimary);
        Table().Load();
        Table().SetScore(0, 5);
        Table().Save();
        std::fflush(stderr);
        return "";
    });
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
    EXPECT_EQ(ReadWholeFile(strErrFile),
              "tolvesk: cannot save the scores: " + strPrimary +
                  " cannot be replaced (Permission denied), and the player's own file has no "
                  "place: there is no home directory\n");
}

// Wherever a save had to go, the next start shows that best, and a later save never
// lowers it: here an install turns read-only for a while, then writable again.
TEST_F(HighScoresTest, ABestSavedAnywhereIsShown) {
    const std::string strInstall = m_Dir.File("install");
    const std::string strData = m_Dir.File("data");
    const auto [bRan, strFailure] = RunAsOrdinaryUser([&]() -> std::string {
        std::string strFailure;
        const auto check = [&](bool bOk, const char* pszWhat) {
            if (!bOk)
                strFailure += std::string(pszWhat) + "; ";
        };
        const auto start = [&] {
            Table().SetScore(0, 0);
            Table().Load();
            return Table().GetScore(0);
        };
        const std::string strShipped = "; shipped\n[Score]\nScore1=250  ;seed\n";
        const std::string strPrimary = strInstall + "/Setting.ini";
        mkdir(strInstall.c_str(), 0755);
        WriteWholeFile(strPrimary, strShipped);
        chmod(strPrimary.c_str(), 0444);
        chmod(strInstall.c_str(), 0555);
        Table().SetSettingsPath(strPrimary);

        check(start() == 250, "loaded from the read-only file");
        Table().SetScore(0, 300);
        Table().Save();
        check(ReadWholeFile(strPrimary) == strShipped, "read-only file untouched");
        check(ReadWholeFile(UserFile()) == "; shipped\n[Score]\nScore1=300  ;seed\nScore2=0\n"
                                           "Score3=0\nScore4=0\nScore5=0\n",
              "player's file seeded from it holds the best");
        check(start() == 300, "next start shows the player's file's best");

        // Writable again: the best stays the one shown, and the next save puts it there.
        chmod(strInstall.c_str(), 0755);
        chmod(strPrimary.c_str(), 0644);
        check(start() == 300, "best shown once the file is writable");
        Table().Save();
        check(ReadWholeFile(strPrimary).find("Score1=300  ;seed") != std::string::npos,
              "a later save never lowers it");
        check(start() == 300, "and the next start shows it");
        Table().SetScore(0, 400);
        Table().Save();
        check(ReadWholeFile(strPrimary).find("Score1=400  ;seed") != std::string::npos,
              "saved beside the executable");
        check(ReadWholeFile(UserFile()).find("Score1=300") != std::string::npos,
              "player's file left alone");
        check(start() == 400, "a new best beside the program is shown");
        return strFailure;
    });
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

// A file just under the read limit: a save that would push it over goes to the player's
// file, which starts with the scores alone, and says so; the next start shows the best.
TEST_F(HighScoresTest, ASaveThatWouldPassTheReadLimitGoesToThePlayersFile) {
    std::string strBefore = "[Score]\nScore1=1\n;";
    strBefore += std::string(CReplaceFile::kMaxBytes - 17 - strBefore.size() - 1, 'x') + "\n";
    WriteWholeFile(m_strPath, strBefore);
    CProfileFile file;
    file.m_strPath = m_strPath;
    EXPECT_EQ(file.Write("Score", "Score1", std::string(20, '1'), 0), -1);
    EXPECT_EQ(ReadWholeFile(m_strPath), strBefore);

    CProbe game;
    EXPECT_EQ(game.Play(m_strPath, 1000), "1 1000");
    const std::string strErr = game.Finish();
    EXPECT_EQ(ReadWholeFile(m_strPath), strBefore);
    EXPECT_EQ(ReadWholeFile(UserFile()),
              "[Score]\nScore1=1000\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n");
    EXPECT_NE(strErr.find("cannot save the scores to " + m_strPath +
                          ": the save would make it larger than 1024 KiB; saving them in " +
                          UserFile()),
              std::string::npos)
        << strErr;
    CProbe next;
    EXPECT_EQ(next.Start(m_strPath), "1000");
}

// The game saves on its worker thread right after a new best, while the window thread
// reads the scores, and again at exit: every save leaves the best, and the second one
// changes nothing.
TEST_F(HighScoresTest, SavesFromEitherThreadKeepTheBest) {
    WriteWholeFile(m_strPath, "[Score]\nScore1=100  ;best\n");
    Table().Load();
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        Table().SetScore(0, 300);
        Table().Save();
        bDone = true;
    });
    int32_t nSeen = 0;
    while (!bDone)
        nSeen = std::max(nSeen, Table().GetScore(0));
    worker.join();
    const std::string strFirst = ReadWholeFile(m_strPath);
    EXPECT_NE(strFirst.find("Score1=300  ;best\n"), std::string::npos) << strFirst;
    Table().Save();
    EXPECT_EQ(ReadWholeFile(m_strPath), strFirst);
    EXPECT_EQ(Table().GetScore(0), 300);
    EXPECT_LE(nSeen, 300);
}

// An installed game never writes into its install, even one it could write to: its
// table goes to the player's file, which the install's file seeds.
TEST_F(HighScoresTest, AnInstalledGameKeepsItsScoresInThePlayersFile) {
    const std::string strShipped = "; shipped\n[Score]\nScore1=250\n";
    WriteWholeFile(m_strPath, strShipped);
    Table().SetSettingsPath(m_strPath, true);
    Table().Load();
    EXPECT_EQ(Table().GetScore(0), 250);
    Table().SetScore(0, 300);
    Table().Save();
    EXPECT_EQ(ReadWholeFile(m_strPath), strShipped);
    EXPECT_EQ(ReadWholeFile(UserFile()),
              "; shipped\n[Score]\nScore1=300\nScore2=0\nScore3=0\nScore4=0\nScore5=0\n");
    Table().SetScore(0, 0);
    Table().Load();
    EXPECT_EQ(Table().GetScore(0), 300);
}

TEST(HighScoresPlace, InstalledMeansASystemPrefixAndTheInstallsDirectory) {
    const struct {
        const char* pszModuleDir;
        const char* pszPrefix;
        bool bInstalled;
    } aCases[] = {
        {"/src/build/app/", "/usr/local", false},
        {"/usr/lib/x86_64-linux-gnu/tolvesk/", "/usr", true},
        {"/tmp/unpacked/usr/lib/x86_64-linux-gnu/tolvesk/", "/usr", true},
        {"/usr/local/lib/x86_64-linux-gnu/tolvesk/", "/usr/local", true},
        {"/opt/tolvesk/lib/x86_64-linux-gnu/tolvesk/", "/opt/tolvesk", true},
        {"/home/p/.local/lib/x86_64-linux-gnu/tolvesk/", "/home/p/.local", false},
        {"/tmp/tolvesk-e2e-x/", "/usr/local", false},
        {"/src/build/lib/x86_64-linux-gnu/tolvesk/", "/usr", false},
        {"/src/build-other/lib/x86_64-linux-gnu/tolvesk/", "/usr", true},
        {"/usrx/lib/x86_64-linux-gnu/tolvesk/", "/usrx", false},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(IsInstalledPlace(c.pszModuleDir, "/src/build", c.pszPrefix,
                                   "lib/x86_64-linux-gnu/tolvesk"),
                  c.bInstalled)
            << c.pszModuleDir << " " << c.pszPrefix;
    EXPECT_FALSE(IsInstalledProgram()) << "the tests run from the build tree";
}

} // namespace
