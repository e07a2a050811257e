#include <gtest/gtest.h>

#include <algorithm>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "field/PlayField.h"
#include "store/HighScores.h"
#include "task/GameTask.h"
#include "tests/TestSupport.h"

namespace {

using namespace std::chrono_literals;

const CIntRect kPlayArea = GetLayoutRect(kTemplateMain, kIdPlayArea);

// A high-score table of the test's own, written by the worker while the test reads it.
// A save records the best it put on disk and what the player was being shown then.
class CTestScoreTable : public CScoreTable {
public:
    struct SSave {
        int32_t nBest;
        std::string strShown;
        bool operator==(const SSave&) const = default;
    };

    int32_t GetScore(int nSlot) const override { return m_anScore[nSlot]; }
    void SetScore(int nSlot, int32_t nScore) override { m_anScore[nSlot] = nScore; }
    void Save() override {
        std::lock_guard<std::mutex> hold(m_mx);
        m_saves.push_back({m_anScore[0], m_pTask ? m_pTask->GetMessageText() : std::string()});
    }
    std::vector<SSave> TakeSaves() {
        std::lock_guard<std::mutex> hold(m_mx);
        return std::exchange(m_saves, {});
    }

    const CGameTask* m_pTask = nullptr;

private:
    CSharedWord<int32_t> m_anScore[CHighScores::kSlots];
    std::mutex m_mx;
    std::vector<SSave> m_saves;
};

// A real board and game task with a recording window and a table of its own. The game's
// sleeps are shortened; shafts loosed with the drag point at the origin leave the play
// area on the right in their first step, so a game ends without a hit and the test sets
// the score it wants.
class GameTaskTest : public ::testing::Test {
protected:
    explicit GameTaskTest(double dSleepScale = 0.02) : m_Task(dSleepScale) {}

    void SetUp() override {
        m_Field.SetPlayArea(kPlayArea);
        m_Field.SetTargetArea(kPlayArea);
        m_Task.SetOwner(&m_Owner);
        m_Task.m_pPlayField = &m_Field;
        m_Task.m_pHighScores = &m_Table;
        m_Table.m_pTask = &m_Task;
    }
    void TearDown() override { m_Task.StopAndWait(); }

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
    CTestScoreTable m_Table;
    CGameTask m_Task;
};

// A tenth of the game's sleeps: a result pause of 200 ms to act in.
class GameTaskShortPauseTest : public GameTaskTest {
protected:
    GameTaskShortPauseTest() : GameTaskTest(0.1) {}
};

// The game's own sleeps, with its two-second result pause.
class GameTaskRealPauseTest : public GameTaskTest {
protected:
    GameTaskRealPauseTest() : GameTaskTest(1.0) {}
};

struct SResultCase {
    int32_t nBest;
    int32_t nScore;
    const char* pszMessage;
    int32_t nBestAfter;
    bool bSaved; // a new best goes to disk before its message shows
};

TEST_F(GameTaskTest, FinishedGameShowsResultAndKeepsTheBest) {
    const SResultCase aCases[] = {
        {0, 0, "ハイスコアです。0 点", 0, true},
        {150, 150, "スコア：150 点", 150, false},
        {150, 160, "ハイスコアです。160 点", 160, true},
        {150, 100, "スコア：100 点", 150, false},
    };
    using SSave = CTestScoreTable::SSave;
    for (const SResultCase& c : aCases) {
        SCOPED_TRACE(c.pszMessage);
        m_Table.SetScore(0, c.nBest);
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
        EXPECT_EQ(m_Table.GetScore(0), c.nBestAfter);
        const std::vector<SSave> expectedSaves =
            c.bSaved ? std::vector<SSave>{{c.nBestAfter, ""}} : std::vector<SSave>{};
        EXPECT_EQ(m_Table.TakeSaves(), expectedSaves);
    }
    EXPECT_FALSE(m_Owner.AnyRectErase());
    // The result paints over the play screen; the title's return erases the Stop button.
    std::vector<bool> expectedErases;
    for (std::size_t i = 0; i < std::size(aCases); ++i) {
        expectedErases.push_back(false);
        expectedErases.push_back(true);
    }
    EXPECT_EQ(m_Owner.ClientErases(), expectedErases);
    for (const CIntRect& rc : m_Owner.Rects())
        EXPECT_EQ(rc, kPlayArea);
}

TEST_F(GameTaskTest, StopMidGameEndsWithinOnePassWithoutResult) {
    m_Table.SetScore(0, 150);
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return m_Owner.RectCount() >= 3; }));
    m_Field.m_Target.m_nScore = 500;
    ClickStop();
    const int nRectsAtStop = m_Owner.RectCount();
    ASSERT_TRUE(WaitUntil([&] { return m_Task.m_bRunning == 0; }));
    EXPECT_LE(m_Owner.RectCount() - nRectsAtStop, 1);
    EXPECT_EQ(m_Task.GetMessageText(), "");
    EXPECT_EQ(m_Owner.ClientCount(), 0);
    EXPECT_EQ(m_Table.GetScore(0), 150);
    EXPECT_TRUE(m_Table.TakeSaves().empty());
    EXPECT_EQ(m_Task.m_bStopRequest, 0);
    // The board stays as the stop left it: the quiver is still full.
    EXPECT_EQ(m_Field.GetShaftsLeft(), CBow::kQuiverSize);
}

TEST_F(GameTaskShortPauseTest, StopDuringThePauseStaysPendingUntilTheNextStart) {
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

TEST_F(GameTaskRealPauseTest, StartDuringTheLastGamesPauseBeginsANewGameAtOnce) {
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

TEST_F(GameTaskRealPauseTest, ClosingDuringThePauseIsPrompt) {
    ClickStart();
    PlayToTheEnd(30);
    ASSERT_TRUE(WaitUntil([&] { return !m_Task.GetMessageText().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    m_Task.StopAndWait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(m_Task.m_bRunning, 0);
    EXPECT_EQ(m_Owner.ClientCount(), 1);
}

TEST_F(GameTaskTest, RunWithoutBoardOrTableReturnsAtOnce) {
    const struct {
        const char* pszCase;
        bool bBoard;
        bool bTable;
    } aCases[] = {{"no board", false, true}, {"no table", true, false}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        m_Task.m_pPlayField = c.bBoard ? &m_Field : nullptr;
        m_Task.m_pHighScores = c.bTable ? &m_Table : nullptr;
        m_Task.Run();
        EXPECT_EQ(m_Owner.RectCount(), 0);
        EXPECT_EQ(m_Owner.ClientCount(), 0);
    }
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
