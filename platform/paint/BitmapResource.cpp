/*
 * Keeps the compiled-in bitmaps in one table and finds one by a linear search on its id, returning
 * a pointer into that static table, or null when no entry matches.
 */
#include "platform/paint/BitmapResource.h"

namespace {

constexpr uint32_t R = 0x0000CC;
constexpr uint32_t W = 0xFAFAFA;
constexpr uint32_t Y = 0x00D1E5;
constexpr uint32_t B = 0xCC000C;

// clang-format off
constexpr uint32_t kBadgePixels[] = {
    R, R, W, W,
    R, R, W, W,
    Y, Y, B, B,
    Y, Y, B, B,
};
// clang-format on

constexpr CBitmapResource kBitmaps[] = {
    {kBitmapBadge, 4, 4, kBadgePixels},
};

} // namespace

const CBitmapResource* CBitmapResource::Find(uint16_t nId) {
    for (const CBitmapResource& bitmap : kBitmaps) {
        if (bitmap.nId == nId)
            return &bitmap;
    }
    return nullptr;
}
