/*
 * Tests CProfileFile, which reads and writes entries of a settings file at m_strPath, along with
 * the helpers that place that file beside the program. Read returns 0 only for a non-empty value,
 * and in the cases shown it overwrites the caller's string. Write creates a missing file, finds
 * section and key regardless of case, and keeps other entries. A permission table runs each case
 * as an ordinary user. It checks that Write agrees with CReplaceFile::CanReplace, keeps the file's
 * mode, and leaves the old text when it fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "store/ProfileFile.h"
#include "store/ReplaceFile.h"
#include "tests/TestSupport.h"

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // Only the path is set here; the file does not exist until a test writes it.
    void SetUp() override { m_File.m_strPath = m_Dir.File("Setting.ini"); }

    CTempDir m_Dir;
    CProfileFile m_File;
};

// 0 only for a value that is not empty; the value is assigned either way.
TEST_F(ProfileFileTest, ReadGivesZeroOnlyForAValue) {
    // The expected value "120  ;note" keeps the trailing spaces and the text after the semicolon,
    // so Read strips neither.
    WriteWholeFile(m_File.m_strPath, "[Score]\nScore1=120  ;note\nEmpty=\n");
    const struct {
        const char* pszKey;
        const char* pszValue;
        int nResult;
    } aCases[] = {{"Score1", "120  ;note", 0}, {"Empty", "", -1}, {"Missing", "", -1}};
    for (const auto& c : aCases) {
        // Seeding "stale" shows that Read replaces the value, with "" whenever it returns -1.
        std::string strValue = "stale";
        EXPECT_EQ(m_File.Read("Score", c.pszKey, strValue), c.nResult) << c.pszKey;
        EXPECT_EQ(strValue, c.pszValue) << c.pszKey;
    }

    // A missing file behaves like a missing key: -1 and an emptied value.
    m_File.m_strPath = m_Dir.File("none.ini");
    std::string strValue = "stale";
    EXPECT_EQ(m_File.Read("Score", "Score1", strValue), -1);
    EXPECT_EQ(strValue, "");
}

TEST_F(ProfileFileTest, WriteMakesAMissingFileAndChangesOnlyItsEntry) {
    EXPECT_EQ(m_File.Write("Score", "Score1", "150", 1), 0);
    EXPECT_EQ(ReadWholeFile(m_File.m_strPath), "[Score]\nScore1=150\n");
    // A section that is not yet present is appended after the existing ones.
    EXPECT_EQ(m_File.Write("Other", "Name", "x", 0), 0);
    // "score" and "SCORE1" update the existing Score1 line instead of adding a second section.
    EXPECT_EQ(m_File.Write("score", "SCORE1", "200", 1), 0);
    EXPECT_EQ(ReadWholeFile(m_File.m_strPath), "[Score]\nScore1=200\n[Other]\nName=x\n");
}

TEST_F(ProfileFileTest, TooLongPathFailsCleanly) {
    // One directory component of PATH_MAX characters makes the path too long, so both calls must
    // return -1.
    m_File.m_strPath = m_Dir.Path() + "/" + std::string(PATH_MAX, 'a') + "/Setting.ini";
    EXPECT_EQ(m_File.Write("Score", "Score1", "1", 0), -1);
    std::string strValue;
    EXPECT_EQ(m_File.Read("Score", "Score1", strValue), -1);
}

TEST(ModulePath, SettingsFileLiesBesideTheProgram) {
    const std::string strDir = GetModuleDirectory();
    ASSERT_FALSE(strDir.empty());
    EXPECT_EQ(strDir.back(), '/');
    EXPECT_EQ(GetSettingsPath(), strDir + "Setting.ini");
    EXPECT_EQ(access(strDir.c_str(), F_OK), 0);
}

// File modes bind only ordinary users, so these run as one. A file is written only where
// it may be replaced: read and written, in a directory that takes new files.
TEST(ProfileFilePermissions, WritesWhatTheFileSystemAllows) {
    CTempDir dir;
    const std::string strOld = "; kept\n[Score]\nScore1=1\n";
    const std::string strNew = "; kept\n[Score]\nScore1=2\n";
    struct SCase {
        const char* pszName;
        mode_t dirMode;
        mode_t fileMode; // 0: no file
        int nResult;
    } const aCases[] = {
        {"writable directory, mode kept", 0755, 0640, 0},
        {"no file, writable directory", 0755, 0, 0},
        {"read-only directory, writable file", 0555, 0644, -1},
        {"read-only file in a writable directory", 0755, 0444, -1},
        {"read-only file, read-only directory", 0555, 0444, -1},
        {"no file, read-only directory", 0555, 0, -1},
        {"unreadable file: its other lines would be lost", 0755, 0200, -1},
    };
    int nCase = 0;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // Each case gets its own subdirectory, so a read-only directory left by one case cannot
        // affect the next.
        const std::string strSub = dir.File("case" + std::to_string(nCase++));
        const auto [bRan, strFailure] = RunAsOrdinaryUser([&]() -> std::string {
            const std::string strPath = strSub + "/Setting.ini";
            if (mkdir(strSub.c_str(), 0755) != 0)
                return "cannot make the directory";
            if (c.fileMode) {
                WriteWholeFile(strPath, strOld);
                // The mode is set after the contents are written, so even a write-only (0200) or
                // read-only (0444) file holds strOld.
                chmod(strPath.c_str(), c.fileMode);
            }
            // The directory's mode is set last, because a 0555 directory would refuse the file
            // made above.
            chmod(strSub.c_str(), c.dirMode);
            CProfileFile file;
            file.m_strPath = strPath;
            std::string strFailure;
            // CanReplace must return 0 exactly when Write is expected to succeed.
            if ((CReplaceFile::CanReplace(strPath) == 0) != (c.nResult == 0))
                strFailure += "CanReplace wrong; ";
            const int nResult = file.Write("Score", "Score1", "2", 0);
            if (nResult != c.nResult)
                strFailure += "result " + std::to_string(nResult) + "; ";
            struct stat st;
            const bool bHaveFile = stat(strPath.c_str(), &st) == 0;
            // A replaced file must keep its old mode, for example 0640 stays 0640.
            if (c.fileMode && (!bHaveFile || (st.st_mode & 07777) != c.fileMode))
                strFailure += "mode not kept; ";
            if (!c.fileMode && bHaveFile != (c.nResult == 0))
                strFailure += "a file appeared or was not made; ";
            if (bHaveFile) {
                // Read access is restored first so that a 0200 file's contents can be compared.
                chmod(strPath.c_str(), 0644);
                const std::string strNow = ReadWholeFile(strPath);
                // A failure keeps strOld. Replacing an existing file keeps its "; kept" line. A
                // new file holds only the written entry.
                const std::string strExpected = c.nResult != 0 ? strOld
                                                : c.fileMode   ? strNew
                                                               : "[Score]\nScore1=2\n";
                if (strNow != strExpected)
                    strFailure += "contents now: " + strNow + "; ";
            }
            return strFailure;
        });
        // If the case could not be run as an ordinary user, the test is skipped and the returned
        // text is shown.
        if (!bRan)
            GTEST_SKIP() << strFailure;
        EXPECT_EQ(strFailure, "");
    }
}

} // namespace
