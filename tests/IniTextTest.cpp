// The reading and writing rules of the settings text, each stated once here.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store/IniText.h"
#include "tests/TestSupport.h"

namespace {

// Used as a comment, a value and a key in the Shift-JIS cases: each must come back byte for byte,
// and as a key it must never match Score1.
const std::string kSjis = "\x83\x6E\x83\x43\x83\x58\x83\x52\x83\x41"; // ハイスコア
// Placed after a header's "]", after a value's ";" and at the unterminated end of the file; the
// "Shift-JIS everywhere" case expects the read value and the rewritten bytes to keep it unchanged
// in every place.
const std::string kSjisBackslash = "\x83\x5C\x81\x5B";                // ソー: 0x5C, 0x5B

// Builds a UTF-16 file from text. The cases expect Read to give UTF-8 for such a file while
// GetBytes keeps it UTF-16.
std::string Utf16(std::u16string_view text) {
    return Utf16Bytes(text);
}

// Same as Utf16 but passing true, which gives the big-endian byte order. The cases expect the same
// UTF-8 reads as for little endian.
std::string Utf16Be(std::u16string_view text) {
    return Utf16Bytes(text, true);
}

// Bytes that hold no line break and no "[" that could open a section.
std::string Garbage() {
    // A fixed seed makes the garbage, and so the bytes expected after a write, the same on every
    // run.
    std::mt19937 random(7);
    std::string strGarbage(4096, '\0');
    for (char& c : strGarbage) {
        // Takes one byte from each 32-bit draw.
        c = static_cast<char>(random());
        // With no line ending, the 4096 bytes form one unterminated line, which is why the
        // expected write puts "\n" before the added section. With no "[" no header can start in
        // it.
        if (c == '[' || c == '\n' || c == '\r')
            c = '\0';
    }
    return strGarbage;
}

// A file, what a Windows reader gets for Score/Score1 there, and the bytes after writing
// 300 there with the comment kept.
struct SCase {
    // Shown by SCOPED_TRACE, so a failing case names itself.
    const char* pszName;
    std::string strBefore;
    // What Read returns: empty when the key is missing, UTF-8 even for a UTF-16 file, and cut to
    // what a read takes.
    std::string strValue;
    // The whole file after writing 300 with CIniText::kKeepComment, in the file's own encoding and
    // line endings.
    std::string strAfter;
};

// Checks one case in three steps: read, write, then read back through other letter cases.
void ExpectReadAndWrite(const SCase& c) {
    SCOPED_TRACE(c.pszName);
    CIniText text(c.strBefore);
    EXPECT_EQ(text.Read("Score", "Score1"), c.strValue);
    // kKeepComment carries over the old value's comment, e.g. "120  ;note" becomes "300  ;note".
    text.Write("Score", "Score1", "300", CIniText::kKeepComment);
    EXPECT_EQ(text.GetBytes(), c.strAfter);
    // What was written reads back, where it fits a read.
    const std::size_t nComment = c.strValue.find(';');
    const std::string strWritten =
        nComment == std::string::npos ? "300" : "300  " + c.strValue.substr(nComment);
    // A written value longer than a read takes would come back cut and not match, so the check is
    // skipped for it.
    if (strWritten.size() <= CIniText::kMaxValueBytes) {
        // Section and key match without regard to case, so the other spelling also tests that.
        EXPECT_EQ(text.Read("score", "SCORE1"), strWritten);
    }
}

// Files as Windows makes them or a player edits them.
TEST(IniText, ReadsAndWritesWindowsMadeFiles) {
    // 512 KiB with no line break, used once as a long line that is not a key and once as a value
    // that Read cuts to its first 399 bytes.
    const std::string strHalfMiB(1 << 19, 'x');
    const std::string strGarbage = Garbage();
    // Among the rules the cases hold: only the first matching section and key count. A missing key
    // goes after the section's last non-blank line. A missing section goes at the end, after an
    // ending is added to an unterminated last line. Added lines use endings already in the file,
    // e.g. CR in "CR-only, key added".
    const SCase aCases[] = {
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
        {"empty value", "[Score]\nScore1=\n", "", "[Score]\nScore1=300\n"},
        {"leading +", "[Score]\nScore1=+9  ;p\n", "+9  ;p", "[Score]\nScore1=300  ;p\n"},
        {"CR-only endings", "[Other]\rA=1\r[Score]\rScore1=150\rScore2=2\r", "150",
         "[Other]\rA=1\r[Score]\rScore1=300\rScore2=2\r"},
        {"CR-only, key added", "[Score]\rScore2=2\r", "", "[Score]\rScore2=2\rScore1=300\r"},
        {"LF-only, section added", "[Other]\nA=1\n", "", "[Other]\nA=1\n[Score]\nScore1=300\n"},
        {"CRLF, section added", "[Other]\r\nx=y", "",
         "[Other]\r\nx=y\r\n[Score]\r\nScore1=300\r\n"},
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
        {"a commented key is no key", "[Score]\n;Score1=9\n", "",
         "[Score]\n;Score1=9\nScore1=300\n"},
        {"key outside any section", "Score1=5\n[Score]\n", "", "Score1=5\n[Score]\nScore1=300\n"},
        {"first of two sections", "[Score]\nA=1\n[Score]\nScore1=2\n", "",
         "[Score]\nA=1\nScore1=300\n[Score]\nScore1=2\n"},
        {"first of two keys", "[Score]\nScore1=1\nScore1=2\n", "1",
         "[Score]\nScore1=300\nScore1=2\n"},
        {"missing key goes before blank lines", "[Score]\nScore2=1\n\n[Other]\nx=y\n", "",
         "[Score]\nScore2=1\nScore1=300\n\n[Other]\nx=y\n"},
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
        {"NUL bytes", std::string("[Score]\nA=\0\0\nScore1=\0x\n", 22), std::string("\0x", 2),
         std::string("[Score]\nA=\0\0\nScore1=300\n", 23)},
        {"binary garbage", strGarbage, "", strGarbage + "\n[Score]\nScore1=300\n"},
        {"half-MiB line", "[Score]\n" + strHalfMiB + "\nScore1=5\n", "5",
         "[Score]\n" + strHalfMiB + "\nScore1=300\n"},
        {"half-MiB value, cut", "[Score]\nScore1=" + strHalfMiB + "\n", strHalfMiB.substr(0, 399),
         "[Score]\nScore1=300\n"},
        {"a comment past the cut is not kept",
         "[Score]\nScore1=" + std::string(400, '7') + ";late\n", std::string(399, '7'),
         "[Score]\nScore1=300\n"},
        {"byte-order mark", "\xEF\xBB\xBF[Score]\nScore1=5\n", "5",
         "\xEF\xBB\xBF[Score]\nScore1=300\n"},
        {"only a mark", "\xEF\xBB\xBF", "", "\xEF\xBB\xBF[Score]\nScore1=300\n"},
        {"byte-order mark and CR", "\xEF\xBB\xBF\r", "", "\xEF\xBB\xBF\r[Score]\rScore1=300\r"},
        {"lone CR at the end", "[Score]\r\nA=1\r", "", "[Score]\r\nA=1\rScore1=300\r\n"},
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
        {"UTF-16 big endian", Utf16Be(u"[Score]\r\nScore1=150  ;\u30CF\r\n"), "150  ;\xE3\x83\x8F",
         Utf16Be(u"[Score]\r\nScore1=300  ;\u30CF\r\n")},
        {"UTF-16 big endian, key added", Utf16Be(u"; \U0001F3AF\r\n[Score]\r\nScore2=2\r\n"), "",
         Utf16Be(u"; \U0001F3AF\r\n[Score]\r\nScore2=2\r\nScore1=300\r\n")},
    };
    for (const SCase& c : aCases)
        ExpectReadAndWrite(c);
}

// Only the flag 1 keeps a comment, and keeping it twice never doubles it.
TEST(IniText, OnlyFlagOneKeepsTheComment) {
    const struct {
        const char* pszName;
        const char* pszBefore;
        // Passed to Write; the cases show only 1 keeps the old value's comment, and 2 acts like 0.
        int nFlag;
        // How many times the same write runs; 2 checks that a kept comment is not appended again.
        int nTimes;
        const char* pszAfter;
    } aCases[] = {
        {"flag 0 drops the comment", "[Score]\nScore1=120  ;note\n", 0, 1, "[Score]\nScore1=150\n"},
        {"flag 1 keeps it", "[Score]\nScore1=120  ;note\n", 1, 1, "[Score]\nScore1=150  ;note\n"},
        {"flag 2 is flag 0", "[Score]\nScore1=120  ;note\n", 2, 1, "[Score]\nScore1=150\n"},
        {"flag 1 twice never doubles", "[Score]\nScore1=120  ;note\n", 1, 2,
         "[Score]\nScore1=150  ;note\n"},
        {"flag 1 without a comment", "[Score]\nScore1=120\n", 1, 1, "[Score]\nScore1=150\n"},
        {"flag 1 on a bare comment", "[Score]\nScore1=;only\n", 1, 1,
         "[Score]\nScore1=150  ;only\n"},
        {"flag 1 on a missing key", "[Score]\n", 1, 1, "[Score]\nScore1=150\n"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CIniText text(c.pszBefore);
        // After the first write the value already holds ";note", and the expected bytes show a
        // second write keeps it only once.
        for (int i = 0; i < c.nTimes; ++i)
            text.Write("Score", "Score1", "150", c.nFlag);
        EXPECT_EQ(text.GetBytes(), c.pszAfter);
    }
}

TEST(IniText, ReadFindsTheFirstMatchingEntry) {
    // Score1 appears before any section and twice in [Score]; a second section, [score], differs
    // from the first only in case.
    const CIniText text("Score1=outside\n"
                        "[Score]\n"
                        "Score1=120  ;note\n"
                        " score2 =\t7 \n"
                        "Empty=\n"
                        "Score1=second\n"
                        "[Other]\n"
                        "Score3=9\n"
                        "[score]\n"
                        "Score4=in a second Score section\n");
    // Score2 reads "7" with blanks around key and value trimmed. Score1 gives the first entry in
    // [Score], not "outside" or "second". Score4 reads empty because only the first matching
    // section is searched, though [score] also matches.
    const struct {
        const char* pszSection;
        const char* pszKey;
        const char* pszValue;
    } aCases[] = {
        {"Score", "Score1", "120  ;note"}, {"SCORE", "sCORE1", "120  ;note"},
        {"Score", "Score2", "7"},          {"Score", "Empty", ""},
        {"Score", "Score4", ""},           {"Other", "Score3", "9"},
        {"Missing", "Score1", ""},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(text.Read(c.pszSection, c.pszKey), c.pszValue) << c.pszSection << "/" << c.pszKey;
}

// A value longer than a read takes is cut between two characters, whatever the encoding,
// and a comment kept from it is written back whole in the file's own encoding.
TEST(IniText, NothingIsCutInsideACharacter) {
    // 200 characters, 600 bytes in UTF-8: far past what a read takes.
    const std::u16string strKana(200, u'\u30CF'); // ハ: 3 bytes in UTF-8
    // The same 200 characters as UTF-8, for the expected reads and the UTF-8 file.
    const std::string strKanaUtf8 = [] {
        std::string str;
        for (int i = 0; i < 200; ++i)
            str += "\xE3\x83\x8F";
        return str;
    }();
    // 600 bytes, that is 300 two-byte characters.
    const std::string strSjis(600, '\x83'); // 0x83 0x83: one Shift-JIS character
    // A read takes 399 bytes at most, as the half-MiB case shows. UTF-8 reads stop at "1  ;" plus
    // 393 bytes (131 kana), since a 132nd would make 4 + 396 = 400. Shift-JIS stops at 394 bytes
    // (197 characters, 398 in all). UTF-16 files get those 131 characters back in UTF-16.
    const SCase aCases[] = {
        {"a long UTF-16 comment", Utf16(u"[Score]\r\nScore1=1  ;" + strKana + u"\r\n"),
         "1  ;" + strKanaUtf8.substr(0, 393),
         Utf16(u"[Score]\r\nScore1=300  ;" + strKana.substr(0, 131) + u"\r\n")},
        {"a long UTF-16 big-endian comment", Utf16Be(u"[Score]\nScore1=1  ;" + strKana + u"\n"),
         "1  ;" + strKanaUtf8.substr(0, 393),
         Utf16Be(u"[Score]\nScore1=300  ;" + strKana.substr(0, 131) + u"\n")},
        {"a long UTF-8 comment", "[Score]\nScore1=1  ;" + strKanaUtf8 + "\n",
         "1  ;" + strKanaUtf8.substr(0, 393),
         "[Score]\nScore1=300  ;" + strKanaUtf8.substr(0, 393) + "\n"},
        {"a long Shift-JIS comment", "[Score]\nScore1=1  ;" + strSjis + "\n",
         "1  ;" + strSjis.substr(0, 394), "[Score]\nScore1=300  ;" + strSjis.substr(0, 394) + "\n"},
    };
    for (const SCase& c : aCases)
        ExpectReadAndWrite(c);
}

// WholeLines keeps the bytes through the last CR or LF and drops an unterminated tail: "a\rbc"
// gives "a\r", and "abc" gives nothing.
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
