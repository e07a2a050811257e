// The settings file's text in memory, read the way Windows reads a profile file and edited
// so that every byte the edit does not concern stays where it was; a UTF-16 file (either
// byte order) is held as UTF-8 and given back in its own encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CIniText {
public:
    // What a read hands back at most: the 400-byte buffer of the settings accessor.
    static constexpr std::size_t kMaxValueBytes = 399;
    static constexpr int kKeepComment = 1;

    explicit CIniText(std::string strBytes = std::string());

    // The file's bytes, in the file's encoding.
    std::string GetBytes() const;
    // The text as it is read and edited (UTF-8 for a UTF-16 file).
    const std::string& GetText() const { return m_strText; }

    // The entry's value, cut to kMaxValueBytes but never inside a character; empty when
    // the section or key is missing.
    std::string Read(std::string_view section, std::string_view key) const;
    // Sets the entry to strValue; with nKeepComment exactly 1, a ";" comment behind the
    // value that Read gives now is kept behind the new one after two spaces.
    void Write(std::string_view section, std::string_view key, const std::string& strValue,
               int nKeepComment);

    // Whether the bytes begin with a UTF-16 byte-order mark (FF FE or FE FF).
    static bool IsUtf16(std::string_view bytes);
    // The text without its blanks (space, tab) at both ends, which do not count.
    static std::string_view Trim(std::string_view text);
    // An entry's value as Read gives it from the text after "=": trimmed, one pair of
    // matching quotes taken off, and cut.
    static std::string_view EntryValue(std::string_view text);
    // The bytes up to the last line ending: a file cut short must not give the half of
    // its last line as a whole one.
    static std::string_view WholeLines(std::string_view bytes);

private:
    enum class EEncoding { Bytes, Utf16Le, Utf16Be };
    std::string m_strText;
    EEncoding m_eEncoding = EEncoding::Bytes;
    std::string m_strOddByte; // a UTF-16 file's odd last byte
};
