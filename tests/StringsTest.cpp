/*
 * Checks the string table and its two formatting helpers. Every id the game uses resolves to a
 * non-empty text, and an unknown id gives an empty string. Formatting replaces only %d and %% in a
 * text.
 */
#include <gtest/gtest.h>

#include "res/Strings.h"

namespace {

// Every id the game looks up has a text, and the texts that take a number keep exactly
// the characters the player has always seen.
TEST(Strings, EveryShownTextIsInTheTable) {
    const int aIds[] = {kStringAboutEntry,
                        kStringTitle,
                        kStringMainCaption,
                        kStringStart,
                        kStringExit,
                        kStringStop,
                        kStringShaftsLeftFormat,
                        kStringScoreFormat,
                        kStringHighScoreFormat,
                        kStringResultFormat,
                        kStringNewBestFormat,
                        kStringMenuClose,
                        kStringMenuButton,
                        kStringAboutCaption,
                        kStringAboutName,
                        kStringAboutSecondLine,
                        kStringOk,
                        kStringControlsCaption,
                        kStringControlsMouse,
                        kStringControlsPull,
                        kStringControlsClick,
                        kStringControlsKeyboard,
                        kStringControlsFocus,
                        kStringControlsPress,
                        kStringControlsAim,
                        kStringControlsAimFine,
                        kStringControlsNewGame,
                        kStringControlsQuit,
                        kStringControlsWindow,
                        kStringControlsClose,
                        kStringControlsMenu,
                        kStringControlsHelp,
                        kStringControlsLoose,

                        kStringMenuZoomIn,
                        kStringMenuZoomOut,
                        kStringMenuZoomNormal,
                        kStringControlsZoomIn,
                        kStringControlsZoomOut,
                        kStringControlsZoomNormal};
    // Streaming the id names the failing entry, since the texts themselves are not compared here.
    for (int nId : aIds) {
        EXPECT_FALSE(LoadString(nId).empty()) << nId;
    }
    // An id outside the table, here -1, returns an empty string rather than failing.
    EXPECT_EQ(LoadString(-1), "");
    // FormatString looks the format up by id and fills in the number. These three checks pin the
    // exact characters around the value, including the full-width colon in one text and the ASCII
    // colon in another.
    EXPECT_EQ(FormatString(kStringResultFormat, 220), "スコア：220 点");
    EXPECT_EQ(FormatString(kStringNewBestFormat, 260), "ハイスコアです。260 点");
    EXPECT_EQ(FormatString(kStringShaftsLeftFormat, 5), "残り:5 本です。");
}

// A text is never read as a printf format: only "%d" and "%%" mean anything.
TEST(Strings, FormatNumberFillsInOnlyTheNumber) {
    // The cases cover a repeated %d, where every occurrence gets the same value, and a doubled
    // percent. They also cover other printf specifiers and a lone trailing %, which are copied as
    // plain text, and an empty format.
    struct {
        const char* pszFormat;
        int nValue;
        const char* pszOut;
    } const cases[] = {
        {"スコア:%d 点", 0, "スコア:0 点"},
        {"%d / %d", -7, "-7 / -7"},
        {"100%% %d", 3, "100% 3"},
        {"%s %n %x %", 1, "%s %n %x %"},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.pszFormat, c.nValue), c.pszOut) << c.pszFormat;
    }
}

} // namespace
