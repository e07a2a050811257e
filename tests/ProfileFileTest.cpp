#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "store/ProfileFile.h"
#include "store/SafeFile.h"
#include "tests/TestSupport.h"

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_File.m_strPath = m_Dir.File("Setting.ini"); }

    CTempDir m_Dir;
    CProfileFile m_File;
};

TEST_F(ProfileFileTest, ReadFindsTheFirstMatchingEntry) {
    const std::string strLong = std::string(420, 'x') + ";late";
    WriteWholeFile(m_File.m_strPath, "Score1=outside\n"
                                     "[Score]\n"
                                     "Score1=120  ;note\n"
                                     " score2 =\t7 \n"
                                     "Empty=\n"
                                     ";Score3=commented\n"
                                     "Long=" +
                                         strLong +
                                         "\n"
                                         "Score1=second\n"
                                         "[Other]\n"
                                         "Score3=9\n"
                                         "[score]\n"
                                         "Score4=in a second Score section\n");
    struct SCase {
        const char* pszSection;
        const char* pszKey;
        std::string strValue;
        int nResult;
    } const aCases[] = {
        {"Score", "Score1", "120  ;note", 0}, {"SCORE", "sCORE1", "120  ;note", 0},
        {"Score", "Score2", "7", 0},          {"Score", "Empty", "", -1},
        {"Score", "Score3", "", -1},          {"Score", "Long", strLong.substr(0, 399), 0},
        {"Score", "Score4", "", -1},          {"Other", "Score3", "9", 0},
        {"Missing", "Score1", "", -1},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(std::string(c.pszSection) + "/" + c.pszKey);
        std::string strValue = "stale";
        EXPECT_EQ(m_File.Read(c.pszSection, c.pszKey, strValue), c.nResult);
        EXPECT_EQ(strValue, c.strValue);
    }

    m_File.m_strPath = m_Dir.File("none.ini");
    std::string strValue = "stale";
    EXPECT_EQ(m_File.Read("Score", "Score1", strValue), -1);
    EXPECT_EQ(strValue, "");
}

struct SWriteCase {
    const char* pszName;
    std::string strBefore; // "<missing>" for no file
    const char* pszSection;
    const char* pszKey;
    int nFlag;
    int nTimes;
    std::string strAfter;
};

const std::string kMissing = "<missing>";
const std::string kSjisNote = "; \x83\x6E\x83\x43\x83\x58\x83\x52\x83\x41"; // Shift-JIS

