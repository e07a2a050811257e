// The player's language: English under en_*, and the Japanese source texts, character for
// character, in the C locale, under ja_*, in a locale the system lacks, and wherever no
// catalogue is found.
#include "res/MessageCatalogue.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "res/Strings.h"
#include "tests/TestSupport.h"

namespace {

struct SText {
    int nId;
    const char* pszSource;
    const char* pszEnglish;
};

// Every text with an English form; the numbers stay where they are in the Japanese.
const SText kTexts[] = {
    {kStringAboutEntry, "Tolvesk のﾊﾞｰｼﾞｮﾝ情報(&A)...", "&About Tolvesk..."},
    {kStringTitle, "Velmora", "Velmora"},
    {kStringMainCaption, "Tolvesk", "Tolvesk"},
    {kStringStart, "Start", "Start"},
    {kStringExit, "Exit", "Exit"},
    {kStringStop, "Stop", "Stop"},
    {kStringShaftsLeftFormat, "残り:%d 本です。", "Arrows: %d left"},
    {kStringScoreFormat, "スコア:%d 点", "Score: %d pts"},
    {kStringHighScoreFormat, "ハイスコア：%d", "High score: %d"},
    {kStringResultFormat, "スコア：%d 点", "Score: %d points"},
    {kStringNewBestFormat, "ハイスコアです。%d 点", "New high score! %d points"},
    {kStringMenuClose, "閉じる(&C)", "&Close"},
    {kStringMenuButton, "ウィンドウ メニュー", "Window Menu"},
    {kStringAboutCaption, "Tolveskのﾊﾞｰｼﾞｮﾝ情報", "About Tolvesk"},
    {kStringAboutName, "Tolvesk Version 1.0", "Tolvesk Version 1.0"},
    {kStringOk, "OK", "OK"},
};
constexpr char kSourceProduct[] = "Tolvesk ｱﾌﾟﾘｹｰｼｮﾝ ";
constexpr char kEnglishProduct[] = "Tolvesk ";

class MessageCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANG");
    }
    void TearDown() override {
        ::unsetenv("LC_ALL");
        ::unsetenv("LANGUAGE");
        std::setlocale(LC_ALL, "C");
    }

    // Opens the catalogues as the game does at start, with LC_ALL as the player's locale.
    static void OpenIn(const char* pszLocale, const std::string& strDir) {
        ::setenv("LC_ALL", pszLocale, 1);
        CMessageCatalogue::Open(strDir);
    }
    static bool HasLocale(const char* pszLocale) {
        const std::string strOld = std::setlocale(LC_ALL, nullptr);
        const bool bHas = std::setlocale(LC_ALL, pszLocale) != nullptr;
        std::setlocale(LC_ALL, strOld.c_str());
        return bHas;
    }
    // The version box's second line with the product's name taken off.
    static std::string VersionAfter(const std::string& strPrefix) {
        const std::string strLine = LoadString(kStringAboutSecondLine);
        EXPECT_EQ(strPrefix, strLine.substr(0, strPrefix.size()));
        return strLine.substr(std::min(strPrefix.size(), strLine.size()));
    }
};

TEST_F(MessageCatalogueTest, SourceLocalesKeepEveryTextAsWritten) {
    struct SCase {
        const char* pszLocale;
        const char* pszLanguage; // LANGUAGE, the desktop's list of languages to try
    };
    const SCase cases[] = {
        {"C", nullptr},
        {"C", "en"}, // gettext ignores LANGUAGE in the C locale
        {"ja_JP.UTF-8", nullptr},
        {"ja_JP.UTF-8", "ja:en"}, // Japanese first, so never the English catalogue
        {"xx_XX.UTF-8", nullptr}, // a locale the system lacks leaves the C locale
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.pszLocale) + " " + (c.pszLanguage ? c.pszLanguage : "-"));
        if (std::string(c.pszLocale) == "ja_JP.UTF-8") {
            ASSERT_TRUE(HasLocale(c.pszLocale)) << "scripts/setup.sh generates it";
        }
        if (c.pszLanguage)
            ::setenv("LANGUAGE", c.pszLanguage, 1);
        else
            ::unsetenv("LANGUAGE");
        OpenIn(c.pszLocale, TOLVESK_TEST_LOCALE_DIR);
        for (const SText& text : kTexts)
            EXPECT_EQ(text.pszSource, LoadString(text.nId));
        EXPECT_EQ("スコア：220 点", FormatString(kStringResultFormat, 220));
        EXPECT_FALSE(VersionAfter(kSourceProduct).empty());
    }
}

TEST_F(MessageCatalogueTest, EnglishLocaleReadsEnglish) {
    ASSERT_TRUE(HasLocale("en_US.UTF-8")) << "scripts/setup.sh generates it";
    OpenIn("C", TOLVESK_TEST_LOCALE_DIR);
    const std::string strVersion = VersionAfter(kSourceProduct);
    OpenIn("en_US.UTF-8", TOLVESK_TEST_LOCALE_DIR);
    for (const SText& text : kTexts)
        EXPECT_EQ(text.pszEnglish, LoadString(text.nId)) << text.pszSource;
    EXPECT_EQ("New high score! 260 points", FormatString(kStringNewBestFormat, 260));
    // The version number is no text: only the name before it changes.
    EXPECT_EQ(strVersion, VersionAfter(kEnglishProduct));
    // gettext would give the catalogue's header for the empty text.
    EXPECT_STREQ("", CMessageCatalogue::Translate(""));
}

TEST_F(MessageCatalogueTest, WithoutACatalogueTheSourceTextsStay) {
    ASSERT_TRUE(HasLocale("en_US.UTF-8")) << "scripts/setup.sh generates it";
    CTempDir dir;
    OpenIn("en_US.UTF-8", dir.Path());
    EXPECT_EQ("スコア：%d 点", LoadString(kStringResultFormat));
}

TEST_F(MessageCatalogueTest, BuildTreeCataloguesComeBeforeTheInstalledOnes) {
    CTempDir dir;
    const std::string strProgramDir = dir.Path() + "/";
    EXPECT_EQ(strProgramDir + "../../share/locale",
              CMessageCatalogue::FindLocaleDir(strProgramDir, "../../share/locale"));
    ASSERT_EQ(0, ::mkdir(dir.File(CMessageCatalogue::kBuildTreeDir).c_str(), 0755));
    EXPECT_EQ(strProgramDir + CMessageCatalogue::kBuildTreeDir,
              CMessageCatalogue::FindLocaleDir(strProgramDir, "../../share/locale"));
    // No program directory: gettext keeps its own default.
    EXPECT_EQ("", CMessageCatalogue::FindLocaleDir("", "../../share/locale"));
}

} // namespace
