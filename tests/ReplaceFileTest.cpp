#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/ProfileFile.h"
#include "store/ReplaceFile.h"
#include "tests/TestSupport.h"

namespace {

const std::string kSettings = "[Score]\nScore1=150\n";

int Replace(const std::string& strPath, const std::string& strBytes) {
    return CReplaceFile::Update(strPath, [&](const std::string&) { return strBytes; });
}

// A settings file that is more than the store reads: its first whole lines still count.
std::string Oversized() {
    return kSettings + std::string(CReplaceFile::kMaxBytes, ';') + "\nScore2=9\n";
}

enum class EKind { Fifo, DeviceLink, Directory, DanglingLink, Oversized };

// Makes strPath what the kind says; a hang on any of them is the fault these catch,
// which the test's own time-out reports.
void Make(EKind eKind, const std::string& strPath) {
    switch (eKind) {
    case EKind::Fifo:
        ASSERT_EQ(mkfifo(strPath.c_str(), 0644), 0);
        break;
    case EKind::DeviceLink:
        ASSERT_EQ(symlink("/dev/zero", strPath.c_str()), 0);
        break;
    case EKind::Directory:
        ASSERT_EQ(mkdir(strPath.c_str(), 0755), 0);
        break;
    case EKind::DanglingLink:
        ASSERT_EQ(symlink("nowhere/Setting.ini", strPath.c_str()), 0);
        break;
    case EKind::Oversized:
        WriteWholeFile(strPath, Oversized());
        break;
    }
}

// What is at strPath, as far as a change would show.
std::string Describe(const std::string& strPath) {
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link to " + std::filesystem::read_symlink(strPath).string();
    if (!S_ISREG(st.st_mode))
        return "mode " + std::to_string(st.st_mode);
    return "file of " + std::to_string(st.st_size) + " bytes, " +
           std::to_string(std::hash<std::string>()(ReadWholeFile(strPath)));
}

TEST(ReplaceFile, AnythingButASettingsFileIsLeftAlone) {
    const struct {
        const char* pszName;
        EKind eKind;
        int nRead;
        const char* pszValue; // what CProfileFile::Read gives for Score1
    } aCases[] = {
        {"FIFO", EKind::Fifo, CReplaceFile::kNotRegular, ""},
        {"link to a device", EKind::DeviceLink, CReplaceFile::kNotRegular, ""},
        {"directory", EKind::Directory, CReplaceFile::kNotRegular, ""},
        {"dangling link", EKind::DanglingLink, CReplaceFile::kNotRegular, ""},
        {"over the limit", EKind::Oversized, CReplaceFile::kTooLarge, "150"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string strPath = dir.File("Setting.ini");
        Make(c.eKind, strPath);
        const std::string strBefore = Describe(strPath);

        std::string strBytes = "stale";
        EXPECT_EQ(CReplaceFile::Read(strPath, strBytes), c.nRead);
        EXPECT_LE(strBytes.size(), CReplaceFile::kMaxBytes);
        EXPECT_EQ(CReplaceFile::CanReplace(strPath), c.nRead);

        CProfileFile file;
        file.m_strPath = strPath;
        std::string strValue;
        EXPECT_EQ(file.Read("Score", "Score1", strValue), *c.pszValue ? 0 : -1);
        EXPECT_EQ(strValue, c.pszValue);
        EXPECT_EQ(file.Read("Score", "Score2", strValue), -1) << "read past the limit";
        EXPECT_EQ(file.Write("Score", "Score1", "7", 1), -1);
        EXPECT_EQ(Replace(strPath, kSettings), c.nRead);
        EXPECT_EQ(Describe(strPath), strBefore);
        EXPECT_EQ(Describe(dir.File("nowhere/Setting.ini")), "nothing");
    }
}

// Temporary files of saves that were cut short go at the next save; nothing else does:
// not a player's own ".Setting.ini.backup", and not a temporary file that a save in
// progress holds.
TEST(ReplaceFile, ReplaceRemovesOnlyItsOwnLeftovers) {
    CTempDir dir;
    const std::string strPath = dir.File("Setting.ini");
    WriteWholeFile(strPath, kSettings);
    const char* const apszGone[] = {".Setting.ini.tolvesk-AbC123.tmp",
                                    ".Setting.ini.tolvesk-zzzzzz.tmp"};
    const char* const apszKept[] = {".Setting.ini.AbC123",
                                    ".Setting.ini.backup",
                                    ".Setting.ini.old001",
                                    ".Setting.ini.tolvesk-AbC12.tmp",
                                    ".Setting.ini.tolvesk-AbC1234.tmp",
                                    ".Setting.ini.tolvesk-AbC12-.tmp",
                                    ".Setting.ini.tolvesk-AbC123.tmpx",
                                    ".Other.ini.tolvesk-AbC123.tmp",
                                    "Setting.ini.tolvesk-AbC123.tmp",
                                    ".Setting.ini.tolvesk-Held00.tmp"};
    for (const char* pszName : apszGone)
        WriteWholeFile(dir.File(pszName), "left");
    for (const char* pszName : apszKept)
        WriteWholeFile(dir.File(pszName), "keep");
    const int fdHeld = open(dir.File(".Setting.ini.tolvesk-Held00.tmp").c_str(), O_RDONLY);
    ASSERT_GE(fdHeld, 0);
    ASSERT_EQ(flock(fdHeld, LOCK_EX), 0);

    EXPECT_EQ(Replace(strPath, "[Score]\nScore1=1\n"), 0);
    close(fdHeld);
    for (const char* pszName : apszGone)
        EXPECT_NE(access(dir.File(pszName).c_str(), F_OK), 0) << pszName;
    for (const char* pszName : apszKept)
        EXPECT_EQ(ReadWholeFile(dir.File(pszName)), "keep") << pszName;
    EXPECT_EQ(ReadWholeFile(strPath), "[Score]\nScore1=1\n");
}

// A link of our own stays a link, the file it points to is replaced with its mode, and a
// target longer than any fixed buffer is followed whole.
TEST(ReplaceFile, OurOwnLinkStaysALink) {
    CTempDir dir;
    const std::string strLong = std::string(200, 'd') + "/" + std::string(200, 'e');
    ASSERT_EQ(mkdir(dir.File(strLong.substr(0, 200)).c_str(), 0755), 0);
    for (const std::string& strTarget : {std::string("real.ini"), strLong}) {
        SCOPED_TRACE(strTarget.size());
        const std::string strPath = dir.File("Setting.ini");
        unlink(strPath.c_str());
        WriteWholeFile(dir.File(strTarget), "[Score]\nScore1=1\n");
        chmod(dir.File(strTarget).c_str(), 0604);
        ASSERT_EQ(symlink(strTarget.c_str(), strPath.c_str()), 0);
        EXPECT_EQ(Replace(strPath, "[Score]\nScore1=2\n"), 0);
        EXPECT_EQ(std::filesystem::read_symlink(strPath).string(), strTarget);
        EXPECT_EQ(ReadWholeFile(dir.File(strTarget)), "[Score]\nScore1=2\n");
        struct stat st;
        ASSERT_EQ(stat(strPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
}

} // namespace
