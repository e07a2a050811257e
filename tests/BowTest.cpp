/*
 * Checks three things about the bow: its quiver of five shafts, where a press opens a drag, and
 * how a loosed shaft's start point and velocity follow from the bow's position and the drag point.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/Bow.h"

namespace {

TEST(Bow, NewBowHoldsFiveShaftsAndRestsAtTheOrigin) {
    CBow bow;
    EXPECT_EQ(bow.GetShaftsLeft(), 5);
    EXPECT_EQ(bow.IsDragging(), 0);
    EXPECT_EQ(bow.GetRect(), (CIntRect{-5, -25, 5, 25}));
}

TEST(Bow, RefillTopsUpToFiveAndKeepsTheShaftsThere) {
    CBow bow;
    // Taking three shafts leaves two; each taken shaft is the caller's to delete.
    delete bow.TakeShaft();
    delete bow.TakeShaft();
    delete bow.TakeShaft();
    CShaft* pFirst = bow.m_Quiver.GetAt(0);
    // Refill tops up to five without replacing the shafts still held, and a full quiver is left
    // exactly as it was.
    bow.Refill();
    EXPECT_EQ(bow.GetShaftsLeft(), 5);
    EXPECT_EQ(bow.m_Quiver.GetAt(0), pFirst);
    bow.Refill();
    EXPECT_EQ(bow.GetShaftsLeft(), 5);
    EXPECT_EQ(bow.m_Quiver.GetAt(0), pFirst);
}

TEST(Bow, DragOpensOnlyOnTheBow) {
    struct {
        int x, y;
        bool bOpens;
    } const cases[] = {
        {535, 155, true},                     // top-left corner of (535, 155, 545, 205)
        {544, 204, true},  {545, 180, false}, // right edge is outside
        {540, 205, false}, {534, 180, false},
    };
    // A bow at (540, 180) covers (535, 155, 545, 205), the origin rectangle (-5, -25, 5, 25) moved
    // there. Presses on the left or top edge open a drag; presses on the right or bottom edge do
    // not.
    for (const auto& c : cases) {
        CBow bow;
        bow.SetPos(540.0, 180.0);
        bow.BeginDrag(c.x, c.y);
        EXPECT_EQ(bow.IsDragging(), c.bOpens ? 1 : 0) << c.x << "," << c.y;
        if (c.bOpens) {
            EXPECT_EQ(bow.GetDragPoint(), (CIntPoint{c.x, c.y}));
        }
    }

    // A press off the bow leaves an open drag as it was.
    CBow bow;
    bow.SetPos(540.0, 180.0);
    bow.BeginDrag(540, 180);
    bow.SetDragPoint(640, 230);
    bow.BeginDrag(10, 10);
    EXPECT_EQ(bow.IsDragging(), 1);
    EXPECT_EQ(bow.GetDragPoint(), (CIntPoint{640, 230}));
}

TEST(Bow, LooseLaunchesFromTheTruncatedCentreWithAFifthOfThePull) {
    struct {
        double dBowX, dBowY;
        int nDragX, nDragY;
        double dVx, dVy;
        double dX, dY;
    } const cases[] = {
        {540.0, 180.0, 640, 230, -20.0, -10.0, 540.0, 180.0},
        {540.0, 180.0, 540, 180, 0.0, 0.0, 540.0, 180.0}, // released at the centre: falls
        {540.9, 180.7, 440, 180, 20.0, 0.0, 540.0, 180.0},
        {-0.5, -3.9, 0, 0, 0.0, -0.6, 0.0, -3.0}, // toward zero, not down
        // Drag points far outside the window: huge, finite velocities.
        {553.0, 184.0, INT_MIN, INT_MAX, 0.2 * (553.0 + 2147483648.0), 0.2 * (184.0 - 2147483647.0),
         553.0, 184.0},
    };
    // The shaft starts at the bow's centre truncated toward zero and gets a fifth of centre minus
    // drag point. For (540.9, 180.7) dragged to (440, 180), the centre becomes (540, 180), so the
    // velocity is 0.2 × (540 − 440) = 20. For (−0.5, −3.9) the centre becomes (0, −3), so vy = 0.2
    // × −3 = −0.6.
    for (const auto& c : cases) {
        CBow bow;
        bow.SetPos(c.dBowX, c.dBowY);
        bow.SetDragPoint(c.nDragX, c.nDragY);
        CShaft* pShaft = bow.Loose();
        ASSERT_NE(pShaft, nullptr);
        EXPECT_EQ(bow.GetShaftsLeft(), 4);
        EXPECT_DOUBLE_EQ(pShaft->m_dVx, c.dVx) << c.nDragX;
        EXPECT_DOUBLE_EQ(pShaft->m_dVy, c.dVy) << c.nDragY;
        // Truncated positions are whole numbers and compare exactly; velocities pass through the
        // 0.2 factor and compare within a few ulps.
        EXPECT_EQ(pShaft->m_dX, c.dX);
        EXPECT_EQ(pShaft->m_dY, c.dY);
        delete pShaft;
    }
}

TEST(Bow, LooseWithAnEmptyQuiverGivesNothing) {
    CBow bow;
    for (int i = 0; i < 5; ++i)
        delete bow.Loose();
    EXPECT_EQ(bow.GetShaftsLeft(), 0);
    // Once five shafts are loosed, both Loose and TakeShaft give null and the count stays at zero.
    EXPECT_EQ(bow.Loose(), nullptr);
    EXPECT_EQ(bow.TakeShaft(), nullptr);
    EXPECT_EQ(bow.GetShaftsLeft(), 0);
}

} // namespace
