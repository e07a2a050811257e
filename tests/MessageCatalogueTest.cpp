// The player's language: the Japanese source texts, character for character, where the
// player's languages name Japanese before English, and English everywhere else, the C and
// POSIX locales included; the source texts wherever no catalogue is found.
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

    // Opens the catalogues as the game does at start, with LC_ALL as the player's locale
    // and LANGUAGE as the list of languages (unset when null).
    static void OpenIn(const char* pszLocale, const std::string& strDir,
                       const char* pszLanguage = nullptr) {
        ::setenv("LC_ALL", pszLocale, 1);
        if (pszLanguage)
            ::setenv("LANGUAGE", pszLanguage, 1);
        else
            ::unsetenv("LANGUAGE");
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

// The language from the environment, as gettext reads it: LC_ALL before LC_MESSAGES before
// LANG, LANGUAGE's list before the locale's own language, and no list in the C locale.
TEST(MessageCatalogueChoice, JapaneseOnlyWhereThePlayersLanguagesNameItBeforeEnglish) {
    const char* const ja = CMessageCatalogue::kJapanese;
    const char* const en = CMessageCatalogue::kEnglish;
    const struct {
        const char* pszLanguage;
        const char* pszLcAll;
        const char* pszLcMessages;
        const char* pszLang;
        const char* pszChosen;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, en}, // nothing set is the C locale
        {nullptr, nullptr, nullptr, "C", en},
        {nullptr, nullptr, nullptr, "POSIX", en},
        {"ja", nullptr, nullptr, "C", en}, // the C locale reads no list
        {"ja", "POSIX", nullptr, "ja_JP.UTF-8", en},
        {"ja", nullptr, nullptr, "C.UTF-8", ja}, // C.UTF-8 does
        {nullptr, nullptr, nullptr, "C.UTF-8", en},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", ja},
        {nullptr, nullptr, nullptr, "ja_JP", ja},
        {nullptr, nullptr, nullptr, "ja", ja},
        {nullptr, nullptr, nullptr, "ja_JP.eucJP@variant", ja},
        {nullptr, nullptr, nullptr, "jam_JM.UTF-8", en},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", en},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", en},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", en},
        {"de:ja", nullptr, nullptr, "de_DE.UTF-8", ja},
        {"de:fr", nullptr, nullptr, "de_DE.UTF-8", en},
        {"de:fr", nullptr, nullptr, "ja_JP.UTF-8", ja}, // the locale's own comes last
        {"fr:en:ja", nullptr, nullptr, "ja_JP.UTF-8", en},
        {"ja:en", nullptr, nullptr, "en_US.UTF-8", ja},
        {"en_GB:ja_JP", nullptr, nullptr, "de_DE.UTF-8", en},
        {"::ja_JP::", nullptr, nullptr, "de_DE.UTF-8", ja},
        {"", nullptr, nullptr, "ja_JP.UTF-8", ja}, // an empty list is no list
        {nullptr, "C", nullptr, "ja_JP.UTF-8", en}, // LC_ALL first
        {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", nullptr, en},
        {nullptr, "", "ja_JP.UTF-8", "de_DE.UTF-8", ja}, // then LC_MESSAGES
        {nullptr, nullptr, "C", "ja_JP.UTF-8", en},
        {nullptr, nullptr, "", "ja_JP.UTF-8", ja}, // then LANG
    };
    const auto show = [](const char* psz) { return psz ? "'" + std::string(psz) + "'" : "-"; };
    for (const auto& c : cases) {
        EXPECT_EQ(CMessageCatalogue::ChooseLanguage(c.pszLanguage, c.pszLcAll, c.pszLcMessages,
                                                    c.pszLang),
                  c.pszChosen)
            << "LANGUAGE " << show(c.pszLanguage) << ", LC_ALL " << show(c.pszLcAll)
            << ", LC_MESSAGES " << show(c.pszLcMessages) << ", LANG " << show(c.pszLang);
    }
}

// Every text of the game follows the language chosen, whatever locales the system has: in
// the C locale too, where gettext itself would read no catalogue.
TEST_F(MessageCatalogueTest, EveryTextFollowsTheLanguageChosen) {
    const struct {
        const char* pszLocale;
        const char* pszLanguage; // LANGUAGE, the desktop's list of languages to try
        bool bJapanese;
    } cases[] = {
        {"C", nullptr, false},
        {"C", "en", false},
        {"C", "ja", false}, // the C locale reads no list
        {"POSIX", nullptr, false},
        {"C.UTF-8", nullptr, false},
        {"C.UTF-8", "ja", true},
        {"ja_JP.UTF-8", nullptr, true},
        {"ja_JP.UTF-8", "ja:en", true},
        {"ja_JP.UTF-8", "en:ja", false},
        {"de_DE.UTF-8", nullptr, false},
        {"de_DE.UTF-8", "de:ja", true},
        {"de_DE.UTF-8", "de:fr", false},
        {"xx_XX.UTF-8", nullptr, false}, // a locale the system lacks
        {"xx_XX.UTF-8", "ja", true},     // still asks for its languages
    };
    ASSERT_TRUE(HasLocale("ja_JP.UTF-8")) << "scripts/setup.sh generates it";
    ASSERT_TRUE(HasLocale("de_DE.UTF-8")) << "scripts/setup.sh generates it";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszLocale) + " " + (c.pszLanguage ? c.pszLanguage : "-"));
        OpenIn(c.pszLocale, TOLVESK_TEST_LOCALE_DIR, c.pszLanguage);
        for (const SText& text : kTexts)
            EXPECT_EQ(c.bJapanese ? text.pszSource : text.pszEnglish, LoadString(text.nId));
        EXPECT_EQ(c.bJapanese ? "スコア：220 点" : "Score: 220 points",
                  FormatString(kStringResultFormat, 220));
        EXPECT_FALSE(VersionAfter(c.bJapanese ? kSourceProduct : kEnglishProduct).empty());
        EXPECT_STREQ(::getenv("LANGUAGE"), c.bJapanese ? "ja" : "en")
            << "the toolkit's own words follow";
    }
}

TEST_F(MessageCatalogueTest, EnglishLocaleReadsEnglish) {
    ASSERT_TRUE(HasLocale("en_US.UTF-8")) << "scripts/setup.sh generates it";
    OpenIn("ja_JP.UTF-8", TOLVESK_TEST_LOCALE_DIR);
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
