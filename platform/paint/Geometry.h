// Whole-pixel rectangles and points in the window's client coordinates, and the few
// rules the game measures with: a rectangle holds its left and top edges but not its
// right and bottom ones, and two rectangles meet only where their overlap has a
// positive width and a positive height.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

struct CIntPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CIntPoint&, const CIntPoint&) = default;
};

struct CIntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }

    friend bool operator==(const CIntRect&, const CIntRect&) = default;
};

// Sums that could leave the 32-bit range are made in 64 bits and clamped back, so a
// shaft flung far outside the window never overflows.
int32_t ClampToInt32(int64_t nValue);

// Double to int the way every coordinate of the game converts: toward zero (2.9 gives
// 2, -2.9 gives -2). Values beyond the 32-bit range saturate; NaN gives 0.
// Inline: the line and paint code converts a few coordinates for every row it covers.
inline int32_t TruncToInt(double dValue) {
    if (std::isnan(dValue))
        return 0;
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(dValue), kMin, kMax));
}

// Integer midpoint (a + b) / 2, truncated toward zero, without overflow.
int32_t Midpoint(int32_t a, int32_t b);

bool RectIsEmpty(const CIntRect& rc);
bool RectContains(const CIntRect& rc, int32_t x, int32_t y);
// The overlap of a and b, or the empty rectangle (0, 0, 0, 0) when they do not meet.
CIntRect RectIntersection(const CIntRect& a, const CIntRect& b);
bool RectsIntersect(const CIntRect& a, const CIntRect& b);
// Grows the rectangle by dx on the left and the right and by dy at the top and bottom.
CIntRect RectInflated(const CIntRect& rc, int32_t dx, int32_t dy);
CIntRect RectOffset(const CIntRect& rc, int32_t dx, int32_t dy);
