/*
 * Pins down CShaft: a new shaft is a 40 by 2 box centred on the origin and moving right. Each Step
 * moves it by the velocity it had before gravity is added, and HitTest counts touching edges as a
 * hit.
 */
#include <gtest/gtest.h>

#include "game/Shaft.h"

namespace {

TEST(Shaft, NewShaftIsAHorizontalFortyByTwoBox) {
    CShaft shaft;
    EXPECT_EQ(shaft.GetRect(), (CIntRect{-20, -1, 20, 1}));
    EXPECT_EQ(shaft.m_dVx, 25.0);
    EXPECT_EQ(shaft.m_dVy, 0.0);
    EXPECT_EQ(shaft.m_dGravity, 0.2);
    EXPECT_EQ(shaft.m_nStuckDy, 0);
}

TEST(Shaft, MovesWithTheVelocityFromBeforeGravity) {
    CShaft shaft;
    struct {
        double dX, dY, dVy;
    } const after[] = {{25.0, 0.0, 0.2}, {50.0, 0.2, 0.4}, {75.0, 0.6, 0.6}};
    for (const auto& a : after) {
        shaft.Step();
        EXPECT_DOUBLE_EQ(shaft.m_dX, a.dX);
        EXPECT_DOUBLE_EQ(shaft.m_dY, a.dY);
        EXPECT_DOUBLE_EQ(shaft.m_dVx, 25.0);
        EXPECT_DOUBLE_EQ(shaft.m_dVy, a.dVy);
    }
}

TEST(Shaft, HitsOnTouchingAndMissesAcrossAOnePixelGap) {
    CSprite target; // (98, 75, 102, 125)
    target.SetPos(100.0, 100.0);
    target.SetWidth(5);
    target.SetHeight(50);
    struct {
        double dX, dY;
        bool bHit;
    } const cases[] = {
        {78.0, 100.0, true},                         // (58, 99, 98, 101): shares the left edge
        {77.0, 100.0, false},                        // one pixel to the left
        {122.0, 100.0, true},                        // starts at the right edge
        {123.0, 100.0, false}, {100.0, 74.0, true},  // bottom edge on the target's top
        {100.0, 73.0, false},  {100.0, 126.0, true}, // top edge on the target's bottom
        {100.0, 127.0, false}, {100.0, 100.0, true}, {78.0, 74.0, true}, // only the corners meet
        {77.0, 73.0, false},
    };
    // Each case gets a fresh shaft, so every one starts from the constructor's velocity and only
    // its position differs.
    for (const auto& c : cases) {
        CShaft shaft;
        shaft.SetPos(c.dX, c.dY);
        EXPECT_EQ(shaft.HitTest(target), c.bHit) << c.dX << "," << c.dY;
    }
}

} // namespace
