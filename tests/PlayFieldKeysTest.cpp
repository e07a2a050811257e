// Playing by keyboard: the drawn focus each screen keeps, a pull the arrow keys make beside
// the mouse's, and what the board answers the window for each key.
#include <gtest/gtest.h>

#include "app/PlayLayout.h"
#include "field/PlayField.h"

namespace {

using EButton = CScreenBase::EButton;
using CKeyAnswer = CScreenBase::CKeyAnswer;

CIntPoint Middle(const CIntRect& rc) {
    return CIntPoint{Midpoint(rc.left, rc.right), Midpoint(rc.top, rc.bottom)};
}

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

// Ctrl+N presses Start as a click in its middle does, on the title only; Ctrl+Q closes on
// either screen; any other key with Ctrl, and a key the board does not know, is left to
// the toolkit.
TEST_F(PlayFieldKeysTest, ShortcutsAnswerAClickOnStartOrTheClose) {
    const struct {
        int32_t nMode;
        EWindowKey eKey;
        int nMods;
        bool bTaken;
        bool bClick;
        bool bClose;
    } cases[] = {
        {CScreenBase::kModeTitle, EWindowKey::kN, kWindowModCtrl, true, true, false},
        {CScreenBase::kModePlay, EWindowKey::kN, kWindowModCtrl, true, false, false},
        {CScreenBase::kModeTitle, EWindowKey::kQ, kWindowModCtrl, true, false, true},
        {CScreenBase::kModePlay, EWindowKey::kQ, kWindowModCtrl, true, false, true},
        {CScreenBase::kModeTitle, EWindowKey::kN, kWindowModCtrl | kWindowModShift, false, false,
         false},
        {CScreenBase::kModeTitle, EWindowKey::kTab, kWindowModCtrl, false, false, false},
        {CScreenBase::kModePlay, EWindowKey::kLeft, kWindowModCtrl, false, false, false},
        {CScreenBase::kModeTitle, EWindowKey::kN, 0, false, false, false},
        {CScreenBase::kModeTitle, EWindowKey::kOther, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << ", key "
                                        << static_cast<int>(c.eKey) << ", mods " << c.nMods);
        m_field.m_nMode = c.nMode;
        const CKeyAnswer answer = m_field.PressKey(c.eKey, c.nMods, true);
        EXPECT_EQ(answer.m_bTaken, c.bTaken);
        EXPECT_EQ(answer.m_bClick, c.bClick);
        if (c.bClick) {
            EXPECT_EQ(answer.m_ptClick, Middle(m_field.m_rcStart));
        }
        EXPECT_EQ(answer.m_bClose, c.bClose);
        EXPECT_TRUE(answer.m_Repaint.empty());
        EXPECT_FALSE(m_field.m_bFocusShown) << "no shortcut shows the focus";
    }
    // A title without Start has nothing for Ctrl+N to press.
    m_field.m_nMode = CScreenBase::kModeTitle;
    m_field.m_rcStart = CIntRect{};
    EXPECT_FALSE(m_field.PressKey(EWindowKey::kN, kWindowModCtrl, false).m_bClick);
}

// The first key brings the mark up where the focus is; Tab moves it and both marks are
// painted again: the buttons themselves, and on the play screen the frame around the bow.
TEST_F(PlayFieldKeysTest, TabShowsAndMovesTheMarkAndRepaintsBothPlaces) {
    const CIntRect rcBowMark = [&] {
        m_field.m_nMode = CScreenBase::kModePlay;
        return m_field.GetFocusRect(EButton::kNone);
    }();
    const CIntRect rcBow = m_field.GetBowRect();
    EXPECT_EQ(rcBowMark, (CIntRect{rcBow.left - 14, rcBow.top - 4, rcBow.right + 14,
                                   rcBow.bottom + 4}))
        << "the bow's body bulges 10 pixels to each side of its rectangle; the mark 4 more";
    const struct {
        int32_t nMode;
        int nMods;
        EButton eFocus;
        std::vector<CIntRect> repaint;
    } steps[] = {
        {CScreenBase::kModeTitle, 0, EButton::kExit, {m_field.m_rcStart, m_field.m_rcExit}},
        {CScreenBase::kModeTitle, kWindowModShift, EButton::kStart,
         {m_field.m_rcExit, m_field.m_rcStart}},
        {CScreenBase::kModePlay, 0, EButton::kStop, {rcBowMark, m_field.m_rcStop}},
        {CScreenBase::kModePlay, 0, EButton::kNone, {m_field.m_rcStop, rcBowMark}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "mode " << step.nMode << ", mods " << step.nMods);
        m_field.m_nMode = step.nMode;
        const CKeyAnswer answer = m_field.PressKey(EWindowKey::kTab, step.nMods, true);
        EXPECT_TRUE(answer.m_bTaken);
        EXPECT_FALSE(answer.m_bClick || answer.m_bClose);
        EXPECT_EQ(m_field.GetFocus(), step.eFocus);
        EXPECT_EQ(answer.m_Repaint, step.repaint);
        EXPECT_TRUE(m_field.m_bFocusShown);
    }
    m_field.m_nMode = CScreenBase::kModeTitle;
    EXPECT_EQ(m_field.GetFocusRect(EButton::kNone), CIntRect{}) << "no bow on the title";
}

// The arrow keys pull only while a game runs on the play screen, and bring the focus (and
// its mark) back to the bow; the bow is repainted as a press on it repaints it. A pull of
// the mouse's is left alone, focus and all.
TEST_F(PlayFieldKeysTest, ArrowKeysAnswerAPullOnlyInAGameAndFocusTheBow) {
    m_field.m_nMode = CScreenBase::kModeTitle;
    EXPECT_TRUE(m_field.PressKey(EWindowKey::kRight, 0, true).m_bTaken);
    EXPECT_FALSE(m_field.IsDragging()) << "no pull on the title";
    m_field.m_nMode = CScreenBase::kModePlay;
    const CKeyAnswer idle = m_field.PressKey(EWindowKey::kRight, 0, false);
    EXPECT_TRUE(idle.m_bTaken);
    EXPECT_FALSE(m_field.IsDragging()) << "no pull while no game runs";
    EXPECT_TRUE(idle.m_Repaint.empty());

    m_field.MoveFocus(true);
    ASSERT_EQ(m_field.GetFocus(), EButton::kStop);
    const CIntPoint ptBow = m_field.m_Bow.GetPoint();
    const CKeyAnswer first = m_field.PressKey(EWindowKey::kDown, kWindowModShift, true);
    EXPECT_TRUE(m_field.IsKeyPull());
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{ptBow.x, ptBow.y + 1}));
    EXPECT_EQ(m_field.GetFocus(), EButton::kNone);
    EXPECT_EQ(first.m_Repaint, (std::vector<CIntRect>{m_field.GetBowRect(), m_field.m_rcStop,
                                                      m_field.GetFocusRect(EButton::kNone)}));
    const CKeyAnswer second = m_field.PressKey(EWindowKey::kLeft, 0, true);
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), (CIntPoint{ptBow.x - 4, ptBow.y + 1}));
    EXPECT_TRUE(second.m_Repaint.empty()) << "the game loop repaints the pull itself";

    m_field.Release();
    m_field.BeginDrag(ptBow.x, ptBow.y);
    m_field.MoveFocus(true);
    const CKeyAnswer mouse = m_field.PressKey(EWindowKey::kUp, 0, true);
    EXPECT_TRUE(mouse.m_bTaken);
    EXPECT_EQ(m_field.m_Bow.GetDragPoint(), ptBow);
    EXPECT_EQ(m_field.GetFocus(), EButton::kStop);
    EXPECT_TRUE(mouse.m_Repaint.empty());
}

