#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "store/HighScores.h"
#include "tests/TestSupport.h"

namespace {

// The one table of the process, pointed at a file in a temporary directory; its slots
// and path are put back afterwards.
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

    CTempDir m_Dir;
    std::string m_strPath;
    int32_t m_anSaved[CHighScores::kSlots] = {};
};

TEST_F(HighScoresTest, OneTablePerProcess) {
    EXPECT_EQ(CHighScores::GetInstance(), CHighScores::GetInstance());
}

TEST_F(HighScoresTest, LoadAndSaveKeepEverythingElse) {
    const std::string kSjis = "\x83\x6E\x83\x43\x83\x58\x83\x52\x83\x41";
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
        {"CRLF and Shift-JIS",
         ";" + kSjis + "\r\n[score]\r\nscore1 = 12  ;" + kSjis + "\r\n[Other]\r\nName=" + kSjis +
             "\r\n",
         {12, 0, 0, 0, 0},
         13,
         ";" + kSjis + "\r\n[score]\r\nscore1=13  ;" + kSjis +
             "\r\nScore2=0\r\nScore3=0\r\nScore4=0\r\nScore5=0\r\n[Other]\r\nName=" + kSjis +
             "\r\n"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        unlink(m_strPath.c_str());
        if (!c.strBefore.empty())
            WriteWholeFile(m_strPath, c.strBefore);
        for (int i = 0; i < CHighScores::kSlots; ++i)
            Table().SetScore(i, 99);
        EXPECT_EQ(Table().Load(), 1);
        EXPECT_EQ(Slots(), c.loaded);
        Table().SetScore(0, c.nNewBest);
        EXPECT_EQ(Table().Save(), 1);
        EXPECT_EQ(ReadWholeFile(m_strPath), c.strAfter);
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

TEST(HighScoresPlace, PlayerDataDirectory) {
    const char* pszOldData = std::getenv("XDG_DATA_HOME");
    const char* pszOldHome = std::getenv("HOME");
    const std::string strOldData = pszOldData ? pszOldData : "";
    const std::string strOldHome = pszOldHome ? pszOldHome : "";
    const struct {
        const char* pszData; // null: unset
        const char* pszExpected;
    } aCases[] = {
        {"/data", "/data/tolvesk/Setting.ini"},
        {nullptr, "/home/p/.local/share/tolvesk/Setting.ini"},
        {"", "/home/p/.local/share/tolvesk/Setting.ini"},
        {"relative", "/home/p/.local/share/tolvesk/Setting.ini"},
    };
    setenv("HOME", "/home/p", 1);
    for (const auto& c : aCases) {
        if (c.pszData)
            setenv("XDG_DATA_HOME", c.pszData, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(CHighScores::GetUserSettingsPath(), c.pszExpected);
    }
    pszOldData ? setenv("XDG_DATA_HOME", strOldData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    pszOldHome ? setenv("HOME", strOldHome.c_str(), 1) : unsetenv("HOME");
}

// An install the player cannot write to: the table moves to the player's data
// directory, seeded from the read-only file; a writable install stays first choice.
TEST_F(HighScoresTest, ReadOnlyInstallKeepsScoresPerPlayer) {
    const char* pszOldData = std::getenv("XDG_DATA_HOME");
    const std::string strOldData = pszOldData ? pszOldData : "";
    const std::string strInstall = m_Dir.File("install");
    const std::string strData = m_Dir.File("data");
    const auto [bRan, strFailure] = RunAsOrdinaryUser([&]() -> std::string {
        std::string strFailure;
        const auto check = [&](bool bOk, const char* pszWhat) {
            if (!bOk)
                strFailure += std::string(pszWhat) + "; ";
        };
        const std::string strShipped = "; shipped\n[Score]\nScore1=250  ;seed\n";
        const std::string strPrimary = strInstall + "/Setting.ini";
        const std::string strUser = strData + "/tolvesk/Setting.ini";
        mkdir(strInstall.c_str(), 0755);
        WriteWholeFile(strPrimary, strShipped);
        chmod(strPrimary.c_str(), 0444);
        chmod(strInstall.c_str(), 0555);
        setenv("XDG_DATA_HOME", strData.c_str(), 1);
        Table().SetSettingsPath(strPrimary);

        Table().Load();
        check(Table().GetScore(0) == 250, "seeded from the shipped file");
        Table().SetScore(0, 300);
        Table().Save();
        check(ReadWholeFile(strPrimary) == strShipped, "shipped file untouched");
        check(ReadWholeFile(strUser) == "; shipped\n[Score]\nScore1=300  ;seed\nScore2=0\n"
                                        "Score3=0\nScore4=0\nScore5=0\n",
              "player's file holds the table");
        Table().SetScore(0, 0);
        Table().Load();
        check(Table().GetScore(0) == 300, "next start reads the player's file");

        // Once the install can be written again, it is used again.
        chmod(strInstall.c_str(), 0755);
        chmod(strPrimary.c_str(), 0644);
        Table().Load();
        check(Table().GetScore(0) == 250, "writable install first");
        Table().SetScore(0, 260);
        Table().Save();
        check(ReadWholeFile(strPrimary).find("Score1=260  ;seed") != std::string::npos,
              "saved beside the executable");
        check(ReadWholeFile(strUser).find("Score1=300") != std::string::npos,
              "player's file left alone");
        return strFailure;
    });
    pszOldData ? setenv("XDG_DATA_HOME", strOldData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    if (!bRan)
        GTEST_SKIP() << strFailure;
    EXPECT_EQ(strFailure, "");
}

} // namespace