TEST_F(ProfileFileTest, WriteChangesOnlyItsEntry) {
    const std::string strCut = std::string(400, '7') + ";beyond";
    const SWriteCase aCases[] = {
        {"flag 0 drops the comment", "[Score]\nScore1=120  ;note\n", "Score", "Score1", 0, 1,
         "[Score]\nScore1=150\n"},
        {"flag 1 keeps it", "[Score]\nScore1=120  ;note\n", "Score", "Score1", 1, 1,
         "[Score]\nScore1=150  ;note\n"},
        {"flag 2 is flag 0", "[Score]\nScore1=120  ;note\n", "Score", "Score1", 2, 1,
         "[Score]\nScore1=150\n"},
        {"flag 1 twice never doubles", "[Score]\nScore1=120  ;note\n", "Score", "Score1", 1, 2,
         "[Score]\nScore1=150  ;note\n"},
        {"flag 1 without a comment", "[Score]\nScore1=120\n", "Score", "Score1", 1, 1,
         "[Score]\nScore1=150\n"},
        {"flag 1 on a bare comment", "[Score]\nScore1=;only\n", "Score", "Score1", 1, 1,
         "[Score]\nScore1=150  ;only\n"},
        {"flag 1, comment past the cut", "[Score]\nScore1=" + strCut + "\n", "Score", "Score1", 1,
         1, "[Score]\nScore1=150\n"},
        {"missing key joins its section", "[Score]\nScore1=1\n\n[Other]\nx=y\n", "score", "Score2",
         1, 1, "[Score]\nScore1=1\nScore2=150\n\n[Other]\nx=y\n"},
        {"missing section goes last", "[Other]\nx=y\n", "Score", "Score1", 1, 1,
         "[Other]\nx=y\n[Score]\nScore1=150\n"},
        {"missing file is made", kMissing, "Score", "Score1", 1, 1, "[Score]\nScore1=150\n"},
        {"first of two sections", "[Score]\nA=1\n[Score]\nScore1=2\n", "Score", "Score1", 0, 1,
         "[Score]\nA=1\nScore1=150\n[Score]\nScore1=2\n"},
        {"first of two keys", "[Score]\nScore1=1\nScore1=2\n", "Score", "Score1", 0, 1,
         "[Score]\nScore1=150\nScore1=2\n"},
        {"CRLF stays CRLF", "[Score]\r\nScore1=1  ;a\r\n[Other]\r\n", "Score", "Score1", 1, 1,
         "[Score]\r\nScore1=150  ;a\r\n[Other]\r\n"},
        {"CRLF for added lines", "[Other]\r\nx=y", "Score", "Score1", 1, 1,
         "[Other]\r\nx=y\r\n[Score]\r\nScore1=150\r\n"},
        {"Shift-JIS passes through", kSjisNote + "\r\n[Score]\r\nScore1=1  " + kSjisNote + "\r\n",
         "Score", "Score1", 1, 1, kSjisNote + "\r\n[Score]\r\nScore1=150  " + kSjisNote + "\r\n"},
        {"no final newline", "[Score]\nScore1=5", "Score", "Score2", 1, 1,
         "[Score]\nScore1=5\nScore2=150\n"},
        {"byte-order mark", "\xEF\xBB\xBF[Score]\nScore1=5\n", "Score", "Score1", 1, 1,
         "\xEF\xBB\xBF[Score]\nScore1=150\n"},
        {"key outside any section", "Score1=5\n[Score]\n", "Score", "Score1", 1, 1,
         "Score1=5\n[Score]\nScore1=150\n"},
        {"header without ]", "[Score\nScore1=5\n", "Score", "Score1", 1, 1, "[Score\nScore1=150\n"},
        {"NUL bytes", std::string("[Score]\nA=\0\0\nScore1=\0x\n", 22), "Score", "Score1", 1, 1,
         std::string("[Score]\nA=\0\0\nScore1=150\n", 23)},
        {"lone CR before an LF line", "[Score]\rA=1\n\n", "Score", "Score1", 1, 1,
         "[Score]\rA=1\nScore1=150\n\n"},
        {"UTF-16 stays UTF-16", Utf16Bytes(u"[S]\r\n"), "s", "k", 1, 1,
         Utf16Bytes(u"[S]\r\nk=150\r\n")},
    };
    for (const SWriteCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        unlink(m_File.m_strPath.c_str());
        if (c.strBefore != kMissing)
            WriteWholeFile(m_File.m_strPath, c.strBefore);
        for (int i = 0; i < c.nTimes; ++i)
            EXPECT_EQ(m_File.Write(c.pszSection, c.pszKey, "150", c.nFlag), 0);
        EXPECT_EQ(ReadWholeFile(m_File.m_strPath), c.strAfter);
    }
}

