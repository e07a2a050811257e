#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "field/PlayField.h"

namespace {

// The window's play area: the bow stands at (553, 184), the target at x = 100.
const CIntRect kPlayArea = GetLayoutRect(kTemplateMain, kIdPlayArea);

// Presses on the bow's centre, pulls the string to (x, y) and lets go.
void Loose(CPlayField& field, int x, int y) {
    const CIntRect rcBow = field.GetBowRect();
    field.BeginDrag(Midpoint(rcBow.left, rcBow.right), Midpoint(rcBow.top, rcBow.bottom));
    ASSERT_TRUE(field.IsDragging());
    field.SetDragPoint(x, y);
    field.Release();
    EXPECT_FALSE(field.IsDragging());
}

std::vector<int> StuckOffsets(const CPlayField& field) {
    std::vector<int> offsets;
    for (int i = 0; i < field.m_Target.m_Stuck.GetCount(); ++i)
        offsets.push_back(field.m_Target.m_Stuck.GetAt(i)->m_nStuckDy);
    return offsets;
}

class PlayFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_field.SetPlayArea(kPlayArea);
        m_field.SetTargetArea(kPlayArea);
        m_field.Reset();
    }

    void StepTimes(int n) {
        for (int i = 0; i < n; ++i)
            m_field.Step();
    }

    CPlayField m_field;
};

// Whole games: shafts loosed at chosen ticks (before that tick's step), the board stepped
// until the end test says the game is over. Flight by hand: after n steps a shaft loosed
// from (553, 184) with velocity (vx, vy) is at (553 + n vx, 184 + n vy + 0.1 n (n - 1)); the
// target's centre at tick t is 147 + trunc(88.2 sin(0.0628 t)).
TEST_F(PlayFieldTest, WholeGamesEndWithTheScoreAndStuckShaftsComputedByHand) {
    struct SShot {
        int nTick, x, y;
    };
    // Velocity (20, 0): at x = 653, exactly on the right edge, in tick 5, and deleted.
    constexpr SShot kMiss{1, 453, 184};
    // Velocity (-18.4, -0.2). Tick 23: x = 129.8, box from 109, no touch. Tick 24: centre
    // (111.4, 234.4), box (91, 233, 131, 235); target at 235, centre band 230..240: 100.
    constexpr SShot kCentre{1, 645, 185};
    // Velocity (-18.4, 0.8): tick 24 at (111.4, 258.4), box 257..259 in the bottom band: 10.
    constexpr SShot kLow{1, 645, 180};
    // Velocity (-15.8, 0). Tick 28: (110.6, 259.6), box 258..260; target at 233, box
    // 208..258: the shaft only touches its bottom edge, scores 0 and sticks (Dy 26).
    constexpr SShot kGraze{1, 632, 184};
    // Loosed before tick 58 with velocity (-24.4, -10). Tick 75 (18 steps): (113.8, 34.6),
    // above the play area's top (37) in the very tick it reaches the target at 59, box
    // 34..84: top band, 10 points, and it sticks instead of being dropped.
    constexpr SShot kHigh{58, 675, 234};

    struct {
        const char* pName;
        std::vector<SShot> shots;
        int nEndTick;
        int nScore;
        std::vector<int> stuckDy;
    } const games[] = {
        {"centre hit", {kCentre, kMiss, kMiss, kMiss, kMiss}, 24, 100, {-1}},
        {"all miss", {kMiss, kMiss, kMiss, kMiss, kMiss}, 5, 0, {}},
        {"two hits in one tick", {kCentre, kLow, kMiss, kMiss, kMiss}, 24, 110, {-1, 23}},
        {"edge hit", {kGraze, kMiss, kMiss, kMiss, kMiss}, 28, 0, {26}},
        {"hit while leaving", {kHigh, kMiss, kMiss, kMiss, kMiss}, 75, 10, {-25}},
        {"mixed", {kCentre, kLow, kGraze, kHigh, kMiss}, 75, 120, {-1, 23, 26, -25}},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.pName);
        m_field.Reset();
        int nTick = 0;
        while (nTick < 1000) {
            ++nTick;
            for (const SShot& shot : game.shots) {
                if (shot.nTick == nTick)
                    Loose(m_field, shot.x, shot.y);
            }
            m_field.Step();
            if (m_field.IsGameOver())
                break;
        }
        EXPECT_EQ(nTick, game.nEndTick);
        EXPECT_EQ(m_field.GetGameScore(), game.nScore);
        EXPECT_EQ(StuckOffsets(m_field), game.stuckDy);
        EXPECT_EQ(m_field.GetShaftsLeft(), 0);
        EXPECT_EQ(m_field.FlyingCount(), 0);
    }
}

