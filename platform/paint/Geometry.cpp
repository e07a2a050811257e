/*
 * Implements the rectangle and integer helpers. Sums that could leave 32 bits are made in 64 and
 * clamped back, and every rectangle test rests on RectIsEmpty, so a rectangle of zero or negative
 * width or height counts as empty everywhere.
 */
#include "platform/paint/Geometry.h"

#include <algorithm>
#include <limits>

int32_t ClampToInt32(int64_t nValue) {
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t Midpoint(int32_t a, int32_t b) {
    // Example: Midpoint(INT32_MAX, INT32_MAX) sums to 4294967294 in 64 bits and halves back to
    // INT32_MAX; Midpoint(-3, 0) gives -1.
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}

bool RectIsEmpty(const CIntRect& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

bool RectContains(const CIntRect& rc, int32_t x, int32_t y) {
    return rc.left <= x && x < rc.right && rc.top <= y && y < rc.bottom;
}

CIntRect RectIntersection(const CIntRect& a, const CIntRect& b) {
    CIntRect rc{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Every empty overlap is returned as all zeros, so results can be compared with ==.
    return RectIsEmpty(rc) ? CIntRect{} : rc;
}

bool RectsIntersect(const CIntRect& a, const CIntRect& b) {
    return !RectIsEmpty(RectIntersection(a, b));
}

CIntRect RectInflated(const CIntRect& rc, int32_t dx, int32_t dy) {
    // Example: left -2147483647 moved out by 5 clamps to INT32_MIN rather than wrapping.
    return {ClampToInt32(int64_t{rc.left} - dx), ClampToInt32(int64_t{rc.top} - dy),
            ClampToInt32(int64_t{rc.right} + dx), ClampToInt32(int64_t{rc.bottom} + dy)};
}

CIntRect RectOffset(const CIntRect& rc, int32_t dx, int32_t dy) {
    return {ClampToInt32(int64_t{rc.left} + dx), ClampToInt32(int64_t{rc.top} + dy),
            ClampToInt32(int64_t{rc.right} + dx), ClampToInt32(int64_t{rc.bottom} + dy)};
}