// Whatever the file holds, a write adds its entry and keeps every other byte.
TEST_F(ProfileFileTest, BrokenFilesKeepTheirBytes) {
    std::mt19937 random(7);
    std::string strGarbage(4096, '\0');
    for (char& c : strGarbage) {
        c = static_cast<char>(random());
        if (c == '[' || c == '\n' || c == '\r')
            c = '\0';
    }
    const std::string strHugeLine(1 << 19, 'x');
    struct SCase {
        const char* pszName;
        std::string strBefore;
        std::string strAfter;
    } const aCases[] = {
        {"binary garbage", strGarbage, strGarbage + "\n[Score]\nScore1=42\n"},
        {"half-MiB line", "[Score]\n" + strHugeLine + "\nScore1=5\n",
         "[Score]\n" + strHugeLine + "\nScore1=42\n"},
        {"half-MiB value", "[Score]\nScore1=" + strHugeLine + "\n", "[Score]\nScore1=42\n"},
        {"empty value", "[Score]\nScore1=\n", "[Score]\nScore1=42\n"},
        {"leading +", "[Score]\nScore1=+9  ;p\n", "[Score]\nScore1=42  ;p\n"},
        {"only a mark", "\xEF\xBB\xBF", "\xEF\xBB\xBF[Score]\nScore1=42\n"},
        {"lone CR at the end", "[Score]\r\nA=1\r", "[Score]\r\nA=1\rScore1=42\r\n"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        WriteWholeFile(m_File.m_strPath, c.strBefore);
        std::string strValue;
        m_File.Read("Score", "Score1", strValue);
        EXPECT_LE(strValue.size(), CProfileFile::kMaxValueBytes);
        EXPECT_EQ(m_File.Write("Score", "Score1", "42", 1), 0);
        EXPECT_EQ(ReadWholeFile(m_File.m_strPath), c.strAfter);
    }
}

TEST_F(ProfileFileTest, SymbolicLinkStaysALink) {
    const std::string strReal = m_Dir.File("real.ini");
    WriteWholeFile(strReal, "[Score]\nScore1=1\n");
    chmod(strReal.c_str(), 0604);
    ASSERT_EQ(symlink("real.ini", m_File.m_strPath.c_str()), 0);
    EXPECT_EQ(m_File.Write("Score", "Score1", "2", 0), 0);
    struct stat st;
    ASSERT_EQ(lstat(m_File.m_strPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(strReal), "[Score]\nScore1=2\n");
    ASSERT_EQ(stat(strReal.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(ProfileFileTest, TooLongPathFailsCleanly) {
    m_File.m_strPath = m_Dir.Path() + "/" + std::string(PATH_MAX, 'a') + "/Setting.ini";
    EXPECT_EQ(m_File.Write("Score", "Score1", "1", 0), -1);
    std::string strValue;
    EXPECT_EQ(m_File.Read("Score", "Score1", strValue), -1);
}

TEST(ModulePath, LongLinkTargetsAreReadWhole) {
    CTempDir dir;
    const std::string strTarget = "/" + std::string(300, 'd') + "/" + std::string(200, 'e');
    ASSERT_EQ(symlink(strTarget.c_str(), dir.File("link").c_str()), 0);
    EXPECT_EQ(CSafeFile::ReadLinkTarget(dir.File("link")), strTarget);

    const std::string strDir = GetModuleDirectory();
    ASSERT_FALSE(strDir.empty());
    EXPECT_EQ(strDir.back(), '/');
    EXPECT_EQ(GetSettingsPath(), strDir + "Setting.ini");
    EXPECT_EQ(access(strDir.c_str(), F_OK), 0);
}

// File modes bind only ordinary users, so these run as one.
TEST(ProfileFilePermissions, WritesWhatTheFileSystemAllows) {
    CTempDir dir;
    const std::string strOld = "; kept\n[Score]\nScore1=1\n";
    const std::string strNew = "; kept\n[Score]\nScore1=2\n";
    struct SCase {
        const char* pszName;
        mode_t dirMode;
        mode_t fileMode; // 0: no file
        bool bCanWrite;
        int nResult;
        bool bChanged;
    } const aCases[] = {
        {"writable directory, mode kept", 0755, 0640, true, 0, true},
        {"read-only directory, writable file: in place", 0555, 0644, true, 0, true},
        {"read-only file in a writable directory", 0755, 0444, false, -1, false},
        {"read-only file, read-only directory", 0555, 0444, false, -1, false},
        {"no file, read-only directory", 0555, 0, false, -1, false},
        {"unreadable file: its other lines would be lost", 0755, 0200, true, -1, false},
    };
    int nCase = 0;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strSub = dir.File("case" + std::to_string(nCase++));
        const auto [bRan, strFailure] = RunAsOrdinaryUser([&]() -> std::string {
            const std::string strPath = strSub + "/Setting.ini";
            if (mkdir(strSub.c_str(), 0755) != 0)
                return "cannot make the directory";
            // The in-place rewrite keeps its undo copy in the player's data directory:
            // one of the test's own, never the real one.
            const std::string strData = strSub + "-data";
            mkdir(strData.c_str(), 0700);
            setenv("XDG_DATA_HOME", strData.c_str(), 1);
            if (c.fileMode) {
                WriteWholeFile(strPath, strOld);
                chmod(strPath.c_str(), c.fileMode);
            }
            chmod(strSub.c_str(), c.dirMode);
            CProfileFile file;
            file.m_strPath = strPath;
            std::string strFailure;
            if (CSafeFile::CanWrite(strPath) != c.bCanWrite)
                strFailure += "CanWrite wrong; ";
            const int nResult = file.Write("Score", "Score1", "2", 0);
            if (nResult != c.nResult)
                strFailure += "result " + std::to_string(nResult) + "; ";
            struct stat st;
            const bool bHaveFile = stat(strPath.c_str(), &st) == 0;
            if (c.fileMode && (!bHaveFile || (st.st_mode & 07777) != c.fileMode))
                strFailure += "mode not kept; ";
            if (!c.fileMode && bHaveFile)
                strFailure += "a file appeared; ";
            if (bHaveFile) {
                chmod(strPath.c_str(), 0644);
                const std::string strNow = ReadWholeFile(strPath);
                if (strNow != (c.bChanged ? strNew : strOld))
                    strFailure += "contents now: " + strNow + "; ";
            }
            return strFailure;
        });
        if (!bRan)
            GTEST_SKIP() << strFailure;
        EXPECT_EQ(strFailure, "");
    }
}

} // namespace
