// Settings files that a Windows editor saved as "Unicode": UTF-16LE behind the byte-order
// mark FF FE. The store edits them as UTF-8 and writes them back in UTF-16LE; the round
// trip gives back every unit, also surrogates that pair with nothing (held as their
// three-byte UTF-8 forms).
#pragma once

#include <string>
#include <string_view>

// Whether the bytes begin with the UTF-16LE byte-order mark.
bool IsUtf16Text(std::string_view bytes);
// UTF-16LE bytes as UTF-8 (the mark becomes the UTF-8 mark); an odd last byte is left out.
std::string Utf16ToUtf8(std::string_view bytes);
// The reverse of Utf16ToUtf8. A byte that is no part of a UTF-8 form becomes the unit of
// its own value.
std::string Utf8ToUtf16(std::string_view text);
