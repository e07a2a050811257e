#include <gtest/gtest.h>

#include <algorithm>

#include "app/PlayLayout.h"
#include "app/Resources.h"
#include "field/PlayField.h"
#include "store/HighScores.h"
#include "task/GameTask.h"
#include "tests/TestSupport.h"

namespace {

using namespace std::chrono_literals;

const CIntRect kPlayArea = GetLayoutRect(kTemplateMain, kIdPlayArea);

// A real board and game task with a recording window. The game's sleeps are shortened;
// shafts loosed with the drag point at the origin leave the play area on the right in
// their first step, so a game ends without a hit and the test sets the score it wants.
class GameTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Field.SetPlayArea(kPlayArea);
        m_Field.SetTargetArea(kPlayArea);
        m_Task.SetOwner(&m_Owner);
        m_Task.m_pPlayField = &m_Field;
        m_Task.SetSleepScale(0.02);
        m_nSavedBest = CHighScores::GetInstance()->GetScore(0);
    }
    void TearDown() override {
        m_Task.StopAndWait();
        CHighScores::GetInstance()->SetScore(0, m_nSavedBest);
    }

    // The window's Start click.
    void ClickStart() {
        m_Field.m_nMode = CScreenBase::kModePlay;
        m_Task.Start();
    }
    // The window's Stop click.
    void ClickStop() {
        m_Task.RequestStop();
        m_Field.m_nMode = CScreenBase::kModeTitle;
    }
    // Waits for the game's first step, gives it nScore and looses the whole quiver.
    void PlayToTheEnd(int32_t nScore) {
        const int nRectsBefore = m_Owner.RectCount();
        ASSERT_TRUE(WaitUntil([&] { return m_Owner.RectCount() > nRectsBefore; }));
        m_Field.m_Target.m_nScore = nScore;
        for (int i = 0; i < CBow::kQuiverSize; ++i)
            m_Field.Release();
    }

    CPlayField m_Field;
    CFakeOwnerWindow m_Owner;
    CGameTask m_Task;
    int32_t m_nSavedBest = 0;
};

struct SResultCase {
    int32_t nBest;
    int32_t nScore;
    const char* pszMessage;
    int32_t nBestAfter;
};

TEST_F(GameTaskTest, FinishedGameShowsResultAndKeepsTheBest) {
    const SResultCase aCases[] = {
        {0, 0, "ハイスコアです。0 点", 0},
        {150, 150, "スコア：150 点", 150},
        {150, 160, "ハイスコアです。160 点", 160},
        {150, 100, "スコア：100 点", 150},
    };
    for (const SResultCase& c : aCases) {
        SCOPED_TRACE(c.pszMessage);
        CHighScores::GetInstance()->SetScore(0, c.nBest);
        const int nClientBefore = m_Owner.ClientCount();
        ClickStart();
        PlayToTheEnd(c.nScore);
        ASSERT_TRUE(WaitUntil([&] { return m_Task.GetMessageText() == c.pszMessage; }));
        // The result stays on the play screen through the pause.
        EXPECT_EQ(m_Field.m_nMode, CScreenBase::kModePlay);
        ASSERT_TRUE(WaitUntil([&] { return m_Owner.ClientCount() == nClientBefore + 2; }));
        m_Task.StopAndWait();
        EXPECT_EQ(m_Field.m_nMode, CScreenBase::kModeTitle);
        EXPECT_EQ(m_Task.GetMessageText(), c.pszMessage);
        EXPECT_EQ(CHighScores::GetInstance()->GetScore(0), c.nBestAfter);
    }
    EXPECT_FALSE(m_Owner.AnyErase());
    for (const CIntRect& rc : m_Owner.Rects())
        EXPECT_EQ(rc, kPlayArea);
}

TEST_F(GameTaskTest, StopMidGameEndsWithinOnePassWithoutResult) {
    CHighScores::GetInstance()->SetScore(0, 150);
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return m_Owner.RectCount() >= 3; }));
    m_Field.m_Target.m_nScore = 500;
    ClickStop();
    const int nRectsAtStop = m_Owner.RectCount();
    ASSERT_TRUE(WaitUntil([&] { return m_Task.m_bRunning == 0; }));
    EXPECT_LE(m_Owner.RectCount() - nRectsAtStop, 1);
    EXPECT_EQ(m_Task.GetMessageText(), "");
    EXPECT_EQ(m_Owner.ClientCount(), 0);
    EXPECT_EQ(CHighScores::GetInstance()->GetScore(0), 150);
    EXPECT_EQ(m_Task.m_bStopRequest, 0);
    // The board stays as the stop left it: the quiver is still full.
    EXPECT_EQ(m_Field.GetShaftsLeft(), CBow::kQuiverSize);
}