TEST_F(PlayFieldTest, HitsInOneTickStickInFlyingOrderAndFollowTheTarget) {
    Loose(m_field, 645, 185);
    CShaft* pFirst = m_field.m_Flying.GetAt(0);
    Loose(m_field, 645, 180);
    CShaft* pSecond = m_field.m_Flying.GetAt(1);
    StepTimes(23);
    EXPECT_EQ(m_field.FlyingCount(), 2);
    m_field.Step();
    EXPECT_EQ(m_field.FlyingCount(), 0);
    ASSERT_EQ(m_field.m_Target.m_Stuck.GetCount(), 2);
    EXPECT_EQ(m_field.m_Target.m_Stuck.GetAt(0), pFirst);
    EXPECT_EQ(m_field.m_Target.m_Stuck.GetAt(1), pSecond);
    EXPECT_EQ(m_field.GetGameScore(), 110);
    EXPECT_EQ(m_field.m_Target.GetStuckRect(0), (CIntRect{91, 233, 131, 235}));

    // Tick 50: the target's centre is at 147; the shafts keep their x and offsets.
    StepTimes(26);
    EXPECT_EQ(m_field.m_Target.GetPoint(), (CIntPoint{100, 147}));
    EXPECT_EQ(m_field.m_Target.GetStuckRect(0), (CIntRect{91, 145, 131, 147}));
    EXPECT_EQ(m_field.m_Target.GetStuckRect(1), (CIntRect{91, 169, 131, 171}));
    EXPECT_EQ(m_field.GetGameScore(), 110) << "a stuck shaft scores once";
}

TEST(PlayField, ResetPlacesBowAndTargetByThePlayArea) {
    struct {
        CIntRect rcPlay;
        CIntPoint ptBow;
        int nMiddle;
    } const cases[] = {
        {{10, 40, 650, 330}, {550, 185}, 185},
        {{kPlayArea.left, kPlayArea.top, kPlayArea.right, kPlayArea.bottom - 1},
         {553, 183},
         183}, // (37 + 330) / 2 truncates
        {kPlayArea, {553, 184}, 184},
        {{-50, -7, 0, 0}, {-100, -3}, -3}, // toward zero, not down
        {{}, {-100, 0}, 0},                // no play area at all
    };
    for (const auto& c : cases) {
        CPlayField field;
        field.SetPlayArea(c.rcPlay);
        field.Reset();
        EXPECT_EQ(field.m_Bow.m_dX, c.ptBow.x);
        EXPECT_EQ(field.m_Bow.m_dY, c.ptBow.y);
        EXPECT_EQ(field.m_Target.m_dX, 100.0) << "an absolute x, not from the area's left";
        EXPECT_EQ(field.m_Target.m_dY, c.nMiddle);
    }
}

TEST_F(PlayFieldTest, ResetClearsThePlayedBoardAndLeavesModeDragAndTitle) {
    Loose(m_field, 645, 185);
    StepTimes(30);
    Loose(m_field, 553, 184);
    m_field.AddFlying(nullptr);
    ASSERT_EQ(m_field.GetGameScore(), 100);
    ASSERT_EQ(m_field.FlyingCount(), 2);
    m_field.m_nMode = CScreenBase::kModePlay;
    m_field.SetTitle("title");
    m_field.BeginDrag(553, 184);
    m_field.SetDragPoint(600, 200);

    m_field.Reset();
    EXPECT_EQ(m_field.GetShaftsLeft(), 5);
    EXPECT_EQ(m_field.FlyingCount(), 0);
    EXPECT_EQ(m_field.m_Target.m_Stuck.GetCount(), 0);
    EXPECT_EQ(m_field.GetGameScore(), 0);
    EXPECT_EQ(m_field.m_Target.m_nTick, 0);
    EXPECT_EQ(m_field.m_nMode, CScreenBase::kModePlay);
    EXPECT_EQ(m_field.m_strTitle, "title");
    EXPECT_TRUE(m_field.IsDragging());
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{600, 200}));
}

