/*
 * Checks the integer geometry helpers. These cover truncation of doubles to int32, midpoints,
 * half-open point containment, and intersection, inflation and offset of rectangles.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/paint/Geometry.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Geometry, TruncationIsTowardZeroAndSaturates) {
    struct {
        double dIn;
        int32_t nOut;
    } const cases[] = {{2.9, 2},
                       {-2.9, -2},
                       {-0.5, 0},
                       {0.0, 0},
                       {1e12, kMax},
                       {-1e12, kMin},
                       {std::numeric_limits<double>::quiet_NaN(), 0},
                       {std::numeric_limits<double>::infinity(), kMax}};
    // NaN truncates to 0, and values past the int32 range clamp to its ends.
    for (const auto& c : cases)
        EXPECT_EQ(TruncToInt(c.dIn), c.nOut) << c.dIn;
    // (37 + 330) / 2 = 183; (−3, 0) gives −1; (kMax, kMax) stays kMax without wrapping.
    EXPECT_EQ(Midpoint(37, 330), 183);
    EXPECT_EQ(Midpoint(-3, 0), -1);
    EXPECT_EQ(Midpoint(kMax, kMax), kMax);
}

TEST(Geometry, PointInRectangleHoldsLeftAndTopEdgesOnly) {
    const CIntRect rc{200, 150, 340, 204};
    struct {
        int32_t x, y;
        bool bIn;
    } const cases[] = {{200, 150, true},  {339, 203, true},  {340, 203, false},
                       {339, 204, false}, {199, 160, false}, {250, 149, false}};
    // Half-open: x runs 200..339 and y 150..203.
    for (const auto& c : cases)
        EXPECT_EQ(RectContains(rc, c.x, c.y), c.bIn) << c.x << "," << c.y;
    EXPECT_FALSE(RectContains(CIntRect{}, 0, 0));
}

TEST(Geometry, RectanglesMeetOnlyWithPositiveOverlap) {
    const CIntRect a{58, 99, 98, 101};
    struct {
        CIntRect b;
        CIntRect overlap;
    } const cases[] = {
        {{98, 75, 102, 125}, {}},                // shared edge only
        {{97, 75, 102, 125}, {97, 99, 98, 101}}, // one column
        {{0, 0, 10, 10}, {}},                    // far apart
        {{60, 100, 60, 200}, {}},                // zero width
    };
    // Only a positive width and height count as overlap; a shared edge at x = 98 or a zero-width
    // rect gives the empty rectangle.
    for (const auto& c : cases) {
        EXPECT_EQ(RectIntersection(a, c.b), c.overlap);
        EXPECT_EQ(RectsIntersect(a, c.b), !RectIsEmpty(c.overlap));
    }
    // Grown by 1, a's right edge reaches 99 and now overlaps the rect it only touched.
    EXPECT_TRUE(RectsIntersect(RectInflated(a, 1, 1), CIntRect{98, 75, 102, 125}));
    EXPECT_EQ(RectInflated(CIntRect{kMin, 0, kMax, 1}, 1, 1), (CIntRect{kMin, -1, kMax, 2}));
    EXPECT_EQ(RectOffset(CIntRect{1, 2, 3, 4}, -1, 10), (CIntRect{0, 12, 2, 14}));
}

} // namespace
