// Bitmaps compiled into the program, found by resource id. The game's own sprites draw
// themselves with lines and boxes; these are for any sprite that wants a picture.
#pragma once

#include <cstdint>

struct CBitmapResource {
    uint16_t nId = 0;
    int nWidth = 0;
    int nHeight = 0;
    const uint32_t* pPixels = nullptr; // 0x00BBGGRR, row by row

    // Null when no bitmap has that id.
    static const CBitmapResource* Find(uint16_t nId);
};

// A 4 x 4 badge in the target's colours: red, near-white, yellow and blue quarters.
constexpr uint16_t kBitmapBadge = 200;
