/*
 * Converts between UTF-16LE bytes and UTF-8. Decoding joins valid surrogate pairs and writes every
 * other unit, including lone surrogates, as its own code. Encoding splits codes above 0xFFFF back
 * into pairs and turns bytes outside any UTF-8 form into units of their own value.
 */
#include "store/Utf16Text.h"

#include <cstdint>

namespace {

// A lone surrogate takes the three-byte branch, e.g. 0xD800 gives ED A0 80.
void AppendUtf8(std::string& strText, uint32_t nCode) {
    if (nCode < 0x80) {
        strText += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        strText += static_cast<char>(0xC0 | (nCode >> 6));
        strText += static_cast<char>(0x80 | (nCode & 0x3F));
    } else if (nCode < 0x10000) {
        strText += static_cast<char>(0xE0 | (nCode >> 12));
        strText += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        strText += static_cast<char>(0xF0 | (nCode >> 18));
        strText += static_cast<char>(0x80 | ((nCode >> 12) & 0x3F));
        strText += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

// Low byte first, as little-endian requires.
void AppendUnit(std::string& strBytes, uint32_t nUnit) {
    strBytes += static_cast<char>(nUnit & 0xFF);
    strBytes += static_cast<char>(nUnit >> 8);
}

} // namespace

bool IsUtf16Text(std::string_view bytes) {
    // Input shorter than two bytes compares shorter and is never a match.
    return bytes.substr(0, 2) == "\xFF\xFE";
}

std::string Utf16ToUtf8(std::string_view bytes) {
    std::string strText;
    strText.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    // Stops before an odd trailing byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t nUnit = unitAt(i);
        // Zero when no full next unit exists, so a high surrogate at the end goes out alone.
        const uint32_t nNext = i + 3 < bytes.size() ? unitAt(i + 2) : 0;
        if (nUnit >= 0xD800 && nUnit < 0xDC00 && nNext >= 0xDC00 && nNext < 0xE000) {
            // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra 2 skips the
            // low unit.
            AppendUtf8(strText, 0x10000 + ((nUnit - 0xD800) << 10) + (nNext - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(strText, nUnit);
        }
    }
    return strText;
}

std::string Utf8ToUtf16(std::string_view text) {
    std::string strBytes;
    strBytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t nLength = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Continuation bytes 0x80–0xBF, leads 0xF8 and above, and forms running past the end are
        // not forms.
        bool bForm = c < 0x80 || (c >= 0xC0 && c < 0xF8 && i + nLength <= text.size());
        // The lead's payload mask: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        uint32_t nCode = nLength == 1 ? c : c & (0x3F >> (nLength - 1));
        for (std::size_t k = 1; bForm && k < nLength; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            bForm = (b & 0xC0) == 0x80;
            nCode = (nCode << 6) | (b & 0x3F);
        }
        if (!bForm) {
            // Only the lead byte goes out, e.g. 0xFF as unit 0x00FF, and scanning resumes at the
            // next byte.
            AppendUnit(strBytes, c);
            ++i;
            continue;
        }
        if (nCode >= 0x10000) {
            // E.g. 0x1F600 gives 0xD83D then 0xDE00.
            AppendUnit(strBytes, 0xD800 + ((nCode - 0x10000) >> 10));
            AppendUnit(strBytes, 0xDC00 + ((nCode - 0x10000) & 0x3FF));
        } else {
            // A three-byte lone surrogate such as ED A0 80 comes back as 0xD800, which completes
            // the round trip.
            AppendUnit(strBytes, nCode);
        }
        i += nLength;
    }
    return strBytes;
}
