// The text of a settings file held in memory: "[Section]" lines and "Key=Value" entries
// below them, read the way Windows reads a profile file and edited so that every byte
// the edit does not concern stays where it was.
//
// Lines end at "\r\n", "\n" or a lone "\r". A line's blanks (space, tab) at both ends do
// not count. A line that starts with ";" is a comment. A line that starts with "[" opens
// a section named by what follows, up to its first "]" or, without one, to the end of
// the line. Any other line is an entry: the key is the text before the first "=", the
// value the text after it, and a line without "=" is a key with an empty value. Names
// match without regard to ASCII case. One pair of matching quotes, single or double,
// around a value is not part of it. Where a section or a key appears twice, the first
// one counts, for reading and for writing. A UTF-8 byte-order mark in front of the first
// line is passed over. Bytes are bytes: Shift-JIS comments, NUL bytes and anything
// else pass through untouched.
//
// Setting an entry that exists rewrites its line as the key, spelled as the file spells
// it, "=" and the value; a missing key goes after the last line of its section that is
// not blank, a missing section at the end of the file. Added lines take the file's first
// line ending ("\n" when it has none), and a last line without an ending gets one before
// a line is added behind it; where that ending is a lone "\r" and the next line begins
// with "\n", the two would read as one ending, so the added line takes the ending of the
// line above it.
//
// A file that begins with the UTF-16LE byte-order mark is text in that encoding, as
// Windows reads it: it is held as UTF-8 and given back in UTF-16LE.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class CIniText {
public:
    // What a read hands back at most: the 400-byte buffer of the settings accessor.
    static constexpr std::size_t kMaxValueBytes = 399;
    static constexpr int kKeepComment = 1;

    explicit CIniText(std::string strBytes = std::string());

    // The file's bytes, in the file's encoding.
    std::string GetBytes() const;
    // The text as it is read and edited (UTF-8 for a UTF-16 file).
    const std::string& GetText() const { return m_strBytes; }

    // The entry's value cut to kMaxValueBytes; empty when the section or key is missing.
    std::string Read(std::string_view section, std::string_view key) const;
    // Sets the entry to strValue; with nKeepComment exactly 1, a ";" comment behind the
    // value that Read gives now is kept behind the new one after two spaces.
    void Write(std::string_view section, std::string_view key, const std::string& strValue,
               int nKeepComment);
    // Sets the entry's text as it is.
    void Set(std::string_view section, std::string_view key, std::string_view text);

    // The text without its blanks (space, tab) at both ends, which do not count.
    static std::string_view Trim(std::string_view text);
    // An entry's value as Read takes it from the text after "=": trimmed, with one pair
    // of matching quotes taken off (before Read cuts it to kMaxValueBytes).
    static std::string_view EntryValue(std::string_view text);

    // The bytes up to the last line ending: a file cut short must not give the half of
    // its last line as a whole one.
    static std::string_view WholeLines(std::string_view bytes);

private:
    std::string m_strBytes;
    bool m_bUtf16 = false;
    std::string m_strOddByte; // a UTF-16 file's odd last byte
};
