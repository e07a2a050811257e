#include "store/IniText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct SLine {
    std::size_t nBegin; // first byte of the line (after a byte-order mark)
    std::size_t nEnd;   // end of its content, before its line ending
    std::size_t nNext;  // start of the next line
};

enum class ELine { Other, Section, Entry };

struct SParsed {
    ELine eKind = ELine::Other;
    std::string_view name;  // section or key
    std::string_view value; // entries only
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// The length of the UTF-8 form that starts at text[i]; 0 where none does.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const unsigned char c = Byte(text[i]);
    const std::size_t nLength = c < 0x80    ? 1
                                : c >= 0xF8 ? 0
                                : c >= 0xF0 ? 4
                                : c >= 0xE0 ? 3
                                : c >= 0xC0 ? 2
                                            : 0;
    if (nLength == 0 || i + nLength > text.size())
        return 0;
    for (std::size_t k = 1; k < nLength; ++k) {
        if ((Byte(text[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return nLength;
}

bool IsShiftJisLead(char c) {
    return (Byte(c) >= 0x81 && Byte(c) <= 0x9F) || (Byte(c) >= 0xE0 && Byte(c) <= 0xFC);
}

// The value cut to kMaxValueBytes between two characters: UTF-8 ones where the value is
// UTF-8 (a UTF-16 file's text always is), else Shift-JIS ones.
std::string_view CutValue(std::string_view value) {
    if (value.size() <= CIniText::kMaxValueBytes)
        return value;
    bool bUtf8 = true;
    for (std::size_t i = 0, n = 0; bUtf8 && i < value.size(); i += n)
        bUtf8 = (n = Utf8Length(value, i)) != 0;
    std::size_t nEnd = 0;
    while (nEnd < value.size()) {
        const std::size_t n = bUtf8 ? Utf8Length(value, nEnd) : IsShiftJisLead(value[nEnd]) ? 2 : 1;
        if (nEnd + n > CIniText::kMaxValueBytes)
            break;
        nEnd += n;
    }
    return value.substr(0, nEnd);
}

void AppendUtf8(std::string& strText, uint32_t nCode) {
    if (nCode < 0x80) {
        strText += static_cast<char>(nCode);
        return;
    }
    static constexpr uint32_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
    const int nTail = nCode < 0x800 ? 1 : nCode < 0x10000 ? 2 : 3;
    strText += static_cast<char>(kLead[nTail] | (nCode >> (6 * nTail)));
    for (int k = nTail - 1; k >= 0; --k)
        strText += static_cast<char>(0x80 | ((nCode >> (6 * k)) & 0x3F));
}

void AppendUnit(std::string& strBytes, uint32_t nUnit, bool bBigEndian) {
    const char cLow = static_cast<char>(nUnit & 0xFF);
    const char cHigh = static_cast<char>(nUnit >> 8);
    strBytes += bBigEndian ? cHigh : cLow;
    strBytes += bBigEndian ? cLow : cHigh;
}

// UTF-16 bytes as UTF-8 (the mark becomes the UTF-8 mark). Every unit comes back from
// Utf8ToUtf16, also a surrogate that pairs with nothing (held as its three-byte form).
std::string Utf16ToUtf8(std::string_view bytes, bool bBigEndian) {
    std::string strText;
    strText.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) {
        return bBigEndian ? uint32_t{Byte(bytes[i])} << 8 | Byte(bytes[i + 1])
                          : uint32_t{Byte(bytes[i + 1])} << 8 | Byte(bytes[i]);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t nUnit = unitAt(i);
        const uint32_t nNext = i + 3 < bytes.size() ? unitAt(i + 2) : 0;
        if (nUnit >= 0xD800 && nUnit < 0xDC00 && nNext >= 0xDC00 && nNext < 0xE000) {
            AppendUtf8(strText, 0x10000 + ((nUnit - 0xD800) << 10) + (nNext - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(strText, nUnit);
        }
    }
    return strText;
}

// The reverse of Utf16ToUtf8. A byte that is no part of a UTF-8 form becomes the unit of
// its own value.
std::string Utf8ToUtf16(std::string_view text, bool bBigEndian) {
    std::string strBytes;
    strBytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t nLength = Utf8Length(text, i);
        if (nLength == 0) {
            AppendUnit(strBytes, Byte(text[i++]), bBigEndian);
            continue;
        }
        uint32_t nCode = nLength == 1 ? Byte(text[i]) : Byte(text[i]) & (0x3F >> (nLength - 1));
        for (std::size_t k = 1; k < nLength; ++k)
            nCode = (nCode << 6) | (Byte(text[i + k]) & 0x3F);
        if (nCode >= 0x10000) {
            AppendUnit(strBytes, 0xD800 + ((nCode - 0x10000) >> 10), bBigEndian);
            AppendUnit(strBytes, 0xDC00 + ((nCode - 0x10000) & 0x3FF), bBigEndian);
        } else {
            AppendUnit(strBytes, nCode, bBigEndian);
        }
        i += nLength;
    }
    return strBytes;
}

std::size_t StartOfText(std::string_view bytes) {
    return bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

std::vector<SLine> SplitLines(std::string_view bytes) {
    std::vector<SLine> lines;
    std::size_t nPos = StartOfText(bytes);
    while (nPos < bytes.size()) {
        std::size_t nEnd = nPos;
        while (nEnd < bytes.size() && !IsLineEnd(bytes[nEnd]))
            ++nEnd;
        std::size_t nNext = nEnd;
        if (nNext < bytes.size())
            nNext += bytes.substr(nNext, 2) == "\r\n" ? 2 : 1;
        lines.push_back({nPos, nEnd, nNext});
        nPos = nNext;
    }
    return lines;
}

std::string_view LineText(std::string_view bytes, const SLine& line) {
    return CIniText::Trim(bytes.substr(line.nBegin, line.nEnd - line.nBegin));
}

SParsed ParseLine(std::string_view bytes, const SLine& line) {
    SParsed parsed;
    const std::string_view text = LineText(bytes, line);
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        parsed.eKind = ELine::Section;
        parsed.name = CIniText::Trim(text.substr(1, text.find(']') - 1));
        return parsed;
    }
    parsed.eKind = ELine::Entry;
    const std::size_t nEquals = text.find('=');
    parsed.name = CIniText::Trim(text.substr(0, nEquals));
    if (nEquals != std::string_view::npos)
        parsed.value = CIniText::EntryValue(text.substr(nEquals + 1));
    return parsed;
}

// Where a section and its key lie: indexes into the lines, or -1.
struct SLocation {
    long nSection = -1;  // the section's header line
    long nKey = -1;      // the key's entry line
    long nLastText = -1; // the section's last line that is not blank
    std::string_view key;
    std::string_view value;
};

SLocation Locate(std::string_view bytes, const std::vector<SLine>& lines, std::string_view section,
                 std::string_view key) {
    SLocation where;
    bool bInSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SParsed parsed = ParseLine(bytes, lines[i]);
        if (parsed.eKind == ELine::Section) {
            if (bInSection)
                break;
            if (where.nSection < 0 && SameName(parsed.name, section)) {
                bInSection = true;
                where.nSection = where.nLastText = static_cast<long>(i);
            }
            continue;
        }
        if (!bInSection)
            continue;
        if (parsed.eKind == ELine::Entry && SameName(parsed.name, key)) {
            where.nKey = static_cast<long>(i);
            where.key = parsed.name;
            where.value = parsed.value;
            break;
        }
        if (!LineText(bytes, lines[i]).empty())
            where.nLastText = static_cast<long>(i);
    }
    return where;
}

// The file's first line ending; "\n" for a file that has none.
std::string_view LineEnding(std::string_view bytes) {
    const std::size_t nAt = bytes.find_first_of("\r\n", StartOfText(bytes));
    if (nAt == std::string_view::npos || bytes[nAt] == '\n')
        return "\n";
    return bytes.substr(nAt + 1, 1) == "\n" ? "\r\n" : "\r";
}

void EndLastLine(std::string& strBytes, std::string_view eol) {
    if (strBytes.size() > StartOfText(strBytes) && !IsLineEnd(strBytes.back()))
        strBytes += eol;
}

} // namespace

CIniText::CIniText(std::string strBytes) {
    if (!IsUtf16(strBytes)) {
        m_strText = std::move(strBytes);
        return;
    }
    m_eEncoding = strBytes[0] == '\xFE' ? EEncoding::Utf16Be : EEncoding::Utf16Le;
    m_strText = Utf16ToUtf8(strBytes, m_eEncoding == EEncoding::Utf16Be);
    // Half a unit at the end stays the file's last byte.
    if (strBytes.size() % 2)
        m_strOddByte = strBytes.back();
}

std::string CIniText::GetBytes() const {
    if (m_eEncoding == EEncoding::Bytes)
        return m_strText;
    return Utf8ToUtf16(m_strText, m_eEncoding == EEncoding::Utf16Be) + m_strOddByte;
}

bool CIniText::IsUtf16(std::string_view bytes) {
    return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

std::string_view CIniText::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view CIniText::EntryValue(std::string_view text) {
    text = Trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return CutValue(text);
}

std::string CIniText::Read(std::string_view section, std::string_view key) const {
    return std::string(Locate(m_strText, SplitLines(m_strText), section, key).value);
}

void CIniText::Write(std::string_view section, std::string_view key, const std::string& strValue,
                     int nKeepComment) {
    const std::string_view bytes = m_strText;
    const std::vector<SLine> lines = SplitLines(bytes);
    const SLocation where = Locate(bytes, lines, section, key);
    const std::size_t nComment = where.value.find(';');
    const std::string strText =
        strValue + (nKeepComment == kKeepComment && nComment != std::string::npos
                        ? "  " + std::string(where.value.substr(nComment))
                        : "");
    // The entry's line takes the key as the file spells it; a missing key goes after its
    // section's last line that is not blank, a missing section at the end, and added lines
    // take the file's first line ending.
    const std::string_view eol = LineEnding(bytes);
    const auto entry = [&](std::string_view name) { return std::string(name) + "=" + strText; };

    std::string strNew;
    if (where.nKey >= 0) {
        const SLine& line = lines[where.nKey];
        strNew = std::string(bytes.substr(0, line.nBegin)) + entry(where.key);
        strNew.append(bytes.substr(line.nEnd));
    } else if (where.nSection >= 0) {
        const SLine& line = lines[where.nLastText];
        strNew = bytes.substr(0, line.nNext);
        EndLastLine(strNew, eol);
        strNew += entry(key);
        // A lone CR before the next line's LF would join it into one ending.
        const bool bJoins = eol == "\r" && bytes.substr(line.nNext, 1) == "\n";
        strNew.append(bJoins ? bytes.substr(line.nEnd, line.nNext - line.nEnd) : eol);
        strNew.append(bytes.substr(line.nNext));
    } else {
        strNew = bytes;
        EndLastLine(strNew, eol);
        strNew +=
            "[" + std::string(section) + "]" + std::string(eol) + entry(key) + std::string(eol);
    }
    m_strText = std::move(strNew);
}

std::string_view CIniText::WholeLines(std::string_view bytes) {
    const std::size_t nLast = bytes.find_last_of("\r\n");
    return nLast == std::string_view::npos ? std::string_view() : bytes.substr(0, nLast + 1);
}
