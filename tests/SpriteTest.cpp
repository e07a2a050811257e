/*
 * Pins down how CSprite turns its double centre and integer size into an integer rectangle and
 * point, and which edges its point test includes.
 */
#include <gtest/gtest.h>

#include "game/Sprite.h"

namespace {

TEST(Sprite, RectAndPointTruncateTowardZero) {
    struct {
        double dX, dY;
        int nWidth, nHeight;
        CIntRect rc;
        CIntPoint pt;
    } const cases[] = {
        {0.0, 0.0, 10, 10, {-5, -5, 5, 5}, {0, 0}},
        {100.7, 50.2, 40, 2, {80, 49, 120, 51}, {100, 50}},
        {-0.5, -1.5, 10, 10, {-5, -6, 4, 3}, {0, -1}},          // not floored
        {100.0, 200.0, 5, 50, {98, 175, 102, 225}, {100, 200}}, // odd width loses a pixel
    };
    // Each edge is truncated, not floored: at x = -0.5 with width 10, the left edge -5.5 becomes
    // -5 and the right edge 4.5 becomes 4.
    for (const auto& c : cases) {
        CSprite sprite;
        sprite.SetPos(c.dX, c.dY);
        sprite.SetWidth(c.nWidth);
        sprite.SetHeight(c.nHeight);
        EXPECT_EQ(sprite.GetRect(), c.rc) << c.dX << "," << c.dY;
        EXPECT_EQ(sprite.GetPoint(), c.pt) << c.dX << "," << c.dY;
    }

    // The double edges keep the half pixel that the integer rectangle drops.
    CSprite odd;
    odd.SetPos(100.0, 200.0);
    odd.SetWidth(5);
    EXPECT_DOUBLE_EQ(odd.GetLeft(), 97.5);
    EXPECT_DOUBLE_EQ(odd.GetRight(), 102.5);
}

TEST(Sprite, PointTestHoldsLeftAndTopEdgesOnly) {
    CSprite sprite; // (-5, -5, 5, 5)
    struct {
        int x, y;
        bool bIn;
    } const cases[] = {{-5, -5, true}, {4, 4, true}, {5, 0, false}, {0, 5, false}, {-6, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(sprite.PtInSprite(c.x, c.y), c.bIn) << c.x << "," << c.y;
}

} // namespace
