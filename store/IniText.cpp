#include "store/IniText.h"

#include <vector>

#include "store/Utf16Text.h"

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

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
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
            nNext += bytes[nNext] == '\r' && nNext + 1 < bytes.size() && bytes[nNext + 1] == '\n'
                         ? 2
                         : 1;
        lines.push_back({nPos, nEnd, nNext});
        nPos = nNext;
    }
    return lines;
}

SParsed ParseLine(std::string_view bytes, const SLine& line) {
    SParsed parsed;
    const std::string_view text =
        CIniText::Trim(bytes.substr(line.nBegin, line.nEnd - line.nBegin));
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
        if (!CIniText::Trim(bytes.substr(lines[i].nBegin, lines[i].nEnd - lines[i].nBegin)).empty())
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

CIniText::CIniText(std::string strBytes) : m_bUtf16(IsUtf16Text(strBytes)) {
    if (!m_bUtf16) {
        m_strBytes = std::move(strBytes);
        return;
    }
    m_strBytes = Utf16ToUtf8(strBytes);
    // Half a unit at the end stays the file's last byte.
    if (strBytes.size() % 2)
        m_strOddByte = strBytes.back();
}

std::string CIniText::GetBytes() const {
    return m_bUtf16 ? Utf8ToUtf16(m_strBytes) + m_strOddByte : m_strBytes;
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
        return text.substr(1, text.size() - 2);
    return text;
}

std::string CIniText::Read(std::string_view section, std::string_view key) const {
    const SLocation where = Locate(m_strBytes, SplitLines(m_strBytes), section, key);
    return std::string(where.value.substr(0, kMaxValueBytes));
}

void CIniText::Write(std::string_view section, std::string_view key, const std::string& strValue,
                     int nKeepComment) {
    std::string strText = strValue;
    if (nKeepComment == kKeepComment) {
        const std::string strOld = Read(section, key);
        const std::size_t nComment = strOld.find(';');
        if (nComment != std::string::npos)
            strText += "  " + strOld.substr(nComment);
    }
    Set(section, key, strText);
}

void CIniText::Set(std::string_view section, std::string_view key, std::string_view text) {
    const std::string_view bytes = m_strBytes;
    const std::vector<SLine> lines = SplitLines(bytes);
    const SLocation where = Locate(bytes, lines, section, key);
    const std::string_view eol = LineEnding(bytes);

    std::string strNew;
    strNew.reserve(bytes.size() + section.size() + key.size() + text.size() + 8);
    if (where.nKey >= 0) {
        const SLine& line = lines[where.nKey];
        strNew.append(bytes.substr(0, line.nBegin));
        strNew.append(where.key);
        strNew += '=';
        strNew.append(text);
        strNew.append(bytes.substr(line.nEnd));
    } else if (where.nSection >= 0) {
        const SLine& line = lines[where.nLastText];
        strNew.append(bytes.substr(0, line.nNext));
        EndLastLine(strNew, eol);
        strNew.append(key);
        strNew += '=';
        strNew.append(text);
        // A lone CR before the next line's LF would join it into one ending.
        const bool bJoins = eol == "\r" && bytes.substr(line.nNext, 1) == "\n";
        strNew.append(bJoins ? bytes.substr(line.nEnd, line.nNext - line.nEnd) : eol);
        strNew.append(bytes.substr(line.nNext));
    } else {
        strNew.append(bytes);
        EndLastLine(strNew, eol);
        strNew += '[';
        strNew.append(section);
        strNew += ']';
        strNew.append(eol);
        strNew.append(key);
        strNew += '=';
        strNew.append(text);
        strNew.append(eol);
    }
    m_strBytes = std::move(strNew);
}

std::string_view CIniText::WholeLines(std::string_view bytes) {
    const std::size_t nLast = bytes.find_last_of("\r\n");
    return nLast == std::string_view::npos ? std::string_view() : bytes.substr(0, nLast + 1);
}
