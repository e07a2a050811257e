// The board's side of playing by keyboard: the drawn focus each screen keeps, and a pull
// the arrow keys make beside the mouse's.
#include <gtest/gtest.h>

#include "app/PlayLayout.h"
#include "field/PlayField.h"

namespace {

using EButton = CScreenBase::EButton;

class PlayFieldKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        LayOutPlayField(m_field);
        m_field.ResetFocus();
        m_field.Reset();
    }
    CPlayField m_field;
};

// Tab runs round the screen's buttons both ways, the bow being one stop of the play
// screen; each screen keeps its own focus, and a button without a rectangle is passed over.
TEST_F(PlayFieldKeysTest, TabRunsRoundTheShownScreensButtons) {
    const struct {
        int32_t nMode;
        bool bNoStart;
        bool bForward;
        EButton aExpected[3]; // after one, two and three presses
    } cases[] = {
        {CScreenBase::kModeTitle, false, true, {EButton::kExit, EButton::kStart, EButton::kExit}},
        {CScreenBase::kModeTitle, false, false, {EButton::kExit, EButton::kStart, EButton::kExit}},
        {CScreenBase::kModePlay, false, true, {EButton::kStop, EButton::kNone, EButton::kStop}},
        {CScreenBase::kModePlay, false, false, {EButton::kStop, EButton::kNone, EButton::kStop}},
        {CScreenBase::kModeTitle, true, true, {EButton::kExit, EButton::kExit, EButton::kExit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << (c.bNoStart ? ", no Start" : "")
                                        << (c.bForward ? ", Tab" : ", Shift+Tab"));
        CPlayField field;
        LayOutPlayField(field);
        if (c.bNoStart)
            field.m_rcStart = CIntRect{};
        field.ResetFocus();
        field.m_nMode = c.nMode;
        EXPECT_EQ(field.GetFocus(), c.nMode == CScreenBase::kModeTitle
                                        ? (c.bNoStart ? EButton::kExit : EButton::kStart)
                                        : EButton::kNone)
            << "as the screen opens";
        for (EButton eExpected : c.aExpected) {
            field.MoveFocus(c.bForward);
            EXPECT_EQ(field.GetFocus(), eExpected);
        }
        // The other screen's focus stayed where it was.
        field.m_nMode = c.nMode == CScreenBase::kModeTitle ? CScreenBase::kModePlay
                                                           : CScreenBase::kModeTitle;
        EXPECT_EQ(field.GetFocus(), c.nMode == CScreenBase::kModeTitle
                                        ? EButton::kNone
                                        : EButton::kStart);
    }
}

// Screen readers learn which drawn button the keys work; a screen change is told by the
// items themselves, so the focused flag is no part of what an item is.
TEST_F(PlayFieldKeysTest, DescriptionMarksTheFocusedButtonOnly) {
    m_field.MoveFocus(true);
    const CDrawnItems items = m_field.Describe("");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0].m_bFocused) << "the title";
    EXPECT_FALSE(items[1].m_bFocused) << "Start";
    EXPECT_TRUE(items[2].m_bFocused) << "Exit";
    CDrawnItem exit = items[2];
    exit.m_bFocused = false;
    EXPECT_EQ(exit, items[2]);
    m_field.m_nMode = CScreenBase::kModePlay;
    EXPECT_FALSE(m_field.Describe("")[0].m_bFocused) << "Stop, with the focus on the bow";
}

// The first arrow key opens the drag at the bow's centre as a press there does; every key
// moves the drag point; the release looses with the pull the keys made.
TEST_F(PlayFieldKeysTest, ArrowKeysPullFromTheBowsCentreAndTheReleaseLooses) {
    const CIntPoint ptBow = m_field.m_Bow.GetPoint();
    ASSERT_TRUE(m_field.PullByKey(4, 0));
    EXPECT_TRUE(m_field.IsDragging());
    EXPECT_TRUE(m_field.IsKeyPull());
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{ptBow.x + 4, ptBow.y}));
    for (int i = 0; i < 18; ++i)
        m_field.PullByKey(4, 0);
    m_field.PullByKey(0, 4);
    m_field.PullByKey(0, 1);
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{ptBow.x + 76, ptBow.y + 5}));
    m_field.Release();
    EXPECT_FALSE(m_field.IsDragging());
    EXPECT_FALSE(m_field.IsKeyPull());
    ASSERT_EQ(m_field.FlyingCount(), 1);
    const CShaft* pShaft = m_field.m_Flying.GetAt(0);
    EXPECT_DOUBLE_EQ(pShaft->m_dVx, -0.2 * 76);
    EXPECT_DOUBLE_EQ(pShaft->m_dVy, -0.2 * 5);
}

// A drag the mouse opened is the mouse's; a press takes the keys' pull over, after which
// the keys are kept off it too.
TEST_F(PlayFieldKeysTest, KeysLeaveTheMousesDragAlone) {
    const CIntPoint ptBow = m_field.m_Bow.GetPoint();
    m_field.BeginDrag(ptBow.x, ptBow.y);
    m_field.SetDragPoint(ptBow.x + 30, ptBow.y);
    EXPECT_FALSE(m_field.PullByKey(4, 0));
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{ptBow.x + 30, ptBow.y}));
    m_field.Release();

    ASSERT_TRUE(m_field.PullByKey(4, 4));
    m_field.TakeOverPull();
    EXPECT_TRUE(m_field.IsDragging()) << "the pull goes on, the mouse's now";
    EXPECT_FALSE(m_field.PullByKey(4, 0));
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{ptBow.x + 4, ptBow.y + 4}));
}

} // namespace
