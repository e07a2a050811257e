// The player's language: English under en_*, the Japanese source texts in the C locale,
// under ja_*, in a locale the system lacks, and wherever no catalogue is found.
#include "platform/MessageCatalogue.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

namespace {

class MessageCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANG");
    }
    void TearDown() override {
        ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }

    // Opens the catalogues as the game does, with LC_ALL as the player's locale.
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
};

TEST_F(MessageCatalogueTest, EachLocaleReadsItsOwnLanguage) {
    struct SCase {
        const char* pszLocale;
        const char* pszSource;
        const char* pszExpected;
    };
    const SCase cases[] = {
        {"C", "スコア：%d 点", "スコア：%d 点"},
        {"C", "閉じる(_C)", "閉じる(_C)"},
        {"ja_JP.UTF-8", "スコア：%d 点", "スコア：%d 点"},
        {"ja_JP.UTF-8", "ハイスコアです。%d 点", "ハイスコアです。%d 点"},
        // A locale the system does not have leaves the C locale.
        {"xx_XX.UTF-8", "スコア：%d 点", "スコア：%d 点"},
        {"en_US.UTF-8", "スコア：%d 点", "Score: %d points"},
        {"en_US.UTF-8", "ハイスコアです。%d 点", "New high score! %d points"},
        {"en_US.UTF-8", "閉じる(_C)", "_Close"},
        {"en_US.UTF-8", "Velmora", "Velmora"},
        // gettext would give the catalogue's header for the empty text.
        {"en_US.UTF-8", "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.pszLocale) + ": " + c.pszSource);
        if (std::string(c.pszLocale) != "xx_XX.UTF-8" && !HasLocale(c.pszLocale)) {
            ADD_FAILURE() << c.pszLocale << " is not generated; scripts/setup.sh makes it";
            continue;
        }
        OpenIn(c.pszLocale, TOLVESK_TEST_LOCALE_DIR);
        EXPECT_STREQ(c.pszExpected, CMessageCatalogue::Translate(c.pszSource));
    }
}

TEST_F(MessageCatalogueTest, WithoutACatalogueTheSourceTextsStay) {
    ASSERT_TRUE(HasLocale("en_US.UTF-8"))
        << "en_US.UTF-8 is not generated; scripts/setup.sh makes it";
    CTempDir dir;
    OpenIn("en_US.UTF-8", dir.Path());
    EXPECT_STREQ("スコア：%d 点", CMessageCatalogue::Translate("スコア：%d 点"));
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
