#include <gtest/gtest.h>

#include <string>

#include "store/IniText.h"
#include "tests/TestSupport.h"

namespace {

const std::string kSjis = "\x83\x6E\x83\x43\x83\x58\x83\x52\x83\x41"; // ハイスコア
const std::string kSjisBackslash = "\x83\x5C\x81\x5B";                // ソー: 0x5C, 0x5B

std::string Utf16(std::u16string_view text) {
    return Utf16Bytes(text);
}

// Files as Windows makes them or a player edits them: what a Windows reader gets for
// Score/Score1, and the bytes after writing 300 there with the comment kept.
TEST(IniText, ReadsAndWritesWindowsMadeFiles) {
    struct SCase {
        const char* pszName;
        std::string strBefore;
        std::string strValue;
        std::string strAfter;
    } const aCases[] = {
        {"double quotes", "[Score]\r\nScore1=\"150\"\r\n", "150", "[Score]\r\nScore1=300\r\n"},
        {"single quotes", "[Score]\nScore1='150'\n", "150", "[Score]\nScore1=300\n"},
        {"quotes and blanks", "[Score]\nScore1 = \"150\" \n", "150", "[Score]\nScore1=300\n"},
        {"quoted comment", "[Score]\nScore1=\"120  ;note\"\n", "120  ;note",
         "[Score]\nScore1=300  ;note\n"},
        {"single-quoted comment", "[Score]\nScore1='120  ;note'\n", "120  ;note",
         "[Score]\nScore1=300  ;note\n"},
        {"quotes that do not match", "[Score]\nScore1=\"150'\n", "\"150'", "[Score]\nScore1=300\n"},
        {"a lone quote", "[Score]\nScore1=\"\n", "\"", "[Score]\nScore1=300\n"},
        {"quoted empty", "[Score]\nScore1=\"\"\n", "", "[Score]\nScore1=300\n"},
        {"CR-only endings", "[Other]\rA=1\r[Score]\rScore1=150\rScore2=2\r", "150",
         "[Other]\rA=1\r[Score]\rScore1=300\rScore2=2\r"},
        {"CR-only, key added", "[Score]\rScore2=2\r", "", "[Score]\rScore2=2\rScore1=300\r"},
        {"LF-only, section added", "[Other]\nA=1\n", "", "[Other]\nA=1\n[Score]\nScore1=300\n"},
        {"mixed endings", "; note\r\n[Score]\nScore2=2\rScore3=3\r\n", "",
         "; note\r\n[Score]\nScore2=2\rScore3=3\r\nScore1=300\r\n"},
        {"stray CR in a CRLF file", "[Other]\r\nA=1\r[Score]\r\nScore1=150\r\n", "150",
         "[Other]\r\nA=1\r[Score]\r\nScore1=300\r\n"},
        {"LF then CR is two endings", "[Score]\n\rScore1=150\n\r", "150",
         "[Score]\n\rScore1=300\n\r"},
        {"text after the ]", "[Score] ;high\nScore1=150\n", "150", "[Score] ;high\nScore1=300\n"},
        {"header without its ]", "[Score\nScore1=150\n", "150", "[Score\nScore1=300\n"},
        {"header without ], blanks", "[ Score \t\nScore1=150\n", "150", "[ Score \t\nScore1=300\n"},
        {"key in another case", "[SCORE]\nscore1=7\n", "7", "[SCORE]\nscore1=300\n"},
        {"key with blanks", "[Score]\n  sCore1  =  7\n", "7", "[Score]\nsCore1=300\n"},
        {"bare key", "[Score]\nScore1\nScore2=2\n", "", "[Score]\nScore1=300\nScore2=2\n"},
        {"last line without ending, key added", "[Score]\nScore2=2", "",
         "[Score]\nScore2=2\nScore1=300\n"},
        {"last line without ending, key replaced", "[Score]\nScore1=5", "5", "[Score]\nScore1=300"},
        {"last line without ending, section added", "[Other]\r\nA=1", "",
         "[Other]\r\nA=1\r\n[Score]\r\nScore1=300\r\n"},
        {"Shift-JIS everywhere",
         ";" + kSjis + "\r\n[Score] ;" + kSjisBackslash + "\r\nScore1=150  ;" + kSjisBackslash +
             "\r\n;" + kSjis + "\r\nScore2=" + kSjis + "\r\n;" + kSjisBackslash,
         "150  ;" + kSjisBackslash,
         ";" + kSjis + "\r\n[Score] ;" + kSjisBackslash + "\r\nScore1=300  ;" + kSjisBackslash +
             "\r\n;" + kSjis + "\r\nScore2=" + kSjis + "\r\n;" + kSjisBackslash},
        {"Shift-JIS key before ours", "[Score]\n" + kSjis + "=1\n", "",
         "[Score]\n" + kSjis + "=1\nScore1=300\n"},
        {"byte-order mark and CR", "\xEF\xBB\xBF\r", "", "\xEF\xBB\xBF\r[Score]\rScore1=300\r"},
        {"lone CR, then an empty LF line", "[Score]\rA=1\n\n", "", "[Score]\rA=1\nScore1=300\n\n"},
        {"lone CR, then an LF line after the section", "[Score]\rA=1\n\n[Other]\r", "",
         "[Score]\rA=1\nScore1=300\n\n[Other]\r"},
        {"UTF-16", Utf16(u"[Score]\r\nScore1=150  ;\u30CF\u30A4\r\n"),
         "150  ;\xE3\x83\x8F\xE3\x82\xA4", Utf16(u"[Score]\r\nScore1=300  ;\u30CF\u30A4\r\n")},
        {"UTF-16, key added", Utf16(u"; \U0001F3AF\r\n[Score]\r\nScore2=2\r\n"), "",
         Utf16(u"; \U0001F3AF\r\n[Score]\r\nScore2=2\r\nScore1=300\r\n")},
        {"UTF-16, section added", Utf16(u"[Other]\nA=1"), "",
         Utf16(u"[Other]\nA=1\n[Score]\nScore1=300\n")},
        {"UTF-16, a lone surrogate and an odd last byte",
         Utf16(u"[Score]\nScore1=1\n;") + "\x00\xD8" + Utf16(u"\n").substr(2) + "x", "1",
         Utf16(u"[Score]\nScore1=300\n;") + "\x00\xD8" + Utf16(u"\n").substr(2) + "x"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CIniText text(c.strBefore);
        EXPECT_EQ(text.Read("Score", "Score1"), c.strValue);
        text.Write("Score", "Score1", "300", CIniText::kKeepComment);
        EXPECT_EQ(text.GetBytes(), c.strAfter);
        const std::size_t nComment = c.strValue.find(';');
        EXPECT_EQ(text.Read("score", "SCORE1"),
                  nComment == std::string::npos ? "300" : "300  " + c.strValue.substr(nComment));
    }
}

TEST(IniText, WholeLinesStopAtTheLastEnding) {
    const struct {
        std::string strBytes;
        std::string strWhole;
    } aCases[] = {
        {"", ""}, {"abc", ""}, {"a\nb", "a\n"}, {"a\r\nb\r", "a\r\nb\r"}, {"a\rbc", "a\r"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CIniText::WholeLines(c.strBytes), c.strWhole) << c.strBytes;
}

} // namespace