TEST_F(GameTaskTest, StopDuringThePauseStaysPendingUntilTheNextStart) {
    m_Task.SetSleepScale(0.1);
    ClickStart();
    PlayToTheEnd(30);
    ASSERT_TRUE(WaitUntil([&] { return !m_Task.GetMessageText().empty(); }));
    ClickStop();
    ASSERT_TRUE(WaitUntil([&] { return m_Owner.ClientCount() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return m_Task.m_bRunning == 0; }));
    EXPECT_EQ(m_Field.m_nMode, CScreenBase::kModeTitle);
    EXPECT_EQ(m_Task.m_bStopRequest, 1);

    const int nRectsBefore = m_Owner.RectCount();
    ClickStart();
    EXPECT_EQ(m_Task.m_bStopRequest, 0);
    EXPECT_TRUE(WaitUntil([&] { return m_Owner.RectCount() >= nRectsBefore + 5; }));
    EXPECT_EQ(m_Field.GetShaftsLeft(), CBow::kQuiverSize);
}

TEST_F(GameTaskTest, StartDuringTheLastGamesPauseBeginsANewGameAtOnce) {
    m_Task.SetSleepScale(1.0);
    ClickStart();
    PlayToTheEnd(30);
    ASSERT_TRUE(WaitUntil([&] { return !m_Task.GetMessageText().empty(); }));
    ClickStop();
    const auto start = std::chrono::steady_clock::now();
    ClickStart();
    // Far less than what is left of the two-second pause.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);

    // The new game steps only once the old worker has ended, so whatever the old game's
    // end did is done by now; it must not have thrown the new game back.
    const int nRectsBefore = m_Owner.RectCount();
    ASSERT_TRUE(WaitUntil([&] { return m_Owner.RectCount() >= nRectsBefore + 3; }));
    EXPECT_EQ(m_Field.m_nMode, CScreenBase::kModePlay);
    EXPECT_EQ(m_Task.m_bRunning, 1);
    EXPECT_EQ(m_Task.GetMessageText(), "");
    EXPECT_EQ(m_Owner.ClientCount(), 1);
    EXPECT_EQ(m_Field.GetShaftsLeft(), CBow::kQuiverSize);

    // One worker at a time: once the new game has stepped, the old one never does.
    const std::vector<std::thread::id> threads = m_Owner.RectThreads();
    const std::thread::id newest = threads.back();
    const auto first = std::find(threads.begin(), threads.end(), newest);
    EXPECT_NE(first, threads.begin());
    EXPECT_TRUE(std::all_of(first, threads.end(), [&](auto id) { return id == newest; }));
}

TEST_F(GameTaskTest, ClosingDuringTheRealPauseIsPrompt) {
    m_Task.SetSleepScale(1.0);
    ClickStart();
    PlayToTheEnd(30);
    ASSERT_TRUE(WaitUntil([&] { return !m_Task.GetMessageText().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    m_Task.StopAndWait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(m_Task.m_bRunning, 0);
    EXPECT_EQ(m_Owner.ClientCount(), 1);
}

TEST_F(GameTaskTest, RunWithoutBoardReturnsAtOnce) {
    m_Task.m_pPlayField = nullptr;
    m_Task.Run();
    EXPECT_EQ(m_Owner.RectCount(), 0);
    EXPECT_EQ(m_Owner.ClientCount(), 0);
}

TEST_F(GameTaskTest, UpdateControlsFollowsTheRunningFlag) {
    m_Task.UpdateControls();
    EXPECT_TRUE(m_Owner.TakeEnables().empty());

    m_Task.m_listEnableWhenRunning.AddTail(new int32_t(7));
    m_Task.m_listEnableWhenIdle.AddTail(new int32_t(8));
    using E = CFakeOwnerWindow::SEnable;
    m_Task.UpdateControls();
    EXPECT_EQ(m_Owner.TakeEnables(), (std::vector<E>{{7, false}, {8, true}}));
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return m_Task.m_bRunning == 1; }));
    m_Task.UpdateControls();
    EXPECT_EQ(m_Owner.TakeEnables(), (std::vector<E>{{7, true}, {8, false}}));
}

} // namespace