TEST(PlayField, ShaftOnTheRightOrBottomEdgeIsDroppedOnTheLeftOrTopItStays) {
    constexpr CIntRect kArea{0, 0, 300, 200};
    struct {
        double dX, dY;
        bool bStays;
    } const cases[] = {
        {300.0, 50.0, false}, {299.9, 50.0, true}, {200.0, 200.0, false}, {200.0, 199.9, true},
        {0.0, 50.0, true},    {-0.9, 50.0, true}, // truncated to 0: still inside
        {-1.0, 50.0, false},  {200.0, 0.0, true},  {200.0, -0.9, true},   {200.0, -1.0, false},
    };
    for (const auto& c : cases) {
        CPlayField field;
        field.SetPlayArea(kArea);
        field.SetTargetArea(kArea);
        field.Reset();
        CShaft* pShaft = new CShaft;
        pShaft->SetPos(c.dX, c.dY);
        pShaft->m_dVx = 0.0;
        pShaft->m_dGravity = 0.0;
        field.AddFlying(pShaft);
        field.Step();
        EXPECT_EQ(field.FlyingCount(), c.bStays ? 1 : 0) << c.dX << "," << c.dY;
    }
}

TEST(PlayField, WithoutAPlayAreaEveryLoosedShaftGoesInItsFirstTick) {
    CPlayField field;
    field.Reset();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(field.IsGameOver());
        Loose(field, 0, 0);
        EXPECT_EQ(field.FlyingCount(), 1);
        field.Step();
        EXPECT_EQ(field.FlyingCount(), 0);
    }
    EXPECT_TRUE(field.IsGameOver());
    EXPECT_EQ(field.GetGameScore(), 0);

    field.Release(); // the quiver is empty: nothing is loosed
    EXPECT_EQ(field.FlyingCount(), 0);
    EXPECT_EQ(field.GetShaftsLeft(), 0);
}

TEST_F(PlayFieldTest, ShaftReleasedAtTheBowsCentreFallsOutOfTheBottom) {
    Loose(m_field, 553, 184);
    // y after n steps: 184 + 0.1 n (n - 1): 324.6 after 38, 332.2 after 39.
    StepTimes(38);
    ASSERT_EQ(m_field.FlyingCount(), 1);
    EXPECT_EQ(m_field.m_Flying.GetAt(0)->GetPoint(), (CIntPoint{553, 324}));
    m_field.Step();
    EXPECT_EQ(m_field.FlyingCount(), 0);
}

TEST_F(PlayFieldTest, HugePullsFlyOutInOneTick) {
    const CIntPoint drags[] = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, 184}, {553, INT_MIN}};
    for (const CIntPoint& pt : drags)
        Loose(m_field, pt.x, pt.y);
    EXPECT_EQ(m_field.FlyingCount(), 5);
    m_field.Step();
    EXPECT_EQ(m_field.FlyingCount(), 0);
    EXPECT_EQ(m_field.m_Target.m_Stuck.GetCount(), 0);
    EXPECT_TRUE(m_field.IsGameOver());
}

TEST_F(PlayFieldTest, NullInTheFlyingListIsSkippedByEveryScan) {
    m_field.AddFlying(nullptr);
    Loose(m_field, 645, 185);
    StepTimes(24);
    EXPECT_EQ(m_field.GetGameScore(), 100);
    EXPECT_EQ(m_field.FlyingCount(), 1);
    EXPECT_EQ(m_field.m_Flying.GetAt(0), nullptr);
}

} // namespace