// Enter and Space press the focused button as a click in its middle does; with the focus
// on the bow they loose the keys' pull; a pull of the mouse's is left to its release.
TEST_F(PlayFieldKeysTest, EnterAndSpaceClickTheFocusedButtonOrLooseTheKeysPull) {
    for (EWindowKey eKey : {EWindowKey::kEnter, EWindowKey::kSpace}) {
        SCOPED_TRACE(static_cast<int>(eKey));
        CPlayField field;
        LayOutPlayField(field);
        field.Reset();
        field.ShowScreen(CScreenBase::kModeTitle);
        CKeyAnswer answer = field.PressKey(eKey, 0, false);
        EXPECT_TRUE(answer.m_bTaken && answer.m_bClick);
        EXPECT_EQ(answer.m_ptClick, Middle(field.m_rcStart));

        field.ShowScreen(CScreenBase::kModePlay);
        answer = field.PressKey(eKey, 0, true);
        EXPECT_TRUE(answer.m_bTaken);
        EXPECT_FALSE(answer.m_bClick) << "the bow at rest: nothing to press or loose";
        EXPECT_EQ(field.FlyingCount(), 0);

        field.PressKey(EWindowKey::kRight, 0, true);
        answer = field.PressKey(eKey, 0, true);
        EXPECT_FALSE(answer.m_bClick);
        EXPECT_FALSE(field.IsDragging());
        EXPECT_EQ(field.FlyingCount(), 1) << "the keys' pull loosed";

        const CIntPoint ptBow = field.m_Bow.GetPoint();
        field.BeginDrag(ptBow.x, ptBow.y);
        field.PressKey(EWindowKey::kTab, 0, true);
        answer = field.PressKey(eKey, 0, true);
        EXPECT_TRUE(answer.m_bTaken);
        EXPECT_FALSE(answer.m_bClick) << "Stop is not pressed under the mouse's pull";
        EXPECT_TRUE(field.IsDragging());
        field.Release();
        answer = field.PressKey(eKey, 0, true);
        EXPECT_TRUE(answer.m_bClick);
        EXPECT_EQ(answer.m_ptClick, Middle(field.m_rcStop));
    }
}

} // namespace
