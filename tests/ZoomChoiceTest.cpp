#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ZoomChoice.h"
#include "tests/TestSupport.h"

namespace {

// Sets an environment variable for one scope, and puts the old value back.
class CEnvScope {
public:
    CEnvScope(const char* pszName, const char* pszValue) : m_pszName(pszName) {
        const char* pszOld = std::getenv(pszName);
        m_bHad = pszOld != nullptr;
        m_strOld = m_bHad ? pszOld : "";
        pszValue ? setenv(pszName, pszValue, 1) : unsetenv(pszName);
    }
    ~CEnvScope() { m_bHad ? setenv(m_pszName, m_strOld.c_str(), 1) : unsetenv(m_pszName); }

private:
    const char* m_pszName;
    bool m_bHad;
    std::string m_strOld;
};

int CountFiles(const std::string& strDir) {
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(strDir)) {
        ++nFiles;
    }
    return nFiles;
}

TEST(ZoomChoice, LivesInThePlayersConfigurationDirectory) {
    const CEnvScope home("HOME", "/home/p");
    const struct {
        const char* pszConfig; // null: unset
        const char* pszExpected;
    } cases[] = {
        {"/cfg", "/cfg/tolvesk/zoom"},
        {nullptr, "/home/p/.config/tolvesk/zoom"},
        {"", "/home/p/.config/tolvesk/zoom"},
        {"relative", "/home/p/.config/tolvesk/zoom"},
    };
    for (const auto& c : cases) {
        const CEnvScope config("XDG_CONFIG_HOME", c.pszConfig);
        EXPECT_EQ(CZoomChoice::DefaultPath(), c.pszExpected)
            << (c.pszConfig ? c.pszConfig : "unset");
    }
}

// Anything but one of the zoom steps alone on its line means the player picked none.
TEST(ZoomChoice, ReadsOnlyAZoomStep) {
    const CTempDir dir;
    const CZoomChoice choice(dir.File("zoom"));
    EXPECT_EQ(choice.Load(), 0) << "no file";
    const struct {
        const char* pszBytes;
        int nZoom;
    } cases[] = {
        {"150\n", 150},
        {"150", 150},
        {"125\r\n", 125},
        {"300\n\n", 300},
        {"100 \n", 100},
        {"", 0},
        {"\n", 0},
        {"110\n", 0},
        {"1500\n", 0},
        {"0150\n", 0},
        {"-150\n", 0},
        {"+150\n", 0},
        {"150 %\n", 0},
        {"1e2\n", 0},
        {"zoom=150\n", 0},
        {"\357\273\277150\n", 0}, // behind a byte-order mark
        {"150\n                        \n", 0}, // more than a zoom's line
    };
    for (const auto& c : cases) {
        WriteWholeFile(choice.GetPath(), c.pszBytes);
        EXPECT_EQ(choice.Load(), c.nZoom) << '"' << c.pszBytes << '"';
    }
    std::filesystem::remove(choice.GetPath());
    std::filesystem::create_directory(choice.GetPath());
    EXPECT_EQ(choice.Load(), 0) << "a directory";
}

// The choice is written whole through a temporary file, in directories made for it, and
// replaces the one before; nothing else is left behind.
TEST(ZoomChoice, SavesSafelyAndReadsBack) {
    const CTempDir dir;
    const CZoomChoice choice(dir.File("config/tolvesk/zoom"));
    ASSERT_TRUE(choice.Save(175));
    EXPECT_EQ(ReadWholeFile(choice.GetPath()), "175\n");
    EXPECT_EQ(choice.Load(), 175);
    struct stat st;
    ASSERT_EQ(stat(dir.File("config/tolvesk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(choice.Save(100));
    EXPECT_EQ(choice.Load(), 100);
    EXPECT_EQ(CountFiles(dir.File("config/tolvesk")), 1);
}

// A zoom that cannot be kept is not kept, quietly for the player: standard error names
// the file and the reason, the old choice stands and no temporary file stays.
TEST(ZoomChoice, AFailedSaveSaysWhereAndWhy) {
    const CTempDir dir;
    WriteWholeFile(dir.File("config"), "a file where the directory should be");
    const CZoomChoice blocked(dir.File("config/tolvesk/zoom"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(blocked.Save(150));
    std::string strTold = testing::internal::GetCapturedStderr();
    EXPECT_NE(strTold.find(blocked.GetPath()), std::string::npos) << strTold;
    EXPECT_NE(strTold.find("Not a directory"), std::string::npos) << strTold;

    // The file's place is taken by a directory: the rename fails, the temporary goes.
    const CZoomChoice taken(dir.File("taken/zoom"));
    std::filesystem::create_directories(taken.GetPath() + "/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(taken.Save(150));
    strTold = testing::internal::GetCapturedStderr();
    EXPECT_NE(strTold.find(taken.GetPath()), std::string::npos) << strTold;
    EXPECT_EQ(CountFiles(dir.File("taken")), 1) << "a temporary file was left";
    EXPECT_EQ(taken.Load(), 0);

    const CZoomChoice homeless{std::string()};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(homeless.Save(150));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("home"), std::string::npos);
    EXPECT_EQ(homeless.Load(), 0);
}

} // namespace
