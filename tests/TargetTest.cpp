/*
 * Tests CTarget: its state after construction, which band ScoreRect scores, how Step swings it
 * within the layout's play area, and how stuck shafts keep their vertical offsets as it moves.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "game/Target.h"

namespace {

// A target centred at (100, 200): rectangle (98, 175, 102, 225), bands starting at
// y = 175, 185, 195, 205 and 215.
class CentredTarget : public ::testing::Test {
protected:
    void SetUp() override { m_target.SetPos(100.0, 200.0); }

    CTarget m_target;
};

TEST(Target, NewTargetHasSteppedOnceInAnEmptyArea) {
    CTarget target;
    EXPECT_EQ(target.m_nTick, 1);
    EXPECT_EQ(target.m_nScore, 0);
    EXPECT_EQ(target.m_dY, 0.0);
    EXPECT_EQ(target.GetRect(), (CIntRect{-2, -25, 2, 25}));
}

// The top and bottom bands are tested first, then the two inner bands, then the centre, so a
// rectangle spanning several bands scores the outermost one. An overlap that only shares an edge
// scores 0, unlike CShaft::HitTest.
TEST_F(CentredTarget, FirstOverlappedBandInTheOrderOutsideInDecides) {
    struct {
        CIntRect rc;
        int nPoints;
    } const cases[] = {
        {{80, 179, 120, 181}, 10},
        {{80, 184, 120, 186}, 10}, // top band and band 1: the top band is tested first
        {{80, 189, 120, 191}, 50},
        {{80, 194, 120, 196}, 50}, // band 1 and the centre
        {{80, 199, 120, 201}, 100},
        {{80, 204, 120, 206}, 50},
        {{80, 214, 120, 216}, 10},
        {{80, 219, 120, 221}, 10},
        {{80, 170, 120, 230}, 10}, // across every band
        {{80, 225, 120, 227}, 0},  // only touches the bottom edge
        {{80, 173, 120, 175}, 0},  // only touches the top edge
        {{58, 199, 98, 201}, 0},   // only touches the left edge
        {{102, 199, 142, 201}, 0}, // only touches the right edge
        {{}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_target.ScoreRect(c.rc), c.nPoints) << c.rc.top << ".." << c.rc.bottom;
}

TEST(Target, SwingsFromTheWindowTopByTheAreaHeight) {
    CTarget target;
    // The tick is reset so the first Step gives tick 1. The swing is centred on 147 with extremes
    // of 235 and 59 and repeats every 100 ticks, so tick 101 equals tick 1.
    target.m_rcArea = GetLayoutRect(kTemplateMain, kIdPlayArea); // top 37, H = 294
    target.m_nTick = 0;
    struct {
        int nTick;
        double dY;
    } const swing[] = {{1, 152.0}, {2, 158.0},   {25, 235.0}, {50, 147.0},
                       {75, 59.0}, {100, 147.0}, {101, 152.0}};
    int nTick = 0;
    for (const auto& s : swing) {
        while (nTick < s.nTick) {
            target.Step();
            ++nTick;
        }
        EXPECT_EQ(target.m_nTick, s.nTick);
        EXPECT_EQ(target.m_dY, s.dY) << "tick " << s.nTick;
    }

    // A default target has an empty area and stays at y = 0 however many steps it takes.
    CTarget still;
    for (int i = 0; i < 30; ++i) {
        still.Step();
        EXPECT_EQ(still.m_dY, 0.0);
    }
}

TEST_F(CentredTarget, StuckShaftKeepsItsOffsetAsTheTargetMoves) {
    CShaft* pShaft = new CShaft;
    pShaft->SetPos(101.6, 207.9);
    m_target.AddStuck(pShaft);
    // The offsets are each shaft's truncated y minus the target's: 207 - 200 = 7 for this one, and
    // 190 - 200 = -10 for the one above.
    EXPECT_EQ(pShaft->m_nStuckDy, 7);

    CShaft* pAbove = new CShaft;
    pAbove->SetPos(90.0, 190.5);
    m_target.AddStuck(pAbove);
    EXPECT_EQ(pAbove->m_nStuckDy, -10);

    m_target.SetY(150.0);
    // Moving to 150 sets the shaft's own y to the target's 150, while GetStuckRect places it at
    // 150 + 7 = 157, giving the rectangle 156..158.
    EXPECT_EQ(m_target.GetStuckRect(0), (CIntRect{81, 156, 121, 158}));
    EXPECT_EQ(pShaft->m_dY, 150.0);
    EXPECT_EQ(pShaft->m_dX, 101.6);
    EXPECT_EQ(m_target.GetStuckRect(1), (CIntRect{70, 139, 110, 141}));

    for (int nIndex : {2, -1, INT_MAX, INT_MIN})
        EXPECT_EQ(m_target.GetStuckRect(nIndex), CIntRect{}) << nIndex;

    m_target.ClearStuck();
    EXPECT_EQ(m_target.m_Stuck.GetCount(), 0);
    EXPECT_EQ(m_target.GetStuckRect(0), CIntRect{});
}

} // namespace
